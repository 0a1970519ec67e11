// The envelope file transfer of the control: a container saves the envelope of one set of an
// Osprey or Harrier module into an envelope XML file, or loads such a file into a set. The
// methods attach the control's communication window to the module and start the read or the
// write; the window's answer message ends the transfer, releases the window and fires
// EnvelopeFileTransfer. One transfer at a time (the window is attached only while one runs).
// All on the container's user-interface thread: the window has no thread of its own and posts
// or sends its messages to the control's window.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

namespace {

const char* EnvelopeTransferFileText(LPCSTR file)
{
    return file != nullptr ? file : "";
}

// The checks both methods share: 0 when the transfer may start and the communication window
// is attached to the module, else the method's result.
SHORT AttachForEnvelopeTransfer(const CBusConnection& connection, CEnvelopeTransfer& transfer, HWND control,
                                const CSystemConfiguration& modules, SHORT moduleID)
{
    if (!connection.Connected())
        return CEnvelopeTransfer::kNotReady;
    return transfer.Attach(control, modules.FindModule(moduleID));
}

}  // namespace

SHORT CTarvosCtrl::ExportEnvelopeToFile(LPCSTR lpszFile, SHORT moduleID, SHORT set)
{
    return m_impl->ExportEnvelopeToFile(lpszFile, moduleID, set);
}

SHORT CTarvosCtrl::CImpl::ExportEnvelopeToFile(LPCSTR lpszFile, SHORT moduleID, SHORT set)
{
    CInterfaceCallLog call("ExportEnvelopeToFile", "lpszFile=%s, moduleID=%d, set=%d",
                           EnvelopeTransferFileText(lpszFile), static_cast<int>(moduleID), static_cast<int>(set));
    const SHORT attached = AttachForEnvelopeTransfer(m_model.Connection(), m_model.EnvelopeTransfer(),
                                                     m_control.GetSafeHwnd(), m_model.Modules(), moduleID);
    if (attached != CEnvelopeTransfer::kStarted)
        return static_cast<SHORT>(call.Returns(attached));
    return static_cast<SHORT>(call.Returns(m_model.EnvelopeTransfer().StartExport(lpszFile, static_cast<BYTE>(set))));
}

SHORT CTarvosCtrl::ImportEnvelopeFromFile(LPCSTR lpszFile, SHORT moduleID, SHORT set)
{
    return m_impl->ImportEnvelopeFromFile(lpszFile, moduleID, set);
}

SHORT CTarvosCtrl::CImpl::ImportEnvelopeFromFile(LPCSTR lpszFile, SHORT moduleID, SHORT set)
{
    CInterfaceCallLog call("ImportEnvelopeFromFile", "lpszFile=%s, moduleID=%d, set=%d",
                           EnvelopeTransferFileText(lpszFile), static_cast<int>(moduleID), static_cast<int>(set));
    const SHORT attached = AttachForEnvelopeTransfer(m_model.Connection(), m_model.EnvelopeTransfer(),
                                                     m_control.GetSafeHwnd(), m_model.Modules(), moduleID);
    if (attached != CEnvelopeTransfer::kStarted)
        return static_cast<SHORT>(call.Returns(attached));
    return static_cast<SHORT>(call.Returns(m_model.EnvelopeTransfer().StartImport(lpszFile, static_cast<BYTE>(set))));
}
