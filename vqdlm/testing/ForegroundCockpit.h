// pagetest::CForegroundCockpit: a stand-in for the control center's main window, titled "Korvel
// Cockpit", that the platform reports as the foreground window while the object lives (a page's
// held-key auto-repeat steps only while the control center is in front). A test puts another
// window in front, or none (another program), through `foreground`, or retitles `window`.
//
// Thread: the test's thread, the user-interface thread. Owned by the test or its fixture; the
// previous foreground hook is put back when it goes.
#pragma once

#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"

namespace pagetest {

class CForegroundCockpit {
public:
    CForegroundCockpit();
    ~CForegroundCockpit();
    CForegroundCockpit(const CForegroundCockpit&) = delete;
    CForegroundCockpit& operator=(const CForegroundCockpit&) = delete;

    CWnd window;                // the stand-in, a top-level window of its own
    HWND foreground = nullptr;  // what the platform reports; `window` at first

private:
    platform::ForegroundWindowHook m_previous;
};

}  // namespace pagetest
