// Typed input in the cell editor of the stored-set view: an integer within the limits, a scaled
// value with a decimal point, and numbers that do not fit or are negative, which are refused.
// And the page before its attach: observer level, five tabs, nothing editable.
#include "PageFixture.h"

#include <string>

namespace aepage {
namespace {

using Editing = PageFixture;

TEST_F(Editing, TypedTextsTakeTheirValueOrAreRefused)
{
    Open(kAdministrator);
    page->GetTabCtrl().SetCurSel(1);
    page->OnTabChange();
    ASSERT_EQ(page->GetViewIndex(), 1);
    CAESet& set = *page->GetPageData().GetSet(1);
    ASSERT_EQ(set.Mode(), 1);
    struct Case {
        int row;
        const char* text;
        int member;
        long long expected;  // -1: the value stays
    } cases[] = {
        {10, "7", CAESet::kAELimit1, 7},
        {24, "12.5", CAESet::kUpperLimit, 25},
        {4, "99999999999", CAESet::kMeasurementTime, -1},
        {4, "-3", CAESet::kMeasurementTime, -1},
        {4, "42", CAESet::kMeasurementTime, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const uint32_t before = AEParam::Value(set.Param(c.member));
        page->MoveCursor(0, c.row);
        ASSERT_EQ(page->GetCurrentRow(), c.row);
        page->GetMainGrid().GetEditor()->SetWindowText(c.text);
        page->ApplyEditText(true, false);
        EXPECT_EQ(AEParam::Value(set.Param(c.member)), c.expected < 0 ? before : static_cast<uint32_t>(c.expected));
    }
    EXPECT_TRUE(Writes(0x10).empty()) << "the stored set is sent only when saved";
}

TEST_F(Editing, BeforeTheAttachThePageIsAnObserversPage)
{
    auto view = std::make_unique<CAEModuleCtl>();
    ASSERT_TRUE(view->CreateEx(0, AfxRegisterWndClass(0), "page", WS_OVERLAPPED, CRect(0, 0, 560, 336), nullptr, 0));
    EXPECT_EQ(view->GetAccessLevels().m_level, 0);
    EXPECT_EQ(view->GetTabCtrl().GetItemCount(), 5);
    EXPECT_EQ(view->GetMainGrid().GetRowEditMask(), 0u);
    view->SendMessage(WM_INCREMENTVALUE, 4, 1);
    view.reset();
    EXPECT_TRUE(sim.Received().empty());
}

}  // namespace
}  // namespace aepage
