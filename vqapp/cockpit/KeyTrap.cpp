/*
 * Watches Escape and End through a keyboard hook and reports them to a target window that lacks
 * the focus. InstallHook and RemoveHook share g_hook and g_target with the hook procedure, which
 * reads the target at each key, so a repeated InstallHook changes only the target.
 */
#include "vqapp/cockpit/KeyTrap.h"

#include "platform/core/Messages.h"
#include "platform/ui/KeyboardHook.h"
#include "platform/ui/UserApi.h"
#include "vqapp/cockpit/CockpitIds.h"

namespace {

HHOOK g_hook = nullptr;
HWND g_target = nullptr;

LRESULT CALLBACK KeyTrapProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Bit 31 of lParam is clear while the key goes down.
    const bool pressed = (static_cast<unsigned long long>(lParam) & 0x80000000ull) == 0;
    if (code == HC_ACTION && pressed && (wParam == VK_ESCAPE || wParam == VK_END) && IsWindow(g_target)) {
        const HWND focus = GetFocus();
        const HWND focusTop = focus ? GetAncestor(focus, GA_ROOT) : GetForegroundWindow();
        if (focusTop != g_target)
            PostMessage(g_target, WM_HOOKEVENT, wParam, 0);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

int InstallHook(HWND window)
{
    if (!IsWindow(window))
        return 0;
    g_target = window;
    if (g_hook == nullptr)
        g_hook = SetWindowsHookEx(WH_KEYBOARD, &KeyTrapProc, nullptr, 0);
    return g_hook != nullptr ? 1 : 0;
}

void RemoveHook()
{
    if (g_hook != nullptr)
        UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_target = nullptr;
}
