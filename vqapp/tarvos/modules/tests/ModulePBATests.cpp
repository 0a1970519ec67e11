// The pre-balancer module against the simulated Wren pre-balancer over loopback TCP: the start-up
// chain through the protocol and its restart when the device comes back, the device's lock on
// every key, the pre-balancing keys that follow the active set, the data rates by budget, screen
// and device limits, the reconfiguration guard (a refused request is no attempt), and the two
// screens of the module with their key events.
#include "ModuleBusFixture.h"

#include "SimWren.h"
#include "vqapp/tarvos/modules/ModulePBA.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <functional>

namespace module_pba_tests {

using namespace std::chrono_literals;

namespace {

using simmodule::Bytes;
using simmodule::CSimWren;
using tarvostest::AttachPageSink;
using tarvostest::IndexOf;
using tarvostest::kPc;
using tarvostest::PumpUntil;

constexpr BYTE kPba = 7;
// The balancer configuration the simulated device uses at first (sub-code 0, 14 bytes).
const Bytes kDeviceConfiguration{0x05, 0, 0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 8, 0x30, 9};

// A set of one set-parameter block in `mode` (no planes, no name).
Bytes SetOfMode(BYTE mode)
{
    return Bytes{1, 7, 0, 0, mode, 2, 0};
}

Bytes ConfigurationWrite(const Bytes& record)
{
    Bytes telegram{17, kPc, kPba, 0};
    telegram.insert(telegram.end(), record.begin(), record.end());
    return telegram;
}

// The device configuration with the rate bytes of both planes (RPM, amplitude, XY).
Bytes WithRates(BYTE rpm1, BYTE amplitude1, BYTE xy1, BYTE rpm2, BYTE amplitude2, BYTE xy2)
{
    Bytes record = kDeviceConfiguration;
    record[4] = rpm1;
    record[5] = amplitude1;
    record[6] = xy1;
    record[8] = rpm2;
    record[9] = amplitude2;
    record[10] = xy2;
    return record;
}

class PbaOnTheBus : public tarvostest::ModuleOnTheBus {
protected:
    void SetUp() override { OpenBus({{kPba, simmodule::kWrenTypeCode}}, kPc); }

    CSimWren& Device() { return *static_cast<CSimWren*>(sim->Device(kPba)); }
    CPBAModule* Ready()
    {
        auto* pba = Add(new CPBAModule(&control, kPba, "   P:07"));
        EXPECT_TRUE(PumpUntil([&] {
            return pba->m_nStartupState == CPBAModule::kAskedActiveSet && pba->CCommonStates::GetState() == 0 &&
                   pba->m_BalConfiguration.GetPlane1MaxXYDatarate() == 5;
        })) << "the chain ends with the rates of the free screen";
        return pba;
    }
};

TEST_F(PbaOnTheBus, TheStartUpChainAsksTheLimitsTheConfigurationAndTheActiveSetThenSetsTheRates)
{
    CPBAModule* pba = Ready();
    // Mode 4 (two planes) with no page on screen: RPM and amplitude at the fallback index 1 on
    // both planes, XY at the idle index 5; the XY configuration bytes stay the device's.
    const Bytes expected[] = {{17, kPc, kPba, 1},
                              {17, kPc, kPba, 3},
                              {17, kPc, kPba, 0},
                              {16, kPc, kPba, 2},
                              ConfigurationWrite(WithRates(1, 1, 5, 1, 1, 5))};
    const std::vector<Bytes> requests = Requests();
    ASSERT_GE(requests.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(requests[i], expected[i]) << i;
    EXPECT_EQ(pba->m_nSetMode, Wren::CSetParams::eTwoPlane);
    EXPECT_EQ(pba->m_nMenuCode[0][0], 0x01001185);
    EXPECT_EQ(pba->m_nMenuCode[0][1], 0x1000);
    EXPECT_EQ(pba->GetSetting(0), 0) << "an accepted set";
    EXPECT_EQ(pba->GetSetting(1), 0xFF);
    EXPECT_EQ(pba->m_nRateSends, 1);
    EXPECT_TRUE(pba->m_bOnline);
}

TEST_F(PbaOnTheBus, AChainThatRanOutOfRetriesStartsAgainOnlyWhenTheDeviceComesBack)
{
    CDeviceModule::SetTimerDivisor(5);  // watchdog 500 ms; the protocol keeps 500 ms and 3 retries
    sim->SetSilent(true);
    sim->MuteDevices(true);
    const Bytes minimum{17, kPc, kPba, 1};
    auto* pba = Add(new CPBAModule(&control, kPba, "   P:07"));
    ASSERT_TRUE(WaitCount(minimum, 4)) << "the query and its three retries";
    ASSERT_TRUE(PumpUntil([&] { return pba->m_bOnline == 0; }));
    // The last retry's time-out ends the chain: two more watchdog periods show no query.
    PumpUntil([] { return false; }, 1500ms);
    EXPECT_EQ(Count(minimum), 4u);
    EXPECT_EQ(pba->m_nStartupState, CPBAModule::kAskedMinimum);

    sim->SetSilent(false);
    sim->MuteDevices(false);  // its next keep-alive brings it back
    ASSERT_TRUE(PumpUntil([&] { return pba->m_nStartupState == CPBAModule::kAskedActiveSet; }));
    EXPECT_TRUE(pba->m_bOnline);
    const std::vector<Bytes> requests = Requests();
    const auto identification = std::find(requests.begin(), requests.end(), Bytes{17, kPc, kPba, 8});
    ASSERT_NE(identification, requests.end());
    ASSERT_NE(identification + 1, requests.end());
    EXPECT_EQ(*(identification + 1), minimum) << "the chain starts again after the identification request";
}

TEST_F(PbaOnTheBus, TheDevicesLockDisablesEveryKeyOfEveryMenu)
{
    CPBAModule* pba = Ready();
    constexpr int kLock = 0x08000000;
    const auto locked = [&](bool expected) {
        for (int menu = 0; menu < CPBAModule::kMenuCount; ++menu) {
            for (int key = 0; key < kSoftkeyCount; ++key) {
                if (((pba->m_nMenuCode[menu][key] & kLock) != 0) != expected)
                    return false;
            }
        }
        return true;
    };
    for (const BYTE flags : {BYTE{0x80}, BYTE{0x00}}) {
        SCOPED_TRACE(static_cast<int>(flags));
        const size_t changed = control.moduleChanged.size();
        ASSERT_TRUE(sim->SendTelegram(Bytes{8, kPba, kPc, 1, 0, flags, 0, 0, 0, 0}));
        ASSERT_TRUE(PumpUntil([&] { return control.moduleChanged.size() > changed && locked(flags != 0); }));
        const Keys keys = MenuOf(*pba);
        EXPECT_EQ((keys.codes[5] & kLock) != 0, flags != 0) << "what the control is given";
    }
}

// The first step of a run while the spindle turns says "stop the spindle or confirm with Next":
// both of its menus (without and with stored weight positions) give that key beside the neutral
// position's, in the place "Next" has in every step.
TEST_F(PbaOnTheBus, TheFirstStepsMenusOfferNext)
{
    CPBAModule* pba = Ready();
    struct Row {
        int menu;
        int events[7];
    };
    const Row rows[] = {
        {31, {4518, 4502, 0, 0, 0, 4500, 4501}},
        {32, {4518, 4502, 4519, 0, 0, 4500, 4501}},
    };
    for (const Row& row : rows) {
        int codes[kSoftkeyCount] = {};
        CString captions[kSoftkeyCount];
        CModule* owners[kSoftkeyCount] = {};
        std::fill(std::begin(codes), std::end(codes), 0x1000);
        pba->SetCurrentMenu(row.menu, codes, captions, owners);
        for (int key = 0; key < 7; ++key) {
            const int event = codes[key] == 0x1000 ? 0 : codes[key] & 0xFFFF;
            EXPECT_EQ(event, row.events[key]) << "menu " << row.menu << ", key " << key;
        }
        EXPECT_EQ(captions[5], GetText("MENU_NEXT")) << "menu " << row.menu;
    }
}

TEST_F(PbaOnTheBus, ThePreBalancingKeysOfMenuZeroFollowTheActiveSetsMode)
{
    CPBAModule* pba = Ready();
    const CString prebalancing = GetText("MENU_PREBALANCING", "PREBALANCING");
    const CString rotor = prebalancing + " " + GetText("ROTOR");
    struct Row {
        BYTE mode;
        int key0;
        int key1;
        CString caption0;
        CString caption1;
    };
    const Row rows[] = {{0, 0x1000, 0x1000, "", ""},
                        {1, 0x01001183, 0x1000, prebalancing, ""},
                        {2, 0x01001184, 0x1000, prebalancing, ""},
                        {3, 0x01001183, 0x01001184, rotor + " A", rotor + " B"},
                        {4, 0x01001185, 0x1000, GetText("MENU_PREBALANCING_2LEVEL", "2LEVEL_PRE_BAL"), ""}};
    BYTE setNumber = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        Device().StoreSet(setNumber, SetOfMode(row.mode));
        const size_t changed = control.moduleChanged.size();
        ASSERT_TRUE(Device().SwitchActiveSetItself(setNumber));
        ASSERT_TRUE(PumpUntil([&] { return pba->m_nSetMode == row.mode && control.moduleChanged.size() > changed; }));
        EXPECT_EQ(pba->m_nMenuCode[0][0], row.key0);
        EXPECT_EQ(pba->m_nMenuCode[0][1], row.key1);
        EXPECT_EQ(pba->m_nMenuCode[0][2], 0x1000);
        EXPECT_EQ(pba->m_strMenuCaption[0][0], row.caption0);
        EXPECT_EQ(pba->m_strMenuCaption[0][1], row.caption1);
        setNumber = setNumber == 3 ? 4 : 3;
    }
}

TEST_F(PbaOnTheBus, RatesFollowTheBudgetTheScreenTheVariantAndTheDeviceLimits)
{
    CPBAModule* pba = Ready();
    pba->SetSelected(1, 0);
    const int available = GetDataRate() - 170;  // one module on the list
    ASSERT_GT(available, 1000);
    struct Row {
        int page;  // 100: planebal (weights 10, 10, 10); 110: trimguide (0, 0, 10)
        int variant;
        int plane2MaxRpm;  // the device's limit of plane 2's RPM rate
        Bytes rates;       // RPM, amplitude, XY of plane 1, then of plane 2
    };
    // A weight of 10 in a total that gives it a budget of 333: index 6 for RPM and amplitude
    // (8 x 20 fits, 8 x 50 does not) and for XY (10 x 20 fits, 10 x 50 does not).
    const Row rows[] = {
        {100, 0, 9, {6, 6, 5, 6, 6, 5}}, {100, 0, 3, {3, 6, 5, 3, 6, 5}}, {110, 0, 9, {5, 5, 6, 5, 5, 5}},
        {110, 1, 9, {5, 5, 5, 5, 5, 6}}, {110, 2, 9, {5, 5, 6, 5, 5, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "screen " << row.page << " variant " << row.variant);
        pba->m_nPrebalancingVariant = row.variant;
        pba->m_MaxBalConfiguration.SetPlane2MaxRPMDataRate(static_cast<BYTE>(row.plane2MaxRpm));
        pba->SelectPage(row.page, 0);
        ASSERT_EQ(pba->m_viewList.GetCount(), 1);
        ASSERT_TRUE(PumpUntil([&] { return pba->CCommonStates::GetState() == 0; }));
        CModule::m_nTotalWeight = 10 * available / 333;
        pba->ConfigModuleDataRate(1);
        const Bytes& r = row.rates;
        const Bytes expected = WithRates(r[0], r[1], r[2], r[3], r[4], r[5]);
        ASSERT_TRUE(PumpUntil([&] { return Device().BalConfiguration(0) == expected; }));
        ASSERT_TRUE(PumpUntil([&] { return pba->CCommonStates::GetState() == 0; }));
        EXPECT_EQ(pba->ConfigModuleDataRate(1), 0) << "the device took it: nothing more to send";
    }
}

TEST_F(PbaOnTheBus, ConfigurationsThatKeepDifferingEndTheReconfiguringButARefusedRequestIsNoAttempt)
{
    const Bytes wanted = ConfigurationWrite(WithRates(1, 1, 5, 1, 1, 5));
    struct Row {
        bool busy;      // a request of the common machine is pending, so the module's is refused
        int conflicts;  // WM_ADDRESSCONFLICT posted
    };
    for (const Row row : {Row{true, 0}, Row{false, 1}}) {
        SCOPED_TRACE(row.busy);
        CPBAModule* pba = Ready();
        control.addressConflicts = 0;
        const int sendsBefore = pba->m_nRateSends;
        if (row.busy) {
            // The identification query stays unanswered for the whole sequence.
            sim->SetSilent(true);
            pba->CCommonStates::SetTimeout(20000);
            ASSERT_EQ(pba->QueryModuleIdentification(), 1);
        }
        // Another control center keeps setting other rates: every indication differs from what
        // this module wants. Eight are enough even when a watchdog tick takes an attempt back.
        for (BYTE n = 0; n < 8 && pba->m_bRateDisabled == 0; ++n) {
            Bytes indication{17, kPba, kPc, 0};
            const Bytes other = WithRates(2, 2, n, 2, 2, n);
            indication.insert(indication.end(), other.begin(), other.end());
            const size_t writes = Count(wanted);
            ASSERT_TRUE(sim->SendTelegram(indication));
            if (row.busy) {
                ASSERT_TRUE(PumpUntil([&] { return pba->m_BalConfiguration.GetPlane1MaxXYDatarate() == n; }));
            } else {
                // Taken, answered by a request of this module (unless that gave up), answered.
                ASSERT_TRUE(PumpUntil([&] { return Count(wanted) > writes || pba->m_bRateDisabled != 0; }));
                ASSERT_TRUE(PumpUntil([&] { return pba->CCommonStates::GetState() == 0; }));
            }
        }
        if (row.conflicts > 0) {
            ASSERT_TRUE(PumpUntil([&] { return control.addressConflicts > 0; }));
        }
        tarvostest::Pump();
        EXPECT_EQ(control.addressConflicts, row.conflicts);
        EXPECT_EQ(pba->m_bRateDisabled, row.conflicts);
        if (row.busy) {
            EXPECT_LE(pba->m_nRateSends, sendsBefore) << "refused requests are no attempts";
            EXPECT_EQ(Count(wanted), 1u) << "only the chain's own";
        }
        sim->SetSilent(false);
        control.modules.RemoveModule(pba);
        sim->ClearReceived();
    }
}

TEST_F(PbaOnTheBus, ADeviceThatRefusesItsRatesEndsTheReconfiguringAfterFiveRequests)
{
    Device().RefuseConfigurations(true);
    const Bytes wanted = ConfigurationWrite(WithRates(1, 1, 5, 1, 1, 5));
    auto* pba = Add(new CPBAModule(&control, kPba, "   P:07"));
    ASSERT_TRUE(PumpUntil([&] { return control.addressConflicts > 0; }));
    EXPECT_EQ(Count(wanted), size_t{CDeviceModule::kMaxRateSends}) << "each refusal answered by a new request";
    EXPECT_EQ(pba->m_bRateDisabled, 1);
    // Proving an absence: no further request while the device keeps refusing.
    PumpUntil([] { return false; }, 500ms);
    EXPECT_EQ(Count(wanted), size_t{CDeviceModule::kMaxRateSends});
    EXPECT_EQ(control.addressConflicts, 1);
}

TEST_F(PbaOnTheBus, TheModulesScreensCarryTheirPagesAndTheKeysDriveThem)
{
    CPBAModule* pba = Ready();
    control.accessLevel = 0x01000000;
    const auto press = [&](int event) {
        pba->ProcessEvent(0, event, 1);
        pba->ProcessEvent(0, event, 0);
    };

    // A pre-balancing key stores its variant and asks for screen 110.
    press(4485);
    EXPECT_EQ(pba->m_nPrebalancingVariant, 2);
    ASSERT_EQ(control.selectPage.size(), 1u);
    EXPECT_EQ(control.selectPage[0], std::make_pair(WPARAM{110}, LPARAM{kPba}));

    pba->SelectPage(110, 0);
    EXPECT_EQ(pba->m_viewList.GetCount(), 0) << "only the selected module builds its screens";
    EXPECT_EQ(pba->m_pActiveView, nullptr);

    pba->SetSelected(1, 0);
    pba->SelectPage(110, 0);
    EXPECT_EQ(pba->m_nMenu, CPBAModule::kMenuPrebalancing);
    ASSERT_EQ(pba->m_viewList.GetCount(), 1);
    CModuleView* guide = pba->m_viewList.GetHead();
    EXPECT_EQ(guide->m_strDLLName, "trimguide.dll");
    EXPECT_EQ(ClientRect(guide), CRect(10, 30, 790, 590));
    ASSERT_TRUE(AttachPageSink("trimguide.so", &sink));
    ASSERT_TRUE(PumpUntil([&] { return IndexOf(sink, TestPageEvent::kMessage, WM_INITWINDOW) >= 0; }));
    EXPECT_EQ(sink[static_cast<size_t>(IndexOf(sink, TestPageEvent::kMessage, WM_INITWINDOW))].lParam,
              0x01000000 | 9 << 16 | 2)
        << "level, module kind, no second module, variant";
    press(4485);
    EXPECT_EQ(control.selectPage.size(), 1u) << "screen 110 is shown already";

    struct Step {
        int menu;
        std::function<void()> keys;
        std::vector<std::pair<WPARAM, LPARAM>> actions;
    };
    const Step steps[] = {
        {2, [&] { press(4499); }, {{103, 0}, {4499, 0}}},
        {8, [&] { press(4499); }, {{103, 0}, {4499, 5}}},
        {8, [&] { press(4510); }, {{4510, 5}}},
        {9, [&] { press(4511); }, {{4511, 1}, {4511, 0}}},
        {9, [&] { press(4512); }, {{4512, 2}, {4512, 0}}},
        {2, [&] { press(4495); }, {{2, 1}, {3, 0}}},
        {3, [&] { press(4500); }, {{4500, 0}}},
    };
    for (const Step& step : steps) {
        sink.clear();
        pba->m_nMenu = step.menu;
        step.keys();
        ASSERT_TRUE(PumpUntil([&] { return Actions(sink).size() >= step.actions.size(); }));
        tarvostest::Pump();
        EXPECT_EQ(Actions(sink), step.actions) << "menu " << step.menu;
    }
    int codes[kSoftkeyCount] = {};
    CString captions[kSoftkeyCount];
    CModule* owners[kSoftkeyCount] = {};
    pba->SetCurrentMenu(37, codes, captions, owners);
    EXPECT_EQ(pba->m_nMenu, 3) << "a menu beyond the table changes nothing";
    pba->SetCurrentMenu(10, codes, captions, owners);
    EXPECT_EQ(owners[6], pba) << "menu 10 hides the control's key 6";
    EXPECT_EQ(codes[6], 0x1000);

    // SETTINGS asks for screen 100; its release does not reach the settings menu.
    pba->m_nMenu = 0;
    pba->ProcessEvent(0, 1, 1);
    pba->ProcessEvent(0, 1, 0);
    ASSERT_EQ(control.selectPage.size(), 2u);
    EXPECT_EQ(control.selectPage[1].first, WPARAM{100});
    EXPECT_EQ(pba->m_nMenu, CPBAModule::kMenuSettings);
    pba->ProcessEvent(0, 4491, 0);
    pba->SelectPage(100, 0);
    ASSERT_EQ(pba->m_viewList.GetCount(), 1);
    EXPECT_EQ(pba->m_viewList.GetHead()->m_strDLLName, "planebal.dll");
    EXPECT_EQ(pba->m_nMenu, CPBAModule::kMenuSettings);
    EXPECT_EQ(ClientRect(pba->m_viewList.GetHead()), CRect(10, 30, 790, 590));

    pba->SelectPage(1, 0);
    EXPECT_EQ(pba->m_nMenu, 0);
    EXPECT_EQ(pba->m_pActiveView, nullptr);
    EXPECT_EQ(pba->m_nRateSends, 0);
}

}  // namespace

}  // namespace module_pba_tests
