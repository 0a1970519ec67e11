// Message boxes. The core has no widgets: the UI layer installs a presenter that shows the
// box and returns the button pressed. A test program answers and records every box with
// platform/testing/MessageBoxAnswer.h (asked before the presenter). With neither, the box is written to the debugger output and
// answered with its default button, so no test and no headless run ever blocks.
// Callable from any thread; the presenter or a test's answerer runs on the caller's thread (a presenter
// that shows widgets must be called on the UI thread, as on Windows).
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Buttons (MB_TYPEMASK).
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_TYPEMASK 0x0000000Fu
// Icons (MB_ICONMASK).
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
// Default button (MB_DEFMASK).
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_DEFMASK 0x00000F00u
// Modality and placement.
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_HELP 0x00004000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

// Answers.
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11
#endif

// A NULL caption is shown as "Error", as on Windows.
PLATFORM_API int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
PLATFORM_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
PLATFORM_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// The caption is the application's title (platform::SetMessageBoxAppTitle).
PLATFORM_API int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text comes from the string table; an unknown id shows an empty text.
PLATFORM_API int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

namespace platform {

// One box as asked for; texts in UTF-8.
struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = MB_OK;
};

// Returns the ID* of the button pressed; 0 means "the box's default button".
using MessageBoxHandler = std::function<int(const MessageBoxRequest& box)>;

// Returns the previous presenter; an empty handler removes it.
PLATFORM_API MessageBoxHandler SetMessageBoxPresenter(MessageBoxHandler presenter);

// The caption AfxMessageBox uses (the program's name; empty until set).
PLATFORM_API void SetMessageBoxAppTitle(const std::string& title);
PLATFORM_API std::string MessageBoxAppTitle();

// The button a box of this type answers when nobody presses one: the first button, or the
// second/third with MB_DEFBUTTON2/MB_DEFBUTTON3 when the box has that many.
PLATFORM_API int DefaultMessageBoxAnswer(UINT type);
// "IDOK", "IDCANCEL", ... ("ID?" for unknown values).
PLATFORM_API const char* MessageBoxAnswerName(int answer);

}  // namespace platform
