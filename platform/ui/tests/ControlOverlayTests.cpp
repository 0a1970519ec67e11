// Drawing over a control: a button whose WM_PAINT handler lets the default handling paint and
// then draws through a window DC shows that drawing on top of its own look (nothing else of the
// look changes); a handler that only lets the default paint shows the plain look.
#include "UiTestSupport.h"

#include "platform/ui/Button.h"

#include <gtest/gtest.h>

namespace ControlOverlayTests {

using namespace uitest;

namespace {

constexpr COLORREF kOverlayMark = RGB(10, 20, 250);

class OverlayButton : public CButton {
public:
    bool mark = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT)
            return CButton::WindowProc(message, wParam, lParam);
        Default();
        if (mark) {
            CWindowDC dc(this);
            dc.FillSolidRect(CRect(5, 6, 15, 12), kOverlayMark);
        }
        return 0;
    }
};

TEST(ControlOverlay, DrawingAfterTheDefaultPaintLiesOnTop)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("overlay", CRect(0, 0, 200, 100)));
    OverlayButton button;
    ASSERT_TRUE(button.Create("Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &parent, 5));
    button.Invalidate();
    Pump();
    const platform::ImageData plain = Picture(button.m_hWnd);
    button.mark = true;
    button.Invalidate();
    Pump();
    const platform::ImageData marked = Picture(button.m_hWnd);
    ASSERT_EQ(marked.width, 100);
    int changed = 0;
    for (int y = 0; y < marked.height; ++y) {
        for (int x = 0; x < marked.width; ++x) {
            const bool inMark = x >= 5 && x < 15 && y >= 6 && y < 12;
            if (inMark) {
                EXPECT_EQ(marked.Pixel(x, y), kOverlayMark) << x << "," << y;
            } else if (marked.Pixel(x, y) != plain.Pixel(x, y)) {
                ++changed;
            }
        }
    }
    EXPECT_EQ(changed, 0);
    EXPECT_NE(plain.Pixel(8, 8), kOverlayMark);
    button.DestroyWindow();
}

}  // namespace

}  // namespace ControlOverlayTests
