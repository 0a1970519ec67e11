/*
 * Puts tool tips on a window through the message chain of the base hook: Create joins the chain
 * and then makes the tip control, WindowProc shows that control the mouse messages, and SetToolTip
 * and RemoveToolTip edit its tools. Being hooked and having a control are separate states, so the
 * methods test both. Tools can be set only after Create; earlier calls do nothing.
 */
#include "vqlib/vqbas/util/gui/ZRToolTipHook.h"

#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"

#include <cstring>

namespace {

constexpr UINT kToolTipHookFirstMouse = WM_MOUSEMOVE;  // 0x200
constexpr UINT kToolTipHookLastMouse = 0x020E;         // the horizontal wheel

}  // namespace

CZRToolTipHook::CZRToolTipHook() = default;

CZRToolTipHook::~CZRToolTipHook()
{
    // Done here while m_toolTip still exists; the base destructor only leaves the chain.
    if (IsHooked())
        Destroy();
}

BOOL CZRToolTipHook::Create(CWnd* wnd, BOOL activate)
{
    if (IsHooked() || wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return FALSE;
    HookWindow(wnd);
    if (!m_toolTip.Create(wnd, 0))
        return FALSE;
    m_toolTip.Activate(activate);
    return TRUE;
}

void CZRToolTipHook::Activate(BOOL activate)
{
    if (m_toolTip.GetSafeHwnd() != nullptr)
        m_toolTip.Activate(activate);
}

UINT_PTR CZRToolTipHook::ToolId(UINT_PTR toolId) const
{
    // Setting and removing share this mapping, so a tool added with id 0 is found again with id 0.
    return toolId != 0 ? toolId : reinterpret_cast<UINT_PTR>(GetHookedWindow());
}

void CZRToolTipHook::SetToolTip(LPCTSTR text, LPCRECT rect, UINT_PTR toolId)
{
    if (!IsHooked() || m_toolTip.GetSafeHwnd() == nullptr)
        return;
    CWnd* wnd = CWnd::FromHandle(GetHookedWindow());
    CRect area;
    if (rect != nullptr)
        area = *rect;
    else
        ::GetClientRect(GetHookedWindow(), area);
    const UINT_PTR id = ToolId(toolId);
    const char* newText = text != nullptr ? text : "";
    CToolInfo info{};
    if (!m_toolTip.GetToolInfo(info, wnd, id)) {
        m_toolTip.AddTool(wnd, newText, area, id);
        return;
    }
    // LPSTR_TEXTCALLBACK is a marker value, not a string, so strcmp must not read it.
    const bool sameText = info.lpszText != LPSTR_TEXTCALLBACK && std::strcmp(info.lpszText, newText) == 0;
    if (sameText && area.EqualRect(&info.rect))
        return;
    m_toolTip.UpdateTipText(newText, wnd, id);
    m_toolTip.SetToolRect(wnd, id, area);
}

void CZRToolTipHook::RemoveToolTip(UINT_PTR toolId)
{
    if (!IsHooked() || m_toolTip.GetSafeHwnd() == nullptr || !::IsWindow(GetHookedWindow()))
        return;
    CWnd* wnd = CWnd::FromHandle(GetHookedWindow());
    CToolInfo info{};
    if (m_toolTip.GetToolInfo(info, wnd, ToolId(toolId)))
        m_toolTip.DelTool(wnd, ToolId(toolId));
}

void CZRToolTipHook::Destroy()
{
    if (m_toolTip.GetSafeHwnd() != nullptr) {
        m_toolTip.Activate(FALSE);
        m_toolTip.DestroyWindow();
    }
    // Runs without a control too, which detaches a hook whose Create failed at the control.
    UnhookWindow();
}

LRESULT CZRToolTipHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= kToolTipHookFirstMouse && message <= kToolTipHookLastMouse && m_toolTip.GetSafeHwnd() != nullptr) {
        MSG relayed{GetHookedWindow(), message, wParam, lParam, 0, POINT{0, 0}};
        m_toolTip.RelayEvent(&relayed);
    }
    return CZRWindowHook::WindowProc(message, wParam, lParam);
}
