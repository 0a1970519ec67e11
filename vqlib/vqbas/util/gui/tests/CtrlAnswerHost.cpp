/*
 * Opens a visible popup on construction, then logs each control notification in arrival order and
 * answers it by its code, passing other messages to CWnd.
 */
#include "CtrlAnswerHost.h"

#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"

namespace guitest {

CAnswerHost::CAnswerHost(int width, int height)
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    CreateEx(0, windowClass, "answering parent", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
}

CAnswerHost::~CAnswerHost()
{
    // The handle is null if CreateEx failed or the window is already destroyed.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

std::vector<int> CAnswerHost::Codes() const
{
    std::vector<int> codes;
    for (const NotifyCopy& copy : notified)
        codes.push_back(copy.code);
    return codes;
}

LRESULT CAnswerHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER_CTRLNOTIFY) {
        const auto* record = reinterpret_cast<const CZRCtrlNotify*>(lParam);
        // The fields are copied so they can be read after the call; ctrl remains a bare pointer
        // and does not keep the control alive.
        NotifyCopy copy;
        copy.code = record->m_nCode;
        copy.value = record->m_lValue;
        copy.value2 = record->m_lValue2;
        copy.value3 = record->m_lValue3;
        copy.ctrlId = record->m_nCtrlID;
        copy.ctrl = record->m_pCtrl;
        copy.point = record->m_ptCursor;
        copy.key = record->m_nNumber1;
        copy.keyFlags = record->m_nNumber2;
        copy.text = record->m_strText.GetString();
        notified.push_back(copy);
        // find adds no entry for an unknown code: with only {5, 1} stored, code 5 returns 1 and
        // code 6 returns 0.
        const auto answer = answers.find(record->m_nCode);
        return answer == answers.end() ? 0 : answer->second;
    }
    (void)wParam;
    return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace guitest
