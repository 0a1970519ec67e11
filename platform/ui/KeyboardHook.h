// In-process keyboard hooks: a hook of WH_KEYBOARD sees every key press and release that a
// window of its thread gets, before PreTranslateMessage (code HC_ACTION, wParam the virtual
// key, lParam the key message's lParam: bit 31 set for a release). Non-zero from the hook
// swallows the key; a hook passes it on with CallNextHookEx. Hooks are called newest first.
// Threads: each UI thread has its own chain. Ownership: the installer unhooks its hook.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#define WH_KEYBOARD 2
#define HC_ACTION 0
KV_DECLARE_HANDLE(HHOOK);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

// Only WH_KEYBOARD for the calling thread (threadId 0 or its own id); NULL otherwise.
PLATFORM_API HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
PLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hook);
PLATFORM_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
