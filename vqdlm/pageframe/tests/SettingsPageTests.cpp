// The page window bases in a real window under a stand-in view: a page without handlers of its
// own passes the host's page messages on (Default()), one with its own answers them; the
// settings-page base gives the attach (address, the level out of the level code, the page's own
// part first), the selection mark, the access-level and language changes to the page's hooks,
// maps the spins to the auto-repeat, and asks the operator with the control center held back.
// The auto-repeat alone: its steps and their sizes tick by tick for the stage tables of the
// settings pages, the rounding to round numbers both ways, and the stops when the control center
// is not in front.
#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/SettingsPage.h"
#include "vqdlm/pageframe/SpinRepeat.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/gridctrl/GridMessages.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

[[maybe_unused]] const bool g_settingsPageApplication = kvtest::ui::UseApplication("pageframe_tests");

using PageFrame::CSettingsPage;
using PageFrame::CSpinRepeat;
using Change = CSpinRepeat::Change;

constexpr UINT_PTR kTestRequestTimer = 3;
constexpr UINT_PTR kTestRepeatTimer = 2;

// A page that answers nothing itself.
class CBarePage : public PageFrame::CPageWindow {};

// A page that answers the selection only.
class CSelectingPage : public PageFrame::CPageWindow {
public:
    WPARAM selected = 99;

protected:
    LRESULT OnSelectView(WPARAM wParam, LPARAM) override
    {
        selected = wParam;
        return 7;
    }
};

// A settings page that records its hooks; its load cycle waits without requests (nothing leaves
// for a module here).
class CRecordingSettingsPage : public CSettingsPage {
public:
    CRecordingSettingsPage()
        : CSettingsPage({0, 1, {}, {}, {{5, Change::kLaterPeriod, false}}, 0, kTestRequestTimer, kTestRepeatTimer})
    {
    }
    ~CRecordingSettingsPage() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }

    std::vector<std::pair<const char*, int>> calls;  // hook and its argument

    using CSettingsPage::AskOperator;

protected:
    void OnAttach(int level) override { calls.emplace_back("attach", level); }
    void ApplyAccessLevel(int level) override { calls.emplace_back("level", level); }
    void ReloadTexts() override { calls.emplace_back("texts", 0); }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        CWnd::OnSize(type, cx, cy);
        calls.emplace_back("size", cx);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingSettingsPage, CSettingsPage)
ON_WM_SIZE()
ON_MESSAGE(WM_SPINRELEASE, OnSpinRelease)
ON_MESSAGE(WM_SPINOUTSIDE, OnSpinOutside)
ON_MESSAGE(WM_SPININSIDE, OnSpinInside)
END_MESSAGE_MAP()

template <class Page>
bool CreatePage(Page& page, CWnd& parent)
{
    return page.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 120), &parent, 1) != FALSE;
}

TEST(PageWindow, HostMessagesThePageDoesNotAnswerGoOnAsWithoutTheBase)
{
    pagetest::CViewWindow view;
    CBarePage bare;
    CSelectingPage selecting;
    ASSERT_TRUE(CreatePage(bare, view));
    ASSERT_TRUE(CreatePage(selecting, view));
    for (UINT message : {WM_INITWINDOW, WM_SELECTVIEW, WM_ACCESSLEVELCHANGED, WM_LANGUAGECHANGED}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(bare.SendMessage(message, 1, 0), 0);
        if (message != WM_SELECTVIEW) {
            EXPECT_EQ(selecting.SendMessage(message, 1, 0), 0);
        }
    }
    EXPECT_EQ(selecting.selected, 99u) << "only the selection reaches the page's handler";
    EXPECT_EQ(selecting.SendMessage(WM_SELECTVIEW, 1, 0), 7);
    EXPECT_EQ(selecting.selected, 1u);
    EXPECT_EQ(selecting.SendMessage(WM_SELECTVIEW, 0, 0), 7);
    EXPECT_EQ(selecting.selected, 0u);
    bare.DestroyWindow();
    selecting.DestroyWindow();
}

TEST(PageWindow, TheAccessLevelIsTheTopByteOfTheLevelCode)
{
    const struct {
        uintptr_t code;
        int level;
    } rows[] = {{0, 0}, {0x05000000, 5}, {0x05FFFFFF, 5}, {0x00FFFFFF, 0}, {0xFF000000, 255}, {0x1FF000000, 255}};
    for (const auto& row : rows)
        EXPECT_EQ(PageFrame::CPageWindow::AccessLevelOf(row.code), row.level) << std::hex << row.code;
}

TEST(SettingsPage, TheHostMessagesReachThePagesHooks)
{
    pagetest::CViewWindow view;
    CRecordingSettingsPage page;
    ASSERT_TRUE(CreatePage(page, view));
    EXPECT_EQ(page.GetModuleAddress(), -1);
    page.calls.clear();
    EXPECT_EQ(page.SendMessage(WM_INITWINDOW, 23, 0x03000010), 1);
    EXPECT_EQ(page.GetModuleAddress(), 23);
    EXPECT_EQ(page.SendMessage(WM_ACCESSLEVELCHANGED, 0x05000000, 0), 1);
    EXPECT_EQ(page.SendMessage(WM_LANGUAGECHANGED, 0, 0), 1);
    // The language change lays the page out again at its own size.
    const std::vector<std::pair<const char*, int>> expected = {
        {"attach", 3}, {"level", 5}, {"texts", 0}, {"size", 200}};
    ASSERT_EQ(page.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(page.calls[i].first, expected[i].first) << i;
        EXPECT_EQ(page.calls[i].second, expected[i].second) << i;
    }
    for (WPARAM selected : {1u, 0u, 1u}) {
        EXPECT_EQ(page.SendMessage(WM_SELECTVIEW, selected, 0), 1);
        EXPECT_EQ(page.IsSelected(), selected != 0);
    }
}

TEST(SettingsPage, TheSpinMessagesHoldReleaseAndPauseTheRepeat)
{
    pagetest::CViewWindow view;
    CRecordingSettingsPage page;
    ASSERT_TRUE(CreatePage(page, view));
    CSpinRepeat& repeat = page.SpinRepeat();
    repeat.Start(true);
    page.SendMessage(WM_SPINOUTSIDE, 4, 1);
    EXPECT_FALSE(repeat.IsHeld());
    EXPECT_TRUE(repeat.IsRunning());
    page.SendMessage(WM_SPININSIDE, 4, 1);
    EXPECT_TRUE(repeat.IsHeld());
    page.SendMessage(WM_SPINRELEASE, 0, 0);
    EXPECT_FALSE(repeat.IsHeld());
    EXPECT_FALSE(repeat.IsRunning());
}

TEST(SettingsPage, TheOperatorIsAskedWhileTheControlCenterHoldsBack)
{
    pagetest::CViewWindow view;
    CRecordingSettingsPage page;
    ASSERT_TRUE(CreatePage(page, view));
    platform::ScopedMessageBoxAnswer boxes(IDNO);
    view.received.clear();
    EXPECT_EQ(page.AskOperator("Save?", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Save?");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Korvel Cockpit");
    EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    std::vector<WPARAM> holds;
    for (const pagetest::ParentMessage& m : view.received) {
        if (m.message == WM_DONOTDISTURB)
            holds.push_back(m.wParam);
    }
    EXPECT_EQ(holds, (std::vector<WPARAM>{1, 0}));
}

// --- The auto-repeat alone ---------------------------------------------------------------------------

// A window that takes the step messages, and a stand-in control center in front (or not).
class RepeatTest : public testing::Test {
protected:
    class CStepWindow : public CWnd {
    public:
        std::vector<std::pair<UINT, int>> steps;  // message and step
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == CSpinRepeat::kStepUpMessage || message == CSpinRepeat::kStepDownMessage) {
                steps.emplace_back(message, static_cast<int>(lParam));
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    };

    void SetUp() override
    {
        ASSERT_TRUE(CreatePage(window, view));
        ASSERT_TRUE(cockpit.CreateEx(0, AfxRegisterWndClass(0), "stand-in", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        m_previous = platform::SetForegroundWindowHook([this] { return front; });
        front = cockpit.GetSafeHwnd();
    }
    void TearDown() override
    {
        platform::SetForegroundWindowHook(m_previous);
        window.DestroyWindow();
        cockpit.DestroyWindow();
    }

    // The steps `ticks` ticks send on `row`.
    std::vector<int> Run(CSpinRepeat& repeat, int ticks, int row = 1)
    {
        repeat.SetCockpitFunction([this]() -> CWnd* { return &cockpit; });
        window.steps.clear();
        for (int i = 0; i < ticks; ++i)
            repeat.Tick(row);
        std::vector<int> sizes;
        for (const auto& step : window.steps)
            sizes.push_back(step.second);
        return sizes;
    }

    pagetest::CViewWindow view;
    CStepWindow window;
    CWnd cockpit;
    HWND front = nullptr;

private:
    platform::ForegroundWindowHook m_previous;
};

std::vector<int> Steps(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> steps;
    for (const auto& [count, size] : runs)
        steps.insert(steps.end(), count, size);
    return steps;
}

TEST_F(RepeatTest, StepsGrowAtTheStagesOnRowsThatRound)
{
    const std::vector<CSpinRepeat::Stage> stages = {{5, Change::kLaterPeriod, false},
                                                    {15, Change::kToNextTen, true},
                                                    {16, Change::kTens, true},
                                                    {36, Change::kToNextHundred, true},
                                                    {37, Change::kHundreds, true}};
    const int shown = 1234;
    CSpinRepeat repeat(window, kTestRepeatTimer, stages, [&](int row) { return row == 1 ? shown : -1; });
    repeat.Start(true);
    // 1234 up: 5 to 1239 after the 16th step, then tens; 1234 % 100 = 34, so 56 to x90 after the 37th.
    EXPECT_EQ(Run(repeat, 40), Steps({{16, 1}, {1, 5}, {20, 10}, {1, 56}, {2, 100}}));
    repeat.Start(false);
    EXPECT_EQ(Run(repeat, 40), Steps({{16, 1}, {1, 3}, {20, 10}, {1, 24}, {2, 100}}));
    EXPECT_EQ(window.steps.front().first, CSpinRepeat::kStepDownMessage);
    repeat.Start(true);
    EXPECT_EQ(Run(repeat, 40, 2), Steps({{40, 1}})) << "a row that does not round keeps step 1";
}

TEST_F(RepeatTest, RoundingLandsOnTheNextRoundNumberBothWays)
{
    const struct {
        int value;
        bool up;
        int tens;      // the step to the next value ending in 9 (up) or 1 (down)
        int hundreds;  // to the next ending in 90 or 10
    } rows[] = {{0, true, 9, 90},   {0, false, 9, 90},  {10, false, 9, 0}, {95, true, 4, 95},
                {91, false, 0, 81}, {21, false, 0, 11}, {19, true, 0, 71}, {99, true, 0, 91}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.value << (r.up ? " up" : " down"));
        CSpinRepeat tens(window, kTestRepeatTimer, {{0, Change::kToNextTen, true}}, [&](int) { return r.value; });
        tens.Start(r.up);
        EXPECT_EQ(Run(tens, 2), (std::vector<int>{1, r.tens}));
        CSpinRepeat hundreds(window, kTestRepeatTimer, {{0, Change::kToNextHundred, true}},
                             [&](int) { return r.value; });
        hundreds.Start(r.up);
        EXPECT_EQ(Run(hundreds, 2), (std::vector<int>{1, r.hundreds}));
    }
}

TEST_F(RepeatTest, EveryRowStagesApplyWithoutARoundingValue)
{
    CSpinRepeat repeat(window, kTestRepeatTimer,
                       {{5, Change::kLaterPeriod, false}, {16, Change::kTens, false}, {37, Change::kHundreds, false}});
    repeat.Start(true);
    EXPECT_EQ(Run(repeat, 40, 0), Steps({{17, 1}, {21, 10}, {2, 100}}));
    EXPECT_EQ(repeat.Ticks(), 40);
}

TEST_F(RepeatTest, TicksSendNothingWhenReleasedOrWithoutTheControlCenterAndStopWhenItIsNotInFront)
{
    CSpinRepeat repeat(window, kTestRepeatTimer, {});
    repeat.Start(true);
    repeat.Leave();
    EXPECT_TRUE(Run(repeat, 3).empty()) << "the pointer left the spin";
    repeat.Enter();
    EXPECT_EQ(Run(repeat, 1).size(), 1u);
    repeat.SetCockpitFunction([]() -> CWnd* { return nullptr; });
    window.steps.clear();
    repeat.Tick(1);
    EXPECT_TRUE(window.steps.empty()) << "no control center: nothing this tick";
    EXPECT_TRUE(repeat.IsRunning());
    front = view.GetSafeHwnd();
    EXPECT_TRUE(Run(repeat, 1).empty()) << "another window in front";
    EXPECT_FALSE(repeat.IsRunning());
    EXPECT_FALSE(repeat.IsHeld());
}

}  // namespace
