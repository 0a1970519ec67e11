// The Harrier standard data page against the simulated Harrier module over loopback TCP: the
// start-up query chain one answer after the other, curves and titles of the view configuration,
// data blocks with their gaps, limit lines of the active set, offline and back, a language change
// (titles taken again, the graph drawn again), the CSV export,
// bad input (short blocks, Profibus IDs above 3) and every receive slot given back.
#include "vqdlm/m_harrier/harrier001/StandardDataWindow.h"

#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/core/File.h"
#include "platform/core/Registry.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdlm/m_harrier/harrierpage/testing/HarrierPageFixture.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <optional>
#include <utility>
#include <vector>

namespace {

using harriertest::Bytes;
using harriertest::Installation;
using harriertest::kPc;
constexpr BYTE kModule = 6;

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("harrier001_tests");

// A configuration word: the curve kinds of slots 1..4 and the history length.
unsigned Slots(const std::vector<unsigned>& kinds, unsigned history = 0)
{
    unsigned word = history << 16;
    unsigned shift = 0;
    for (unsigned kind : kinds) {
        word |= kind << shift;
        shift += 3;
    }
    return word;
}

// The page window made directly under a test window (no plug-in loaded).
class StandardDataPage : public harriertest::CHarrierPageTest<CStandardDataWindow> {
protected:
    StandardDataPage() : CHarrierPageTest(kModule) {}

    void PrepareDevice() override
    {
        // Rates of 1000 samples a second on every channel.
        Bytes record = harrier->AEConfiguration(0);
        for (size_t i : {5u, 8u, 9u, 12u, 15u, 18u, 21u})
            record[i] = 0xB0;
        harrier->SetAEConfiguration(0, record);
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CHarrierPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartBus());
        ASSERT_NO_FATAL_FAILURE(MakePage(CRect(0, 0, 290, 210)));
    }

    // Attaches and waits for the end of the start-up chain.
    void Start(unsigned configWord)
    {
        page->SendMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(configWord));
        page->SendMessage(WM_INITWINDOW, kModule, 0);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsStartupDone() == 1; }));
    }

    // The requests (command, then data from byte 3) the module got, in order.
    std::vector<Bytes> Requests() const
    {
        std::vector<Bytes> found;
        for (const Bytes& t : sim.Received()) {
            if (t.size() >= 3 && t[2] == kModule) {
                Bytes r{t[0]};
                r.insert(r.end(), t.begin() + 3, t.end());
                found.push_back(r);
            }
        }
        return found;
    }
    static Bytes Head(const Bytes& request, size_t n)
    {
        return Bytes(request.begin(), request.begin() + std::min(n, request.size()));
    }

    void Block(BYTE command, BYTE id, BYTE subType, WORD counter, const Bytes& data)
    {
        ASSERT_TRUE(harrier->SendDataBlock(command, id, subType, counter, data));
    }
    bool AwaitSamples(int curve, size_t count)
    {
        return kvtest::ui::PumpUntil([&] { return page->GetGraph().GetSampleCount(curve) >= count; });
    }

    // The key states the page posted to its parent, in order.
    std::vector<std::pair<WPARAM, LPARAM>> KeyStates() const
    {
        std::vector<std::pair<WPARAM, LPARAM>> states;
        for (const pagetest::ParentMessage& m : view.received)
            if (m.message == WM_ENABLEBUTTONSEX)
                states.emplace_back(m.wParam, m.lParam);
        return states;
    }
};

TEST_F(StandardDataPage, StartupChainAsksOneRequestAfterTheOther)
{
    Start(Slots({1}));
    std::vector<Bytes> heads;
    for (const Bytes& r : Requests())
        heads.push_back(Head(r, r[0] == 0x08 ? 1 : 2));
    const std::vector<Bytes> chain = {{0x11, 0}, {0x10, 125}, {0x10, 127}, {0x10, 2}, {0x08}};
    ASSERT_GE(heads.size(), chain.size());
    EXPECT_EQ(std::vector<Bytes>(heads.begin(), heads.begin() + 5), chain);
    EXPECT_EQ(page->GetActiveSet().GetSet(), 1);
    EXPECT_EQ(page->GetGraph().GetSetNumber(), 1);
    EXPECT_DOUBLE_EQ(page->GetGraph().GetRate(1), 1000.0);
}

TEST_F(StandardDataPage, ViewWithoutCurvesAsksOnlyOnConfiguration)
{
    page->SendMessage(WM_INITWINDOW, kModule, 0);
    kvtest::ui::Pump();
    EXPECT_EQ(sim.CountReceived([](const Bytes& t) { return t.size() >= 3 && t[2] == kModule; }), 0u);
    page->SendMessage(WM_CONFIGWINDOW, 0, 0);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsStartupDone() == 1; }));
    EXPECT_EQ(page->GetChannelCount(), 0);
}

TEST_F(StandardDataPage, CurvesAreNumberedInSlotOrder)
{
    struct Case {
        std::vector<unsigned> kinds;
        int count;
        std::vector<CString> titles;
    };
    const CString ae = GetText("AE_CHANNEL");
    const CString crash = GetText("CRASH_CHANNEL");
    const Case cases[] = {
        {{0, 2, 1}, 2, {crash, ae}},
        {{1, 1}, 2, {ae, ae}},  // logged as an incorrect configuration; AE is curve 2
        {{3, 4, 5, 7}, 4, {"U", "P1", "P2", "P4"}},
    };
    for (const Case& c : cases) {
        page->SendMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(Slots(c.kinds)));
        EXPECT_EQ(page->GetChannelCount(), c.count);
        ASSERT_EQ(page->GetGraph().GetCurveCount(), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(page->GetGraph().GetCurveTitle(i + 1), c.titles[static_cast<size_t>(i)]) << i;
    }
    // Each configuration counted its curves afresh: never more than four.
    EXPECT_LE(page->GetChannelCount(), 4);
}

TEST_F(StandardDataPage, DataBlocksFeedTheirCurvesWithGaps)
{
    Start(Slots({2, 1, 4}));
    CAEGraph& graph = page->GetGraph();
    Block(0x1C, 0, 0, 100, {1, 2, 3});  // AE: curve 2
    Block(0x1C, 0, 2, 7, {9});          // crash: curve 1
    Block(0x1E, 0, 0, 59998, {4, 4});   // Profibus 1: curve 3
    Block(0x1E, 4, 0, 0, {5, 5, 5});    // Profibus ID 4: ignored
    Block(0x1D, 0, 0, 0, {6});          // voltage: not shown
    ASSERT_TRUE(AwaitSamples(3, 2));
    ASSERT_TRUE(AwaitSamples(2, 3));
    ASSERT_TRUE(AwaitSamples(1, 1));
    EXPECT_EQ(graph.GetSample(2, 2).y, 3);
    // 100 + 3 read: the block of counter 108 comes 5 samples late.
    Block(0x1C, 0, 0, 108, {7});
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSampleCounter(2) == 3u + 1u + 5u; }));
    // The counter wraps at 60000: 59998 + 2 read is 0, no gap.
    Block(0x1E, 0, 0, 0, {1});
    ASSERT_TRUE(AwaitSamples(3, 3));
    EXPECT_EQ(graph.GetSampleCounter(3), 3u);
}

TEST_F(StandardDataPage, ShortBlocksAreIgnoredAndTheirSlotsFreed)
{
    Start(Slots({1}));
    ASSERT_TRUE(sim.SendTelegram({0x1C, kModule, kPc, 0, 0}));  // no counter
    ASSERT_TRUE(sim.SendTelegram({0x1C, kModule, kPc}));
    Block(0x1C, 0, 0, 1, {42});
    ASSERT_TRUE(AwaitSamples(1, 1));
    EXPECT_EQ(page->GetGraph().GetSample(1, 0).y, 42);
    EXPECT_EQ(page->GetGraph().GetSampleCount(1), 1u);
}

TEST_F(StandardDataPage, TelegramsOfAnotherSenderAreNotTaken)
{
    Start(Slots({1}));
    // A block that names another module as its sender, then one of the page's module.
    ASSERT_TRUE(sim.SendTelegram({0x1C, static_cast<BYTE>(kModule + 1), kPc, 0, 0, 1, 0, 99}));
    Block(0x1C, 0, 0, 1, {42});
    ASSERT_TRUE(AwaitSamples(1, 1));
    kvtest::ui::Pump();
    EXPECT_EQ(page->GetGraph().GetSampleCount(1), 1u);
    EXPECT_EQ(page->GetGraph().GetSample(1, 0).y, 42);
}

TEST_F(StandardDataPage, LimitLinesOfTheActiveSet)
{
    Start(Slots({1, 2}));
    CAEGraph& graph = page->GetGraph();
    // The simulated set 1: an AE channel with limit ID 1 at 90 %, crash limit 7 %.
    EXPECT_TRUE(graph.IsLimitShown(2));
    EXPECT_EQ(graph.GetLimitValue(2), 200 * 90 / 100);
    EXPECT_TRUE(graph.IsLimitShown(11));
    EXPECT_FALSE(graph.IsLimitShown(1));
    // The module switches to set 2 (limit ID 2): the lines follow.
    ASSERT_TRUE(harrier->SwitchActiveSetItself(2));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSetNumber() == 2; }));
    EXPECT_TRUE(graph.IsLimitShown(3));
    EXPECT_FALSE(graph.IsLimitShown(2));
}

TEST_F(StandardDataPage, OfflineHidesTheGraphAndTheNextTelegramRestartsTheChain)
{
    Start(Slots({1}));
    page->SendMessage(WM_MODULEOFFLINE, 0, 0);
    EXPECT_FALSE(page->GetGraph().IsWindowVisible());
    EXPECT_EQ(page->IsOnline(), 0);
    sim.ClearReceived();
    ASSERT_TRUE(harrier->SendModuleStateIndication());
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsOnline() == 1 && page->IsStartupDone() == 1; }));
    EXPECT_TRUE(page->GetGraph().IsWindowVisible());
    const std::vector<Bytes> requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(Head(requests.front(), 2), (Bytes{0x11, 0}));
}

TEST_F(StandardDataPage, ALanguageChangeRetitlesTheCurvesAndRedrawsTheGraph)
{
    ASSERT_EQ(SelectLanguage("Deutsch"), 1);
    Start(Slots({2, 1}));
    ASSERT_EQ(page->GetGraph().GetCurveTitle(2), GetText("AE_CHANNEL"));
    const CString german = GetText("AE_CHANNEL");
    kvtest::ui::Pump();
    ASSERT_FALSE(::GetUpdateRect(page->GetGraph().GetSafeHwnd(), nullptr, FALSE)) << "all painted before";

    // As the module tells its views: the page invalidated, then the message.
    ASSERT_EQ(SelectLanguage("English"), 1);
    ASSERT_NE(GetText("AE_CHANNEL"), german);
    page->Invalidate(TRUE);
    EXPECT_EQ(page->SendMessage(WM_LANGUAGECHANGED, 0, 0), 1);
    EXPECT_EQ(page->GetGraph().GetCurveTitle(1), GetText("CRASH_CHANNEL"));
    EXPECT_EQ(page->GetGraph().GetCurveTitle(2), GetText("AE_CHANNEL"));
    EXPECT_TRUE(::GetUpdateRect(page->GetGraph().GetSafeHwnd(), nullptr, FALSE))
        << "the graph paints its set number, zoom factor and titles again";
    kvtest::ui::Pump();
    if (const char* folder = std::getenv("KV_PICTURE_DIR")) {
        EXPECT_TRUE(platform::RenderWindowToPng(page->GetSafeHwnd(), std::string(folder) + "/harrier001_english.png"));
    }
    SelectLanguage("Deutsch");
}

TEST_F(StandardDataPage, CsvExportOfTwoCurves)
{
    Start(Slots({1, 2}));
    Block(0x1C, 0, 0, 1, {10, 20, 30});
    Block(0x1C, 0, 2, 1, {5, 6});
    ASSERT_TRUE(AwaitSamples(1, 3));
    ASSERT_TRUE(AwaitSamples(2, 2));
    kvtest::TempDir dir;
    const std::string path = dir / "export.csv";
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        page->SendMessage(WM_EXPORTDATA, 0x0300, reinterpret_cast<LPARAM>(&file));
        file.Close();
    }
    const std::string expected = std::string(GetText("AE_CHANNEL").GetString()) + ": 1000.0(Mess/s);" +
                                 GetText("CRASH_CHANNEL").GetString() + ": 1000.0(Mess/s)\r\n10;5\r\n20;6\r\n30\r\n";
    EXPECT_EQ(kvtest::ReadFile(path), expected);
}

// Set bytes (number, then records) of a set with the given AE amplification; other values fixed.
Bytes RangeRecords(BYTE amplification, BYTE measurementTime)
{
    return harriertest::AEVoltageSet({.setId = 1,
                                      .aeId = 1,
                                      .voltageId = 2,
                                      .measurementTime = measurementTime,
                                      .amplification = amplification,
                                      .offsetRange = Harrier::eUpTo25});
}

// The set a set write of the module carried, decoded.
std::optional<Harrier::CSet> WrittenSet(const Bytes& telegram)
{
    if (telegram.size() < 6 || telegram[0] != 0x10 || telegram[3] != 0x01)
        return std::nullopt;
    Harrier::CSet set;
    UINT used = 0;
    if (set.Decode(telegram.data() + 4, static_cast<UINT>(telegram.size() - 4), &used) == 0)
        return std::nullopt;
    return set;
}

TEST_F(StandardDataPage, QuickMenuStepWritesTheSetAndUndoRestoresIt)
{
    harrier->StoreSet(125, RangeRecords(0, 1));
    harrier->StoreSet(127, RangeRecords(60, 99));
    harrier->SetRangeSetNumber(125, 1);
    harrier->SetRangeSetNumber(127, 8);
    {
        // The operator marked the AE amplification (AE channel ID 1) for module 6, set 1.
        CDirectSQL sql;
        ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        CHarrierSetConfiguration creator(true, kModule);  // makes the table
        ASSERT_NE(sql.ExecuteSQLStatement("DELETE FROM QuickMenu WHERE ModuleID=6", 1), -1);
        ASSERT_NE(sql.ExecuteSQLStatement("INSERT INTO QuickMenu VALUES(6,'HARRIER',1,'0205012000')", 1), -1);
    }
    Start(Slots({1}));
    const BYTE original = page->GetActiveSet().GetAE()->GetAEAmplification();
    page->SendMessage(WM_MODULEACTION, 7, 3);
    ASSERT_NE(page->GetQuickMenu(), nullptr);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !KeyStates().empty(); }));
    EXPECT_EQ(KeyStates().back(), (std::pair<WPARAM, LPARAM>{19, 3}));
    page->SendMessage(WM_MODULEACTION, 4, 1);  // to the AE amplification
    sim.ClearReceived();
    page->SendMessage(WM_MODULEACTION, 2, 1);
    page->SendMessage(WM_MODULEACTION, 3, 0);
    std::optional<Harrier::CSet> written;
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        for (const Bytes& t : sim.Received()) {
            if (!written)
                written = WrittenSet(t);
        }
        return written.has_value();
    }));
    ASSERT_NE(written->GetAE(), nullptr);
    EXPECT_EQ(written->GetSet(), 1);
    EXPECT_EQ(written->GetAE()->GetAEAmplification(), original + 1);
    // The module answers with the new set: undo is possible now.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return KeyStates().back() == std::pair<WPARAM, LPARAM>{19, 19}; }));
    sim.ClearReceived();
    page->SendMessage(WM_MODULEACTION, 7, 6);
    std::optional<Harrier::CSet> undone;
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        for (const Bytes& t : sim.Received())
            undone = WrittenSet(t) ? WrittenSet(t) : undone;
        return undone.has_value() && undone->GetAE() != nullptr && undone->GetAE()->GetAEAmplification() == original;
    }));
    page->SendMessage(WM_MODULEACTION, 7, 4);
    EXPECT_EQ(page->GetQuickMenu(), nullptr);
}

}  // namespace
