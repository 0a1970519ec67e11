// Base::CMessageWnd, a window of the class library that is never shown: it exists to receive
// posted and timer messages in the thread that created it. Other threads post to it to hand work
// over to that thread; window-mode timers and socket notifications are delivered to it.
//
// The message WM_USER+42 (MESSAGEWND_EVENT) calls OnMessageWndEvent and returns 1; a derived
// class that maps the message itself takes precedence.
// Threads: the window lives in the thread that called CreateMessageWindow; its messages are
// handled only while that thread dispatches messages (RunMessageLoop, or the UI thread's loop).
// Any thread may post to it. Ownership: the creator owns the object; the object exists before
// and after its window and destroys a window that still exists when it is destroyed (on the
// window's thread).
#pragma once

#include "platform/ui/Wnd.h"

// The message that reaches OnMessageWndEvent (0x42A).
#define MESSAGEWND_EVENT (WM_USER + 42)

namespace Base {

class CMessageWnd : public CWnd {
public:
    CMessageWnd();
    ~CMessageWnd() override;

    // Creates the message-only window (no title, style 0, 1 x 1 at (1, 1), parent HWND_MESSAGE)
    // in the calling thread; non-zero on success. A failure is logged with the system's error
    // code and may be retried.
    BOOL CreateMessageWindow();

    // Runs the calling thread's message loop (get, translate, dispatch) until WM_QUIT or an
    // error; returns the wParam of the last message got (the exit code of WM_QUIT).
    static WPARAM RunMessageLoop();

    // The hook of MESSAGEWND_EVENT; does nothing in the base.
    virtual void OnMessageWndEvent(WPARAM wParam, LPARAM lParam);

protected:
    afx_msg LRESULT OnMessageWndEventMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

}  // namespace Base
