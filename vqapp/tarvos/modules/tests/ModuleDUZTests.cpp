// The hydro balancer module against the simulated hydro balancer over loopback TCP, in what it
// does differently from the mechanical one: the fourth chamber's key by configuration bit 3, its
// state keys, the chamber keys held, the pre-balancing key that needs the PC at 100, its pages on
// screens 100 and 110, and state telegrams too short for their status bytes.
#include "ModuleBusFixture.h"

#include "SimMechBal.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/modules/ModuleDUZ.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <functional>

namespace module_duz_tests {

using namespace std::chrono_literals;

namespace {

using simmodule::Bytes;
using simmodule::CSimMechBal;
using tarvostest::AttachPageSink;
using tarvostest::IndexOf;
using tarvostest::kPc;
using tarvostest::PumpUntil;

constexpr BYTE kDuz = 6;
constexpr BYTE kDuzPartner = 7;
constexpr int kLock = CDeviceModule::kStateDisableBit;

class DuzOnTheBus : public tarvostest::ModuleOnTheBus {
protected:
    void SetUp() override
    {
        // The last argument divides the module timers by 5, so every wait in these tests that
        // counts timer periods depends on it. TearDown of the base fixture sets the divisor back
        // to 1.
        OpenBus({{kDuz, simmodule::kHydroBalTypeCode}, {kDuzPartner, simmodule::kHydroBalTypeCode}}, kPc, 5);
    }
    // The cast is unchecked: the address must be one of the two hydro balancers opened in SetUp,
    // not the bus keeper's.
    CSimMechBal& Device(BYTE address = kDuz) { return *static_cast<CSimMechBal*>(sim->Device(address)); }
    // Rows, rate mode and the like that the module should read while starting have to be set on
    // the device before this call, because it returns only when the start-up chain has run.
    CModuleDUZ* Ready(BYTE address = kDuz)
    {
        auto* duz = Add(new CModuleDUZ(&control, address, "   H:06"));
        // The chain is through once the hydro balancer's set 1 has arrived.
        EXPECT_TRUE(PumpUntil([&] { return duz->m_nConfigStep == 4 && duz->GetSetting(0) == 1; }));
        return duz;
    }
    // Sends one complete state telegram and waits until the module has taken it. The state alone
    // would not do, since the module may already be in that state; the count of change messages,
    // read before sending, shows that this telegram was handled. A telegram that posts no change
    // therefore ends in a time-out and false.
    bool SendState(BYTE state, BYTE flags, CModuleDUZ* duz)
    {
        const size_t changed = control.moduleChanged.size();
        return sim->SendTelegram(Bytes{8, kDuz, kPc, state, 0, flags, 0, 0}) &&
               PumpUntil([&] { return duz->m_nModuleState == state && control.moduleChanged.size() > changed; });
    }
};

TEST_F(DuzOnTheBus, ConfigurationBitThreeTakesTheFourthChambersKeyOutOfUse)
{
    // The row begins with its sub-code 0; the 0x08 after it is bit 3, the same position as in the
    // answers sent below.
    Device().SetRow(17, 0, {0, 0x08, 0x12, 3, 3, 3});
    Device().SetRateMode(CSimMechBal::RateMode::kIgnore);  // no answer that repeats the bit
    CModuleDUZ* duz = Ready();
    // 0x1000 is the code of a position without a key, while the neighbouring third chamber keeps
    // its own code.
    EXPECT_EQ(duz->m_nMenuCode[CModuleDUZ::kMenuManual][3], 0x1000);
    EXPECT_EQ(duz->m_nMenuCode[CModuleDUZ::kMenuManual][2], 0x01001091);
    // The same answer again changes nothing and tells the control nothing.
    tarvostest::Pump();
    // The count is taken after pumping, so that messages still queued from the start-up are not
    // counted as an effect of the telegrams below.
    const size_t changed = control.moduleChanged.size();
    ASSERT_TRUE(sim->SendTelegram(Bytes{17, kDuz, kPc, 0, 0x08, 0x12, 3, 3, 3, 0, 0, 0, 0, 0}));
    // Clears bit 3. Telegrams arrive in order, so once this one has brought the key back the
    // repeated one before it has been handled too, and a single new message proves that the
    // repetition posted none.
    ASSERT_TRUE(sim->SendTelegram(Bytes{17, kDuz, kPc, 0, 0x00, 0x12, 3, 3, 3, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(PumpUntil([&] { return duz->m_nMenuCode[CModuleDUZ::kMenuManual][3] == 0x01001092; }));
    EXPECT_EQ(control.moduleChanged.size(), changed + 1) << "only the change is posted";
    EXPECT_EQ(duz->m_strMenuCaption[CModuleDUZ::kMenuManual][3], GetText("CHAMBER4"));
}

TEST_F(DuzOnTheBus, StateTelegramsSetTheHydroBalancersKeys)
{
    CModuleDUZ* duz = Ready();
    const auto code = [&](int menu, int key) { return duz->m_nMenuCode[menu][key]; };
    struct Step {
        BYTE state;
        BYTE flags;
        std::function<void()> expect;
    };
    // The steps run on one module and build on each other: state 3 locks the main keys, state 4
    // opens the manual menu with its chamber keys unlocked, and the following state 1 has to undo
    // both. Reordering them changes what is tested.
    const Step steps[] = {
        {8, 0, [&] { EXPECT_EQ(code(21, 6), 0x10AC); }},
        {1, 0,
         [&] {
             EXPECT_EQ(code(21, 6), 0x10AB);
             EXPECT_EQ(duz->m_strMenuCaption[21][6], GetText("ZUV_SPECTRUM_START"));
         }},
        {3, 0,
         [&] {
             for (int key : {0, 1, 3, 4, 5})
                 EXPECT_NE(code(0, key) & kLock, 0) << key;
             EXPECT_EQ(code(0, 2), 0x1000) << "no N-position key to lock";
             EXPECT_EQ(duz->m_bMainKeysLocked, 1);
         }},
        {4, 0,
         [&] {
             EXPECT_EQ(duz->m_nMenu, CModuleDUZ::kMenuManual);
             for (int key = 0; key < 4; ++key)
                 EXPECT_EQ(code(1, key) & kLock, 0) << key;
         }},
        {1, 0,
         [&] {
             EXPECT_EQ(code(0, 1) & kLock, 0);
             EXPECT_EQ(duz->m_nMenu, CModuleDUZ::kMenuMain);
         }},
        {2, 3,
         [&] {
             EXPECT_EQ(code(0, 0), 0x0100108C);
             EXPECT_EQ(duz->m_strMenuCaption[0][0], GetText("START_AUTO_BAL")) << "flags 3 name the start";
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "state " << int(step.state) << " flags " << int(step.flags));
        ASSERT_TRUE(SendState(step.state, step.flags, duz));
        step.expect();
    }
}

TEST_F(DuzOnTheBus, StateTelegramsShorterThanTheirStatusBytesAreIgnored)
{
    CModuleDUZ* duz = Ready();
    // Puts the module in a known state with a full telegram, so that the short ones have something
    // to disturb.
    ASSERT_TRUE(SendState(1, 0, duz));
    // State, reserved, flags: no status bytes (the fault read them past the telegram's end).
    ASSERT_TRUE(sim->SendTelegram(Bytes{8, kDuz, kPc, 3, 0, 0}));
    ASSERT_TRUE(sim->SendTelegram(Bytes{8, kDuz, kPc, 9, 0, 0, 0x44}));
    // The shortest complete telegram, with both status bytes. It comes last, so its arrival shows
    // that the two short ones before it have been dealt with.
    ASSERT_TRUE(sim->SendTelegram(Bytes{8, kDuz, kPc, 2, 0, 0, 0x11, 0x22}));
    ASSERT_TRUE(PumpUntil([&] { return duz->m_nModuleState == 2; }));
    // The state is in the low byte, the status bytes in bits 16 to 23 and 24 to 31: 0x22110002.
    EXPECT_EQ(duz->m_nStateWord, 2 | 0x11 << 16 | 0x22 << 24);
    EXPECT_EQ(duz->m_bAllKeysDisabled, 0) << "state 9 of the short telegram was not taken";
}

TEST_F(DuzOnTheBus, AHeldChamberKeyDrivesItsChamberUntilReleased)
{
    CModuleDUZ* duz = Ready();
    Device().SetState(5);  // the device answers each chamber telegram with "a chamber held"
    // Event 0x1091 is key 2 of the manual menu, the third chamber, hence the 3 at the end.
    const Bytes held{8, kPc, kDuz, 5, 3};
    const Bytes released{8, kPc, kDuz, 4, 0};
    duz->ProcessEvent(0, 0x1091, 1);
    ASSERT_TRUE(WaitCount(held, 1));
    ASSERT_TRUE(WaitCount(held, 3)) << "repeated while held";
    duz->ProcessEvent(0, 0x1091, 0);
    ASSERT_TRUE(WaitCount(released, 1));
    // Counted only after the release has reached the device: held telegrams sent before it have
    // arrived by then, so any increase would be a repetition after the release.
    const size_t count = Count(held);
    PumpUntil([] { return false; }, 300ms);  // three repeat periods
    EXPECT_EQ(Count(held), count);
}

TEST_F(DuzOnTheBus, ThePreBalancingKeyOpensScreen110OnlyFromThePcAt100)
{
    CModuleDUZ* duz = Ready();
    struct Row {
        BYTE pc;
        size_t screens;  // WM_SELECTMODULEPAGE sent
        size_t boxes;
    };
    // The refused PC comes first, then the permitted one; both rows start from the special menu
    // with an empty page list and a fresh box counter.
    for (const Row row : {Row{101, 0, 1}, Row{100, 1, 0}}) {
        SCOPED_TRACE(static_cast<int>(row.pc));
        SetTransmitAddress(row.pc);
        control.selectPage.clear();
        platform::ScopedMessageBoxAnswer answer(IDOK);
        duz->m_nMenu = CModuleDUZ::kMenuSpecial;
        duz->ProcessEvent(0, 0x109A, 1);
        duz->ProcessEvent(0, 0x109A, 0);
        EXPECT_EQ(control.selectPage.size(), row.screens);
        // An assertion that stops the test, because the first box is read below only if there is
        // one.
        ASSERT_EQ(answer.Count(), row.boxes);
        if (row.boxes > 0) {
            EXPECT_EQ(answer.Boxes()[0].text, GetText("PREBAL_ADDRESS_ERRROR").GetString());
            EXPECT_EQ(duz->m_nMenu, CModuleDUZ::kMenuMain);
        }
        EXPECT_EQ(duz->m_bKeyUpHandled, 1);
    }
}

TEST_F(DuzOnTheBus, ItsScreensPlaceTheHydroBalancersPages)
{
    // Sub-code 4 carries the partner's address in its fifth byte. Both rows must be in place
    // before the module starts and reads them.
    Device().SetRow(17, 4, {4, 0, 0, 0, kDuzPartner, 0});
    Bytes set = Device().Row(16, 0);
    // Index 0 is the row's sub-code, so the 1 skips it and 13 is the offset within the data.
    set[1 + 13] = 0x10;  // two planes
    Device().SetRow(16, 0, set);
    CModuleDUZ* duz = Ready();
    Add(new CModuleDUZ(&control, kDuzPartner, "   H:07"));  // the partner balancer on the list
    ASSERT_TRUE(PumpUntil([&] { return duz->m_nMenuCode[0][3] == 0x010010B5; })) << "two planes, usable";
    control.accessLevel = 0x01000000;
    duz->SetSelected(1, 0);
    struct Row {
        int width;
        int height;
        const char* values;
        CRect settings;  // the settings page's client rectangle (the test page prefers 200 x 150)
    };
    // In the narrow window the settings page lies below the values at its preferred size: 10 + 200
    // = 210 and 115 + 150 = 265. In the wide one it stands to the right, still 200 wide but
    // stretched to 360 high, ending 10 above the window height of 400.
    const Row rows[] = {{680, 550, "mechview2.dll", CRect(10, 115, 210, 265)},
                        {681, 400, "hydroview1.dll", CRect(310, 30, 510, 390)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        control.MoveWindow(20, 30, row.width, row.height);
        duz->SelectPage(100, 0);
        ASSERT_EQ(duz->m_viewList.GetCount(), 2);
        EXPECT_EQ(duz->m_viewList.GetHead()->m_strDLLName, row.values);
        EXPECT_EQ(duz->m_viewList.GetTail()->m_strDLLName, "hydrobal.dll");
        EXPECT_EQ(ClientRect(duz->m_viewList.GetTail()), row.settings);
        EXPECT_EQ(duz->m_nMenu, CModuleDUZ::kMenuSettings);
    }
    duz->SelectPage(110, 0);
    ASSERT_EQ(duz->m_viewList.GetCount(), 1);
    EXPECT_EQ(duz->m_viewList.GetHead()->m_strDLLName, "trimguide.dll");
    ASSERT_TRUE(AttachPageSink("trimguide.so", &sink));
    ASSERT_TRUE(PumpUntil([&] { return IndexOf(sink, TestPageEvent::kMessage, WM_INITWINDOW) >= 0; }));
    // The access level set above is passed on in the top byte; the whole value is 0x01020702.
    EXPECT_EQ(sink[static_cast<size_t>(IndexOf(sink, TestPageEvent::kMessage, WM_INITWINDOW))].lParam,
              0x01000000 | 0x20000 | 0x702);
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kDuz, 7, 0}, 1));
    // That nothing is sent can only be shown by waiting; the module's own telegram has already
    // arrived at this point.
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(Count(Bytes{8, kPc, kDuzPartner, 7, 0}), 0u) << "the new pre-balancing leaves the partner alone";

    // A partner address that names the module itself disables the two-plane key.
    ASSERT_TRUE(sim->SendTelegram(Bytes{17, kDuz, kPc, 4, 0, 0, 0, kDuz, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(PumpUntil([&] { return duz->m_nPartnerAddress == kDuz; }));
    // Both bits must be set; the usable key's code 0x010010B5 above has neither.
    EXPECT_EQ(duz->m_nMenuCode[0][3] & 0x06000000, 0x06000000);
}

}  // namespace

}  // namespace module_duz_tests
