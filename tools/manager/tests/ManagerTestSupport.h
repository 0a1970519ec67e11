// What the manager's tests share: the program's test application (offscreen) and a plain
// top-level window to measure. Test thread = UI thread.
#pragma once

#include "platform/testing/ui/UiTestKit.h"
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

}  // namespace managertest
