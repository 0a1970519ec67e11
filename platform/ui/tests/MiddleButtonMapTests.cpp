// The middle button through a message map: a double click of a window whose class asks for double
// clicks reaches OnMButtonDown for its first press and OnMButtonDblClk for its second, with the
// client point; a class without CS_DBLCLKS sees two presses and no double click.
#include "UiTestSupport.h"

#include "platform/ui/MessageMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace MiddleButtonMapTests {

using namespace uitest;

namespace {

class MiddleButtonWnd : public CWnd {
public:
    struct Call {
        bool doubleClick;
        CPoint point;
    };
    std::vector<Call> calls;

    BOOL Create(bool withDoubleClicks)
    {
        const LPCTSTR windowClass = AfxRegisterWndClass((withDoubleClicks ? CS_DBLCLKS : 0) | CS_HREDRAW | CS_VREDRAW,
                                                        ::LoadCursor(nullptr, IDC_ARROW));
        const BOOL created =
            CreateEx(0, windowClass, "Middle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr);
        Pump();
        return created;
    }

protected:
    afx_msg void OnMButtonDown(UINT flags, CPoint point)
    {
        calls.push_back({false, point});
        CWnd::OnMButtonDown(flags, point);
    }
    afx_msg void OnMButtonDblClk(UINT flags, CPoint point)
    {
        calls.push_back({true, point});
        CWnd::OnMButtonDblClk(flags, point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MiddleButtonWnd, CWnd)
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONDBLCLK()
END_MESSAGE_MAP()

TEST(MiddleButtonMap, DoubleClickReachesItsOwnHandlerOnlyWhenTheClassAsks)
{
    for (const bool withDoubleClicks : {true, false}) {
        SCOPED_TRACE(withDoubleClicks ? "CS_DBLCLKS" : "no CS_DBLCLKS");
        MiddleButtonWnd window;
        ASSERT_TRUE(window.Create(withDoubleClicks));
        Click(window.m_hWnd, POINT{12, 34}, Qt::MiddleButton);
        DoubleClick(window.m_hWnd, POINT{12, 34}, Qt::MiddleButton);
        // The double click ends pressed: the release, so that no later test sees the button down.
        Release(window.m_hWnd, POINT{12, 34}, Qt::MiddleButton);
        Pump();
        ASSERT_EQ(window.calls.size(), 2u);
        EXPECT_FALSE(window.calls[0].doubleClick);
        EXPECT_EQ(window.calls[1].doubleClick, withDoubleClicks);
        EXPECT_EQ(window.calls[1].point, CPoint(12, 34));
        window.DestroyWindow();
        Pump();
    }
}

}  // namespace

}  // namespace MiddleButtonMapTests
