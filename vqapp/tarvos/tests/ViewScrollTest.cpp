// A free screen whose views reach beyond the control's client area (400 x 150 pixels here): the
// control shows scroll bars, the arrows bring every view fully into sight, and neither the
// scrolling nor a change of screen changes a row; a view the operator moves while the screen is
// scrolled stores the place it has on the screen. Views that fit give no bars, and a bar goes
// when the view that needed it is deleted.
#include "ScreenViewsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvtest {

namespace {

constexpr int kViewScrollOtherScreen = 8;
// More steps than any case's screen needs.
constexpr int kViewScrollSteps = 100;

struct ViewScrollCase {
    const char* name;
    std::vector<CRect> rows;  // x, y, width, height
    bool horizontal;          // a bar expected
    bool vertical;
};

const ViewScrollCase kViewScrollCases[] = {
    {"fitting", {{10, 30, 150, 60}, {170, 30, 150, 60}}, false, false},
    {"right", {{10, 30, 200, 60}, {220, 30, 250, 60}}, true, false},
    {"below", {{10, 30, 150, 60}, {10, 100, 150, 100}}, false, true},
    {"both", {{10, 30, 300, 60}, {320, 100, 200, 120}, {10, 100, 150, 40}}, true, true},
};

// The rows as Rows() gives them.
std::vector<CRect> ViewScrollPlaces(const std::vector<CRect>& rows)
{
    std::vector<CRect> places;
    for (const CRect& row : rows)
        places.emplace_back(row.left, row.top, row.left + row.right, row.top + row.bottom);
    return places;
}

class ViewScrollTest : public ScreenViewsTest {
protected:
    bool HasBar(DWORD bar) const { return (::GetWindowLongPtr(m_window, GWL_STYLE) & bar) != 0; }

    CRect Client() const
    {
        CRect client;
        ::GetClientRect(m_window, &client);
        return client;
    }

    void Scroll(UINT message, UINT code) { ::SendMessage(m_window, message, MAKEWPARAM(code, 0), 0); }

    // The arrows pressed from the screen's corner until view `index` is fully in sight, or until
    // they move the screen no further.
    void BringIntoSight(int index)
    {
        Scroll(WM_HSCROLL, SB_TOP);
        Scroll(WM_VSCROLL, SB_TOP);
        for (int step = 0; step < kViewScrollSteps && ViewRect(index).right > Client().right; ++step)
            Scroll(WM_HSCROLL, SB_LINEDOWN);
        for (int step = 0; step < kViewScrollSteps && ViewRect(index).bottom > Client().bottom; ++step)
            Scroll(WM_VSCROLL, SB_LINEDOWN);
    }
};

TEST_F(ViewScrollTest, EveryViewOfAScreenLargerThanTheControlCanBeBroughtIntoSight)
{
    for (const ViewScrollCase& screen : kViewScrollCases) {
        SCOPED_TRACE(screen.name);
        ShowViews(screen.rows);
        ASSERT_EQ(m_temp->m_viewList.GetCount(), static_cast<INT_PTR>(screen.rows.size()));
        const std::vector<CRect> places = ViewScrollPlaces(screen.rows);
        EXPECT_EQ(HasBar(WS_HSCROLL), screen.horizontal);
        EXPECT_EQ(HasBar(WS_VSCROLL), screen.vertical);
        for (int view = 0; view < static_cast<int>(places.size()); ++view) {
            BringIntoSight(view);
            const CRect shown = ViewRect(view);
            const CRect client = Client();
            CRect inside;
            inside.IntersectRect(&shown, &client);
            EXPECT_EQ(inside, ViewRect(view))
                << "view " << view << " at " << ViewRect(view).left << "," << ViewRect(view).top;
            EXPECT_EQ(ViewRect(view).Size(), places[static_cast<size_t>(view)].Size()) << "view " << view;
        }
        EXPECT_EQ(Rows(), places) << "scrolling stores nothing";
        ASSERT_EQ(SelectPage(kViewScrollOtherScreen), 0);
        EXPECT_FALSE(HasBar(WS_HSCROLL) || HasBar(WS_VSCROLL)) << "a screen without views";
        EXPECT_EQ(Rows(), places) << "after the screen was left scrolled";
        ASSERT_EQ(SelectPage(kScreen), 0);
        for (int view = 0; view < static_cast<int>(places.size()); ++view)
            EXPECT_EQ(ViewRect(view), places[static_cast<size_t>(view)]) << "view " << view << " back at its place";
        ASSERT_EQ(SelectPage(kViewScrollOtherScreen), 0);
        m_control->RemoveModule(m_temp);
        m_temp = nullptr;
    }
}

TEST_F(ViewScrollTest, AViewMovedOnAScrolledScreenStoresItsPlaceOnTheScreen)
{
    ShowViews({{10, 30, 150, 60}, {10, 100, 150, 100}});
    ASSERT_TRUE(HasBar(WS_VSCROLL));
    Scroll(WM_VSCROLL, SB_LINEDOWN);
    const CRect scrolled = ViewRect(1);
    ASSERT_LT(scrolled.top, 100) << "the screen scrolled";
    const int shift = 100 - scrolled.top;
    Drag(POINT{scrolled.left - 5, scrolled.top - 5}, POINT{scrolled.left + 5, scrolled.top + 5});  // selects it
    Drag(POINT{scrolled.left + 20, scrolled.top + 4}, POINT{scrolled.left + 40, scrolled.top + 4});
    ASSERT_EQ(ViewRect(1).left, 30) << "moved 20 pixels right";
    EXPECT_EQ(Rows(), (std::vector<CRect>{{10, 30, 160, 90}, {30, 100, 180, 200}}))
        << "stored where it stands on the screen, " << shift << " pixels below its place in sight";
}

TEST_F(ViewScrollTest, DeletingTheViewBeyondTheControlTakesItsBarAway)
{
    ShowViews({{10, 30, 150, 60}, {220, 30, 250, 60}});
    ASSERT_TRUE(HasBar(WS_HSCROLL));
    Drag(POINT{215, 25}, POINT{230, 40});  // selects the view reaching beyond the right edge
    ASSERT_EQ(DeleteSelectedElements(), 1);
    EXPECT_FALSE(HasBar(WS_HSCROLL));
    EXPECT_EQ(Rows(), (std::vector<CRect>{{10, 30, 160, 90}}));
}

}  // namespace

}  // namespace kvtest
