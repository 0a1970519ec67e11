// CHostWindow: a visible top-level window of a given size that a window test places the
// controls, displays or grids under test on; its system window goes with the object. A test that
// records what the children send its parent derives from it and overrides WindowProc.
// The test's thread (the user-interface thread); owned by the test.
#pragma once

#include "platform/ui/Wnd.h"

namespace kvtest::ui {

class CHostWindow : public CWnd {
public:
    CHostWindow(const char* title, int width, int height)
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, cls, title, WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
    }
    ~CHostWindow() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
    CHostWindow(const CHostWindow&) = delete;
    CHostWindow& operator=(const CHostWindow&) = delete;
};

}  // namespace kvtest::ui
