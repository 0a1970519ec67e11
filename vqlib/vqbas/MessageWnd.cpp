// Message-only windows and the message loop of their threads.
#include "vqlib/vqbas/MessageWnd.h"

#include "platform/core/LastError.h"
#include "vqlib/vqbas/BaseLog.h"

namespace Base {

BEGIN_MESSAGE_MAP(CMessageWnd, CWnd)
ON_MESSAGE(MESSAGEWND_EVENT, OnMessageWndEventMessage)
END_MESSAGE_MAP()

CMessageWnd::CMessageWnd() = default;

CMessageWnd::~CMessageWnd() = default;

BOOL CMessageWnd::CreateMessageWindow()
{
    // Every supported system has message-only windows, so the fallback of systems without
    // them (a hidden top-level window) is never needed here.
    LPCTSTR className = nullptr;
    try {
        className = AfxRegisterWndClass(0);
    } catch (CResourceException* exception) {
        exception->Delete();
        BASE_LOG(BASE_LEVEL_ERROR, "CreateEx(...) failed (%d)!", static_cast<int>(::GetLastError()));
        return FALSE;
    }
    const BOOL created = CreateEx(0, className, "", 0, 1, 1, 1, 1, HWND_MESSAGE, nullptr, nullptr);
    if (!created)
        BASE_LOG(BASE_LEVEL_ERROR, "CreateEx(...) failed (%d)!", static_cast<int>(::GetLastError()));
    return created;
}

WPARAM CMessageWnd::RunMessageLoop()
{
    MSG msg{};
    for (;;) {
        const BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return msg.wParam;
}

void CMessageWnd::OnMessageWndEvent(WPARAM, LPARAM) {}

LRESULT CMessageWnd::OnMessageWndEventMessage(WPARAM wParam, LPARAM lParam)
{
    OnMessageWndEvent(wParam, lParam);
    return 1;
}

}  // namespace Base
