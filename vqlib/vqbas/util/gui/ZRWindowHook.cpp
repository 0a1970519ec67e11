/*
 * Replaces a window's procedure once and shares that replacement among the hooks on the window.
 * The first hook installs HookWndProc; later ones copy its saved procedure and go in front of it.
 * HookWndProc finds the newest hook in the map and calls its WindowProc, and the message then
 * travels along m_pNext until the last hook calls the saved procedure. Since the hooks of a chain
 * hold the same saved procedure, they can leave in any order.
 */
#include "vqlib/vqbas/util/gui/ZRWindowHook.h"

CZRWindowHookMap& CZRWindowHookMap::GetMap()
{
    static CZRWindowHookMap map;  // lives to the end of the process
    return map;
}

CZRWindowHook* CZRWindowHookMap::Lookup(HWND hwnd) const
{
    void* hook = nullptr;
    if (!CMapPtrToPtr::Lookup(hwnd, hook))
        return nullptr;
    return static_cast<CZRWindowHook*>(hook);
}

void CZRWindowHookMap::Add(HWND hwnd, CZRWindowHook* hook)
{
    // Replaces an entry that exists, so the caller must have kept the former first hook in its
    // m_pNext.
    SetAt(hwnd, hook);
}

void CZRWindowHookMap::Remove(HWND hwnd)
{
    RemoveKey(hwnd);
}

CZRWindowHook::CZRWindowHook() = default;

CZRWindowHook::~CZRWindowHook()
{
    // The map and the neighbouring hook hold plain pointers to this object, which must be gone
    // before it is.
    if (m_hWnd != nullptr)
        UnhookWindow();
}

BOOL CZRWindowHook::HookWindow(HWND hwnd)
{
    if (hwnd == nullptr)
        return TRUE;
    if (m_hWnd != nullptr)
        UnhookWindow();  // joining a second chain would tie the two together
    if (::IsWindow(hwnd)) {
        CZRWindowHookMap& map = CZRWindowHookMap::GetMap();
        m_pNext = map.Lookup(hwnd);
        map.Add(hwnd, this);
        if (m_pNext != nullptr) {
            // The window's current procedure is HookWndProc by now; saving that one would send
            // messages round in a circle.
            m_pOldWndProc = m_pNext->m_pOldWndProc;
        } else {
            m_pOldWndProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CZRWindowHook::HookWndProc)));
        }
    }
    m_hWnd = hwnd;
    return TRUE;
}

BOOL CZRWindowHook::HookWindow(CWnd* wnd)
{
    return HookWindow(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr);
}

void CZRWindowHook::UnhookWindow()
{
    if (m_hWnd == nullptr)
        return;
    CZRWindowHookMap& map = CZRWindowHookMap::GetMap();
    // For a handle that is no longer a window, only this object's fields are cleared and the map
    // stays as it is.
    CZRWindowHook* first = ::IsWindow(m_hWnd) ? map.Lookup(m_hWnd) : nullptr;
    if (first != nullptr) {
        // In a chain C, B, A with C newest, B leaving links C to A, and C leaving makes B the
        // map's entry. Only when the last hook leaves is the window's procedure put back.
        if (first != this) {
            for (CZRWindowHook* hook = first; hook != nullptr; hook = hook->m_pNext) {
                if (hook->m_pNext == this) {
                    hook->m_pNext = m_pNext;
                    break;
                }
            }
        } else if (m_pNext != nullptr) {
            map.Add(m_hWnd, m_pNext);
        } else {
            map.Remove(m_hWnd);
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pOldWndProc));
        }
    }
    // With the handle cleared, a further call, such as the destructor's, does nothing.
    m_hWnd = nullptr;
    m_pOldWndProc = nullptr;
    m_pNext = nullptr;
}

LRESULT CZRWindowHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pNext != nullptr)
        return m_pNext->WindowProc(message, wParam, lParam);
    // Null when the handle was kept without joining a chain.
    if (m_pOldWndProc != nullptr)
        return ::CallWindowProc(m_pOldWndProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CZRWindowHook::Default()
{
    const MSG& current = AfxGetThreadState()->m_lastSentMsg;
    // The qualified call is not virtual, so a derived WindowProc can call Default without entering
    // itself again. The message goes on as it was received.
    return CZRWindowHook::WindowProc(current.message, current.wParam, current.lParam);
}

LRESULT CALLBACK CZRWindowHook::HookWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // Handling a message can send another to a hooked window; restoring the outer one at the end
    // keeps Default right for the outer handler.
    const MSG saved = state->m_lastSentMsg;
    state->m_lastSentMsg = MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}};

    CZRWindowHookMap& map = CZRWindowHookMap::GetMap();
    CZRWindowHook* first = map.Lookup(hwnd);
    LRESULT result = 0;
    if (first == nullptr) {
        result = ::DefWindowProc(hwnd, message, wParam, lParam);
    } else if (message == WM_NCDESTROY) {
        // The whole chain leaves before the window's own procedure sees its last message.
        const WNDPROC windowProc = first->m_pOldWndProc;
        // UnhookWindow clears the saved procedure, hence the copy taken above. The hooks are
        // detached, not deleted.
        while (CZRWindowHook* hook = map.Lookup(hwnd)) {
            hook->UnhookWindow();
            // UnhookWindow leaves the map alone for a dead handle, so the same hook would come
            // back and the loop would not end.
            if (map.Lookup(hwnd) == hook) {
                map.Remove(hwnd);  // the handle no longer counts as a window: drop the chain
                break;
            }
        }
        result = ::CallWindowProc(windowProc, hwnd, message, wParam, lParam);
    } else {
        result = first->WindowProc(message, wParam, lParam);
    }

    state->m_lastSentMsg = saved;
    return result;
}
