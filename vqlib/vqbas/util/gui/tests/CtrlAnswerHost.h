// A parent window for the tests of the utility controls that keeps a copy of every control
// notification (WM_USER_CTRLNOTIFY) with all its fields and answers each code from a table
// (0 for a code without entry), as a dialog of a program would steer its controls.
// UI thread; each host belongs to its test.
#pragma once

#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

#include <map>
#include <string>
#include <vector>

namespace guitest {

struct NotifyCopy {
    int code = 0;
    LPARAM value = 0;
    LPARAM value2 = 0;
    LPARAM value3 = 0;
    UINT ctrlId = 0;
    CWnd* ctrl = nullptr;
    CPoint point;
    int key = 0;
    int keyFlags = 0;
    std::string text;
};

class CAnswerHost : public CWnd {
public:
    CAnswerHost(int width = 420, int height = 240);
    ~CAnswerHost() override;

    std::vector<NotifyCopy> notified;
    std::map<int, LRESULT> answers;  // code -> the parent's answer

    // The codes received so far, in order.
    std::vector<int> Codes() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace guitest
