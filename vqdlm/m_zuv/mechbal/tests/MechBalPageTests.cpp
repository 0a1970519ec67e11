// The mechanical balancer's settings page loaded through the control's page host against the
// simulated mechanical balancer over loopback TCP: the current set's values, units and ranges as
// the demonstration's module sends them; a change held by the page until OK, which sends it as the
// set telegram of the values in use (the parameter's bytes, 255 elsewhere), taken by the module
// and shown, from the expert level on and only while the module is not busy; typed and stepped
// alike; cancel shows the module's values again and sends nothing; the soft keys' actions move the
// row cursor and step its row as the control sends them.
#include "PageSizes.h"
#include "SimMechBal.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/mechbal/MechBalWindow.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/config/AccessLevel.h"
#include "vqlib/vqgui/gridctrl/GridMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("mechbal_tests");

using MechBal::CMechBalWindow;
using simmodule::Bytes;

constexpr int kOperator = static_cast<int>(kAccessOperator);
constexpr int kExpert = static_cast<int>(kAccessExpert);
// The actions the control sends the settings page (WM_MODULEACTION wParam, lParam).
enum : WPARAM {
    kJump = 1,     // "Springen"
    kStepPressed,  // + (1) or - (2) pressed
    kStepReleased,
    kCursor,  // down (1) or up (2)
    kOk,
    kCancel,
};
constexpr BYTE kModule = 5;
constexpr BYTE kSetsCommand = 16;
constexpr BYTE kStateCommand = 8;
// Parameters of the balancers' set: set number, internal speed, unbalance limits 1 and 2.
constexpr int kSetNumber = 1;
constexpr int kInternalSpeed = 3;
constexpr int kLimit1 = 5;
constexpr int kLimit2 = 6;
constexpr int kValueColumn = 1;
constexpr int kUnitColumn = 3;
constexpr int kRangeColumn = 4;
// The set telegram of the values in use: byte 0, then S0 to S21.
constexpr size_t kSetTelegramBytes = 23;

std::string S(const CString& text)
{
    return text.GetString();
}

class MechBalPage : public pagetest::CSimPageFixture<simmodule::CSimMechBal, CMechBalWindow> {
protected:
    explicit MechBalPage(simmodule::ModuleConfig module = {kModule, simmodule::kMechBalTypeCode})
        : CSimPageFixture(std::vector<simmodule::ModuleConfig>{module}, "mechbal.dll")
    {
    }

    void PrepareDevice() override
    {
        // Set 2: speed input 1:1, internal speed 1800, limits 40 and 160 µm/s, the rest in range.
        device->SetRow(kSetsCommand, 0, {0,    2,    1,    0x08, 0x07, 3,    40, 0, 160, 0, 0xB8, 0x0B,
                                         0x60, 0x09, 0x01, 10,   20,   0x50, 90, 0, 0,   0, 0});
    }

    std::string Cell(int n, int column) { return S(page->Grid().GetItemText(CMechBalWindow::RowOf(n), column)); }

    void OpenWithValues(int level)
    {
        ASSERT_NO_FATAL_FAILURE(Load(level));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Cell(kSetNumber, kValueColumn) != "--"; }))
            << "no current set shown";
    }

    void Act(WPARAM action, LPARAM argument = 0) { page->SendMessage(WM_MODULEACTION, action, argument); }

    // Closes the page as the control does when the settings screen is left, and opens it again.
    void Reopen(int level)
    {
        host->DeleteView();
        host.reset();
        ASSERT_NO_FATAL_FAILURE(OpenWithValues(level));
    }

    // A case of its own: the page closed, the module's set as prepared, the page opened at `level`
    // and showing the prepared set. Answers the module wrote to the case before (its values after
    // a change) come first on the link and may reach this page too.
    void StartCase(int level)
    {
        if (host)
            host->DeleteView();
        host.reset();
        ASSERT_NO_FATAL_FAILURE(PrepareDevice());
        ASSERT_NO_FATAL_FAILURE(OpenWithValues(level));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Cell(kLimit1, kValueColumn) == "40"; }))
            << Cell(kLimit1, kValueColumn);
    }

    // The set writes the module received so far.
    std::vector<Bytes> SetWrites() const
    {
        std::vector<Bytes> writes;
        for (const Bytes& t : sim.Received()) {
            if (t.size() > 4 && t[0] == kSetsCommand)
                writes.push_back(Bytes(t.begin() + 3, t.end()));
        }
        return writes;
    }

    // Everything the page sent before has reached the module once a state query sent after it
    // has (one channel, in order).
    // A query the channel could not take at once (no free send buffer on a loaded machine) is
    // asked again a second later.
    void AwaitPageTelegrams()
    {
        const auto stateQueries = [&] {
            return sim.CountReceived([](const Bytes& t) { return t[0] == kStateCommand; });
        };
        const size_t before = stateQueries();
        auto asked = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        ASSERT_TRUE(pagetest::PumpUntil(
            [&] {
                if (stateQueries() > before)
                    return true;
                if (std::chrono::steady_clock::now() - asked >= std::chrono::seconds(1)) {
                    SendData(kStateCommand, kModule, nullptr, 0);
                    asked = std::chrono::steady_clock::now();
                }
                return false;
            },
            kvtest::kWorkBoundMs));
    }
};

TEST_F(MechBalPage, ShowsTheCurrentSetWithUnitsAndRanges)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithValues(kOperator));
    EXPECT_EQ(Cell(kSetNumber, kValueColumn), "2");
    EXPECT_EQ(Cell(kInternalSpeed, kValueColumn), "1800");
    EXPECT_EQ(Cell(kLimit1, kValueColumn), "40");
    EXPECT_EQ(Cell(kLimit2, kValueColumn), "160");
    EXPECT_EQ(Cell(kLimit1, kUnitColumn), S(GetText("MICROMETER_PER_SEC")));
    EXPECT_EQ(Cell(kInternalSpeed, kUnitColumn), S(GetText("RPM")));
    EXPECT_EQ(Cell(kLimit1, kRangeColumn), "(0 ... 200)");
    EXPECT_EQ(Cell(kLimit2, kRangeColumn), "(50 ... 2000)");
    for (int row = 1; row <= CMechBalWindow::kRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(page->Grid().GetItemText(row, 0).IsEmpty());
        EXPECT_NE(S(page->Grid().GetItemText(row, kValueColumn)), "--");
    }
    EXPECT_FALSE(page->MayChange()) << "an operator only looks";
}

class DemoMechBalPage : public MechBalPage {
protected:
    DemoMechBalPage() : MechBalPage(simmodule::ProgramModule(kModule, simmodule::kMechBalTypeCode, true)) {}
    void PrepareDevice() override {}
};

TEST_F(DemoMechBalPage, ShowsTheLimitsOfTheDemonstrationsBalancer)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithValues(kOperator));
    EXPECT_EQ(Cell(kSetNumber, kValueColumn), "1");
    EXPECT_EQ(Cell(kLimit1, kValueColumn), "40");
    EXPECT_EQ(Cell(kLimit2, kValueColumn), "160");
}

TEST_F(MechBalPage, OkSendsAChangeAsTheSetTelegramOfTheValuesInUseFromTheExpertLevelOn)
{
    enum class How { kSpinUp, kSpinDown, kTyped };
    const struct {
        const char* name;
        int level;
        bool busy;
        How how;
        bool sent;
        std::string shown;
    } cases[] = {
        {"expert, spin up", kExpert, false, How::kSpinUp, true, "41"},
        {"expert, spin down", kExpert, false, How::kSpinDown, true, "39"},
        {"expert, typed", kExpert, false, How::kTyped, true, "150"},
        {"operator, spin up", kOperator, false, How::kSpinUp, false, "40"},
        {"operator, typed", kOperator, false, How::kTyped, false, "40"},
        {"expert, module busy", kExpert, true, How::kSpinUp, false, "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartCase(c.level));
        if (c.busy) {
            ASSERT_TRUE(device->SetBusy(true, 0));
            ASSERT_TRUE(pagetest::PumpUntil([&] { return !page->MayChange(); }));
        }
        sim.ClearReceived();
        const int row = CMechBalWindow::RowOf(kLimit1);
        CCockpitGridBase& grid = page->Grid();
        switch (c.how) {
        case How::kSpinUp:
        case How::kSpinDown:
            page->SendMessage(c.how == How::kSpinUp ? WM_SPINUP : WM_SPINDOWN, static_cast<WPARAM>(row),
                              reinterpret_cast<LPARAM>(&grid));
            break;
        case How::kTyped:
            page->SendMessage(WM_MODULEACTION, GRIDACT_SELECTROW, row);
            if (grid.GetEditor()->GetSafeHwnd() != nullptr)
                grid.GetEditor()->SetWindowText("150");
            page->SendMessage(WM_MODULEACTION, GRIDACT_EDITDONE, 0);
            break;
        }
        page->SendMessage(WM_SPINRELEASE, 0, 0);
        Act(kOk);
        ASSERT_NO_FATAL_FAILURE(AwaitPageTelegrams());
        const std::vector<Bytes> writes = SetWrites();
        if (c.sent) {
            ASSERT_EQ(writes.size(), 1u);
            const Bytes& w = writes.front();
            ASSERT_EQ(w.size(), kSetTelegramBytes);
            const auto value = static_cast<unsigned>(std::stoul(c.shown));
            for (size_t i = 0; i < w.size(); ++i) {
                SCOPED_TRACE(i);
                // Byte 6 and 7 are S5 and S6, the first unbalance limit, low byte first.
                const BYTE expected = i == 0   ? 0
                                      : i == 6 ? static_cast<BYTE>(value & 0xFF)
                                      : i == 7 ? static_cast<BYTE>(value >> 8)
                                               : 0xFF;
                EXPECT_EQ(w[i], expected);
            }
            EXPECT_TRUE(pagetest::PumpUntil([&] { return device->Row(kSetsCommand, 0).at(6) == value; }))
                << "the module took it";
        } else {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(device->Row(kSetsCommand, 0).at(6), 40);
        }
        EXPECT_TRUE(pagetest::PumpUntil([&] { return Cell(kLimit1, kValueColumn) == c.shown; }))
            << Cell(kLimit1, kValueColumn);
        if (c.busy) {
            ASSERT_TRUE(device->SetBusy(false, 0));
        }
    }
}

TEST_F(MechBalPage, TheSetNumberIsShownButNeverWritten)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithValues(kExpert));
    ASSERT_TRUE(page->MayChange());
    sim.ClearReceived();
    page->SendMessage(WM_SPINUP, static_cast<WPARAM>(CMechBalWindow::RowOf(kSetNumber)),
                      reinterpret_cast<LPARAM>(&page->Grid()));
    page->SendMessage(WM_SPINRELEASE, 0, 0);
    Act(kOk);
    ASSERT_NO_FATAL_FAILURE(AwaitPageTelegrams());
    EXPECT_TRUE(SetWrites().empty());
}

// "Unbalance limit 1" (40 at the module) changed by typing 70 or with the + key, then cancel or
// OK, then the settings screen left and opened again: cancel shows the module's 40 at once and
// again after the reopening, and the module got no set telegram; OK sends the change and the
// reopened page shows it. Nothing leaves before OK.
TEST_F(MechBalPage, AChangeIsHeldUntilOkAndCancelShowsTheModulesValueAgain)
{
    enum class How { kTypedWithEnter, kTypedOnly, kPlusKey };
    const struct {
        const char* name;
        How how;
        std::string held;
        WPARAM end;
        std::string reopened;
    } cases[] = {
        {"typed with Enter, cancel", How::kTypedWithEnter, "70", kCancel, "40"},
        {"typed, cancel", How::kTypedOnly, "70", kCancel, "40"},
        {"plus key, cancel", How::kPlusKey, "41", kCancel, "40"},
        {"typed with Enter, OK", How::kTypedWithEnter, "70", kOk, "70"},
        {"typed, OK", How::kTypedOnly, "70", kOk, "70"},
        {"plus key, OK", How::kPlusKey, "41", kOk, "41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartCase(kExpert));
        ASSERT_TRUE(page->MayChange());
        sim.ClearReceived();
        const int row = CMechBalWindow::RowOf(kLimit1);
        CCockpitGridBase& grid = page->Grid();
        page->SendMessage(WM_MODULEACTION, GRIDACT_SELECTROW, row);
        if (c.how == How::kPlusKey) {
            Act(kStepPressed, 1);
            Act(kStepReleased);
        } else {
            ASSERT_EQ(grid.GetEditCell().row, row) << "the row takes typed values";
            kvtest::ui::TypeText(grid.GetEditor()->GetSafeHwnd(), "70");
            if (c.how == How::kTypedWithEnter)
                kvtest::ui::KeyClick(grid.GetEditor()->GetSafeHwnd(), Qt::Key_Return);
            pagetest::Pump();
        }
        if (c.how != How::kTypedOnly) {
            EXPECT_EQ(Cell(kLimit1, kValueColumn), c.held);
        }
        ASSERT_NO_FATAL_FAILURE(AwaitPageTelegrams());
        EXPECT_TRUE(SetWrites().empty()) << "sent before OK";
        Act(c.end);
        ASSERT_NO_FATAL_FAILURE(AwaitPageTelegrams());
        const std::vector<Bytes> writes = SetWrites();
        const auto value = static_cast<unsigned>(std::stoul(c.reopened));
        if (c.end == kOk) {
            ASSERT_EQ(writes.size(), 1u);
            ASSERT_EQ(writes.front().size(), kSetTelegramBytes);
            EXPECT_EQ(writes.front().at(6), value);
            EXPECT_TRUE(pagetest::PumpUntil([&] { return device->Row(kSetsCommand, 0).at(6) == value; }))
                << "the module took it";
        } else {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(Cell(kLimit1, kValueColumn), "40") << "cancel shows the module's value";
            EXPECT_EQ(S(grid.GetEditText()), "40");
        }
        ASSERT_NO_FATAL_FAILURE(Reopen(kExpert));
        EXPECT_EQ(Cell(kLimit1, kValueColumn), c.reopened);
        EXPECT_EQ(device->Row(kSetsCommand, 0).at(6), value);
    }
}

// A current set the module sends while the page holds a change (asked for by another part of the
// program, say): its other values show, the held one stays until cancel shows the module's.
TEST_F(MechBalPage, ASetTheModuleSendsKeepsTheHeldChange)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithValues(kExpert));
    ASSERT_TRUE(page->MayChange());
    CCockpitGridBase& grid = page->Grid();
    page->SendMessage(WM_MODULEACTION, GRIDACT_SELECTROW, CMechBalWindow::RowOf(kLimit1));
    ASSERT_EQ(grid.GetEditCell().row, CMechBalWindow::RowOf(kLimit1));
    kvtest::ui::TypeText(grid.GetEditor()->GetSafeHwnd(), "70");
    kvtest::ui::KeyClick(grid.GetEditor()->GetSafeHwnd(), Qt::Key_Return);
    pagetest::Pump();
    ASSERT_EQ(Cell(kLimit1, kValueColumn), "70");
    // The module's second unbalance limit (S7, S8: data bytes 8 and 9 after the set byte) is 170 now.
    Bytes set = device->Row(kSetsCommand, 0);
    set.at(8) = 170;
    device->SetRow(kSetsCommand, 0, set);
    const BYTE valuesInUse = 0;
    SendData(kSetsCommand, kModule, &valuesInUse, 1);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Cell(kLimit2, kValueColumn) == "170"; }))
        << Cell(kLimit2, kValueColumn);
    EXPECT_EQ(Cell(kLimit1, kValueColumn), "70") << "the held change stays";
    Act(kCancel);
    EXPECT_EQ(Cell(kLimit1, kValueColumn), "40");
    EXPECT_EQ(Cell(kLimit2, kValueColumn), "170");
}

// The soft keys as the control sends their actions: up and down move the row cursor (around the
// ends), + and - step the cursor's row within its range while the page holds the change,
// "Springen" takes the cursor back to the first row, and a value typed into the cursor's row is
// taken when the cursor moves on. The cursor starts on the first row; its row is marked.
TEST_F(MechBalPage, TheSoftKeysMoveTheCursorAndStepItsRow)
{
    const int limit1 = CMechBalWindow::RowOf(kLimit1);
    const int limit2 = CMechBalWindow::RowOf(kLimit2);
    struct Key {
        WPARAM action;
        LPARAM argument;
    };
    const Key down{kCursor, 1}, up{kCursor, 2}, plus{kStepPressed, 1}, minus{kStepPressed, 2}, jump{kJump, 0};
    const Key release{kStepReleased, 0};
    const struct {
        const char* name;
        std::vector<Key> keys;
        const char* typed;  // typed into the cursor's row before the key at `typedAt`
        size_t typedAt;
        int row;
        std::string limit1;
        std::string limit2;
    } cases[] = {
        {"down", {down}, nullptr, 0, 2, "40", "160"},
        {"up from the first row to the last", {up}, nullptr, 0, CMechBalWindow::kRows, "40", "160"},
        {"down from the last row to the first", {up, down}, nullptr, 0, 1, "40", "160"},
        {"down to the limit, plus", {down, down, down, down, plus, release}, nullptr, 0, limit1, "41", "160"},
        {"down to the limit, minus twice",
         {down, down, down, down, minus, release, minus, release},
         nullptr,
         0,
         limit1,
         "38",
         "160"},
        {"plus on the next row", {down, down, down, down, down, plus, release}, nullptr, 0, limit2, "40", "161"},
        {"minus at the lower end stays",
         {down, down, down, down, down, up, minus, release},
         "0",
         4,
         limit1,
         "0",
         "160"},
        {"Springen back to the first row", {down, down, down, jump}, nullptr, 0, 1, "40", "160"},
        {"typed, then down", {down, down, down, down, down}, "70", 4, limit2, "70", "160"},
        {"up, then plus on the set number", {up, down, plus, release}, nullptr, 0, 1, "40", "160"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartCase(kExpert));
        ASSERT_TRUE(page->MayChange());
        ASSERT_EQ(page->GetCurrentRow(), 1) << "the cursor starts on the first row";
        sim.ClearReceived();
        CCockpitGridBase& grid = page->Grid();
        for (size_t k = 0; k < c.keys.size(); ++k) {
            if (c.typed != nullptr && k == c.typedAt) {
                ASSERT_EQ(grid.GetEditCell().row, page->GetCurrentRow()) << "the cursor's row takes typed values";
                kvtest::ui::TypeText(grid.GetEditor()->GetSafeHwnd(), c.typed);
                pagetest::Pump();
            }
            Act(c.keys[k].action, c.keys[k].argument);
        }
        EXPECT_EQ(page->GetCurrentRow(), c.row);
        for (int row = 1; row <= CMechBalWindow::kRows; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ((grid.GetItemState(row, kValueColumn) & GVIS_SELECTED) != 0, row == c.row);
        }
        EXPECT_EQ(Cell(kLimit1, kValueColumn), c.limit1);
        EXPECT_EQ(Cell(kLimit2, kValueColumn), c.limit2);
        ASSERT_NO_FATAL_FAILURE(AwaitPageTelegrams());
        EXPECT_TRUE(SetWrites().empty()) << "sent before OK";
    }
}

// The sizes the settings screens give the page: the control's client area 640 x 480 (below the
// small values page), 1024 x 500 (beside the large one, 460 high), 1280 x 1024 (below it), and
// 800 x 600, where it gets less than it prefers and the grid scrolls. Each shows the grid inside
// the page's frame with all its columns; the pictures go below the build folder.
TEST_F(MechBalPage, LaysOutInTheSizesTheSettingsScreensGiveIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithValues(kExpert));
    mechbaltest::InEachSize(
        page, {{"640x480", 480, 350}, {"1024x500", 480, 460}, {"1280x1024", 480, 350}, {"800x600", 480, 260}},
        "mechbal", [&](const mechbaltest::PageSize&) {
            CRect client;
            page->GetClientRect(&client);
            CRect grid;
            page->Grid().GetWindowRect(&grid);
            page->ScreenToClient(&grid);
            EXPECT_GT(grid.left, client.left);
            EXPECT_GT(grid.top, client.top);
            EXPECT_LT(grid.right, client.right);
            EXPECT_LT(grid.bottom, client.bottom);
            int columns = 0;
            for (int col = 0; col < page->Grid().GetColumnCount(); ++col) {
                EXPECT_GT(page->Grid().GetColumnWidth(col), 0) << col;
                columns += page->Grid().GetColumnWidth(col);
            }
            EXPECT_LE(columns, grid.Width()) << "a column lies beyond the grid";
            EXPECT_EQ(Cell(kLimit1, kValueColumn), "40");
        });
}

}  // namespace
