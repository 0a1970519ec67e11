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

#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"
#include "vqlib/vqprt/commonae/EnvelopeXMLConverter.h"

namespace {

constexpr SHORT kEnvelopeTransferStarted = 0;
constexpr SHORT kEnvelopeTransferNotReady = 255;
constexpr SHORT kEnvelopeTransferNoModule = 254;
constexpr SHORT kEnvelopeTransferBusy = 253;
constexpr SHORT kEnvelopeTransferNoEnvelopeFile = 252;

// The communication window's device type for a module type; -1 for a module of neither family.
int EnvelopeTransferDeviceType(int moduleType)
{
    switch (moduleType) {
    case ModuleType_AE:
        return CommonAE::CommonAEEnums::AE;
    case ModuleType_HARRIER:
        return CommonAE::CommonAEEnums::Harrier;
    default:
        return -1;
    }
}

const char* EnvelopeTransferFileText(LPCSTR file)
{
    return file != nullptr ? file : "";
}

}  // namespace

SHORT CTarvosCtrl::AttachForEnvelopeTransfer(SHORT moduleID)
{
    if (!m_connection.Connected())
        return kEnvelopeTransferNotReady;
    CModule* const module = m_systemConfiguration.FindModule(moduleID);
    const int deviceType = module != nullptr ? EnvelopeTransferDeviceType(module->m_nModuleType) : -1;
    if (deviceType < 0 || GetSafeHwnd() == nullptr)
        return kEnvelopeTransferNoModule;
    if (m_communicationWnd.IsAttached())
        return kEnvelopeTransferBusy;
    if (!m_communicationWnd.Attach(GetSafeHwnd(), static_cast<BYTE>(module->m_nAddress), deviceType))
        return kEnvelopeTransferBusy;
    return kEnvelopeTransferStarted;
}

SHORT CTarvosCtrl::ExportEnvelopeToFile(LPCSTR lpszFile, SHORT moduleID, SHORT set)
{
    CInterfaceCallLog call("ExportEnvelopeToFile", "lpszFile=%s, moduleID=%d, set=%d", EnvelopeTransferFileText(lpszFile),
                           static_cast<int>(moduleID), static_cast<int>(set));
    const SHORT attached = AttachForEnvelopeTransfer(moduleID);
    if (attached != kEnvelopeTransferStarted)
        return static_cast<SHORT>(call.Returns(attached));
    // Kept first: the file is the one of this request whenever its answer comes.
    m_strEnvelopeFile = EnvelopeTransferFileText(lpszFile);
    if (!m_communicationWnd.EnvelopeRequest(static_cast<BYTE>(set))) {
        m_communicationWnd.Release();
        return static_cast<SHORT>(call.Returns(kEnvelopeTransferBusy));
    }
    return static_cast<SHORT>(call.Returns(kEnvelopeTransferStarted));
}

SHORT CTarvosCtrl::ImportEnvelopeFromFile(LPCSTR lpszFile, SHORT moduleID, SHORT set)
{
    CInterfaceCallLog call("ImportEnvelopeFromFile", "lpszFile=%s, moduleID=%d, set=%d",
                           EnvelopeTransferFileText(lpszFile), static_cast<int>(moduleID), static_cast<int>(set));
    const SHORT attached = AttachForEnvelopeTransfer(moduleID);
    if (attached != kEnvelopeTransferStarted)
        return static_cast<SHORT>(call.Returns(attached));
    CommonAE::CCommonEnvelope envelope(m_communicationWnd.GetDeviceType());
    CommonAE::CEnvelopeXMLConverter converter;
    if (!converter.XMLToEnvelope(envelope, EnvelopeTransferFileText(lpszFile))) {
        m_communicationWnd.Release();
        return static_cast<SHORT>(call.Returns(kEnvelopeTransferNoEnvelopeFile));
    }
    envelope.SetSetNumber(static_cast<BYTE>(set), 1);
    if (!m_communicationWnd.AsyncSendEnvelope(envelope)) {
        m_communicationWnd.Release();
        return static_cast<SHORT>(call.Returns(kEnvelopeTransferNotReady));
    }
    return static_cast<SHORT>(call.Returns(kEnvelopeTransferStarted));
}

LRESULT CTarvosCtrl::OnCommonAEEnvelopeReceived(WPARAM wParam, LPARAM lParam)
{
    // Only the transfer that runs ends here: the event comes once per started transfer.
    if (!m_communicationWnd.IsAttached())
        return 1;
    int success = 0;
    auto* envelope = reinterpret_cast<CommonAE::CCommonEnvelope*>(lParam);
    if (wParam == 1 && envelope != nullptr) {
        CommonAE::CEnvelopeXMLConverter converter;
        success = converter.EnvelopeToXML(*envelope, m_strEnvelopeFile.GetString(),
                                          m_communicationWnd.GetAttachedModuleAddress());
    }
    EndEnvelopeTransfer(success);
    return 1;
}

LRESULT CTarvosCtrl::OnCommonAEEnvelopeSent(WPARAM wParam, LPARAM lParam)
{
    if (!m_communicationWnd.IsAttached())
        return 1;
    EndEnvelopeTransfer(wParam == 1 && lParam != 0 ? 1 : 0);
    return 1;
}

void CTarvosCtrl::EndEnvelopeTransfer(int success)
{
    static constexpr char kFunction[] = "CTarvosCtrl::EndEnvelopeTransfer";
    m_communicationWnd.Release();
    if (success != 0)
        TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "calling FireEnvelopeFileTransfer(TRUE)...");
    else
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "calling FireEnvelopeFileTransfer(FALSE)...");
    FireEnvelopeFileTransfer(static_cast<SHORT>(success != 0 ? 1 : 0));
}
