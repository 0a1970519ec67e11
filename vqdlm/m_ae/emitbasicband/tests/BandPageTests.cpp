// The frequency page against a module played over loopback TCP (the simulated bus module answers
// nothing on its own; each test sends the module's telegrams itself): the start-up chain with its
// 150 ms repetition and the one WM_DISPLAYLAYERLOADED, the block counter's wrap and gaps, partial
// groups, the restricted quick menu, the recommended offset as the label shows it, AUTO_ADJUST's
// set write and what happens when no offset range gives an offset, the band colours and the grey
// out-of-range bands in the picture, and every receive slot given back.
#include "vqdlm/m_ae/emitbasicband/AEWindow.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/EmitPageFixture.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using EmitBasicBand::CAEWindow;

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("emitbasicband_tests");

class BandPage : public pagetest::CEmitPageFixture<CAEWindow> {
protected:
    void Create(int width = 290, int height = 210)
    {
        ASSERT_NO_FATAL_FAILURE(CreatePage(width, height));
        page->PostMessage(WM_INITWINDOW, kModule, 0);
        kvtest::ui::Pump();
    }

    size_t CountParent(UINT message, std::optional<WPARAM> wParam = std::nullopt) const
    {
        size_t n = 0;
        for (const auto& m : view.received)
            n += m.message == message && (!wParam || m.wParam == *wParam) ? 1 : 0;
        return n;
    }

    // The AE configuration: sub-code 0, the group rate code in slot byte 13.
    static Bytes Configuration(BYTE rate)
    {
        Bytes data(12, 0);
        data[7] = rate;
        return data;
    }
    // A set answer: sub-code, then 18 set bytes (slot bytes 7..24): set 3, the offset-range
    // index in bits 1-2 of slot byte 8, measurement time (9), band (12), amplification (13),
    // offset (14).
    static Bytes Set(BYTE subCode, int range, BYTE time = 10, BYTE band = 1, BYTE amplification = 20, BYTE offset = 0)
    {
        Bytes data(19, 0);
        data[0] = subCode;
        data[1] = 3;
        data[2] = static_cast<BYTE>(0x01 | (range << 1));
        data[3] = time;
        data[6] = band;
        data[7] = amplification;
        data[8] = offset;
        for (size_t i = 9; i < data.size(); ++i)
            data[i] = static_cast<BYTE>(i);
        return data;
    }
    void Start(int minRange = 0, int maxRange = 3, BYTE offset = 0)
    {
        Create();
        Module(8, Status(2));  // brings it online; answered as soon as the chain asks
        ASSERT_TRUE(AwaitRequests({17, 0}, 1));
        Module(17, Configuration(0xB0));
        ASSERT_TRUE(AwaitRequests({16, 125}, 1));
        Module(16, Set(125, minRange));
        ASSERT_TRUE(AwaitRequests({16, 127}, 1));
        Module(16, Set(127, maxRange));
        ASSERT_TRUE(AwaitRequests({16, 0}, 1));
        Module(16, Set(0, 1, 10, 1, 20, offset));
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetStartupState() == 5; }));
    }
    // One data block: counter, then the groups (one level per band each).
    void Groups(int counter, const std::vector<std::array<BYTE, 4>>& groups, size_t extraBytes = 0)
    {
        Bytes data{static_cast<BYTE>(counter & 0xFF), static_cast<BYTE>(counter >> 8)};
        for (const auto& g : groups)
            data.insert(data.end(), g.begin(), g.end());
        for (size_t i = 0; i < extraBytes; ++i)
            data.push_back(250);
        Module(31, data);
    }
    // A measurement whose LOW band swings between `lowest` and lowest + 100 in bursts of 50, the
    // others steady (level 0), then the stop that evaluates it.
    void MeasureLowBand(int lowest)
    {
        std::vector<std::array<BYTE, 4>> groups;
        for (int i = 0; i < 400; ++i)
            groups.push_back({static_cast<BYTE>((i / 50) % 2 == 0 ? lowest : lowest + 100), 80, 80, 80});
        for (size_t first = 0; first < groups.size(); first += 100)
            Groups(static_cast<int>(first),
                   {groups.begin() + static_cast<long>(first), groups.begin() + static_cast<long>(first) + 100});
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetGraph(3).GetSampleCount(1) == 400; }));
        Module(8, Status(1));
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return CountParent(WM_ENABLEBUTTONS, 191) == 1; }));
    }
    std::string Text(CWnd& label)
    {
        CString text;
        label.GetWindowText(text);
        return text.GetString();
    }
};

TEST_F(BandPage, StartupChainEvery150msUntilAnsweredThenLoadedOnce)
{
    Create();
    EXPECT_TRUE(Requests().empty());  // the attach asks for nothing
    Module(4, {0, 0, 0, 0, 0});       // any telegram brings the page online
    ASSERT_TRUE(AwaitRequests({8}, 3));
    Module(8, Status(2));
    ASSERT_TRUE(AwaitRequests({17, 0}, 2));
    Module(17, Configuration(0xB0));
    ASSERT_TRUE(AwaitRequests({16, 125}, 2));
    Module(16, Set(125, 0));
    ASSERT_TRUE(AwaitRequests({16, 127}, 1));
    Module(16, Set(127, 3));
    ASSERT_TRUE(AwaitRequests({16, 0}, 1));
    Module(16, Set(0, 1));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetStartupState() == 5; }));
    Module(16, Set(0, 1));  // a later current set loads nothing again
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return GetWorkload() == 0.0; }));
    kvtest::ui::Pump();
    EXPECT_EQ(pagetest::WithoutRepeats(Requests()), (std::vector<Bytes>{{8}, {17, 0}, {16, 125}, {16, 127}, {16, 0}}));
    EXPECT_EQ(CountParent(WM_DISPLAYLAYERLOADED), 1u);
}

struct GapCase {
    const char* name;
    int second;                // counter of the second block
    unsigned expectedCounter;  // curve 1's sample counter afterwards
};

class BandPageGaps : public BandPage, public ::testing::WithParamInterface<GapCase> {};

TEST_P(BandPageGaps, CounterWrapsAt60000)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<std::array<BYTE, 4>> twenty(20, {10, 20, 30, 40});
    Groups(59990, twenty);
    Groups(GetParam().second, {{1, 2, 3, 4}});
    for (int band = 0; band < CAEWindow::kBands; ++band) {
        CAEGraph& graph = page->GetGraph(band);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSampleCount(1) == 21; }));
        EXPECT_EQ(graph.GetSampleCounter(1), GetParam().expectedCounter) << band;
        EXPECT_EQ(graph.GetSample(1, 20).y, band + 1);
    }
}

const GapCase kGapCases[] = {
    {"TenIsNoGap", 10, 21u}, {"ThirtyIsAGapOfTwenty", 30, 41u},  // the gap is left before the new block's samples
};

INSTANTIATE_TEST_SUITE_P(Cases, BandPageGaps, ::testing::ValuesIn(kGapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BandPage, PartialLastGroupIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Groups(0, {{1, 2, 3, 4}, {5, 6, 7, 8}}, 3);  // two groups and three bytes of a third
    Groups(2, {{9, 9, 9, 9}});                   // counted as two groups: no gap
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetGraph(3).GetSampleCount(1) == 3; }));
    for (int band = 0; band < CAEWindow::kBands; ++band)
        EXPECT_EQ(page->GetGraph(band).GetSampleCounter(1), 3u) << band;
}

TEST_F(BandPage, RestrictedStartupOffersThreeEntries)
{
    kvtest::TestInstallation install;
    {
        CVQXMLConfig config;
        config.Open();
        ASSERT_TRUE(config.SetInt("system_4700", "RestrictedDirectSettingsForAEStartup", 1));
        ASSERT_TRUE(config.Save());
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    std::set<int> visited;
    for (int i = 0; i < 8; ++i) {
        page->SendMessage(WM_MODULEACTION, 4, 1);
        visited.insert(page->GetGraph(2).GetQuickMenu().GetSelected());
    }
    EXPECT_EQ(visited, (std::set<int>{0, 6, 10}));  // SET, MEASUREMENT_TIME, AE_AMPLIFICATION
}

struct OffsetCase {
    const char* name;
    int lowest;
    int maxRange;
    const char* label;
    int range;  // the offset-range index written
    int offset;
};

class BandPageOffsets : public BandPage, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(BandPageOffsets, RecommendationShownThenApplied)
{
    const OffsetCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(0, c.maxRange));
    ASSERT_NO_FATAL_FAILURE(MeasureLowBand(c.lowest));
    EXPECT_EQ(Text(page->GetBandLabel()), "LOW_FRQ");
    EXPECT_EQ(Text(page->GetOffsetLabel()), c.label);
    // AUTO_ADJUST: the stored set with the range, band and offset of the recommendation.
    sim.ClearReceived();
    page->SendMessage(WM_MODULEACTION, 8, 0);
    Bytes expected{16};  // the command, then the record: byte 0 the active set (0), byte 1 set 3
    const Bytes record = Set(0, c.range, 10, 0, 20, static_cast<BYTE>(c.offset));
    expected.insert(expected.end(), record.begin(), record.end());
    ASSERT_TRUE(AwaitRequests(expected, 1));
    EXPECT_EQ(CountParent(WM_ENABLEBUTTONS, 255), 1u);
}

const OffsetCase kOffsetCases[] = {
    {"Ten", 10, 3, " 0% (0..25%)", 0, 0},
    {"Sixty", 60, 3, "25% (0..25%)", 0, 25},
    {"Seventy", 70, 3, "41% (0..66%)", 1, 41},
    {"HundredTen", 110, 3, "105% (0..150%)", 2, 105},
    {"HundredTenUpToIndexOne", 110, 1, "66% (0..66%)", 1, 66},
};

INSTANTIATE_TEST_SUITE_P(Cases, BandPageOffsets, ::testing::ValuesIn(kOffsetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BandPage, NoOffsetRangeShowsDashesAndAppliesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(3, 3));
    ASSERT_NO_FATAL_FAILURE(MeasureLowBand(70));
    EXPECT_EQ(Text(page->GetOffsetLabel()), "--");
    EXPECT_EQ(page->EvaluateRecommendation(false), 0);
    sim.ClearReceived();
    page->SendMessage(WM_MODULEACTION, 8, 0);
    Module(4, {0, 0, 0, 0, 0});
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return GetWorkload() == 0.0; }));
    kvtest::ui::Pump();
    EXPECT_EQ(CountRequests({}), 0u);
    for (const Bytes& r : Requests())
        EXPECT_NE(r.front(), 16) << "a set was written";
    EXPECT_EQ(CountParent(WM_ENABLEBUTTONS, 255), 0u);
}

TEST_F(BandPage, BandCurvesInTheirColoursAndGreyOutsideTheOffsetBand)
{
    // Offset 64 of range 0: the band is 50.2 % .. 128.6 % (clamped to 100): grey below the middle.
    ASSERT_NO_FATAL_FAILURE(Start(0, 3, 64));
    page->SetWindowPos(nullptr, 0, 0, 600, 500, SWP_NOZORDER | SWP_NOMOVE);
    std::vector<std::array<BYTE, 4>> groups(30, {200, 200, 200, 200});
    Groups(0, groups);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetGraph(3).GetSampleCount(1) == 30; }));
    page->Invalidate();
    for (CAEGraph* g : {&page->GetGraph(0), &page->GetGraph(1), &page->GetGraph(2), &page->GetGraph(3)})
        g->Invalidate();
    kvtest::ui::Pump();
    platform::ImageData picture;
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        picture = kvtest::ui::Picture(page->GetSafeHwnd());
        return !picture.IsEmpty();
    }));
    const COLORREF colours[4] = {RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 0, 0)};
    for (int band = 0; band < 4; ++band) {
        CAEGraph& graph = page->GetGraph(band);
        CRect place;
        graph.GetWindowRect(&place);
        page->ScreenToClient(&place);
        CRect inner;
        graph.GetClientRect(&inner);
        graph.ClientToScreen(&inner);
        page->ScreenToClient(&inner);
        // Value 200 of 0..255 on plot row trunc(h - 200 * h / 256) (h = client height - 73).
        const int h = inner.Height() - 73;
        const int row = inner.top + 29 + static_cast<int>(h - 200.0 * h / 256);
        bool found = false;
        for (int x = inner.left + 21; x < inner.left + 40 && !found; ++x)
            found = picture.Pixel(x, row) == colours[band];
        EXPECT_TRUE(found) << "band " << band << " at row " << row;
        // Below 50 % of the plot: out of the offset band, grey.
        const int low = inner.top + 29 + static_cast<int>(h * 0.8);
        EXPECT_EQ(picture.Pixel(inner.left + 200, low), RGB(134, 134, 134)) << band;
        EXPECT_EQ(picture.Pixel(inner.left + 200, inner.top + 29 + h / 4), RGB(0, 0, 0)) << band;
    }
}

}  // namespace
