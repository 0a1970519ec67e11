// The envelope file transfer of the control: a container saves the envelope of one set of an
// Osprey or Harrier module into an envelope XML file, or loads such a file into a set. The
// methods attach the control's communication window to the module and start the read or the
// write; the window's answer message ends the transfer, releases the window and fires
// EnvelopeFileTransfer. One transfer at a time (the window is attached only while one runs).
// All on the container's user-interface thread: the window has no thread of its own and posts
// or sends its messages to the control's window.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

namespace {

const char* EnvelopeTransferFileText(LPCSTR file)
{
    return file != nullptr ? file : "";
}

}  // namespace

SHORT CTarvosCtrl::AttachForEnvelopeTransfer(SHORT moduleID)
{
    if (!m_connection.Connected())
        return CEnvelopeTransfer::kNotReady;
    return m_envelopeTransfer.Attach(GetSafeHwnd(), m_systemConfiguration.FindModule(moduleID));
}

SHORT CTarvosCtrl::ExportEnvelopeToFile(LPCSTR lpszFile, SHORT moduleID, SHORT set)
{
    CInterfaceCallLog call("ExportEnvelopeToFile", "lpszFile=%s, moduleID=%d, set=%d",
                           EnvelopeTransferFileText(lpszFile), static_cast<int>(moduleID), static_cast<int>(set));
    const SHORT attached = AttachForEnvelopeTransfer(moduleID);
    if (attached != CEnvelopeTransfer::kStarted)
        return static_cast<SHORT>(call.Returns(attached));
    return static_cast<SHORT>(call.Returns(m_envelopeTransfer.StartExport(lpszFile, static_cast<BYTE>(set))));
}

SHORT CTarvosCtrl::ImportEnvelopeFromFile(LPCSTR lpszFile, SHORT moduleID, SHORT set)
{
    CInterfaceCallLog call("ImportEnvelopeFromFile", "lpszFile=%s, moduleID=%d, set=%d",
                           EnvelopeTransferFileText(lpszFile), static_cast<int>(moduleID), static_cast<int>(set));
    const SHORT attached = AttachForEnvelopeTransfer(moduleID);
    if (attached != CEnvelopeTransfer::kStarted)
        return static_cast<SHORT>(call.Returns(attached));
    return static_cast<SHORT>(call.Returns(m_envelopeTransfer.StartImport(lpszFile, static_cast<BYTE>(set))));
}

LRESULT CTarvosCtrl::OnCommonAEEnvelopeReceived(WPARAM wParam, LPARAM lParam)
{
    int success = 0;
    if (m_envelopeTransfer.OnEnvelopeReceived(wParam, lParam, success))
        EndEnvelopeTransfer(success);
    return 1;
}

LRESULT CTarvosCtrl::OnCommonAEEnvelopeSent(WPARAM wParam, LPARAM lParam)
{
    int success = 0;
    if (m_envelopeTransfer.OnEnvelopeSent(wParam, lParam, success))
        EndEnvelopeTransfer(success);
    return 1;
}

void CTarvosCtrl::EndEnvelopeTransfer(int success)
{
    static constexpr char kFunction[] = "CTarvosCtrl::EndEnvelopeTransfer";
    if (success != 0)
        TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "calling FireEnvelopeFileTransfer(TRUE)...");
    else
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "calling FireEnvelopeFileTransfer(FALSE)...");
    FireEnvelopeFileTransfer(static_cast<SHORT>(success != 0 ? 1 : 0));
}
