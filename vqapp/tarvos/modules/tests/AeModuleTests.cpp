// The acoustic-emission module against the simulated Osprey module over loopback TCP: the
// start-up chain and its repetition while the device is silent, the state telegrams with the
// supervision and the lock bit in the keys, the envelope keys' telegrams, the data transmission
// request computed from the views on screen (the edge cases as a table), the refusing device
// and the address conflict, the graph scroll repeat, and the pages of its own screens.
#include "DeviceBusFixture.h"

#include "SimOsprey.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

namespace ae_module_tests {

using namespace tarvostest;

namespace {

using simmodule::CSimOsprey;

class AeOnTheBus : public DeviceBusFixture {
protected:
    void SetUp() override { StartBus({{kAe, simmodule::kOspreyTypeCode}}); }
    CSimOsprey& Device() { return *static_cast<CSimOsprey*>(sim->Device(kAe)); }
    CModuleAE* NewAe(int page = -1) { return Add(new CModuleAE(&control, kAe, "  S6:12", page)); }
    CModuleAE* ReadyAe()
    {
        CModuleAE* ae = NewAe();
        // The chain ends with the device's ranges; a control at 100 then sends the rates of a screen
        // without views and waits for their confirmation.
        EXPECT_TRUE(PumpUntil([&] { return ae->m_nConfigStep == 3 && ae->m_nMaxRate[3] == 0x80; }));
        EXPECT_TRUE(PumpUntil([&] { return ae->m_bRateUnconfirmed == 0; }));
        return ae;
    }
    static bool Disabled(const CModuleAE& ae, int menu, int key)
    {
        return (ae.m_nMenuCode[static_cast<size_t>(menu)][static_cast<size_t>(key)] & kDisabled) != 0;
    }
    // The data transmission request with the four rate codes, from a PC at `pc`.
    static Bytes Request(std::array<BYTE, 4> codes, BYTE mode = 51, BYTE pc = kPc)
    {
        return Bytes{17, pc, kAe, 0, 0x01, 0x00, 0x10, codes[0], codes[1], codes[2], codes[3], 0, 0, 0, mode};
    }
};

TEST_F(AeOnTheBus, TheChainRunsMinimumCurrentMaximumAndRepeatsWhileTheDeviceIsSilent)
{
    sim->SetSilent(true);
    CModuleAE* ae = NewAe();
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kAe}, 1));
    ASSERT_TRUE(WaitCount(Bytes{16, kPc, kAe, 0}, 1));
    ASSERT_TRUE(WaitCount(Bytes{17, kPc, kAe, 1}, 2)) << "the first tick's query and its repetition";
    // A current configuration that ends before its mode byte is not read.
    ASSERT_TRUE(sim->SendTelegram(Bytes{17, kAe, kPc, 1, 0x01, 0x00, 0x10, 0x10, 0x10, 0x10, 0x10}));
    ASSERT_TRUE(PumpUntil([&] { return ae->m_nConfigStep == 1; }));
    ASSERT_TRUE(sim->SendTelegram(Bytes{17, kAe, kPc, 0, 0x01, 0x00, 0x10, 0x90, 0x90}));
    sim->SetSilent(false);
    ASSERT_TRUE(PumpUntil([&] { return ae->m_nConfigStep == 3; }));
    EXPECT_NE(ae->m_nCurRate[0], 0x90) << "the short answer was left unread";
    EXPECT_EQ(ae->m_nMaxRate[3], 0x80);
    const int order[] = {FirstIndex(Bytes{17, kPc, kAe, 1}), FirstIndex(Bytes{17, kPc, kAe, 0}),
                         FirstIndex(Bytes{17, kPc, kAe, 3})};
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)));
}

TEST_F(AeOnTheBus, StateTelegramsMoveTheStartKeysAndTheLockBitLocksAllButOneKey)
{
    CModuleAE* ae = ReadyAe();
    const size_t before = control.moduleChanged.size();
    FromDevice(Bytes{8, kAe, kPc, 1, 0, 0, 0, 0});
    FromDevice(Bytes{8, kAe, kPc, 2, 0, 0, 0, 0});
    ASSERT_TRUE(PumpUntil([&] { return ae->m_nModuleState == 2; }));
    EXPECT_EQ(ae->m_nMenuCode[0][0], 0x0100101C);
    EXPECT_EQ(ae->m_nMenuCode[3][0], 0x0100101C);
    EXPECT_TRUE(Disabled(*ae, 2, 0) && Disabled(*ae, 8, 2) && Disabled(*ae, 0, 3));
    ASSERT_TRUE(PumpUntil([&] { return control.moduleChanged.size() == before + 1; }))
        << "state 1 changed nothing, state 2 once";

    FromDevice(Bytes{8, kAe, kPc, 2, 0, 0x80, 0, 0});
    ASSERT_TRUE(PumpUntil([&] { return ae->m_bLocked == 1; }));
    for (int menu = 0; menu < CModuleAE::kMenuCount; ++menu) {
        for (int key = 0; key < 7; ++key)
            EXPECT_EQ(Disabled(*ae, menu, key), !(menu == 8 && key == 5)) << menu << "/" << key;
    }
    FromDevice(Bytes{8, kAe, kPc, 2, 0, 0x00, 0, 0});
    ASSERT_TRUE(PumpUntil([&] { return ae->m_bLocked == 0; }));
    EXPECT_TRUE(Disabled(*ae, 2, 0)) << "ZOOM_PLUS stays disabled while running";
    EXPECT_TRUE(Disabled(*ae, 2, 4)) << "the grid key too";
    EXPECT_FALSE(Disabled(*ae, 2, 5)) << "MENU_BACK of menu 2 is usable";
    EXPECT_TRUE(Disabled(*ae, 8, 0));
    EXPECT_TRUE(Disabled(*ae, 3, 2)) << "AUTO_ADJUST was disabled before the lock";
    EXPECT_FALSE(Disabled(*ae, 3, 1));
    EXPECT_EQ(ae->m_nStateWord, 0x02);
}

TEST_F(AeOnTheBus, TheEnvelopeKeysSendTheirTelegramsAndReturnToTheMainMenu)
{
    CModuleAE* ae = ReadyAe();
    struct Key {
        int event;
        Bytes telegram;
    };
    const Key keys[] = {{0x1130, Bytes{8, kPc, kAe, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
                        {0x1131, Bytes{8, kPc, kAe, 1, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}}};
    for (const Key& key : keys) {
        ae->ProcessEvent(1, 8, 1);
        EXPECT_EQ(ae->m_nMenu, 8);
        ae->ProcessEvent(1, key.event, 1);
        EXPECT_EQ(ae->m_nMenu, 0);
        ASSERT_TRUE(WaitCount(key.telegram, 1));
    }
    ae->ProcessEvent(1, 0x101B, 1);
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kAe, 2, 0}, 1));
    EXPECT_TRUE(Disabled(*ae, 2, 4)) << "the grid key while starting";
}

TEST_F(AeOnTheBus, TheRequestCarriesTheRatesOfTheTimeGraphOnScreen)
{
    struct Case {
        int config;  // of the one emitbasic1 view
        std::array<BYTE, 4> codes;
    };
    // Bus 5760 bytes/s less 170 for the one module; weights 15 of 46: 1822 per channel.
    const Case cases[] = {
        {0x0015, {0xA0, 0xA0, 0xA0, 0x70}},  // 607 per channel: 500/s; channel 4 unused: 50/s
        {0x2015, {0x70, 0x70, 0x70, 0x70}},  // divided by 8: 75 -> 50/s
        {0x1015, {0x80, 0x80, 0x80, 0x70}},  // divided by 4: 151 -> 100/s
        {0x0005, {0xA0, 0xA0, 0x70, 0x70}},  // channel 3 unused: 80 -> 50/s
        {0x003F, {0xB0, 0xB0, 0xB0, 0x70}},  // factor 3: 1822 -> the maximum 1000/s
    };
    int page = 51;
    for (const Case& c : cases)
        AddViewRecord(page++, kAe, ModuleType_AE, "emitbasic1.dll", CRect(10, 30, 210, 130), c.config);
    CModuleAE* ae = ReadyAe();
    page = 51;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        ae->SelectPage(page++, 0);
        ASSERT_EQ(CModule::m_nTotalWeight, 46);
        ASSERT_TRUE(WaitCount(Request(c.codes), 1));
        ASSERT_TRUE(PumpUntil([&] { return ae->m_nCurRate[3] == c.codes[3] && ae->m_nCurRate[0] == c.codes[0]; }));
        EXPECT_EQ(ae->ConfigModuleDataRate(0), 0) << "the device runs the codes: nothing to send";
    }
    double rates[4] = {-1, -1, -1, -1};
    ae->GetCurrentDataRate(&rates[0], &rates[1], &rates[2], &rates[3], nullptr);
    EXPECT_EQ(rates[0], 1000.0);
    EXPECT_EQ(rates[3], 50.0);
    for (int p = 51; p < page; ++p)
        MDB_DeleteViews(p, kAe, ModuleType_AE);
}

TEST_F(AeOnTheBus, ASecondaryPcSendsOnlyWhenForcedAndARefusingDeviceEndsInAnAddressConflict)
{
    AddViewRecord(56, kAe, ModuleType_AE, "emitbasic1.dll", CRect(10, 30, 210, 130), 0x15);
    SetTransmitAddress(101);
    CModuleAE* ae = ReadyAe();
    ae->SelectPage(56, 0);
    const Bytes fromSecondary = Request({0xA0, 0xA0, 0xA0, 0x70}, 51, 101);
    Device().SetRefuseRates(true);
    PumpUntil([] { return false; }, 700ms);  // more than a watchdog period
    EXPECT_EQ(Count(fromSecondary), 0u);
    EXPECT_EQ(ae->ConfigModuleDataRate(1), 1);
    ASSERT_TRUE(WaitCount(fromSecondary, 1));

    SetTransmitAddress(kPc);
    ae->SelectPage(56, 0);
    ASSERT_TRUE(PumpUntil([&] { return control.addressConflicts == 1; }));
    EXPECT_GE(Count(Request({0xA0, 0xA0, 0xA0, 0x70})), 5u);
    EXPECT_EQ(ae->m_bRateDisabled, 1);
    MDB_DeleteViews(56, kAe, ModuleType_AE);
}

TEST_F(AeOnTheBus, HoldingAScrollKeyRepeatsTheNavigationUntilItsRelease)
{
    AddViewRecord(57, kAe, ModuleType_AE, "emitbasic1.dll", CRect(10, 30, 210, 130), 0x15);
    CModuleAE* ae = ReadyAe();
    ae->SelectPage(57, 0);
    ASSERT_TRUE(AttachPageSink("emitbasic1.so", &sink));
    const auto scrolls = [&] {
        size_t count = 0;
        for (const TestPageEvent& event : sink)
            count += event.kind == TestPageEvent::kMessage && event.message == WM_GRAPHNAVIGATE && event.wParam == 32 &&
                             event.lParam == 33
                         ? 1
                         : 0;
        return count;
    };
    ae->ProcessEvent(0, 0x102B, 1);
    EXPECT_EQ(ae->m_nRepeatDir, 33);
    ASSERT_TRUE(PumpUntil([&] { return scrolls() >= 4; })) << "at once and then on the repeat timer";
    ae->ProcessEvent(0, 0x102B, 0);
    EXPECT_EQ(ae->m_nRepeatDir, 0);
    Pump();
    const size_t stopped = scrolls();
    PumpUntil([] { return false; }, 300ms);  // several repeat periods
    EXPECT_EQ(scrolls(), stopped);
    MDB_DeleteViews(57, kAe, ModuleType_AE);
}

TEST_F(AeOnTheBus, TheOwnScreensPlaceTheirPages)
{
    CModuleAE* ae = ReadyAe();
    ae->SetSelected(1, 0);
    ae->SelectPage(100, 0);
    EXPECT_EQ(ae->m_nMenu, 1);
    ASSERT_EQ(ae->m_viewList.GetCount(), 2) << "800 x 600: time graph and module page";
    EXPECT_EQ(ClientRect(ae->FindView("emitbasic.dll")).TopLeft(), CPoint(10, 250));
    EXPECT_EQ(ae->m_pActiveView, ae->FindView("emitbasic.dll")->m_pWnd);
    ae->SelectPage(110, 0);
    EXPECT_EQ(ae->m_nMenu, 3);
    // The settings screen's time graph (0x1715: a quarter of its share) set the rates 100/s.
    ASSERT_TRUE(WaitCount(Bytes{17, kPc, kAe, 0, 0x01, 0x00, 0x10, 0x80, 0x80, 0x80, 0xA0, 0, 0, 0, 49}, 1))
        << "the setup request: byte 7 0xA0, mode 1";
    EXPECT_EQ(ClientRect(ae->FindView("emitbasicband.dll")), CRect(10, 30, 790, 590));
    ae->SelectPage(120, 0);
    EXPECT_EQ(ae->m_nMenu, 9);
    EXPECT_NE(ae->FindView("curveeditor.dll"), nullptr);
    ae->SelectPage(2, 0);
    EXPECT_EQ(ae->m_nMenu, 0);
    EXPECT_EQ(ae->m_nMenuCode[0][1] & 0xFF000000, 0x06000000) << "no time graph: the view key is nobody's";
}

// The grid key shows the grid at once only while the supervision is stopped; pressed while it
// runs, the key turns to "HIDE_GRID" and the grid comes with the next stop that the device reports.
TEST_F(AeOnTheBus, TheGridKeyShowsTheGridOnlyWhileTheSupervisionIsStopped)
{
    AddViewRecord(58, kAe, ModuleType_AE, "emitbasic1.dll", CRect(10, 30, 210, 130), 0x15);
    CModuleAE* ae = ReadyAe();
    ae->SelectPage(58, 0);
    ASSERT_TRUE(AttachPageSink("emitbasic1.so", &sink));
    const auto grids = [&](WPARAM shown) {
        size_t count = 0;
        for (const TestPageEvent& event : sink)
            count += event.kind == TestPageEvent::kMessage && event.message == WM_SHOWGRID && event.wParam == shown;
        return count;
    };
    const Bytes running{8, kAe, kPc, 2, 0, 0, 0, 0};
    const Bytes stopped{8, kAe, kPc, 1, 0, 0, 0, 0};
    struct Step {
        const char* what;
        int event;            // a key pressed (final), or 0
        const Bytes* report;  // else a state telegram of the device
        int keyEvent;         // the grid key's event afterwards
        const char* caption;
        size_t shows;  // WM_SHOWGRID (1) so far
        size_t hides;  // WM_SHOWGRID (0) so far
    };
    const Step steps[] = {
        {"show while stopped", 0x1027, nullptr, 0x1028, "HIDE_GRID", 1, 0},
        {"hide while stopped", 0x1028, nullptr, 0x1027, "SHOW_GRID", 1, 1},
        {"the supervision runs", 0, &running, 0x1027, "SHOW_GRID", 1, 2},
        {"show while running", 0x1027, nullptr, 0x1028, "HIDE_GRID", 1, 2},
        {"the supervision stops", 0, &stopped, 0x1028, "HIDE_GRID", 2, 2},
        {"runs again", 0, &running, 0x1028, "HIDE_GRID", 2, 3},
        {"hide while running", 0x1028, nullptr, 0x1027, "SHOW_GRID", 2, 4},
        {"stops again", 0, &stopped, 0x1027, "SHOW_GRID", 2, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.event != 0) {
            ae->ProcessEvent(1, step.event, 1);
        } else {
            FromDevice(*step.report);
            const int startKey = *step.report == running ? 0x101C : 0x101B;
            ASSERT_TRUE(PumpUntil([&] { return (ae->m_nMenuCode[0][0] & 0xFFFFFF) == startKey; }));
        }
        PumpUntil([&] { return grids(1) >= step.shows && grids(0) >= step.hides; });
        Pump();
        EXPECT_EQ(ae->m_nMenuCode[2][4] & 0xFFFFFF, step.keyEvent);
        EXPECT_EQ(ae->m_strMenuCaption[2][4], GetText(step.caption));
        EXPECT_EQ(grids(1), step.shows);
        EXPECT_EQ(grids(0), step.hides);
    }
    // A language change while the supervision runs: both start keys read "STOP_AE".
    FromDevice(running);
    ASSERT_TRUE(PumpUntil([&] { return (ae->m_nMenuCode[0][0] & 0xFFFFFF) == 0x101C; }));
    ae->UpdateMenuTexts();
    EXPECT_EQ(ae->m_strMenuCaption[0][0], GetText("STOP_AE"));
    EXPECT_EQ(ae->m_strMenuCaption[3][0], GetText("STOP_AE"));
    EXPECT_EQ(ae->m_strMenuCaption[2][4], GetText("SHOW_GRID"));
    MDB_DeleteViews(58, kAe, ModuleType_AE);
}

}  // namespace

}  // namespace ae_module_tests
