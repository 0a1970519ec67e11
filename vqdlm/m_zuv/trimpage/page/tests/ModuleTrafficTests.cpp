// The page's traffic with the two simulated balancers over loopback TCP: the requests of the
// init and their one repetition, the moving averages, the progress keys, the set supervision,
// the state supervision, the warning line, short and foreign telegrams and the restore
// telegram.
#include "PreBalPageFixture.h"
#include "StartRequests.h"

#include "platform/core/Sync.h"

namespace trimpagetest::moduletraffictests {
namespace {

using namespace Trimpage;

// Builds a vector telegram with x and y as signed 16-bit values, low byte first. The cast to
// unsigned keeps the two's complement bits for the shift: -100 is 0xFF9C and is sent as 0x9C,
// 0xFF.
Bytes Vector(BYTE sender, int x, int y)
{
    const auto ux = static_cast<uint16_t>(static_cast<int16_t>(x));
    const auto uy = static_cast<uint16_t>(static_cast<int16_t>(y));
    return {0x1E,
            sender,
            kPc,
            static_cast<BYTE>(ux & 0xFF),
            static_cast<BYTE>(ux >> 8),
            static_cast<BYTE>(uy & 0xFF),
            static_cast<BYTE>(uy >> 8)};
}

// A full state telegram has eight bytes: the state at index 3, the flags with the key lock at
// index 5 and the two status bytes for warnings and lock at 6 and 7.
Bytes State(BYTE sender, BYTE state, BYTE flags = 0, BYTE status1 = 0, BYTE status2 = 0)
{
    return {0x08, sender, kPc, state, 0, flags, status1, status2};
}

using ModuleTraffic = PreBalPageTest;

// The values checked at the end come from the rows that PrepareDevice puts into the simulated
// modules.
TEST_F(ModuleTraffic, TwoPlanesAskBothModulesInOrderAndRepeatTheMastersRequestsOnce)
{
    MakePage(true);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 15; }));
    // Settling after the 15th request gives a second, unwanted repetition time to show up in the
    // exact comparison.
    Settle();
    EXPECT_EQ(Requests(), trimpagetest::TwoPlaneStartRequests(kPc, kMaster, kSlave));
    EXPECT_TRUE(page->Link().IsIdentificationReceived(CPreBalModuleLink::Plane::kSlave));
    EXPECT_STREQ(page->Link().SlaveIdentification().m_articleNumber, "123456");
    EXPECT_STREQ(page->Link().SlaveIdentification().m_moduleNumber, "262");
    EXPECT_STREQ(page->Set().Data().m_strSlaveId, "123456-262");
    EXPECT_EQ(page->Link().MasterSet().m_SensorAdaptation.GetValue(), 3);
    EXPECT_EQ(page->Link().MasterSet().m_InternalRpm.GetValue(), 3000);
    // 40000 is 0x9C40 and does not fit a signed 16-bit value; read as signed it would be -25536.
    EXPECT_EQ(page->Link().MasterSet().m_RpmLimit2.GetValue(), 40000);
    EXPECT_EQ(page->Link().MasterSet().m_SampleAndHold.GetValue(), 1);
    EXPECT_EQ(page->Link().MasterSet().m_NumberOfMeasurements.GetValue(), 1);
}

// The first six requests are the init, the last four its repetition, which leaves out both 0x11
// requests. The slave's three answers count as received although nobody sent them, so that waiting
// for all answers can end.
TEST_F(ModuleTraffic, OnePlaneWaitsOnlyForTheMaster)
{
    MakePage(false);
    // The init message is only posted so far and nothing has been pumped, so no answer can be in
    // yet.
    EXPECT_FALSE(page->Link().IsSetReceived(CPreBalModuleLink::Plane::kMaster));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 10; }));
    Settle();
    const std::vector<Bytes> expected = {
        {0x08, kPc, kMaster},    {0x1C, kPc, kMaster},    {0x1E, kPc, kMaster}, {0x11, kPc, kMaster, 4},
        {0x11, kPc, kMaster, 8}, {0x10, kPc, kMaster, 0}, {0x08, kPc, kMaster}, {0x1C, kPc, kMaster},
        {0x1E, kPc, kMaster},    {0x10, kPc, kMaster, 0},
    };
    EXPECT_EQ(Requests(), expected);
    EXPECT_TRUE(page->Link().IsSetReceived(CPreBalModuleLink::Plane::kSlave) &&
                page->Link().IsIdentificationReceived(CPreBalModuleLink::Plane::kSlave) &&
                page->Link().IsConfigurationReceived(CPreBalModuleLink::Plane::kSlave));
    EXPECT_TRUE(page->Link().IsSetReceived(CPreBalModuleLink::Plane::kMaster) &&
                page->Link().IsIdentificationReceived(CPreBalModuleLink::Plane::kMaster) &&
                page->Link().IsConfigurationReceived(CPreBalModuleLink::Plane::kMaster));
}

// The first vector after a restart fills all 32 places, so the mean is right at once instead of
// rising from 0. The next one replaces a single place: (31 * 10 + 42) / 32 = 11.
TEST_F(ModuleTraffic, TheFirstVectorFillsTheRingAndLaterOnesReplaceOnePlace)
{
    StartPage(false);
    // With rotation direction 1 x is taken as sent; with 0 its sign is turned. The restart makes
    // the next vector the first one, whatever the init has already brought in.
    page->EditableSet().Data().m_RotationDir.SetValue(1);
    page->EditableDetection().RestartMasterCount();
    FromModule(Vector(kMaster, 10, 20));
    EXPECT_DOUBLE_EQ(page->Detection().MasterMeanX(), 10.0);
    EXPECT_DOUBLE_EQ(page->Detection().MasterMeanY(), 20.0);
    FromModule(Vector(kMaster, 42, 20));
    EXPECT_DOUBLE_EQ(page->Detection().MasterMeanX(), 11.0);
    EXPECT_EQ(page->Detection().MasterRingIndex(), 1);
    EXPECT_EQ(page->Detection().LastX(), 42);
}

// Direction 0 turns the sign of x before the angle is formed: (-100, 0) becomes (100, 0) at 0
// degrees, and (5, 5) becomes (-5, 5) at 135 degrees. The restart in each pass keeps the case
// before out of the mean.
TEST_F(ModuleTraffic, RotationDirectionAndAngleOfTheMean)
{
    StartPage(false);
    const struct {
        int rotation;
        int x;
        int y;
        double angle;
    } cases[] = {{0, -100, 0, 0.0}, {1, -100, 0, 180.0}, {1, 0, -1, 270.0}, {0, 5, 5, 135.0}};
    for (const auto& c : cases) {
        page->EditableSet().Data().m_RotationDir.SetValue(static_cast<uint32_t>(c.rotation));
        page->EditableDetection().RestartMasterCount();
        FromModule(Vector(kMaster, c.x, c.y));
        EXPECT_DOUBLE_EQ(page->Detection().MasterAngle(), c.angle) << c.rotation << " " << c.x << " " << c.y;
    }
}

// Both planes need more than 32 samples. The master gets 33 and the slave stops at 32, so the mask
// stays 160; the slave's next vector adds bit 64 and makes it 224.
TEST_F(ModuleTraffic, MeasuringStepsEnableTheStoreKeyAfterMoreThan32Samples)
{
    StartPage(true);
    page->EditableProcedure().SetStep(7);
    page->EditableDetection().RestartMasterCount();
    // The slave's count is not restarted by a measurement: it is brought to 32.
    const int slaveBefore = page->Detection().SlaveSamples();
    // With 32 or more samples already counted the loop below would send nothing, and the wait for
    // exactly 32 could not end as intended.
    ASSERT_LT(slaveBefore, 32);
    for (int i = 0; i < 33; ++i)
        ASSERT_TRUE(sim.SendTelegram(Vector(kMaster, 1, 1)));
    for (int i = slaveBefore; i < 32; ++i)
        ASSERT_TRUE(sim.SendTelegram(Vector(kSlave, 1, 1)));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->Detection().SlaveSamples() == 32; }));
    EXPECT_EQ(page->GetKeyMask(), 160u) << "the slave has only 32";
    FromModule(Vector(kSlave, 1, 1));
    EXPECT_EQ(page->GetKeyMask(), 224u);
    EXPECT_TRUE(ParentGot(trimpage::kMsgEnableButtons, 224, 0));

    page->EditableProcedure().SetStep(8);
    // Mask 1 is unlike either progress mask, so it would be seen if the vector replaced it.
    page->EnableKeys(1);
    FromModule(Vector(kMaster, 1, 1));
    EXPECT_EQ(page->GetKeyMask(), 1u) << "no progress keys outside steps 7, 12 and 17";
}

// FromModule is not used here because the speed telegram it appends would change the very speed
// that must stay. The master's vector takes its place as the mark: once it is counted, the
// telegrams before it have been handled. Its x of 3 is stored as -3 with rotation direction 0.
TEST_F(ModuleTraffic, SpeedOfTheSlaveAndTelegramsOfOtherSendersAreNotTaken)
{
    StartPage(true);
    const int speed = page->Detection().GetCurrentRpm();
    const int samples = page->Detection().MasterSamples();
    // 0x61, 0x1E is a speed of 7777.
    ASSERT_TRUE(sim.SendTelegram({0x1C, kSlave, kPc, 0x61, 0x1E}));
    ASSERT_TRUE(sim.SendTelegram(Vector(7, 500, 500)));
    ASSERT_TRUE(sim.SendTelegram(SetTelegram(7, {1, 0, 3, 0x10})));
    ASSERT_TRUE(sim.SendTelegram(Vector(kMaster, 3, 4)));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->Detection().MasterSamples() == samples + 1; }));
    EXPECT_EQ(page->Detection().GetCurrentRpm(), speed);
    EXPECT_EQ(page->Detection().LastX(), -3) << "the other sender's vector was taken";
    EXPECT_FALSE(page->IsTerminated()) << "the other sender's set was taken";
    EXPECT_FALSE(page->IsSetChanged());
}

// Each telegram lacks bytes at its end but carries content that would show if it were decoded: the
// set has speed input 0 and the state is 3, both of which end the page when they arrive complete.
TEST_F(ModuleTraffic, ShortTelegramsAreOnlyHandedBack)
{
    StartPage(false);
    const uint16_t status = page->Detection().GetStatus();
    Bytes shortSet = SetTelegram(kMaster, {1, 0, 3, 0x10});
    shortSet.pop_back();
    FromModule(shortSet);
    FromModule({0x08, kMaster, kPc, 3, 0, 0, 0x18});
    FromModule({0x1E, kMaster, kPc, 1, 0, 1});
    FromModule({0x11, kMaster, kPc, 8, 1, 2});
    EXPECT_FALSE(page->IsTerminated()) << "the short set was decoded";
    EXPECT_FALSE(page->IsSetChanged());
    EXPECT_EQ(page->Detection().GetStatus(), status);
    EXPECT_FALSE(ParentGot(trimpage::kMsgEndPrebalancing));
}

// A changed set of the slave alone is enough. Strategy and hold byte 0x11 means strategy 1 with
// hold 1; the speed input stays 1, so the page is not terminated instead.
TEST_F(ModuleTraffic, AnEqualSetChangesNothingAnotherStrategyReturnsToTheFirstTab)
{
    StartPage(true);
    FromModule(SetTelegram(kSlave, {}));
    EXPECT_FALSE(page->IsSetChanged());
    // Tab 0 is the start tab, so the page has to leave it first for the return to be visible.
    page->SetCurrentTab(1);
    FromModule(SetTelegram(kSlave, {1, 1, 3, 0x11}));
    EXPECT_EQ(page->GetCurrentTab(), 0);
    EXPECT_TRUE(page->IsSetChanged());
    EXPECT_EQ(page->Views().TabCtrl().GetCurSel(), 0);
}

TEST_F(ModuleTraffic, ASpeedInputOtherThanOneEndsThePage)
{
    // The row must be set before the page starts, so that the first set the page gets already has
    // speed input 0.
    master->SetRow(0x10, 0, SetAnswer({1, 0, 3, 0x10}));
    StartPage(false);
    EXPECT_TRUE(BoxShown("PB_TERMINATE_TEXT"));
    EXPECT_TRUE(page->IsTerminated());
    EXPECT_TRUE(ParentGot(trimpage::kMsgSetPrebalMenu, 2, 0));
    EXPECT_EQ(page->GetKeyMask(), 159u);
    // The end message comes after the other effects and needs pumping, so it is awaited rather
    // than checked directly.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return ParentGot(trimpage::kMsgEndPrebalancing, 0, 0); }));
    const size_t boxes = boxesShown.size();
    FromModule(SetTelegram(kMaster, {1, 0, 3, 0x10}));
    EXPECT_EQ(boxesShown.size(), boxes) << "a terminated page handles no more sets";
}

// While the mutex is held, a set with speed input 0 passes without a box. The same set sent again
// after the release is checked and brings the box up.
TEST_F(ModuleTraffic, AnotherPageHoldingTheMutexSkipsTheSetCheck)
{
    ::SetLastError(0);
    // CreateMutex also succeeds for a name that exists and tells so only through the last error.
    // The name lives until the last handle is closed, which is why the test both releases and
    // closes it before sending the next set.
    HANDLE other = ::CreateMutex(nullptr, TRUE, trimpage::kMutexName);
    ASSERT_NE(other, nullptr);
    master->SetRow(0x10, 0, SetAnswer({1, 0, 3, 0x10}));
    StartPage(false);
    EXPECT_FALSE(BoxShown("PB_TERMINATE_TEXT"));
    EXPECT_FALSE(page->IsTerminated());
    ::ReleaseMutex(other);
    ::CloseHandle(other);
    FromModule(SetTelegram(kMaster, {1, 0, 3, 0x10}));
    EXPECT_TRUE(BoxShown("PB_TERMINATE_TEXT")) << "the mutex is free again";
}

// The top bit does not count as part of the state: 0x87 is still 7. State 3 from sender 7 is
// ignored because that address belongs to neither plane.
TEST_F(ModuleTraffic, OnlyAStateOtherThanSevenOfAnIdentifiedModuleEndsThePage)
{
    StartPage(true);
    FromModule(State(kSlave, 7));
    FromModule(State(kMaster, 0x87));
    FromModule(State(7, 3));
    EXPECT_FALSE(ParentGot(trimpage::kMsgEndPrebalancing));
    FromModule(State(kSlave, 3));
    EXPECT_TRUE(ParentGot(trimpage::kMsgEndPrebalancing, 0, 0));
}

// Flag 0x80 is the key lock. The key mask outlasts it and is sent to the parent again when the
// lock ends.
TEST_F(ModuleTraffic, TheKeyLockDisablesTheTabsAndItsEndSendsTheKeysAgain)
{
    StartPage(false);
    page->EnableKeys(189);
    FromModule(State(kMaster, 7, 0x80));
    EXPECT_TRUE(page->Detection().IsKeyLocked());
    EXPECT_FALSE(page->Views().TabCtrl().IsWindowEnabled());
    // EnableKeys(189) came before the lock, so the recorded messages are dropped; the one found
    // below can only stem from the unlocking.
    view->received.clear();
    FromModule(State(kMaster, 7, 0x00));
    EXPECT_FALSE(page->Detection().IsKeyLocked());
    EXPECT_TRUE(page->Views().TabCtrl().IsWindowEnabled());
    EXPECT_TRUE(ParentGot(trimpage::kMsgEnableButtons, 189, 0));
}

// 0x24 has the bits 0x20 and 0x04 together, and the pickup text wins over the out-of-lock text.
// The cases follow each other on one page, so the empty ones also show that an earlier text is
// removed.
TEST_F(ModuleTraffic, WarningLineByPriority)
{
    StartPage(false);
    const struct {
        BYTE status1;
        BYTE status2;
        const char* text;
    } cases[] = {{0, 0x24, "PB_ACC_PICKUP_TEXT"},
                 {0, 0x20, "PB_OUT_OF_LOCK_TEXT"},
                 {0x08, 0x00, "PB_UW_LIMIT2_TEXT"},
                 {0x10, 0x08, ""},
                 {0, 0, ""}};
    for (const auto& c : cases) {
        FromModule(State(kMaster, 7, 0, c.status1, c.status2));
        EXPECT_STREQ(page->Views().WarnGroup().GetText(), c.text) << int(c.status1) << " " << int(c.status2);
    }
    page->UpdateWarning(true);
    EXPECT_STREQ(page->Views().WarnGroup().GetText(), "PB_UNBAL_OVER_LIMIT_TEXT");
}

// Bit 0x20 of the second status byte means out of lock. Samples are still counted in that state;
// the count goes back to 0 when the bit disappears.
TEST_F(ModuleTraffic, LeavingTheLockRestartsTheAverage)
{
    StartPage(false);
    FromModule(State(kMaster, 7, 0, 0, 0x20));
    EXPECT_FALSE(page->Detection().IsInLock());
    FromModule(Vector(kMaster, 1, 1));
    EXPECT_GT(page->Detection().MasterSamples(), 0);
    FromModule(State(kMaster, 7, 0, 0, 0));
    EXPECT_TRUE(page->Detection().IsInLock());
    EXPECT_EQ(page->Detection().MasterSamples(), 0);
}

// The later set brings adaptation 5, yet the telegram must carry the 3 of the first set. Its speed
// input stays 1, because 0 would terminate the page. The data follow three header bytes, which
// puts input and adaptation at indices 5 and 8 of the telegram.
TEST_F(ModuleTraffic, TheRestoreTelegramGivesBackSpeedInputAndAdaptationOfTheFirstSet)
{
    StartPage(true);
    FromModule(SetTelegram(kMaster, {2, 1, 5, 0x10}));
    sim.ClearReceived();
    page->SendMessage(WM_DESTROYPENDING, 0, 0);
    ASSERT_TRUE(sim.WaitUntil([&] { return !Requests().empty(); }, pagetest::kBound));
    const Bytes expected = {0x10, kPc, kMaster, 0, 0xFF, 1,    0xFF, 0,    3,    0xFF, 0,    0xFF, 0,
                            0xFF, 0,   0xFF,    0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Requests(), std::vector<Bytes>{expected});
}

// A silent simulator still records requests, so the init goes out but no set comes back. Each init
// sends six requests here, hence 6 and then 12.
TEST_F(ModuleTraffic, NoRestoreTelegramBeforeTheMastersSetArrived)
{
    sim.SetSilent(true);
    MakePage(false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 6; }));
    page->SendMessage(WM_DESTROYPENDING, 0, 0);
    page->SendMessage(WM_INITWINDOW, kMaster, 0);  // a request behind it marks the end
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 12; }));
    // The init's own 0x10 request has four bytes and a restore telegram 26, so the length tells
    // them apart.
    for (const Bytes& r : Requests())
        EXPECT_FALSE(r[0] == 0x10 && r.size() > 4) << "a restore telegram went out";
}

}  // namespace
}  // namespace trimpagetest::moduletraffictests
