// The mechanical balancer's settings page loaded through the control's page host against the
// simulated mechanical balancer over loopback TCP: the current set's values, units and ranges as
// the demonstration's module sends them, and a change going out as the set telegram of the values
// in use (the parameter's bytes, 255 elsewhere), taken by the module and shown, from the expert
// level on and only while the module is not busy; typed and stepped alike.
#include "SimMechBal.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/mechbal/MechBalWindow.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqgui/gridctrl/GridMessages.h"

#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <string>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("mechbal_tests");

using MechBal::CMechBalWindow;
using simmodule::Bytes;

constexpr BYTE kModule = 5;
constexpr int kOperator = 0x01000000;
constexpr int kExpert = 0x02000000;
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

TEST_F(MechBalPage, AChangeGoesOutAsTheSetTelegramOfTheValuesInUseFromTheExpertLevelOn)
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
        if (host)
            host->DeleteView();
        host.reset();
        ASSERT_NO_FATAL_FAILURE(PrepareDevice());
        ASSERT_NO_FATAL_FAILURE(OpenWithValues(c.level));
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
    ASSERT_NO_FATAL_FAILURE(AwaitPageTelegrams());
    EXPECT_TRUE(SetWrites().empty());
}

// The sizes the settings screens give the page: the control's client area 640 x 480 (below the
// small values page), 1024 x 500 (beside the large one, 460 high), 1280 x 1024 (below it), and
// 800 x 600, where it gets less than it prefers and the grid scrolls. Each shows the grid inside
// the page's frame with all its columns; the pictures go below the build folder.
TEST_F(MechBalPage, LaysOutInTheSizesTheSettingsScreensGiveIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithValues(kExpert));
    const struct {
        const char* control;
        int width;
        int height;
    } cases[] = {{"640x480", 480, 350}, {"1024x500", 480, 460}, {"1280x1024", 480, 350}, {"800x600", 480, 260}};
    const std::string folder = kvtest::BuildPath("artifacts");
    std::filesystem::create_directories(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        page->MoveWindow(0, 0, c.width, c.height);
        pagetest::Pump();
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
        EXPECT_TRUE(platform::RenderWindowToPng(page, folder + "/mechbal-" + c.control + ".png"));
    }
}

}  // namespace
