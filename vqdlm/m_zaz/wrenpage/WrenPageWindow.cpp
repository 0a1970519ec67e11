/*
 * Ties a page window to one module's telegram traffic. The init message supplies the address,
 * later telegrams are fed to the inherited protocol, and the protocol's requests leave through the
 * device link.
 */
#include "vqdlm/m_zaz/wrenpage/WrenPageWindow.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdlm/pageframe/PageLibrary.h"

using Devlink::CDeliveredTelegram;

BEGIN_MESSAGE_MAP(CWrenPageWindow, PageFrame::CPageWindow)
ON_MODULE_TELEGRAM_MESSAGES(OnModuleTelegram)
END_MESSAGE_MAP()

CWrenPageWindow::CWrenPageWindow(const char* protocolName)
{
    SetLogID(protocolName);
    // Each of the three bases keeps its own time-out and retry count, hence the qualified calls.
    CModuleStates::SetTimeout(kRequestTimeoutMs);
    CModuleStates::SetRetries(kRequestRetries);
    CSetStates::SetTimeout(kRequestTimeoutMs);
    CSetStates::SetRetries(kRequestRetries);
    CCommonStates::SetTimeout(kRequestTimeoutMs);
    CCommonStates::SetRetries(kRequestRetries);
}

CWrenPageWindow::~CWrenPageWindow()
{
    // The derived page is already destroyed here, so messages sent meanwhile reach this class's
    // handlers at most.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CLogComponent* CWrenPageWindow::Log()
{
    return PageFrame::CPageLibrary::LibraryLog();
}

bool CWrenPageWindow::IsReported(int reason)
{
    return reason == Wren::CStateBase::eSuccess || reason == Wren::CStateBase::eIndication;
}

int CWrenPageWindow::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    // No send result is passed on to the caller.
    return 1;
}

LRESULT CWrenPageWindow::OnInitWindow(WPARAM wParam, LPARAM /*lParam*/)
{
    m_moduleAddress = static_cast<int>(wParam);
    ::Notify(CWnd::m_hWnd, kNotifyMask, static_cast<int>(wParam));
    // The protocol gets the low byte only: 0x105 attaches as 0x05, while m_moduleAddress keeps
    // 0x105.
    AttachToModule(CWnd::m_hWnd, static_cast<BYTE>(wParam & 0xFF));
    // Comes last because the page's first request needs the address and the registration.
    OnAttach();
    return 1;
}

LRESULT CWrenPageWindow::OnModuleTelegram(WPARAM wParam, LPARAM lParam)
{
    // The slot goes back when the telegram goes out of scope, whatever happens to it.
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.FrameType() == ModuleTelegram::kKeepAlive) {
        OnKeepAlive();
        return 1;
    }
    const int length = telegram.Length() - CDeliveredTelegram::kFrameType;
    // Lengths of zero or less stop here; cast to UINT, -1 would become 4294967295.
    if (const BYTE* data = telegram.Bytes(CDeliveredTelegram::kFrameType, length); data != nullptr && length > 0)
        PutReceivedModuleData(data, static_cast<UINT>(length));
    return 1;
}
