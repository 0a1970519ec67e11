// One envelope file transfer: attaching the communication window, starting the read or the
// write, and the end that the window's answer brings.
#include "vqapp/tarvos/EnvelopeTransfer.h"

#include "vqapp/tarvos/modules/base/Module.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"
#include "vqlib/vqprt/commonae/EnvelopeXMLConverter.h"

namespace {

// The communication window's device type for a module type; -1 for a module of neither family.
int EnvelopeTransferDeviceType(int moduleType)
{
    switch (GetModuleTypeFacts(moduleType).envelopeTransfer) {
    case EEnvelopeTransfer::kEmission:
        return CommonAE::CommonAEEnums::AE;
    case EEnvelopeTransfer::kHarrier:
        return CommonAE::CommonAEEnums::Harrier;
    default:
        return -1;
    }
}

const char* TransferFileText(LPCSTR file)
{
    return file != nullptr ? file : "";
}

}  // namespace

SHORT CEnvelopeTransfer::Attach(HWND owner, const CModule* module)
{
    const int deviceType = module != nullptr ? EnvelopeTransferDeviceType(module->m_nModuleType) : -1;
    if (deviceType < 0 || owner == nullptr)
        return kNoModule;
    if (m_communicationWnd.IsAttached())
        return kBusy;
    if (!m_communicationWnd.Attach(owner, static_cast<BYTE>(module->m_nAddress), deviceType))
        return kBusy;
    return kStarted;
}

SHORT CEnvelopeTransfer::StartExport(LPCSTR file, BYTE set)
{
    // Kept first: the file is the one of this request whenever its answer comes.
    m_strEnvelopeFile = TransferFileText(file);
    if (!m_communicationWnd.EnvelopeRequest(set)) {
        m_communicationWnd.Release();
        return kBusy;
    }
    return kStarted;
}

SHORT CEnvelopeTransfer::StartImport(LPCSTR file, BYTE set)
{
    CommonAE::CCommonEnvelope envelope(m_communicationWnd.GetDeviceType());
    CommonAE::CEnvelopeXMLConverter converter;
    if (!converter.XMLToEnvelope(envelope, TransferFileText(file))) {
        m_communicationWnd.Release();
        return kNoEnvelopeFile;
    }
    envelope.SetSetNumber(set, 1);
    if (!m_communicationWnd.AsyncSendEnvelope(envelope)) {
        m_communicationWnd.Release();
        return kNotReady;
    }
    return kStarted;
}

bool CEnvelopeTransfer::OnEnvelopeReceived(WPARAM wParam, LPARAM lParam, int& success)
{
    // Only the transfer that runs ends here: the event comes once per started transfer.
    if (!m_communicationWnd.IsAttached())
        return false;
    success = 0;
    auto* envelope = reinterpret_cast<CommonAE::CCommonEnvelope*>(lParam);
    if (wParam == 1 && envelope != nullptr) {
        CommonAE::CEnvelopeXMLConverter converter;
        success = converter.EnvelopeToXML(*envelope, m_strEnvelopeFile.GetString(),
                                          m_communicationWnd.GetAttachedModuleAddress());
    }
    m_communicationWnd.Release();
    return true;
}

bool CEnvelopeTransfer::OnEnvelopeSent(WPARAM wParam, LPARAM lParam, int& success)
{
    if (!m_communicationWnd.IsAttached())
        return false;
    success = wParam == 1 && lParam != 0 ? 1 : 0;
    m_communicationWnd.Release();
    return true;
}
