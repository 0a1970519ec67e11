// In-process keyboard hooks (WH_KEYBOARD) of the UI thread: a chain per thread, newest first,
// offered each key message before PreTranslateMessage.
#include "platform/core/LastError.h"
#include "platform/core/Thread.h"
#include "platform/ui/KeyboardHook.h"
#include "platform/ui/internal/KeyboardHooksInternal.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace {

struct Hook {
    uintptr_t id = 0;
    HOOKPROC proc = nullptr;
};

// The calling thread's hooks, oldest first.
std::vector<Hook>& Hooks()
{
    // Each thread has its own vector, so no lock is needed, and a handle used on another thread is
    // simply not found there.
    thread_local std::vector<Hook> hooks;
    return hooks;
}

uintptr_t IdOf(HHOOK hook)
{
    return reinterpret_cast<uintptr_t>(hook);
}

}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    if (idHook != WH_KEYBOARD || proc == nullptr || (threadId != 0 && threadId != GetCurrentThreadId())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    static std::atomic<uintptr_t> next{0};  // ids never repeat within the process
    // The increment comes first, so ids start at 1 and a null handle never matches a hook.
    const uintptr_t id = ++next;
    Hooks().push_back(Hook{id, proc});
    return reinterpret_cast<HHOOK>(id);
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    std::vector<Hook>& hooks = Hooks();
    const auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == IdOf(hook); });
    if (it == hooks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Erasing keeps the order of the remaining hooks, which the chain depends on.
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    const std::vector<Hook>& hooks = Hooks();
    const auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == IdOf(hook); });
    // With hooks A, B, C installed in that order, C passes on to B and B to A. A has nothing
    // older, so its call returns 0, as does one with an unknown handle.
    if (it == hooks.end() || it == hooks.begin())
        return 0;
    // The procedure is copied out before the call because a hook may install or remove hooks,
    // which can invalidate the iterator.
    const HOOKPROC older = std::prev(it)->proc;
    return older(code, wParam, lParam);
}

namespace platform::ui::detail {

bool CallKeyboardHooks(const MSG& msg)
{
    const std::vector<Hook>& hooks = Hooks();
    if (hooks.empty())
        return false;
    const HOOKPROC newest = hooks.back().proc;
    // Only the newest hook is called here; older ones run only if it calls CallNextHookEx.
    return newest(HC_ACTION, msg.wParam, msg.lParam) != 0;
}

}  // namespace platform::ui::detail
