// The records pages' base in a real window under a stand-in view: the operator's soft-key actions
// reach the page's hooks by the access the page grants and by its changed mark; the save query asks
// only about a changed view that keeps changes and stores or reverts by the answer, with the
// control center held back; the set number wraps at both ends.
#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/TabCtrl.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdlm/pageframe/recordspage/RecordsPage.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/gridctrl/GridMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

[[maybe_unused]] const bool g_recordsPageApplication = kvtest::ui::UseApplication("recordspage_tests");

using PageFrame::CRecordsPage;

constexpr UINT kTabId = 1156;

// A records page that writes its hooks into `calls` ("step+", "move1", "typed1", "store", ...); its
// load cycle is complete from the start (nothing leaves for a module here).
class CRecordingRecordsPage : public CRecordsPage {
public:
    CRecordingRecordsPage() : CRecordsPage({1, 1, {}, {}, {}, 0, 3, 2}, kTabId) {}
    ~CRecordingRecordsPage() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }

    std::string calls;
    bool mayAct = true;
    bool unchanged = false;
    bool keepsChanges = true;
    bool typedBeforeMove = true;
    bool oneView = false;  // a page without tabs

    void SetModified(int modified) { m_modified = modified; }
    void OnTabChange() override { calls += "tab "; }
    using CRecordsPage::WrapSetNumber;

protected:
    CTabCtrl* Tabs() override { return oneView ? nullptr : &m_tabs; }
    void OnAttach(int) override {}
    void ApplyAccessLevel(int) override {}
    void ReloadTexts() override {}
    void AdvanceLoad(int, int, const BYTE*, size_t) override {}
    void DecodeRecord(int, int, const BYTE*, size_t) override {}
    void Step(int row, uint32_t, bool up) override
    {
        calls += std::string(up ? "step+" : "step-") + std::to_string(row) + " ";
    }
    void SpinPressed(int row, CWnd*, bool up) override
    {
        calls += std::string(up ? "spin+" : "spin-") + std::to_string(row) + " ";
    }
    void StepFromKeys(bool up) override { calls += up ? "keys+ " : "keys- "; }
    void MoveCursor(int direction, int row) override
    {
        calls += "move" + std::to_string(direction) + (direction == 0 ? ":" + std::to_string(row) : "") + " ";
    }
    void TakeTypedValue(bool send) override { calls += send ? "typed-send " : "typed "; }
    bool TakesTypedValueBeforeMove() const override { return typedBeforeMove; }
    bool MayAct(Action) const override { return mayAct; }
    void StoreView() override { calls += "store "; }
    void RevertView() override { calls += "revert "; }
    bool ViewUnchanged() override { return unchanged; }
    bool ViewKeepsChanges() const override { return keepsChanges; }
    void OnPageAction(WPARAM action, LPARAM) override { calls += "page" + std::to_string(action) + " "; }

private:
    CTabCtrl m_tabs;
};

struct Fixture {
    pagetest::CViewWindow view;
    CRecordingRecordsPage page;

    bool Create() { return page.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 120), &view, 1) != FALSE; }
};

TEST(RecordsPage, SoftKeyActionsReachTheHooksByAccessAndChangedMark)
{
    struct Case {
        WPARAM action;
        LPARAM argument;
        int modified;
        bool mayAct;
        bool typedBeforeMove;
        const char* calls;
        int modifiedAfter;
    };
    const Case cases[] = {
        {2, 1, 0, true, true, "keys+ ", 0},
        {2, 2, 0, true, true, "keys- ", 0},
        {2, 3, 0, true, true, "", 0},  // neither up nor down
        {3, 0, 1, true, true, "", 1},
        {4, 1, 1, true, true, "typed-send move1 ", 1},
        {4, 2, 1, true, false, "move2 ", 1},  // the page takes no typed value before the move
        {4, 2, 0, true, true, "move2 ", 0},
        {4, 0, 1, true, true, "", 1},
        {5, 0, 1, true, true, "typed store ", 0},
        {5, 0, 0, true, true, "store ", 0},
        {5, 0, 1, false, true, "", 1},  // OK without the access
        {6, 0, 1, true, true, "revert ", 0},
        {6, 0, 1, false, true, "", 1},
        {GRIDACT_SELECTROW, 7, 1, true, true, "typed-send move0:7 ", 1},
        {GRIDACT_SELECTROW, 7, 0, false, true, "", 0},
        {GRIDACT_EDITCHANGED, 0, 0, true, true, "", 1},
        {GRIDACT_EDITDONE, 0, 0, true, true, "typed-send ", 1},
        {80, 4, 0, true, true, "page80 ", 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Create());
        f.page.SetModified(c.modified);
        f.page.mayAct = c.mayAct;
        f.page.typedBeforeMove = c.typedBeforeMove;
        f.page.SendMessage(WM_MODULEACTION, c.action, c.argument);
        EXPECT_EQ(f.page.calls, c.calls) << "action " << c.action << " argument " << c.argument;
        EXPECT_EQ(f.page.GetModified(), c.modifiedAfter) << "action " << c.action << " argument " << c.argument;
    }
}

// "Next tab" walks the tabs; a page of one view has no tab control and shows that view again.
TEST(RecordsPage, TheNextTabOfAPageOfOneViewIsThatView)
{
    Fixture f;
    f.page.oneView = true;
    ASSERT_TRUE(f.Create());
    f.page.SendMessage(WM_MODULEACTION, 1, 0);
    EXPECT_EQ(f.page.calls, "tab ");
}

TEST(RecordsPage, StepAndSpinMessagesReachTheRowsHooks)
{
    Fixture f;
    ASSERT_TRUE(f.Create());
    f.page.SendMessage(WM_STEPUP, 4, 1);
    f.page.SendMessage(WM_STEPDOWN, 0, 1);
    f.page.SendMessage(WM_SPINUP, 9, 0);
    f.page.SendMessage(WM_SPINDOWN, 2, 0);
    EXPECT_EQ(f.page.calls, "step+4 step-0 spin+9 spin-2 ");
}

TEST(RecordsPage, TheSaveQueryAsksOnlyAboutAChangedViewThatKeepsChanges)
{
    struct Case {
        int modified;
        bool unchanged;
        bool keepsChanges;
        int answer;
        const char* calls;
        size_t questions;
        int modifiedAfter;
    };
    const Case cases[] = {
        {1, false, true, IDYES, "typed store ", 1, 0},
        {1, false, true, IDNO, "typed revert ", 1, 0},
        {1, true, true, IDYES, "typed ", 0, 0},    // the typed value left the view as stored
        {1, false, false, IDYES, "typed ", 0, 1},  // a view that keeps no changes
        {0, false, true, IDYES, "", 0, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Create());
        platform::ScopedMessageBoxAnswer boxes(c.answer);
        f.page.SetModified(c.modified);
        f.page.unchanged = c.unchanged;
        f.page.keepsChanges = c.keepsChanges;
        f.view.received.clear();
        f.page.QuerySave();
        EXPECT_EQ(f.page.calls, c.calls) << "modified " << c.modified << " unchanged " << c.unchanged;
        EXPECT_EQ(boxes.Count(), c.questions);
        EXPECT_EQ(f.page.GetModified(), c.modifiedAfter);
        std::vector<WPARAM> holds;
        for (const pagetest::ParentMessage& m : f.view.received) {
            if (m.message == WM_DONOTDISTURB)
                holds.push_back(m.wParam);
        }
        EXPECT_EQ(holds, c.questions == 1 ? (std::vector<WPARAM>{1, 0}) : std::vector<WPARAM>{});
    }
}

TEST(RecordsPage, TheSetNumberWrapsAtBothEnds)
{
    struct Case {
        int number, lo, hi, wrapped;
    };
    const Case cases[] = {{5, 1, 20, 5}, {21, 1, 20, 1}, {0, 1, 20, 20}, {1, 1, 20, 1}, {20, 1, 20, 20}, {-1, 0, 3, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(CRecordingRecordsPage::WrapSetNumber(c.number, c.lo, c.hi), c.wrapped) << c.number;
}

}  // namespace
