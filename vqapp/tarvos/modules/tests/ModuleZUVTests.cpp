// The mechanical balancer module against the simulated balancer over loopback TCP (the channel
// opened directly through the device communication library), with the module timers divided by
// five: the start-up chain and its repetition while the device is silent, offline and back, the
// data-rate configuration and the address conflict, the manual-balancing key, the telegrams of
// the pre-balancing screen, the pages of the module's own screens and of a free screen.
#include "SimBus.h"
#include "TarvosTestSupport.h"

#include "SimMechBal.h"
#include "SimModule.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <unistd.h>

namespace module_zuv_tests {

using namespace std::chrono_literals;

namespace {

using simmodule::Bytes;
using simmodule::CSimMechBal;
using tarvostest::AttachPageSink;
using tarvostest::CountOf;
using tarvostest::CTestControl;
using tarvostest::IndexOf;
using tarvostest::kPc;
using tarvostest::Pump;
using tarvostest::PumpUntil;

constexpr BYTE kZuv = 5;
// A second balancer on the bus, which serves as the partner in two-plane pre-balancing.
constexpr BYTE kZuvPartner = 6;
// Its keep-alives hold the channel open while the balancer under test falls silent.
constexpr BYTE kOther = 9;
constexpr int kDivisor = 5;  // watchdog 500 ms, manual-key repeat 100 ms

// Modules run against simulated devices that a test can reprogram through Device(). NewZuv()
// returns at once, for tests of the start-up itself; ReadyZuv() waits until the chain is through.
// What the devices received is kept for the whole test unless it is cleared, so counts add up.
class ZuvOnTheBus : public ::testing::Test, protected tarvostest::SimBus {
protected:
    void SetUp() override
    {
        // The divisor belongs to the class and not to one module, so it is set before the first
        // module is made and put back to 1 in TearDown() for the tests that follow.
        CDeviceModule::SetTimerDivisor(kDivisor);
        SetTransmitAddress(kPc);
        // Keep-alive answers: always from another module (the channel keeps the link), from the
        // balancer while the test wants it online.
        OpenSimBus({{kZuv, 1}, {kZuvPartner, 1}, {kOther, 200}}, kPc, kOther, 150ms, {kZuv});
    }
    void TearDown() override
    {
        // The order follows the dependencies: no more answers arrive, then the modules that use
        // the channel go, and the bus is closed last.
        StopAnswers();
        control.ReleaseModules();
        CloseSimBus();
        CDeviceModule::SetTimerDivisor(1);
    }

    // The cast is unchecked, so the address must belong to a simulated balancer; kOther is of a
    // different type.
    CSimMechBal& Device(BYTE address) { return *static_cast<CSimMechBal*>(sim->Device(address)); }

    CModuleZUV* NewZuv(BYTE address = kZuv)
    {
        auto* zuv = new CModuleZUV(&control, address, "   M:05");
        // From here on the control's module list holds the module; tests take it out with
        // RemoveModule() or leave it to ReleaseModules().
        control.modules.AddModule(zuv);
        return zuv;
    }
    // A module that has run its start-up chain with the simulated device.
    CModuleZUV* ReadyZuv()
    {
        CModuleZUV* zuv = NewZuv();
        // Setting 0 arrives with set 0, the last answer of the chain. The step alone reaches 4
        // without showing that this answer has been taken.
        EXPECT_TRUE(PumpUntil([&] { return zuv->m_nConfigStep == 4 && zuv->GetSetting(0) == 0x2A; }));
        return zuv;
    }

    size_t Count(const Bytes& telegram) const
    {
        // The whole telegram must match, length included. The query 17 with number 0 is therefore
        // not confused with the rate configuration, which begins with the same four bytes.
        return sim->CountReceived([&](const Bytes& t) { return t == telegram; });
    }
    bool WaitCount(const Bytes& telegram, size_t atLeast, std::chrono::milliseconds bound = 10s)
    {
        // Messages are pumped during the wait, so the module's timers and answers go on. The count
        // includes telegrams that arrived before the call.
        return PumpUntil([&] { return Count(telegram) >= atLeast; }, bound);
    }
    // Index of the first telegram equal to `telegram` in what the device received; -1 none.
    int FirstIndex(const Bytes& telegram) const
    {
        // The list is held in a local variable so that both iterators and the distance refer to
        // the same container.
        const std::vector<Bytes> seen = sim->Received();
        const auto it = std::find(seen.begin(), seen.end(), telegram);
        return it == seen.end() ? -1 : static_cast<int>(it - seen.begin());
    }
    void ResizeControl(int width, int height) { control.MoveWindow(20, 30, width, height); }
    CRect ClientRect(const CModuleView* view)
    {
        // Window coordinates are turned into those of the control's client area, so the control's
        // own position of 20, 30 does not enter the expected rectangles.
        CRect rect = view->GetWindowRect();
        control.ScreenToClient(&rect);
        return rect;
    }

    TestPageSink sink;  // outlives the pages, which record into it until they are unloaded
    CTestControl control;
};

TEST_F(ZuvOnTheBus, TheStartUpChainRunsInOrderAndItsPendingQueryIsRepeatedOnEachTickWhileTheDeviceIsSilent)
{
    // The device is silenced before the module exists, so even the first query stays unanswered.
    sim->SetSilent(true);
    CModuleZUV* zuv = NewZuv();
    EXPECT_TRUE(zuv->m_bOnline);
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kZuv}, 1)) << "the state query at creation";
    ASSERT_TRUE(WaitCount(Bytes{17, kPc, kZuv, 1}, 3)) << "the first query and two repeats";
    // The query that follows in the chain must not go out while the first is unanswered.
    EXPECT_EQ(Count(Bytes{17, kPc, kZuv, 0}), 0u);
    EXPECT_EQ(zuv->m_nConfigStep, 0);

    sim->SetSilent(false);
    ASSERT_TRUE(WaitCount(Bytes{16, kPc, kZuv, 0}, 1));
    ASSERT_TRUE(PumpUntil([&] { return zuv->GetSetting(0) == 0x2A; })) << "set 0 fills the settings";
    // The first query has been seen by the wait above, so its index is at least 0. If one of the
    // others were missing, its -1 would break the ascending order and fail the check.
    const int order[] = {FirstIndex(Bytes{17, kPc, kZuv, 1}), FirstIndex(Bytes{17, kPc, kZuv, 0}),
                         FirstIndex(Bytes{17, kPc, kZuv, 3}), FirstIndex(Bytes{17, kPc, kZuv, 4}),
                         FirstIndex(Bytes{16, kPc, kZuv, 0})};
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)));
    EXPECT_EQ(zuv->m_nConfigStep, 4);
    // The word travels low byte first; the rate configuration test shows it as 0x34, 0x12.
    EXPECT_EQ(zuv->m_wConfig, 0x1234);
    EXPECT_EQ(zuv->m_nRateMin[0], 1);
    EXPECT_EQ(zuv->m_nRateMax[2], 9);
    EXPECT_EQ(zuv->m_nSetByte16High, 0x50);
    EXPECT_EQ(zuv->m_nPartnerAddress, 0);
    EXPECT_EQ(Count(Bytes{16, kPc, kZuv, 0}), 1u) << "the active set is asked once";
}

TEST_F(ZuvOnTheBus, ASilentWatchdogPeriodTakesTheModuleOfflineAndOneKeepAliveBringsItBack)
{
    CModuleZUV* zuv = ReadyZuv();
    // The selection comes before the screen, because a module that is not selected builds no pages
    // on its own screens and there would be nothing to attach the sink to.
    zuv->SetSelected(1, 0);
    zuv->SelectPage(120, 0);
    ASSERT_TRUE(AttachPageSink("spectrum.so", &sink));
    ASSERT_TRUE(PumpUntil([&] { return zuv->m_bAlive == 1; }));
    // Each call renders the tile anew, so the same positions can be compared before and after the
    // module goes offline.
    const auto tilePixel = [&](int x, int y) {
        platform::ImageData image;
        EXPECT_TRUE(platform::RenderWindowToImageData(zuv, image));
        return image.Pixel(x, y);
    };
    EXPECT_EQ(tilePixel(30, 3), zuv->m_clrOnline);
    EXPECT_EQ(tilePixel(2, 10), RGB(0, 0, 0)) << "the selection bar";

    // Only the balancer stops answering. The other module goes on, so it is the watchdog and not a
    // lost channel that takes the tile offline.
    SetAlive(kZuv, false);
    ASSERT_TRUE(PumpUntil([&] { return zuv->m_bOnline == 0; }));
    EXPECT_EQ(tilePixel(30, 3), zuv->m_clrOffline);
    EXPECT_EQ(CountOf(sink, TestPageEvent::kMessage, WM_MODULEOFFLINE), 1u);
    // Further silent ticks tell the views nothing more (three ticks).
    PumpUntil([] { return false; }, 1500ms);
    // The three ticks must leave the count at one, and the identification request checked next
    // must wait for the device's return.
    EXPECT_EQ(CountOf(sink, TestPageEvent::kMessage, WM_MODULEOFFLINE), 1u);
    EXPECT_EQ(Count(Bytes{17, kPc, kZuv, 8}), 0u);

    // A single keep-alive sent by hand; the regular answers of the balancer stay switched off, so
    // the return rests on this telegram.
    ASSERT_TRUE(sim->SendTelegram(Bytes{4, kZuv, kPc, 0}));
    ASSERT_TRUE(PumpUntil([&] { return zuv->m_bOnline == 1; }));
    ASSERT_TRUE(WaitCount(Bytes{17, kPc, kZuv, 8}, 1));
    // The 400 ms end before another watchdog period of 500 ms is over, so the module is not taken
    // offline a second time during the check.
    EXPECT_FALSE(sim->WaitUntil([&] { return Count(Bytes{17, kPc, kZuv, 8}) > 1; }, 400ms));
}

TEST_F(ZuvOnTheBus, RateConfigurationsTakenRefusedAndIgnored)
{
    // The expected rates assume a channel with a known data rate, so the test stops here without
    // one.
    ASSERT_NE(GetDataRate(), -1) << "the channel reports its data rate";
    // The configuration word goes back as it was read, low byte first, followed by the three
    // rates. The devices below start with 3, 3, 3, so the module has to change them to 4, 4, 4.
    const Bytes rates{17, kPc, kZuv, 0, 0x34, 0x12, 4, 4, 4, 0, 0, 0, 0, 0};
    struct Row {
        CSimMechBal::RateMode mode;
        size_t atLeast;  // rate configurations the device sees
        int conflicts;
    };
    // A device that takes the rates sees one write. One that refuses sees at least five before the
    // module reports an address conflict, and one that ignores them sees repeats without a
    // conflict.
    const Row rows[] = {{CSimMechBal::RateMode::kTake, 1, 0},
                        {CSimMechBal::RateMode::kRefuse, 5, 1},
                        {CSimMechBal::RateMode::kIgnore, 3, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        sim->ClearReceived();
        control.addressConflicts = 0;
        // The simulated device keeps its rows from one pass to the next. Without this reset the
        // rates taken in the first pass would already fit, and the next module would have no
        // reason to write. The leading 0 is the row's number, followed by the word and the rates.
        Device(kZuv).SetRow(17, 0, {0, 0x34, 0x12, 3, 3, 3});
        Device(kZuv).SetRateMode(row.mode);
        CModuleZUV* zuv = NewZuv();
        ASSERT_TRUE(WaitCount(rates, row.atLeast));
        if (row.conflicts > 0) {
            ASSERT_TRUE(PumpUntil([&] { return control.addressConflicts > 0; }));
        }
        // More than two watchdog periods of 500 ms.
        PumpUntil([] { return false; }, 1200ms);  // more answers and ticks would show here
        EXPECT_EQ(control.addressConflicts, row.conflicts);
        if (row.mode == CSimMechBal::RateMode::kTake) {
            EXPECT_EQ(Count(rates), 1u);
            EXPECT_EQ(zuv->m_nRateCur[0], 4);
            EXPECT_EQ(zuv->m_bRateUnconfirmed, 0);
        }
        if (row.mode == CSimMechBal::RateMode::kRefuse) {
            EXPECT_EQ(zuv->m_bRateDisabled, 1);
        }
        if (row.mode == CSimMechBal::RateMode::kIgnore) {
            EXPECT_EQ(zuv->m_bRateUnconfirmed, 1) << "repeated on the ticks";
        }
        // The next pass makes a new module with the same address, so this one has to leave the
        // list first.
        control.modules.RemoveModule(zuv);
    }
}

TEST_F(ZuvOnTheBus, AHeldManualKeySendsItsStateAtOnceAndRepeatedlyAndItsReleaseEndsIt)
{
    CModuleZUV* zuv = ReadyZuv();
    Device(kZuv).SetState(5);  // manual balancing while a key is held
    // A held key is reported as 5 with the key's value, a release as 4 with 0. Entering the menu
    // also sends the release telegram, which is why the counts of it start at 1.
    const Bytes held{8, kPc, kZuv, 5, 2};
    const Bytes released{8, kPc, kZuv, 4, 0};
    zuv->ProcessEvent(0, 0x1, 1);
    zuv->ProcessEvent(0, 0x1, 0);  // ZUV_MANUAL_BAL: 8 [4, 0], menu 1
    EXPECT_EQ(zuv->m_nMenu, CModuleZUV::kMenuManual);
    ASSERT_TRUE(WaitCount(released, 1));

    CString captions[kSoftkeyCount];
    int codes[kSoftkeyCount] = {};
    CModule* owners[kSoftkeyCount] = {};
    zuv->GetMenu(codes, captions, owners);
    // Key 1 is looked up through GetMenu(), as the softkeys are shown. The mask strips the state
    // bits of the top byte from its code and leaves the event number.
    EXPECT_EQ(captions[1], "IDI_SBA2");
    EXPECT_EQ(codes[1] & 0xFFFFFF, 0x1005);

    zuv->ProcessEvent(0, codes[1] & 0xFFFFFF, 1);
    // The wait asks the simulator for exactly one telegram; the repeats are waited for separately
    // in the next line.
    EXPECT_TRUE(sim->WaitUntil([&] { return Count(held) == 1; }, 2s)) << "at once, before any timer";
    ASSERT_TRUE(WaitCount(held, 4)) << "and on the repeat timer";
    // Still the one from entering the menu: holding the key must not send a release in between.
    EXPECT_EQ(Count(released), 1u);
    zuv->ProcessEvent(0, codes[1] & 0xFFFFFF, 0);
    ASSERT_TRUE(WaitCount(released, 2));
    // Counted once the release telegram has arrived. Held telegrams sent before it have then been
    // received too, and the following 400 ms would show about four repeats of 100 ms.
    const size_t heldCount = Count(held);
    PumpUntil([] { return false; }, 400ms);
    EXPECT_EQ(Count(held), heldCount) << "no repeat after the release";
}

TEST_F(ZuvOnTheBus, StateTelegramsShorterThanTheirStatusBytesAreIgnored)
{
    CModuleZUV* zuv = ReadyZuv();
    Device(kZuv).SetState(1);
    ASSERT_TRUE(Device(kZuv).SendState(kPc));
    ASSERT_TRUE(PumpUntil([&] { return zuv->m_nModuleState == 1; }));
    ASSERT_TRUE(sim->SendTelegram(Bytes{8, kZuv, kPc, 2, 0, 0}));  // state, reserved, flags: no status bytes
    // This one has one status byte where two are needed.
    ASSERT_TRUE(sim->SendTelegram(Bytes{8, kZuv, kPc, 3, 0, 0, 0x11}));
    // A complete telegram after the two short ones marks the end of the wait: when state 10 is
    // seen, the earlier telegrams on the same channel have been handled as well.
    Device(kZuv).SetState(10);
    ASSERT_TRUE(Device(kZuv).SendState(kPc));
    ASSERT_TRUE(PumpUntil([&] { return zuv->m_nModuleState == 10; }));
    // The state is the lowest byte and the two status bytes are the upper ones, which gives
    // 0x2211000A.
    EXPECT_EQ(zuv->m_nStateWord, 10 | 0x11 << 16 | 0x22 << 24);
    EXPECT_EQ(zuv->m_nMenuCode[0][0] & 0xFFFFFF, 0x1015) << "the automatic run's stop key";
    EXPECT_EQ(zuv->m_bMainKeysLocked, 1);
    EXPECT_EQ(zuv->m_nMenuCode[0][2] & 0xFFFFFF, 0x101D) << "the N-position telegram of 3 was not taken";
}

TEST_F(ZuvOnTheBus, StateTelegramsSetTheKeysOfTheDevicesState)
{
    CModuleZUV* zuv = ReadyZuv();
    constexpr int kLock = CDeviceModule::kStateDisableBit;
    const auto code = [&](int menu, int key) { return zuv->m_nMenuCode[menu][key]; };
    const auto caption = [&](int menu, int key) { return zuv->m_strMenuCaption[menu][key]; };
    // One telegram from the device and the checks that must hold after it. The steps run on the
    // same module, so each one starts from the keys the previous one left.
    struct Step {
        BYTE state;
        BYTE flags;
        BYTE receiver;
        std::function<void()> expect;
    };
    // States that change a key are followed by state 1, to show that the key changes back. The
    // telegram to receiver 42 carries the same state and flags that set m_bNposEnd two steps later
    // when they are addressed to the PC.
    const Step steps[] = {
        {9, 0, kPc,
         [&] {
             EXPECT_EQ(zuv->m_bAllKeysDisabled, 1);
             for (int menu : {0, 1, 21, 36})
                 EXPECT_NE(code(menu, 0) & kLock, 0) << menu;
         }},
        {1, 0, kPc,
         [&] {
             EXPECT_EQ(zuv->m_bAllKeysDisabled, 0);
             EXPECT_EQ(code(21, 0) & kLock, 0);
             // The top byte holds state bits and the rest is the event number: 0x1001003 is event
             // 0x1003, the start of the automatic run, and 0x1001015 in the next step is its stop
             // key 0x1015.
             EXPECT_EQ(code(0, 0), 0x1001003);
         }},
        {2, 0, kPc,
         [&] {
             EXPECT_EQ(code(0, 0), 0x1001015);
             EXPECT_EQ(caption(0, 0), GetText("STOP_AUTO_BAL"));
             EXPECT_NE(code(0, 1) & kLock, 0);
             EXPECT_NE(code(0, 5) & kLock, 0);
             EXPECT_EQ(zuv->m_bMainKeysLocked, 1);
         }},
        {3, 5, 42, [&] { EXPECT_EQ(zuv->m_bNposEnd, 0) << "a telegram to another receiver changes nothing"; }},
        {1, 0, kPc,
         [&] {
             EXPECT_EQ(code(0, 0), 0x1001003);
             EXPECT_EQ(caption(0, 0), GetText("START_AUTO_BAL"));
             EXPECT_EQ(code(0, 1) & kLock, 0);
             EXPECT_EQ(zuv->m_bMainKeysLocked, 0);
         }},
        {3, 5, kPc,
         [&] {
             EXPECT_EQ(code(0, 2), 0x100101E);
             EXPECT_EQ(caption(0, 2), GetText("END_NPOS"));
             EXPECT_EQ(zuv->m_bNposEnd, 1);
             EXPECT_NE(code(0, 4) & kLock, 0);
             EXPECT_EQ(code(0, 2) & kLock, 0);
         }},
        {1, 0, kPc,
         [&] {
             EXPECT_EQ(code(0, 2), 0x100101D);
             EXPECT_EQ(caption(0, 2), GetText("START_NPOS"));
         }},
        {8, 0, kPc,
         [&] {
             EXPECT_EQ(code(21, 6), 0x1076);
             EXPECT_EQ(caption(21, 6), GetText("ZUV_SPECTRUM_STOP"));
         }},
        {1, 0x80, kPc,
         [&] {
             EXPECT_EQ(code(21, 6), 0x1075 | kLock) << "back to start, locked by the error flag";
             EXPECT_EQ(zuv->m_bAllKeysDisabled, 1);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "state " << int(step.state) << " flags " << int(step.flags));
        // Taken before the telegram is sent, so that the notification it causes is not missed.
        const size_t changedBefore = control.moduleChanged.size();
        ASSERT_TRUE(sim->SendTelegram(Bytes{8, kZuv, step.receiver, step.state, 0, step.flags, 0, 0}));
        if (step.receiver == kPc) {
            ASSERT_TRUE(PumpUntil([&] { return zuv->m_nModuleState == step.state; }));
            // The state alone is not enough: the control is told about the change as well, and the
            // keys are checked after that.
            ASSERT_TRUE(PumpUntil([&] { return control.moduleChanged.size() > changedBefore; }));
        } else {
            // A telegram that is to be ignored gives nothing to wait for. This second one,
            // addressed to the PC, repeats state 2 of the step before and is recognised by its
            // status byte 0x33; once it is taken, the ignored one has gone by.
            ASSERT_TRUE(sim->SendTelegram(Bytes{8, kZuv, kPc, 2, 0, 0, 0x33, 0}));
            ASSERT_TRUE(PumpUntil([&] { return (zuv->m_nStateWord >> 16 & 0xFF) == 0x33; }));
        }
        step.expect();
    }
}

TEST_F(ZuvOnTheBus, ThePreBalancingTelegramsGoToAPartnerOnlyWhenItsAddressIsKnown)
{
    struct Row {
        BYTE partner;   // the partner address the module configuration names
        bool expected;  // the partner gets 8 [7, 0] and 8 [1, 0]
    };
    // Addresses 0 and 255 both mean that no partner gets telegrams. They differ in the display:
    // with 255 the two-plane key and mode still appear, with 0 they do not.
    const Row rows[] = {{kZuvPartner, true}, {0, false}, {255, false}};
    control.accessLevel = 0x01000000;
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.partner));
        sim->ClearReceived();
        // The partner address is the fourth byte behind the row's number. Rows are changed before
        // the module is made, because it reads them in its start-up chain.
        Device(kZuv).SetRow(17, 4, {4, 0, 0, 0, row.partner, 0});
        Bytes set = Device(kZuv).Row(16, 0);
        // The set begins with its number, so setting 13 is at index 1 + 13. The other settings
        // stay as the device has them, among them the 0x2A that ReadyZuv() waits for.
        set[1 + 13] = 0x10;  // two-level balancing
        Device(kZuv).SetRow(16, 0, set);
        CModuleZUV* zuv = ReadyZuv();
        ASSERT_TRUE(PumpUntil([&] { return zuv->m_bTwoPlane == 1 && zuv->m_nPartnerAddress == row.partner; }));
        Device(kZuv).SetState(7);
        // The state is sent unasked, so the test need not wait for a query from the module.
        ASSERT_TRUE(Device(kZuv).SendState(kPc));
        ASSERT_TRUE(PumpUntil([&] { return zuv->m_nModuleState == 7; }));

        // The two-plane pre-balancing key needs a balancer at the partner's address.
        const int prebalancing = zuv->m_nMenuCode[0][3];
        EXPECT_EQ(prebalancing & 0xFFFFFF, row.partner != 0 ? 0x10B4 : 0x1069);
        EXPECT_EQ((prebalancing & 0x06000000) != 0, row.partner != 0) << "shown disabled: no module there";
        // No partner module is made for 255, although a partner address is configured then; the
        // key therefore stays disabled in that pass.
        auto* partner = row.expected ? new CModuleZUV(&control, row.partner, "   M:06") : nullptr;
        if (partner != nullptr) {
            control.modules.AddModule(partner);  // every module recomputes its keys
            EXPECT_EQ(zuv->m_nMenuCode[0][3], 0x10010B4);
        }

        zuv->SetSelected(1, 0);
        zuv->SelectPage(110, 0);
        EXPECT_EQ(zuv->m_nMenu, CModuleZUV::kMenuPrebalancing);
        // Opening the screen sends 7, 0 to the device; leaving it below sends 1, 0.
        ASSERT_TRUE(WaitCount(Bytes{8, kPc, kZuv, 7, 0}, 1));
        ASSERT_EQ(zuv->m_viewList.GetCount(), 1);
        CModuleView* guide = zuv->m_viewList.GetHead();
        EXPECT_EQ(guide->m_strDLLName, "trimguide.dll");
        EXPECT_EQ(ClientRect(guide), CRect(10, 30, 790, 590));
        EXPECT_EQ(zuv->m_pActiveView, guide->m_pWnd);
        ASSERT_TRUE(AttachPageSink("trimguide.so", &sink));
        ASSERT_TRUE(PumpUntil([&] { return IndexOf(sink, TestPageEvent::kMessage, WM_INITWINDOW) >= 0; }));
        const LPARAM init = sink[static_cast<size_t>(IndexOf(sink, TestPageEvent::kMessage, WM_INITWINDOW))].lParam;
        // With partner 6 this is 0x0602 and the whole start value 0x01010602; with partner 0 it is
        // 0x01010000, and with 255 it is 0x0101FF02.
        const LPARAM twoPlanes = row.partner != 0 ? (row.partner << 8 | 2) : 0;
        EXPECT_EQ(init, 0x01000000 | 1 << 16 | twoPlanes) << "level, module kind, partner and mode";
        // The sink is shared by the passes, so it is emptied to let the next one find its own
        // start message.
        sink.clear();

        zuv->SelectPage(1, 0);  // leaving the pre-balancing menu for a free screen
        EXPECT_EQ(zuv->m_nMenu, CModuleZUV::kMenuMain);
        ASSERT_TRUE(WaitCount(Bytes{8, kPc, kZuv, 1, 0}, 1));
        if (row.expected) {
            EXPECT_TRUE(WaitCount(Bytes{8, kPc, row.partner, 7, 0}, 1));
            EXPECT_TRUE(WaitCount(Bytes{8, kPc, row.partner, 1, 0}, 1));
        } else {
            // There is no telegram to wait for, so the time has to pass before the absence is
            // checked.
            PumpUntil([] { return false; }, 300ms);
            // Five bytes with command 8 is the form of both the 7, 0 and the 1, 0 telegram. The
            // shorter state queries of three bytes are not counted.
            EXPECT_EQ(sim->CountReceived([&](const Bytes& t) { return t.size() == 5 && t[0] == 8 && t[2] != kZuv; }),
                      0u);
        }
        control.modules.RemoveModule(zuv);
        if (partner != nullptr)
            control.modules.RemoveModule(partner);
        // This window list is shared by all modules, so it is emptied before the next pass.
        CModule::m_wndList.RemoveAll();
    }
}

TEST_F(ZuvOnTheBus, TheModulesOwnScreensPlaceTheirPages)
{
    // Screen 100 has two pages and the other screens have one, in which case first is null and
    // only the active page is checked.
    struct Row {
        int width;
        int height;
        int page;
        const char* first;  // the first page and its client rectangle
        CRect firstRect;
        const char* second;  // the active page and its client rectangle
        CRect secondRect;
    };
    // The test page's preferred rectangle is (30, 40, 230, 190).
    const Row rows[] = {
        {800, 600, 100, "mechview1.dll", CRect(40, 70, 240, 220), "mechbal.dll", CRect(10, 330, 210, 480)},
        {640, 480, 100, "mechview2.dll", CRect(40, 70, 240, 220), "mechbal.dll", CRect(10, 115, 210, 265)},
        {1024, 500, 100, "mechview1.dll", CRect(40, 70, 240, 220), "mechbal.dll", CRect(310, 30, 510, 490)},
        {800, 600, 120, nullptr, CRect(), "spectrum.dll", CRect(10, 30, 790, 590)},
        {640, 480, 110, nullptr, CRect(), "trimguide.dll", CRect(10, 30, 630, 470)},
    };
    // In these rows the values page keeps its size of 200 by 150 and its preferred place moves by
    // 10, 30, which gives 40, 70, 240, 220. A page that fills the screen keeps 10 pixels free at
    // the left, right and bottom and 30 at the top: 640 by 480 gives 10, 30, 630, 470.
    CModuleZUV* zuv = ReadyZuv();
    zuv->SetSelected(1, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " screen " << row.page);
        ResizeControl(row.width, row.height);
        // The total is shared by all modules, so it is compared with its value before the screen
        // and not with a fixed number.
        const int weightBefore = CModule::m_nTotalWeight;
        zuv->SelectPage(row.page, 0);
        EXPECT_EQ(zuv->m_nPage, row.page);
        ASSERT_EQ(zuv->m_viewList.GetCount(), row.first != nullptr ? 2 : 1);
        // The active page is the last one in the list, whether the screen has one page or two.
        CModuleView* active = zuv->m_viewList.GetTail();
        EXPECT_EQ(active->m_strDLLName, row.second);
        EXPECT_EQ(ClientRect(active), row.secondRect);
        EXPECT_EQ(zuv->m_pActiveView, active->m_pWnd);
        if (row.first != nullptr) {
            CModuleView* values = zuv->m_viewList.GetHead();
            EXPECT_EQ(values->m_strDLLName, row.first);
            EXPECT_EQ(ClientRect(values), row.firstRect);
        }
        EXPECT_GT(CModule::m_nTotalWeight, weightBefore);
        zuv->SelectPage(1, 0);
        EXPECT_EQ(CModule::m_nTotalWeight, weightBefore) << "leaving gives the weights back";
        EXPECT_EQ(zuv->m_nMenu, CModuleZUV::kMenuMain);
    }

    // A module that is not selected builds nothing on its screens, yet records the screen.
    zuv->SetSelected(0, 0);
    zuv->SelectPage(100, 0);
    EXPECT_EQ(zuv->m_viewList.GetCount(), 0);
    EXPECT_EQ(zuv->m_nPage, 100);
}

TEST_F(ZuvOnTheBus, ThePreBalancingPagesFirstMenuIsTheModulesMenuThree)
{
    CModuleZUV* zuv = ReadyZuv();
    // The menu numbers below hold for the newer pre-balancing, so the test stops if the module
    // uses the old one.
    ASSERT_EQ(zuv->UseOldPrebalancing(), 0);
    int codes[kSoftkeyCount] = {};
    CString captions[kSoftkeyCount];
    CModule* owners[kSoftkeyCount] = {};
    // Here -1 stands for no menu chosen yet, which leads to the first one, menu 3.
    zuv->SetCurrentMenu(PrebalancingMenuFor(*zuv, -1), codes, captions, owners);
    EXPECT_EQ(zuv->m_nMenu, 3);
    EXPECT_EQ(codes[0], 0x118D);
    EXPECT_EQ(captions[0], "IDI_UP");
    EXPECT_EQ(owners[6], zuv);
    // Menu numbers of the page are translated to the module's menus.
    const std::pair<int, int> mapped[] = {{8, 6}, {23, 22}, {22, 22}, {6, 17}, {4, 4}};
    // The mapping has no fixed offset: 8 becomes 6, 6 becomes 17 and 4 stays 4. The last pair
    // matters for the check after the loop, which expects menu 4 to be still current.
    for (const auto& [menu, expected] : mapped) {
        zuv->SetCurrentMenu(menu, codes, captions, owners);
        EXPECT_EQ(zuv->m_nMenu, expected) << menu;
    }
    zuv->SetCurrentMenu(37, codes, captions, owners);
    EXPECT_EQ(zuv->m_nMenu, 4) << "a menu beyond the table changes nothing";
}

TEST_F(ZuvOnTheBus, KeyEventsSendTheirTelegramsAndAskForTheirScreens)
{
    CModuleZUV* zuv = ReadyZuv();
    // Mouse or touch: the press is not final, the release is.
    const auto press = [&](int event) {
        zuv->ProcessEvent(0, event, 1);
        zuv->ProcessEvent(0, event, 0);
    };
    // The telegram 1, 0 stops the device; going back from manual balancing has to send it, while
    // leaving the special functions is checked for the menu alone.
    const Bytes stop{8, kPc, kZuv, 1, 0};

    // The menu is set directly, because event 0 means something different depending on the menu
    // that is current.
    zuv->m_nMenu = CModuleZUV::kMenuSpecial;
    press(0x0);  // MENU_BACK of the special functions
    EXPECT_EQ(zuv->m_nMenu, CModuleZUV::kMenuMain);
    zuv->m_nMenu = CModuleZUV::kMenuManual;
    press(0x0);  // MENU_BACK of manual balancing stops the device first
    EXPECT_EQ(zuv->m_nMenu, CModuleZUV::kMenuMain);
    ASSERT_TRUE(WaitCount(stop, 1));
    press(0x1003);
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kZuv, 2, 0}, 1)) << "START_AUTO_BAL";
    press(0x101D);
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kZuv, 6, 0}, 1)) << "START_NPOS";
    press(0x1075);
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kZuv, 8, 0}, 1)) << "ZUV_SPECTRUM_START";

    // SETTINGS asks for screen 100 at once; the release after the switch is ignored once.
    zuv->ProcessEvent(0, 0x2, 1);
    EXPECT_TRUE(control.selectPage.empty()) << "not on the press";
    zuv->ProcessEvent(0, 0x2, 0);
    ASSERT_EQ(control.selectPage.size(), 1u);
    // The request carries the screen and the module's address. The test control only records it,
    // so the module does not change its screen by itself here.
    EXPECT_EQ(control.selectPage[0], std::make_pair(WPARAM{100}, LPARAM{kZuv}));
    EXPECT_EQ(zuv->m_nMenu, CModuleZUV::kMenuSettings);
    EXPECT_EQ(zuv->m_bKeyUpHandled, 1);
    // This release would repeat the request if the flag set by the switch did not hold it back.
    zuv->ProcessEvent(0, 0x2, 0);
    EXPECT_EQ(control.selectPage.size(), 1u) << "the release after the switch";

    // The pre-balancing key asks for screen 110 unless it is shown.
    press(zuv->m_nMenuCode[0][3] & 0xFFFFFF);
    // The event is read from the key itself, since the code of the pre-balancing key depends on
    // the configuration.
    ASSERT_EQ(control.selectPage.size(), 2u);
    EXPECT_EQ(control.selectPage[1].first, WPARAM{110});
    // Set by hand, because the recorded request has not opened the screen. With 110 shown, the
    // same key must not ask again.
    zuv->m_nPage = 110;
    press(zuv->m_nMenuCode[0][3] & 0xFFFFFF);
    EXPECT_EQ(control.selectPage.size(), 2u);

    // Page commands go to the active page: MENU_SAVE of menu 7 carries 5, elsewhere 0.
    zuv->SetSelected(1, 0);
    zuv->SelectPage(110, 0);
    ASSERT_TRUE(AttachPageSink("trimguide.so", &sink));
    sink.clear();
    const auto lastAction = [&] {
        // Starts with -1, so that the wait for a value of 0 cannot succeed before an action has
        // arrived.
        std::pair<WPARAM, LPARAM> last{0, -1};
        for (const TestPageEvent& event : sink) {
            if (event.kind == TestPageEvent::kMessage && event.message == WM_MODULEACTION)
                last = {event.wParam, event.lParam};
        }
        return last;
    };
    zuv->m_nMenu = 7;
    press(0x119E);
    ASSERT_TRUE(PumpUntil([&] { return lastAction().first == 0x119E; }));
    EXPECT_EQ(lastAction().second, 5);
    zuv->m_nMenu = 4;
    press(0x119E);
    // The action before carried 5, so a 0 proves that the second press has reached the page.
    ASSERT_TRUE(PumpUntil([&] { return lastAction().second == 0; }));
    EXPECT_EQ(lastAction().first, WPARAM{0x119E});

    // Page enable requests set and clear the page bit of the masked keys.
    zuv->m_nMenu = 3;
    // The first argument selects keys by bit and the second gives their new state. With 0x05 and
    // 0x04, key 0 is disabled, key 2 is enabled and key 1 is left alone; 0x01 with 0x01 then
    // enables key 0 again.
    zuv->OnEnableButtonsEx(0x05, 0x04);
    EXPECT_NE(zuv->m_nMenuCode[3][0] & CDeviceModule::kPageDisableBit, 0);
    EXPECT_EQ(zuv->m_nMenuCode[3][2] & CDeviceModule::kPageDisableBit, 0);
    EXPECT_EQ(zuv->m_nMenuCode[3][1], 0x118E) << "not masked";
    zuv->OnEnableButtonsEx(0x01, 0x01);
    EXPECT_EQ(zuv->m_nMenuCode[3][0], 0x118D);
}

TEST_F(ZuvOnTheBus, ThePrintKeyPrintsTheActivePageOnThePrinterChosen)
{
    CModuleZUV* zuv = ReadyZuv();
    zuv->SetSelected(1, 0);
    zuv->SelectPage(120, 0);
    ASSERT_TRUE(AttachPageSink("spectrum.so", &sink));
    // The process number keeps test runs that happen at the same time from using the same file.
    const std::filesystem::path pdf =
        std::filesystem::temp_directory_path() / ("zuv-print-" + std::to_string(::getpid()) + ".pdf");
    // A file left from an earlier run would make the check after the cancelled dialog fail.
    std::filesystem::remove(pdf);
    struct Row {
        int answer;
        bool printed;
    };
    // Cancelling comes first, while there is no file yet; after a completed print the check that
    // none exists could not hold.
    for (const Row row : {Row{IDCANCEL, false}, Row{IDOK, true}}) {
        SCOPED_TRACE(row.answer);
        DWORD flags = 0;
        // The hook answers in place of the user and records the dialog's flags. It refers to local
        // variables of this pass, so the previous hook must be put back before the pass ends.
        platform::PrintDialogHandler previous =
            platform::SetPrintDialogHook([&](platform::PrintDialogRequest& request) {
                flags = request.flags;
                request.outputFile = pdf.string().c_str();
                return row.answer;
            });
        // The sink keeps the messages of both passes, hence the difference.
        const size_t before = CountOf(sink, TestPageEvent::kMessage, WM_PRINTVIEW);
        zuv->ProcessEvent(0, 0x107B, 1);
        zuv->ProcessEvent(0, 0x107B, 0);
        platform::SetPrintDialogHook(previous);
        EXPECT_EQ(flags & (PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE),
                  PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE);
        EXPECT_EQ(CountOf(sink, TestPageEvent::kMessage, WM_PRINTVIEW) - before, row.printed ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(pdf), row.printed);
    }
    // The cancelled dialog sent no print message, so the first one found belongs to the confirmed
    // print.
    const int index = IndexOf(sink, TestPageEvent::kMessage, WM_PRINTVIEW);
    ASSERT_GE(index, 0);
    EXPECT_NE(sink[static_cast<size_t>(index)].wParam, 0u) << "the printer's context";
    std::ifstream file(pdf, std::ios::binary);
    // One byte more than is read, all set to zero, so the four characters form a terminated
    // string.
    char head[5] = {};
    file.read(head, 4);
    EXPECT_STREQ(head, "%PDF");
    std::filesystem::remove(pdf);
}

// Free screens need no bus: the module is made without a channel (its requests go nowhere).
class ZuvFreeScreen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(tarvostest::OpenSharedMachineDatabase()); }
    void TearDown() override
    {
        // The modules and their views go while the database is still open.
        control.ReleaseModules();
        tarvostest::CloseSharedMachineDatabase();
    }
    CRect ClientRect(const CModuleView* view)
    {
        CRect rect = view->GetWindowRect();
        control.ScreenToClient(&rect);
        return rect;
    }

    kvtest::OdbcTestInstallation& install = tarvostest::SharedOdbcInstallation();
    TestPageSink sink;
    CTestControl control;
};

TEST_F(ZuvFreeScreen, AFreeScreenShowsTheViewsOfItsPagesRows)
{
    struct Record {
        const char* dll;
        CRect place;  // SizeX -1: moved by PosX, PosY from the preferred place
        int config;
    };
    // The first row gives a full rectangle. In the second, 400, 20 is a shift: the preferred place
    // 30, 40, 230, 190 becomes 430, 60, 630, 210. The third names a page that cannot be loaded and
    // must leave no view behind.
    const Record records[] = {{"mechview2.dll", CRect(100, 50, 300, 200), 0x11},
                              {"mechview1.dll", CRect(400, 20, -1, -1), 0x22},
                              {"missing.dll", CRect(0, 0, 10, 10), 0x33}};
    for (const Record& record : records) {
        _DLLView_ row{};
        row.PageID = 3;
        row.ModuleID = kZuv;
        row.ModuleType = ModuleType_ZUV;
        std::strcpy(row.DLLName, record.dll);
        row.PosX = record.place.left;
        row.PosY = record.place.top;
        // The -1 is passed on as it is; a width computed from it would be -1 - 400 = -401 and no
        // longer the mark for the preferred size.
        row.SizeX = record.place.right == -1 ? -1 : record.place.Width();
        row.SizeY = record.place.bottom == -1 ? -1 : record.place.Height();
        row.Config1 = record.config;
        std::strcpy(row.Label1, "Plane A");
        ASSERT_EQ(MDB_AddView(&row), 0);
    }
    auto* zuv = new CModuleZUV(&control, kZuv, "   M:05");
    control.modules.AddModule(zuv);
    zuv->SelectPage(3, 0);
    ASSERT_EQ(zuv->m_viewList.GetCount(), 2) << "the missing page is dropped";
    // The views stand in the order in which their rows were added.
    CModuleView* first = zuv->m_viewList.GetHead();
    CModuleView* second = zuv->m_viewList.GetTail();
    EXPECT_EQ(ClientRect(first), CRect(100, 50, 300, 200));
    EXPECT_EQ(ClientRect(second), CRect(430, 60, 630, 210));
    EXPECT_EQ(first->m_nParameter[0], 0x11);
    EXPECT_EQ(first->m_strText[0], "Plane A");
    // On a free screen none of the views becomes the active page, unlike on the module's own
    // screens.
    EXPECT_EQ(zuv->m_pActiveView, nullptr);
    EXPECT_EQ(CModule::m_wndList.GetCount(), 2);
    ASSERT_TRUE(AttachPageSink("mechview2.so", &sink));
    EXPECT_GE(IndexOf(sink, TestPageEvent::kMessage, WM_CONFIGWINDOW), 0);
    EXPECT_GE(IndexOf(sink, TestPageEvent::kMessage, WM_SETVIEWTEXT), 0);
    Pump();
}

}  // namespace

}  // namespace module_zuv_tests
