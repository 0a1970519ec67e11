// What the manager's tests share: the program's test application (offscreen) and a plain
// top-level window to measure. Test thread = UI thread.
#pragma once

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"

namespace managertest {

// A visible pop-up window of 420 x 240 pixels at (0, 0); destroyed with the object.
class CTestWindow : public CWnd {
public:
    CTestWindow();
    ~CTestWindow() override;
    CTestWindow(const CTestWindow&) = delete;
    CTestWindow& operator=(const CTestWindow&) = delete;
};

// The window's picture, also written to "<artifacts>/<name>.png" for a look.
platform::ImageData Picture(const CWnd* window, const char* name);

}  // namespace managertest
