// The Harrier distance page against the simulated Harrier module over loopback TCP and the
// simulated NC served in the test process under the selected OPC connection's ProgID: an attach
// at address 0 asks nothing, the start-up chain one answer after the other, a running AE whose
// samples are paired with the axis positions and drawn, the poll that adds the standing axis,
// the store restarted by a new data rate (and kept by the same one), the view text linking the
// axis item, and the library loaded by the page host; every receive slot given back.
#include "vqdlm/m_harrier/harrier003/DistanceDataWindow.h"

#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/ncbridge/testing/OpcTestInstallation.h"
#include "vqdll/ncbridge/testing/SimNcForTests.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqprt/harrier/ModuleStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace DistanceDataWindowTests {

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<BYTE>;

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("harrier003_tests");

constexpr BYTE kPc = 100;
constexpr BYTE kModule = 6;
constexpr const char* kAxis = "/Channel/GeometricAxis/actProgPos[1]";
constexpr COLORREF kPass = RGB(0, 255, 0);
constexpr COLORREF kGrey = RGB(134, 134, 134);
// Offset of maxAEDatarate in the AE configuration record (after name and sensor bytes).
constexpr size_t kAERateOffset = 5;
constexpr BYTE kRate100 = 0x80;  // 100 samples a second
constexpr BYTE kRate50 = 0x70;   // 50 samples a second
// The view word: the AE channel, passes to keep 2, change on new direction, 100 units visible.
constexpr LPARAM kAEOver100 = 0x80 | (100 << 8);

std::string SelectedProgID()
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef("test");
    const std::string progId = opc.GetSelectedOpcServer().GetString();
    opc.Release("test");
    return progId;
}

class DistancePage : public pagetest::CSimPageFixture<simmodule::CSimHarrier> {
protected:
    DistancePage() : CSimPageFixture(kModule, simmodule::kHarrierTypeCode, "harrier003.dll") {}

    void PrepareDevice() override
    {
        Bytes configuration = harrier->AEConfiguration(0);
        configuration[kAERateOffset] = kRate100;
        harrier->SetAEConfiguration(0, configuration);
        harrier->SetModuleState({1, 0, 0x41, 0, 0x34, 0x12});
    }
    void SetUp() override
    {
        kvtest::OpcTestInstallation();
        SetTransmitAddress(kPc);
        nc = std::make_unique<kvtest::CSimNcForTests>(SelectedProgID());
        ASSERT_TRUE(nc->IsServing());
        nc->Set(kAxis, COleVariant(10.0));
        connection = &COPCConnection::CreateInstance();
        connection->AddRef("test");
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
    }
    void TearDown() override
    {
        page.reset();
        kvtest::ui::Pump();
        CSimPageFixture::TearDown();
        if (connection != nullptr) {
            connection->Disconnect();
            connection->Release("test");
        }
        nc.reset();
    }
    void AfterClose() override
    {
        kvtest::ui::PumpUntil([] { return GetWorkload() == 0.0; });
    }

    // Makes the page showing the AE over 100 units, links the axis and attaches it at `address`.
    void Open(WPARAM address)
    {
        page = std::make_unique<CDistanceDataWindow>();
        ASSERT_TRUE(page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 290, 210), &view, 1));
        page->SendMessage(WM_CONFIGWINDOW, 0, kAEOver100);
        const CString path(kAxis);
        page->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&path));
        page->SendMessage(WM_INITWINDOW, address, 0);
    }
    // Open at the module, the chain answered and the axis' first value arrived.
    void OpenStarted()
    {
        ASSERT_NO_FATAL_FAILURE(Open(kModule));
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsStartupDone() == 1; }));
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetDistanceGraph().m_AxisPosition == 10.0; }));
    }
    void Indicate(BYTE state)
    {
        harrier->SetModuleState({state, 0, 0x41, 0, 0x34, 0x12});
        ASSERT_TRUE(harrier->SendModuleStateIndication());
    }
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Indicate(2));
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsMeasuring() == 1; }));
    }
    // The requests to the module, in order, without repeats.
    std::vector<Bytes> Requests() const
    {
        std::vector<Bytes> requests;
        for (const Bytes& t : sim.Received()) {
            if (t.size() >= 3 && t[2] == kModule && t[0] != 0x04)
                requests.push_back(t);
        }
        return pagetest::WithoutRepeats(requests);
    }
    // An unasked AE configuration with the AE's rate `rate`.
    bool IndicateRate(BYTE rate)
    {
        Bytes configuration = harrier->AEConfiguration(0);
        configuration[kAERateOffset] = rate;
        harrier->SetAEConfiguration(0, configuration);
        Bytes telegram{0x11, kModule, kPc, 0x00};
        std::copy(configuration.begin(), configuration.end(), std::back_inserter(telegram));
        return sim.SendTelegram(telegram);
    }
    // Moves the axis a unit every 100 ms from 10 up and sends the 10 AE samples of each step,
    // until `done`.
    bool Drive(const std::function<bool()>& done)
    {
        auto next = std::chrono::steady_clock::now();
        double position = 10.0;
        WORD counter = 1;
        return kvtest::ui::PumpUntil(
            [&] {
                if (std::chrono::steady_clock::now() >= next) {
                    next += 100ms;
                    position += 1.0;
                    nc->Set(kAxis, COleVariant(position));
                    harrier->SendDataBlock(0x1C, 0, 0, counter, Bytes(10, 150));
                    counter = static_cast<WORD>(counter + 10);
                }
                return done();
            },
            8s);
    }

    simmodule::CSimHarrier*& harrier = device;
    std::unique_ptr<kvtest::CSimNcForTests> nc;
    COPCConnection* connection = nullptr;
    platform::ScopedMessageBoxAnswer boxes;
    pagetest::CViewWindow view;
    std::unique_ptr<CDistanceDataWindow> page;
};

TEST_F(DistancePage, AnAttachAtAddressZeroAsksNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open(0));
    EXPECT_EQ(page->GetAttachedModuleID(), 0);
    // A round trip after the attach: anything it sent would have come first.
    ASSERT_EQ(page->QueryModuleState(), 1);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        return sim.CountReceived([](const Bytes& t) { return t.size() == 3 && t[0] == 0x08 && t[2] == 0; }) >= 1;
    }));
    EXPECT_EQ(sim.CountReceived([](const Bytes& t) { return t.size() >= 3 && (t[0] == 0x10 || t[0] == 0x11); }), 0u);
}

TEST_F(DistancePage, TheChainAsksOneAfterTheOtherAndTakesTheRate)
{
    ASSERT_NO_FATAL_FAILURE(OpenStarted());
    const std::vector<Bytes> expected{
        {0x11, kPc, kModule, 0x00}, {0x10, kPc, kModule, 0x7D}, {0x10, kPc, kModule, 0x7F},
        {0x10, kPc, kModule, 0x02}, {0x08, kPc, kModule},
    };
    EXPECT_EQ(Requests(), expected);
    EXPECT_EQ(page->GetDataRate(), kRate100);
    EXPECT_EQ(page->GetDataBlockType(), Harrier::eAE);
    EXPECT_EQ(page->IsMeasuring(), 0) << "the module reported the AE stopped";
    // The active set's limits and the set text reached the graph.
    EXPECT_EQ(page->GetDistanceGraph().m_SetName, CString("Roughing"));
}

TEST_F(DistancePage, TheActiveSetsLimitsAreDrawnAndASensorFailureTurnsTheCaptionRed)
{
    ASSERT_NO_FATAL_FAILURE(OpenStarted());
    const Harrier::CAE* ae = page->GetActiveSet().GetAE();
    ASSERT_NE(ae, nullptr);
    ASSERT_GE(ae->GetLimitArray().GetSize(), 1);
    const int level = ae->GetLimitArray()[0].GetLimit();
    CDistanceGraph& graph = page->GetDistanceGraph();
    ASSERT_EQ(graph.m_Limits.GetSize(), ae->GetLimitArray().GetSize());
    EXPECT_EQ(graph.m_Limits[0].m_LabelNumber, ae->GetLimitArray()[0].GetID() + 1);
    CRect client;
    graph.GetClientRect(&client);
    const int h = client.Height() - 72;
    const int row = 29 + static_cast<int>((h - 1) - (h - 1) * level / 100.0);
    const auto redInCaption = [&](const platform::ImageData& picture) {
        int red = 0;
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < client.Width(); ++x)
                red += picture.Pixel(x, y) == RGB(255, 0, 0) ? 1 : 0;
        }
        return red;
    };
    platform::ImageData picture = kvtest::ui::Picture(graph.GetSafeHwnd());
    EXPECT_EQ(picture.Pixel(31, row), RGB(0, 0, 255)) << "limit " << level << " % at row " << row;
    EXPECT_EQ(picture.Pixel(client.Width() / 2, row), RGB(0, 0, 255));
    EXPECT_EQ(redInCaption(picture), 0);
    // The module reports its AE sensor failed (byte 3, bit 0).
    harrier->SetModuleState({1, 0, 0x41, 0x01, 0x34, 0x12});
    ASSERT_TRUE(harrier->SendModuleStateIndication());
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return redInCaption(kvtest::ui::Picture(graph.GetSafeHwnd())) > 10; }));
}

TEST_F(DistancePage, ARunningAEPairsItsSamplesWithThePositionsAndDrawsThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenStarted());
    ASSERT_NO_FATAL_FAILURE(Start());
    const CDataContainer& store = page->GetStore();
    EXPECT_EQ(store.GetDataBlockType(), Harrier::eAE);
    ASSERT_TRUE(Drive([&] { return store.GetNumberValues() >= 50; })) << store.GetNumberValues();
    // Every paired sample lies between the start and the axis' last position.
    for (const CDSamplesContainer& pass : store.GetData()) {
        for (INT_PTR i = 0; i < pass.GetConstSamples().GetSize(); ++i) {
            EXPECT_GE(pass.GetConstSamples()[i].m_Position, 10.0);
            EXPECT_EQ(pass.GetConstSamples()[i].m_Value, 150);
        }
    }
    // Drawn by the page's paint timer: row (H-1) - round((H-1) * 150 / 200) of the plot at (21, 29)
    // holds pass-coloured pixels; the header stays grey.
    CDistanceGraph& graph = page->GetDistanceGraph();
    CRect client;
    graph.GetClientRect(&client);
    const int h = client.Height() - 72;
    const int row = 29 + (h - 1) - static_cast<int>((h - 1) * 150.0 / 200.0 + 0.5);
    int pass = 0;
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        const platform::ImageData picture = kvtest::ui::Picture(graph.GetSafeHwnd());
        pass = 0;
        for (int x = 21; x < client.Width() - 44; ++x)
            pass += picture.Pixel(x, row) == kPass ? 1 : 0;
        return pass >= 3;
    })) << pass;
    EXPECT_EQ(kvtest::ui::Picture(graph.GetSafeHwnd()).Pixel(client.Width() / 2, 2), kGrey);
    // Stopped: the last position goes in and the store ends; zoom is allowed again.
    ASSERT_NO_FATAL_FAILURE(Indicate(1));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsMeasuring() == 0; }));
    EXPECT_EQ(store.IsStarted(), 0);
    EXPECT_EQ(graph.m_ZoomAllowed, 1);
}

TEST_F(DistancePage, AStandingAxisStillAddsAPositionEveryQuarterSecond)
{
    ASSERT_NO_FATAL_FAILURE(OpenStarted());
    ASSERT_NO_FATAL_FAILURE(Start());
    const CDataContainer& store = page->GetStore();
    // No samples: the positions wait. The start's read, then one a poll tick.
    ASSERT_EQ(store.GetWaitingPositions(), 1);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return store.GetWaitingPositions() >= 4; }, 3s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 700ms) << "three ticks of 250 ms";
}

TEST_F(DistancePage, ANewRateRestartsTheStoreAndTheSameRateKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenStarted());
    ASSERT_NO_FATAL_FAILURE(Start());
    const CDataContainer& store = page->GetStore();
    ASSERT_TRUE(Drive([&] { return store.GetNumberValues() >= 20; }));
    const int kept = store.GetNumberValues();
    const struct {
        BYTE rate;
        bool restarts;
    } cases[] = {{kRate100, false}, {kRate50, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_TRUE(IndicateRate(c.rate));
        // A round trip after the indication: the answer comes behind it on the link, so once the
        // page's module-state requests are idle again the indication was taken.
        const auto queries = [&] {
            return sim.CountReceived([](const Bytes& t) { return t.size() == 3 && t[0] == 0x08 && t[2] == kModule; });
        };
        const size_t before = queries();
        ASSERT_EQ(page->QueryModuleState(), 1);
        ASSERT_TRUE(kvtest::ui::PumpUntil(
            [&] { return queries() > before && static_cast<Harrier::CModuleStates&>(*page).GetState() == 0; }));
        ASSERT_NO_FATAL_FAILURE(Settle());
        ASSERT_EQ(page->GetDataRate(), c.rate);
        if (c.restarts) {
            EXPECT_EQ(store.GetNumberValues(), 0);
            EXPECT_EQ(store.GetSamplePeriod(), CDataContainer::SamplePeriodOfDataRate(kRate50));
            EXPECT_EQ(store.IsStarted(), 1);
            EXPECT_GE(store.GetWaitingPositions(), 1) << "seeded with the axis position";
        } else {
            EXPECT_GE(store.GetNumberValues(), kept) << "the passes stay";
            EXPECT_EQ(store.GetSamplePeriod(), CDataContainer::SamplePeriodOfDataRate(kRate100));
        }
    }
}

TEST_F(DistancePage, BlocksOfAnotherChannelAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(OpenStarted());
    ASSERT_NO_FATAL_FAILURE(Start());
    const CDataContainer& store = page->GetStore();
    const INT_PTR before = store.GetWaitingSamples();
    const struct {
        BYTE command;
        BYTE id;
        BYTE subType;
    } others[] = {{0x1C, 0, 2}, {0x1D, 0, 0}, {0x1E, 0, 0}, {0x1E, 1, 0}};
    for (const auto& other : others)
        ASSERT_TRUE(harrier->SendDataBlock(other.command, other.id, other.subType, 1, Bytes(7, 50)));
    // The AE's own block last: once its samples wait, the others went before it.
    ASSERT_TRUE(harrier->SendDataBlock(0x1C, 0, 0, 1, Bytes(5, 150)));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return store.GetWaitingSamples() + store.GetNumberValues() > before; }));
    EXPECT_EQ(store.GetWaitingSamples() + store.GetNumberValues(), before + 5);
}

TEST_F(DistancePage, AfterGoingOfflineTheNextTelegramRunsTheChainAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenStarted());
    const auto configurationQueries = [&] {
        return sim.CountReceived([](const Bytes& t) { return t.size() == 4 && t[0] == 0x11 && t[3] == 0; });
    };
    const size_t before = configurationQueries();
    page->SendMessage(WM_MODULEOFFLINE, 0, 0);
    EXPECT_FALSE(page->GetDistanceGraph().IsWindowVisible());
    EXPECT_EQ(page->IsOnline(), 0);
    ASSERT_TRUE(harrier->SendModuleStateIndication());
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsOnline() == 1; }));
    EXPECT_TRUE(page->GetDistanceGraph().IsWindowVisible());
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return configurationQueries() > before && page->IsStartupDone() == 1; }));
    EXPECT_GE(sim.CountReceived([](const Bytes& t) { return t.size() == 4 && t[0] == 0x10 && t[3] == 0x7D; }), 2u);
}

TEST_F(DistancePage, TheViewWordNamesChannelDirectionPassesAndDistance)
{
    page = std::make_unique<CDistanceDataWindow>();
    ASSERT_TRUE(page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 290, 210), &view, 1));
    const struct {
        LPARAM word;
        int type;
        BYTE id;
        int sign;
        int passes;
        int change;
        double distance;
    } cases[] = {
        {0x80 | (100 << 8), Harrier::eAE, 0, 1, 1, 1, 100},
        {1 | 0x08 | 0x10 | (250 << 8), Harrier::eCrash, 0, -1, 2, 0, 250},
        {2 | 0x20 | 0x80, Harrier::eVoltage, 0, 1, -1, 1, 0},
        {6 | 0x30 | (1 << 8), Harrier::eProfibus, 3, 1, -1, 0, 1},
        {3 | 0x08 | (7 << 8), Harrier::eProfibus, 0, -1, 1, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(page->SendMessage(WM_CONFIGWINDOW, 0, c.word), 1);
        EXPECT_EQ(page->GetDataBlockType(), c.type);
        EXPECT_EQ(page->GetDataBlockID(), c.id);
        EXPECT_EQ(page->GetDistanceGraph().m_DirectionSign, c.sign);
        EXPECT_EQ(page->GetDistanceGraph().m_PassesToKeep, c.passes);
        EXPECT_EQ(page->GetChangeOnNewDirection(), c.change);
        EXPECT_EQ(page->GetDistanceGraph().GetDistance(), c.distance);
    }
    // Channel 7 names none: the channel stays.
    EXPECT_EQ(page->SendMessage(WM_CONFIGWINDOW, 0, 7), 1);
    EXPECT_EQ(page->GetDataBlockType(), Harrier::eProfibus);
}

TEST_F(DistancePage, TheQuickMenuStripSitsAtTheFootOfTheDistanceGraph)
{
    ASSERT_NO_FATAL_FAILURE(OpenStarted());
    EXPECT_EQ(page->SendMessage(WM_MODULEACTION, 7, 3), 1);
    CHarrierSetConfiguration* strip = page->GetQuickMenu();
    ASSERT_NE(strip, nullptr);
    PropTree::CPropTree& tree = strip->GetTree();
    ASSERT_NE(tree.GetSafeHwnd(), nullptr);
    EXPECT_EQ(tree.GetParent(), &page->GetDistanceGraph());
    CRect graph;
    page->GetDistanceGraph().GetClientRect(&graph);
    CRect placed;
    tree.GetWindowRect(&placed);
    page->GetDistanceGraph().ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(0, graph.bottom - 17, graph.Width(), graph.bottom));
    // The page goes with the strip open.
    page.reset();
    kvtest::ui::Pump();
}

TEST_F(DistancePage, TheViewTextLinksTheAxisItem)
{
    page = std::make_unique<CDistanceDataWindow>();
    ASSERT_TRUE(page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 290, 210), &view, 1));
    EXPECT_EQ(nc->Nc().ItemCount(kAxis), 0);
    double position = 0.0;
    EXPECT_FALSE(page->GetCurrentAxisPosition(position)) << "no path yet";
    const CString path(kAxis);
    EXPECT_EQ(page->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&path)), 1);
    EXPECT_EQ(nc->Nc().ItemCount(kAxis), 1);
    ASSERT_TRUE(page->GetCurrentAxisPosition(position));
    EXPECT_EQ(position, 10.0);
    nc->Set(kAxis, COleVariant(42.5));
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetDistanceGraph().m_AxisPosition == 42.5; }));
    EXPECT_EQ(page->GetDistanceGraph().GetOrigin(), 42.5) << "an idle graph starts where the axis stands";
}

TEST_F(DistancePage, ThePageHostLoadsTheLibraryAndTheChainRuns)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    CRect client;
    host->Page()->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 290);
    EXPECT_EQ(client.Height(), 210);
    host->Configure(kAEOver100);
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        return sim.CountReceived([](const Bytes& t) { return t.size() == 3 && t[0] == 0x08 && t[2] == kModule; }) >= 1;
    }));
}

}  // namespace

}  // namespace DistanceDataWindowTests
