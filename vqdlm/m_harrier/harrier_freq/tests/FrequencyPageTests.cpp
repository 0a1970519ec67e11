// The Harrier frequency page against the simulated Harrier module over loopback TCP: the start-up
// chain one answer after the other, asked again after time-outs; the recommended band and offset
// after the AE stops, for the offset ranges the module allows; the auto setup's set, and no set
// when no allowed range gives an offset; no key message for a stop with empty graphs; a partial
// band sample left unread; the band curves in their colours with the plot greyed outside the
// active set's offset band; every receive slot given back.
#include "vqdlm/m_harrier/harrier_freq/AEWindow.h"

#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/core/Registry.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_harrier/harrierpage/testing/HarrierPageFixture.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqprt/harrier/AE.h"
#include "vqlib/vqprt/harrier/Set.h"
#include "vqlib/vqprt/harrier/Voltage.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using HarrierFreq::CAEWindow;

namespace {

using harriertest::Bytes;
constexpr BYTE kModule = 7;
constexpr size_t kSamples = 600;

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("harrier_freq_tests");

// A set or the minimum or maximum set values as the module sends them: set parameters, an AE
// channel with the offset range `offsetRange` (of the range records: what the offset scan may
// choose from) and a voltage channel, each with the ID `id`.
Bytes SetRecord(BYTE id, BYTE measurementTime, BYTE amplification, BYTE offsetRange)
{
    return harriertest::AEVoltageSet({.setId = id,
                                      .aeId = id,
                                      .voltageId = id,
                                      .measurementTime = measurementTime,
                                      .amplification = amplification,
                                      .offsetRange = static_cast<Harrier::AEOffsetRange>(offsetRange)});
}

// `count` levels rising from `lowest` by 100 and falling back over 100 samples.
Bytes Triangle(BYTE lowest, size_t count)
{
    Bytes levels(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t phase = i % 100;
        levels[i] = static_cast<BYTE>(lowest + 2 * (phase < 50 ? phase : 100 - phase));
    }
    return levels;
}

class FrequencyPage : public harriertest::CHarrierPageTest<CAEWindow> {
protected:
    FrequencyPage() : CHarrierPageTest(kModule) {}

    void PrepareDevice() override
    {
        harrier->SetDiagnosisRateCode(0xB0);  // 1000 samples a second
        harrier->StoreSet(125, SetRecord(0, 1, 0, minimumRange));
        harrier->StoreSet(127, SetRecord(0, 99, 60, maximumRange));
        // The built-in quick menu offers the channels with ID 0, which set 1 has only when asked.
        if (channelsZero)
            harrier->StoreSet(1, SetRecord(0, 30, 20, 1));
        harrier->SetRangeSetNumber(125, 1);
        harrier->SetRangeSetNumber(127, 8);
        sim.SetSilent(silentAtStart);
    }
    // Starts the device with the offset ranges of its minimum and maximum set values and makes
    // the page (AE stopped at the module).
    void Start(BYTE minimum, BYTE maximum, bool waitForStartup = true)
    {
        minimumRange = minimum;
        maximumRange = maximum;
        ASSERT_NO_FATAL_FAILURE(StartBus());
        ASSERT_NO_FATAL_FAILURE(MakePage(CRect(0, 0, 600, 500)));
        page->SendMessage(WM_INITWINDOW, kModule, 0);
        if (waitForStartup) {
            ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsFrequencyStartupDone() == 1; }));
        }
    }
    // The four band tables in blocks of 50 samples, waited for on the page.
    void SendBands(const std::array<Bytes, 4>& levels)
    {
        const Bytes samples = simmodule::HarrierBandSamples(levels);
        const size_t count = samples.size() / 4;
        for (size_t first = 0; first < count; first += 50) {
            const size_t end = std::min(count, first + 50);
            const Bytes data(samples.begin() + static_cast<std::ptrdiff_t>(4 * first),
                             samples.begin() + static_cast<std::ptrdiff_t>(4 * end));
            ASSERT_TRUE(harrier->SendDataBlock(0x1F, 0, 0, static_cast<WORD>(counter + first), data));
        }
        counter = static_cast<WORD>(counter + count);
        const size_t before = page->GetBandGraph(3).GetSampleCount(1);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetBandGraph(3).GetSampleCount(1) >= before + count; }));
    }
    // The WM_ENABLEBUTTONSEX the page gave its parent with this key mask.
    std::vector<LPARAM> KeyStates(WPARAM mask) const
    {
        std::vector<LPARAM> states;
        for (const pagetest::ParentMessage& m : view.received) {
            if (m.message == WM_ENABLEBUTTONSEX && m.wParam == mask)
                states.push_back(m.lParam);
        }
        return states;
    }
    size_t SetWrites() const
    {
        return sim.CountReceived([](const Bytes& t) { return t.size() > 5 && t[0] == 0x10 && t[3] == 1; });
    }
    // A module-state round trip: whatever the page sent before has reached the module.
    void RoundTrip()
    {
        const auto states = [&] {
            return sim.CountReceived([](const Bytes& t) { return t.size() == 3 && t[0] == 0x08 && t[2] == kModule; });
        };
        const size_t before = states();
        ASSERT_EQ(page->QueryModuleState(), 1);
        ASSERT_TRUE(kvtest::ui::PumpUntil(
            [&] { return states() > before && static_cast<Harrier::CModuleStates&>(*page).GetState() == 0; }));
    }

    BYTE minimumRange = 0;
    BYTE maximumRange = 2;
    bool silentAtStart = false;
    bool channelsZero = false;
    WORD counter = 1;
};

TEST_F(FrequencyPage, TheStartUpAsksOneAfterTheOtherAndAgainAfterTimeOuts)
{
    silentAtStart = true;
    ASSERT_NO_FATAL_FAILURE(Start(0, 2, false));
    // The module state four times by the request machine (three retries), then again by the page.
    ASSERT_TRUE(kvtest::ui::PumpUntil(
        [&] { return sim.CountReceived([](const Bytes& t) { return t.size() == 3 && t[0] == 0x08; }) >= 5; }));
    EXPECT_EQ(page->IsFrequencyStartupDone(), 0);
    sim.SetSilent(false);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsFrequencyStartupDone() == 1; }));
    std::vector<std::pair<BYTE, int>> requests;
    for (const Bytes& t : sim.Received()) {
        if (t.size() >= 3 && t[2] == kModule && (t[0] == 0x08 || t[0] == 0x10 || t[0] == 0x11))
            requests.emplace_back(t[0], t.size() > 3 ? t[3] : -1);
    }
    const std::vector<std::pair<BYTE, int>> expected{
        {0x08, -1}, {0x11, 0x00}, {0x10, 0x7D}, {0x10, 0x7F}, {0x10, 0x02}};
    EXPECT_EQ(pagetest::WithoutRepeats(requests), expected);
    EXPECT_EQ(page->GetActiveSet().GetSet(), 1);
}

TEST_F(FrequencyPage, AStopWithEmptyGraphsSendsNoKeyMessageAndRecommendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(0, 2));
    ASSERT_NO_FATAL_FAILURE(Indicate(1));
    ASSERT_NO_FATAL_FAILURE(RoundTrip());
    kvtest::ui::Pump();
    EXPECT_TRUE(KeyStates(CAEWindow::kAutoSetupKey).empty());
    CString text;
    page->GetOffsetLabel().GetWindowText(text);
    EXPECT_EQ(text, CString());
    page->GetBandLabel().GetWindowText(text);
    EXPECT_EQ(text, CString());
    page->SendMessage(WM_MODULEACTION, 8, 7);
    ASSERT_NO_FATAL_FAILURE(RoundTrip());
    EXPECT_EQ(SetWrites(), 0u);
}

struct OffsetCase {
    const char* name;
    BYTE minimum;
    BYTE maximum;
    BYTE lowest;  // lowest level of the busiest band (MIDDLE_LOW)
    bool found;
    int range;
    int limit;
    const char* label;
};

void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrequencyOffset : public FrequencyPage, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(FrequencyOffset, TheStopRecommendsAndTheAutoSetupWritesOnlyAFoundOffset)
{
    const OffsetCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(c.minimum, c.maximum));
    ASSERT_NO_FATAL_FAILURE(Indicate(2));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !KeyStates(CAEWindow::kAutoSetupKey).empty(); }));
    const Bytes flat(kSamples, 200);
    ASSERT_NO_FATAL_FAILURE(SendBands({flat, Triangle(c.lowest, kSamples), flat, flat}));
    ASSERT_NO_FATAL_FAILURE(Indicate(1));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return KeyStates(CAEWindow::kAutoSetupKey).back() == 4; }));
    EXPECT_EQ(page->GetRecommendedBand(), 1);
    EXPECT_DOUBLE_EQ(page->GetLevelOffset(), c.lowest / 255.0 * 100);
    EXPECT_EQ(page->GetHighestLevel(), c.lowest + 100);
    CString text;
    page->GetBandLabel().GetWindowText(text);
    EXPECT_EQ(text, GetText("MIDDLE_LOW_FRQ"));
    page->GetOffsetLabel().GetWindowText(text);
    EXPECT_EQ(text, CString(c.label));

    page->SendMessage(WM_MODULEACTION, 8, 7);
    ASSERT_NO_FATAL_FAILURE(RoundTrip());
    if (!c.found) {
        EXPECT_EQ(SetWrites(), 0u) << "no allowed range holds the level";
        return;
    }
    EXPECT_EQ(page->GetOffsetRange(), c.range);
    EXPECT_EQ(page->GetOffsetRangeLimit(), c.limit);
    ASSERT_EQ(SetWrites(), 1u);
    Harrier::CSet written;
    const Bytes record = simmodule::Concat({Bytes{1}, harrier->SetData(1)});
    UINT consumed = 0;
    ASSERT_EQ(written.Decode(record.data(), static_cast<UINT>(record.size()), &consumed), 1);
    ASSERT_NE(written.GetAE(), nullptr);
    EXPECT_EQ(written.GetAE()->GetAEOffsetRange(), c.range);
    EXPECT_EQ(written.GetAE()->GetAEOffset(), static_cast<int>(page->GetRecommendedOffset()));
    EXPECT_EQ(written.GetAE()->GetFrequencyRange(), Harrier::eMiddleLow);
    // The module answers with the new active set.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        return page->GetActiveSet().GetAE() != nullptr && page->GetActiveSet().GetAE()->GetAEOffsetRange() == c.range;
    }));
}

// v = lowest / 255 * 100: 102 is 40 %, 20 is 7.8 %.
const OffsetCase kOffsetCases[] = {
    {"V40ReachesRange1", 0, 2, 102, true, 1, 66, "66% (0..66%)"},
    {"V40WithMaximum0StaysAt25", 0, 0, 102, true, 0, 25, "25% (0..25%)"},
    {"LowLevelFiveBelow", 0, 2, 20, true, 0, 25, " 5% (0..25%)"},
    {"Minimum3GivesNone", 3, 3, 102, false, 0, 0, "--"},
    {"MinimumAboveMaximumGivesNone", 2, 1, 102, false, 0, 0, "--"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FrequencyOffset, ::testing::ValuesIn(kOffsetCases),
                         [](const ::testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

TEST_F(FrequencyPage, TheStartClearsTheLabelsAndTheGraphsOfTheStop)
{
    ASSERT_NO_FATAL_FAILURE(Start(0, 2));
    const Bytes flat(kSamples, 200);
    ASSERT_NO_FATAL_FAILURE(SendBands({Triangle(102, kSamples), flat, flat, flat}));
    ASSERT_NO_FATAL_FAILURE(Indicate(1));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !KeyStates(CAEWindow::kAutoSetupKey).empty(); }));
    CString text;
    page->GetBandLabel().GetWindowText(text);
    EXPECT_EQ(text, GetText("LOW_FRQ"));
    ASSERT_NO_FATAL_FAILURE(Indicate(2));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return KeyStates(CAEWindow::kAutoSetupKey).back() == 0; }));
    page->GetBandLabel().GetWindowText(text);
    EXPECT_EQ(text, CString());
    for (int band = 0; band < CAEWindow::kBands; ++band)
        EXPECT_EQ(page->GetBandGraph(band).GetSampleCount(1), 0u) << band;
}

TEST_F(FrequencyPage, APartialBandSampleIsNotRead)
{
    ASSERT_NO_FATAL_FAILURE(Start(0, 2));
    Bytes data = simmodule::HarrierBandSamples({Bytes{10}, Bytes{20}, Bytes{30}, Bytes{40}});
    data = simmodule::Concat({data, data, data, Bytes{50, 60, 70}});
    ASSERT_TRUE(harrier->SendDataBlock(0x1F, 0, 0, 1, data));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetBandGraph(3).GetSampleCount(1) >= 3; }));
    ASSERT_NO_FATAL_FAILURE(RoundTrip());
    for (int band = 0; band < CAEWindow::kBands; ++band) {
        ASSERT_EQ(page->GetBandGraph(band).GetSampleCount(1), 3u) << band;
        EXPECT_EQ(page->GetBandGraph(band).GetSample(1, 2).y, 10 * (band + 1)) << band;
    }
}

TEST_F(FrequencyPage, BandCurvesInTheirColoursAndGreyOutsideTheOffsetBand)
{
    // Set 1: offset 5 in range 1 (0..66 %): the band is 2.9 % .. 61.8 % of the plot.
    ASSERT_NO_FATAL_FAILURE(Start(0, 2));
    ASSERT_NO_FATAL_FAILURE(SendBands({Bytes(30, 100), Bytes(30, 100), Bytes(30, 100), Bytes(30, 100)}));
    for (int band = 0; band < CAEWindow::kBands; ++band)
        page->GetBandGraph(band).Invalidate();
    kvtest::ui::Pump();
    platform::ImageData picture;
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        picture = kvtest::ui::Picture(page->GetSafeHwnd());
        return !picture.IsEmpty();
    }));
    // The page starts as the selected view: its frame in the active colour.
    EXPECT_EQ(picture.Pixel(1, 1), page->GetActiveFrameColor());
    EXPECT_EQ(picture.Pixel(3, 100), RGB(255, 255, 255)) << "the raised border's light edge";
    const COLORREF colours[4] = {RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 0, 0)};
    for (int band = 0; band < CAEWindow::kBands; ++band) {
        CAEGraph& graph = page->GetBandGraph(band);
        CRect inner;
        graph.GetClientRect(&inner);
        graph.ClientToScreen(&inner);
        page->ScreenToClient(&inner);
        // Value 100 of 0..255 on plot row trunc(h - 100 * h / 256) (h = client height - 73).
        const int h = inner.Height() - 73;
        const int row = inner.top + 29 + static_cast<int>(h - 100.0 * h / 256);
        bool found = false;
        for (int x = inner.left + 21; x < inner.left + 40 && !found; ++x)
            found = picture.Pixel(x, row) == colours[band];
        EXPECT_TRUE(found) << "band " << band << " at row " << row;
        // Above 61.8 %: grey; at 55 %: black.
        EXPECT_EQ(picture.Pixel(inner.left + 100, inner.top + 29 + h / 10), RGB(134, 134, 134)) << band;
        EXPECT_EQ(picture.Pixel(inner.left + 100, inner.top + 29 + h * 45 / 100), RGB(0, 0, 0)) << band;
    }
}

TEST_F(FrequencyPage, EqualActivityInTheTwoUpperBandsRecommendsMiddleHigh)
{
    ASSERT_NO_FATAL_FAILURE(Start(0, 2));
    const Bytes flat(kSamples, 200);
    ASSERT_NO_FATAL_FAILURE(SendBands({flat, flat, Triangle(60, kSamples), Triangle(60, kSamples)}));
    ASSERT_NO_FATAL_FAILURE(Indicate(1));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !KeyStates(CAEWindow::kAutoSetupKey).empty(); }));
    EXPECT_EQ(page->GetRecommendedBand(), 2);
    CString text;
    page->GetBandLabel().GetWindowText(text);
    EXPECT_EQ(text, GetText("MIDDLE_HIGH_FRQ"));
}

TEST_F(FrequencyPage, TheBandQuickMenusWriteTheFirstMenusStepAndUndoSendsTheSetBack)
{
    channelsZero = true;
    ASSERT_NO_FATAL_FAILURE(Start(0, 2));
    const Harrier::CSet original = page->GetActiveSet();
    page->SendMessage(WM_MODULEACTION, 7, 3);
    ASSERT_TRUE(page->AreBandMenusOpen());
    for (int band = 0; band < CAEWindow::kBands; ++band) {
        ASSERT_NE(page->GetBandMenu(band), nullptr) << band;
        EXPECT_NE(page->GetBandMenu(band)->GetTree().GetFocusedItem(), nullptr) << band;
    }
    // Past the set number and the continuous measurement to the measurement time (1..99 s), in
    // all four menus at once.
    page->SendMessage(WM_MODULEACTION, 4, 1);
    page->SendMessage(WM_MODULEACTION, 4, 1);
    for (int band = 1; band < CAEWindow::kBands; ++band) {
        EXPECT_EQ(page->GetBandMenu(band)->GetTree().GetFocusedItem()->GetLabelText(),
                  page->GetBandMenu(0)->GetTree().GetFocusedItem()->GetLabelText())
            << band;
    }
    page->SendMessage(WM_MODULEACTION, 2, 1);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return SetWrites() == 1; }));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !page->GetActiveSet().IsEqual(original); }));
    EXPECT_EQ(page->GetActiveSet().GetSetParams()->GetMeasurementTime(), 31);
    EXPECT_TRUE(page->GetFrequencyUndoSet().IsEqual(original));
    page->SendMessage(WM_MODULEACTION, 7, 4);
    EXPECT_FALSE(page->AreBandMenusOpen());
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        const std::vector<LPARAM> states = KeyStates(CAEWindow::kUndoKey);
        return !states.empty() && states.back() == static_cast<LPARAM>(CAEWindow::kUndoKey);
    }));
    page->SendMessage(WM_MODULEACTION, 8, 6);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return SetWrites() == 2 && page->GetActiveSet().IsEqual(original); }));
}

}  // namespace
