// The Harrier module against the simulated Harrier module over loopback TCP, the module being the
// device's protocol object: the start-up chain minimum -> maximum -> current and its repetition,
// module-state indications with the supervision and the lock in the keys, the rates written into
// the device's configuration for the screens and views (the edge cases as a table), the refused
// request that is no attempt, the watchdog that waits for a query still on its way, and the
// address rule of the setup key.
#include "DeviceBusFixture.h"

#include "SimHarrier.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

namespace harrier_module_tests {

using namespace tarvostest;

namespace {

using Harrier::CAEConfiguration;
using simmodule::CSimHarrier;

constexpr BYTE kVq = 14;

// The protocols' lines reach the debugger output, where a test sees a refused request.
[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(Base::g_pLogProtocols);
constexpr char kRefused[] = "Command only possible, if no other is in progress";

Bytes Encoded(const CAEConfiguration& configuration)
{
    Bytes bytes(CAEConfiguration::kEncodedSize);
    UINT written = 0;
    EXPECT_EQ(configuration.Encode(bytes.data(), static_cast<UINT>(bytes.size()), &written), 1);
    bytes.resize(written);
    return bytes;
}

// Every rate field at `rate`, extended fields and types as given.
CAEConfiguration Uniform(BYTE rate)
{
    CAEConfiguration c;
    for (auto set : {&CAEConfiguration::SetMaxAEDatarate, &CAEConfiguration::SetMaxCrashDatarate,
                     &CAEConfiguration::SetMaxVoltageDatarate, &CAEConfiguration::SetMaxProfibus1Datarate,
                     &CAEConfiguration::SetMaxProfibus2Datarate, &CAEConfiguration::SetMaxProfibus3Datarate,
                     &CAEConfiguration::SetMaxProfibus4Datarate, &CAEConfiguration::SetMaxAEDatarateEx,
                     &CAEConfiguration::SetMaxVoltageDatarateEx, &CAEConfiguration::SetMaxProfibus1DatarateEx})
        (c.*set)(rate);
    return c;
}

class HarrierOnTheBus : public DeviceBusFixture {
protected:
    void SetUp() override
    {
        StartBus({{kVq, simmodule::kHarrierTypeCode}});
        Device().SetAEConfiguration(3, Encoded(Uniform(0xB0)));
        Device().SetAEConfiguration(0, Encoded(Uniform(0x40)));
    }
    CSimHarrier& Device() { return *static_cast<CSimHarrier*>(sim->Device(kVq)); }
    CModuleHarrier* ReadyHarrier()
    {
        auto* vq = Add(new CModuleHarrier(&control, kVq, "  VQ:14"));
        EXPECT_TRUE(PumpUntil([&] { return vq->m_nConfigStep == CModuleHarrier::kStepDone; }));
        EXPECT_TRUE(PumpUntil([&] { return Idle(*vq); }));
        return vq;
    }
    // The configurations the module wrote (sub-code 0 with a record), decoded.
    std::vector<CAEConfiguration> Writes() const
    {
        std::vector<CAEConfiguration> writes;
        for (const Bytes& t : sim->Received()) {
            if (t.size() > 4 && t[0] == 17 && t[2] == kVq && t[3] == 0) {
                CAEConfiguration c;
                UINT used = 0;
                if (c.Decode(t.data() + 4, static_cast<UINT>(t.size() - 4), &used) == 1)
                    writes.push_back(c);
            }
        }
        return writes;
    }
    static bool Idle(const CModuleHarrier& vq)
    {
        return vq.Harrier::CCommonStates::GetState() == Harrier::CCommonStates::eIdle;
    }
    static bool Disabled(const CModuleHarrier& vq, int menu, int key)
    {
        return (vq.m_nMenuCode[static_cast<size_t>(menu)][static_cast<size_t>(key)] & kDisabled) != 0;
    }
};

TEST_F(HarrierOnTheBus, TheChainAsksMinimumMaximumCurrentAndRepeatsWhileSilent)
{
    sim->SetSilent(true);
    auto* vq = Add(new CModuleHarrier(&control, kVq, "  VQ:14"));
    EXPECT_EQ(vq->m_nDeviceType, 9);
    ASSERT_TRUE(WaitCount(Bytes{17, kPc, kVq, 1}, 5)) << "the request's retries and the watchdog's repetition";
    EXPECT_EQ(Count(Bytes{17, kPc, kVq, 3}), 0u);
    sim->SetSilent(false);
    ASSERT_TRUE(PumpUntil([&] { return vq->m_nConfigStep == CModuleHarrier::kStepDone; }));
    const int order[] = {FirstIndex(Bytes{17, kPc, kVq, 3}), FirstIndex(Bytes{17, kPc, kVq, 0})};
    EXPECT_LT(order[0], order[1]);
    EXPECT_EQ(vq->m_maxAEConfig.GetMaxAEDatarate(), 0xB0);
    EXPECT_EQ(vq->GetSetting(0), 0) << "the maximum answer cleared the settings";
}

TEST_F(HarrierOnTheBus, ModuleStateIndicationsMoveTheStartKeysAndTheLock)
{
    CModuleHarrier* vq = ReadyHarrier();
    Device().SetModuleState(Bytes{2, 0, 0x80, 0, 0, 0});
    ASSERT_TRUE(Device().SendModuleStateIndication());
    ASSERT_TRUE(PumpUntil([&] { return vq->m_bLocked == 1; }));
    EXPECT_EQ(vq->m_nMenuCode[0][0] & 0xFFFFFF, 0x101C);
    EXPECT_FALSE(Disabled(*vq, 8, 5));
    EXPECT_TRUE(Disabled(*vq, 4, 1));
    Device().SetModuleState(Bytes{2, 0, 0x00, 0, 0, 0});
    ASSERT_TRUE(Device().SendModuleStateIndication());
    ASSERT_TRUE(PumpUntil([&] { return vq->m_bLocked == 0; }));
    EXPECT_TRUE(Disabled(*vq, 2, 0)) << "menu 2 stays disabled while running";
    EXPECT_FALSE(Disabled(*vq, 2, 5));
    EXPECT_TRUE(Disabled(*vq, 8, 1));
    EXPECT_FALSE(Disabled(*vq, 4, 1));
    vq->ProcessEvent(1, 0x101C, 1);
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kVq, 1, 1}, 1)) << "stop: state eAEStopped";
}

TEST_F(HarrierOnTheBus, TheRatesFollowTheScreenAndTheViews)
{
    AddViewRecord(61, kVq, ModuleType_HARRIER, "harrier003.dll", CRect(10, 30, 210, 130), 2);
    AddViewRecord(62, kVq, ModuleType_HARRIER, "harrier001.dll", CRect(10, 30, 210, 130), 0x0A);
    CModuleHarrier* vq = ReadyHarrier();
    vq->SetSelected(1, 0);
    struct Case {
        int page;
        BYTE ae, crash, voltage, profibus1, diagnosis;
    };
    // Bus 5760 less 340: 5420 (all of it while the weights stay under 60): the top index 11.
    const Case cases[] = {
        {100, 0x90, 0x90, 0x90, 0x90, 0x00},  // budget 2800: index 9 on every standard field
        {61, 0x40, 0x40, 0xB0, 0x40, 0x00},   // the distance page with code 2: the voltage signal
        {62, 0xB0, 0xB0, 0x40, 0x40, 0x00},   // codes 2 and 1: crash and acoustic emission
        {110, 0x40, 0x40, 0x40, 0x40, 0xA0},  // the frequency page: the diagnosis rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const size_t before = Writes().size();
        vq->SelectPage(c.page, 0);
        ASSERT_TRUE(PumpUntil([&] { return Writes().size() > before && Idle(*vq); }));
        const CAEConfiguration written = Writes().back();
        EXPECT_EQ(written.GetMaxAEDatarate(), c.ae);
        EXPECT_EQ(written.GetMaxCrashDatarate(), c.crash);
        EXPECT_EQ(written.GetMaxVoltageDatarate(), c.voltage);
        EXPECT_EQ(written.GetMaxProfibus1Datarate(), c.profibus1);
        EXPECT_EQ(written.GetMaxDiagnosisDatarate(), c.diagnosis);
        EXPECT_EQ(written.GetMaxAEDatarateEx(), 0x10);
        EXPECT_EQ(written.GetAEDatarateExType(), 51);
    }
    EXPECT_EQ(vq->ConfigModuleDataRate(0), 0) << "the device runs the record: nothing to send";
    MDB_DeleteViews(61, kVq, ModuleType_HARRIER);
    MDB_DeleteViews(62, kVq, ModuleType_HARRIER);
}

TEST_F(HarrierOnTheBus, ARequestTheProtocolRefusesIsNoAttempt)
{
    CModuleHarrier* vq = ReadyHarrier();
    vq->SetSelected(1, 0);
    sim->SetSilent(true);
    ASSERT_EQ(vq->QueryMaxAEConfiguration(), 1);  // a common request in progress
    const size_t before = Writes().size();
    const int attempts = vq->m_nRateSends;
    vq->SelectPage(100, 0);  // new rates wanted while the protocol is busy
    EXPECT_EQ(vq->ConfigModuleDataRate(1), 0);
    EXPECT_EQ(Writes().size(), before);
    EXPECT_EQ(vq->m_nRateSends, attempts);
    EXPECT_EQ(control.addressConflicts, 0);
}

TEST_F(HarrierOnTheBus, NewRatesWantedWhileARecordIsOnItsWayFollowItsAnswer)
{
    AddViewRecord(61, kVq, ModuleType_HARRIER, "harrier003.dll", CRect(10, 30, 210, 130), 2);
    CModuleHarrier* vq = ReadyHarrier();
    vq->SetSelected(1, 0);
    const size_t before = Writes().size();
    // A screen change writes a record; the computations that the same selection runs before
    // its answer hand nothing to the busy protocol (which would refuse them with a warning).
    vq->SelectPage(100, 0);
    ASSERT_EQ(vq->Harrier::CCommonStates::GetState(), Harrier::CCommonStates::eSetAEConfiguration);
    EXPECT_EQ(vq->ConfigModuleDataRate(0), 0);
    vq->SelectPage(61, 0);
    // The answer's follow-up writes the record of the screen then shown.
    ASSERT_TRUE(PumpUntil([&] { return Writes().size() >= before + 2 && Idle(*vq); }));
    EXPECT_EQ(Writes().size(), before + 2);
    EXPECT_EQ(Writes().back().GetMaxVoltageDatarate(), 0xB0);
    EXPECT_EQ(Writes().back().GetMaxAEDatarate(), 0x40);
    MDB_DeleteViews(61, kVq, ModuleType_HARRIER);
}

TEST_F(HarrierOnTheBus, TheWatchdogWaitsForAChainQueryStillOnItsWay)
{
    // A module slow to answer: each query of the chain stays open through its retries (2 s)
    // while the watchdog ticks every 500 ms. The ticks leave the open query alone; the one after
    // its time-out asks again, and the answer, once the module answers, moves the chain on.
    struct Case {
        int step;
        BYTE subCode;
    };
    const Case cases[] = {
        {CModuleHarrier::kStepMinimum, 1},
        {CModuleHarrier::kStepMaximum, 3},
        {CModuleHarrier::kStepCurrent, 0},
    };
    CModuleHarrier* vq = ReadyHarrier();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        platform::DebugOutputCapture log;
        sim->SetSilent(true);
        const Bytes query{17, kPc, kVq, c.subCode};
        const size_t before = Count(query);
        vq->m_nConfigStep = c.step;  // the chain stands there, as after the module came back
        ASSERT_TRUE(WaitCount(query, before + 5, 30s)) << "the first send, its three retries and the repetition";
        sim->SetSilent(false);
        ASSERT_TRUE(PumpUntil([&] { return vq->m_nConfigStep == CModuleHarrier::kStepDone && Idle(*vq); }));
        EXPECT_FALSE(log.Contains(kRefused)) << "a tick asked the busy protocol";
    }
}

TEST_F(HarrierOnTheBus, TheSetupKeyNeedsTheConfiguringPc)
{
    SetTransmitAddress(101);
    CModuleHarrier* vq = ReadyHarrier();
    platform::ScopedMessageBoxAnswer answers(IDOK);
    vq->ProcessEvent(1, 4, 1);
    vq->ProcessEvent(1, 3, 1);
    EXPECT_EQ(vq->m_nMenu, 0);
    EXPECT_TRUE(control.selectPage.empty());
    vq->ProcessEvent(1, 3, 0);  // its release is swallowed
    EXPECT_EQ(vq->m_bKeyUpHandled, 1);
}

TEST_F(HarrierOnTheBus, TheCurrentRatesOfAViewFollowItsSignalCodes)
{
    CModuleHarrier* vq = ReadyHarrier();
    CModuleView view(&vq->m_viewList);
    view.m_nParameter[0] = 0 | 3 << 3 | 0 << 6 | 1 << 9;  // codes 0, 3, 0, 1
    vq->m_curAEConfig.SetMaxVoltageDatarate(0x70);
    vq->m_curAEConfig.SetMaxAEDatarate(0xC0);
    double rates[4] = {-1, -1, -1, -1};
    vq->GetCurrentDataRate(&rates[0], &rates[1], &rates[2], &rates[3], &view);
    EXPECT_EQ(rates[0], 50.0);
    EXPECT_EQ(rates[1], 0.0) << "a code above 0xBF";
    EXPECT_EQ(rates[2], 0.0);
    EXPECT_EQ(rates[3], 0.0);
}

// A page switches key 4 of the settings menu between "QUICK_MENU" and "TOGGLE_TREE" with the
// variant of WM_ENABLEBUTTONS, its flags enable the keys; outside menus 1 and 3 nothing changes,
// and WM_ENABLEBUTTONSEX's bit 7 touches no key.
TEST_F(HarrierOnTheBus, ThePagesSwitchTheSettingsKeyBetweenQuickMenuAndToggleTree)
{
    CModuleHarrier* vq = ReadyHarrier();
    vq->SetSelected(1, 0);
    vq->SelectPage(100, 0);
    ASSERT_EQ(vq->m_nMenu, 1);
    const int level = vq->m_nMenuCode[1][4] & 0x0F000000;
    struct Case {
        const char* what;
        int flags;
        int variant;
        int event;
        const char* caption;
        bool keyFourDisabled;
    };
    const Case cases[] = {
        {"toggle tree", 0x3F, 1, 0x1163, "TOGGLE_TREE", false},
        {"back to the quick menu", 0x3F, 0, 0x1162, "QUICK_MENU", false},
        {"any other variant", 0x2F, 2, 0x1163, "TOGGLE_TREE", true},
        {"quick menu, key 4 disabled", 0x2F, 0, 0x1162, "QUICK_MENU", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vq->OnEnableButtons(c.flags, c.variant);
        EXPECT_EQ(vq->m_nMenuCode[1][4] & 0xFFFFFF, c.event);
        EXPECT_EQ(vq->m_nMenuCode[1][4] & 0x0F000000, level) << "the key keeps its level";
        EXPECT_EQ(vq->m_strMenuCaption[1][4], GetText(c.caption));
        EXPECT_EQ(Disabled(*vq, 1, 4), c.keyFourDisabled);
        EXPECT_EQ(Disabled(*vq, 1, 5), (c.flags & 0x20) == 0);
        EXPECT_FALSE(Disabled(*vq, 1, 0));
    }
    vq->OnEnableButtons(0x3F, 1);
    vq->UpdateMenuTexts();
    EXPECT_EQ(vq->m_strMenuCaption[1][4], GetText("TOGGLE_TREE")) << "a language change keeps the switched key";

    const auto codes = vq->m_nMenuCode;
    vq->OnEnableButtonsEx(0x80, 0);
    EXPECT_EQ(vq->m_nMenuCode, codes) << "bit 7 names no key";
    vq->SelectPage(2, 0);
    ASSERT_EQ(vq->m_nMenu, 0);
    const auto mainCodes = vq->m_nMenuCode;
    vq->OnEnableButtons(0, 0);
    EXPECT_EQ(vq->m_nMenuCode, mainCodes) << "the main menu takes no page's flags";
}

// "EV_CREATE" and "EV_CORRECT" go to every envelope page (lParam 0 and -1) and return to the main
// menu; without an envelope page nothing is posted and the menu still changes.
TEST_F(HarrierOnTheBus, TheEnvelopeKeysReachEveryEnvelopePageAndReturnToTheMainMenu)
{
    AddViewRecord(63, kVq, ModuleType_HARRIER, "harrier002.dll", CRect(10, 30, 210, 130), 2);
    AddViewRecord(63, kVq, ModuleType_HARRIER, "harrier002.dll", CRect(220, 30, 420, 130), 2);
    CModuleHarrier* vq = ReadyHarrier();
    const auto accepts = [&](LPARAM lParam) {
        std::set<const void*> windows;
        size_t count = 0;
        for (const TestPageEvent& event : sink) {
            if (event.kind == TestPageEvent::kMessage && event.message == WM_ENVELOPEACCEPT && event.wParam == 0 &&
                event.lParam == lParam) {
                ++count;
                windows.insert(event.window);
            }
        }
        return std::make_pair(count, windows.size());
    };
    struct Case {
        int page;
        int event;
        LPARAM lParam;
        size_t posts;  // to as many different pages
    };
    const Case cases[] = {{63, 0x1131, -1, 2}, {63, 0x1130, 0, 2}, {2, 0x1131, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", event " << c.event);
        vq->SelectPage(c.page, 0);
        ASSERT_EQ(vq->FindView("harrier002.dll") != nullptr, c.posts != 0);
        // The page library is loaded again with the screen's views: the sink attaches to that load.
        if (c.posts != 0) {
            ASSERT_TRUE(AttachPageSink("harrier002.so", &sink));
        }
        sink.clear();
        vq->ProcessEvent(1, 8, 1);
        ASSERT_EQ(vq->m_nMenu, 8);
        vq->ProcessEvent(1, c.event, 1);
        EXPECT_EQ(vq->m_nMenu, 0);
        PumpUntil([&] { return accepts(c.lParam).first >= c.posts; }, c.posts == 0 ? 200ms : 10s);
        Pump();
        EXPECT_EQ(accepts(c.lParam), std::make_pair(c.posts, c.posts));
    }
}

}  // namespace

}  // namespace harrier_module_tests
