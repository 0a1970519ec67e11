// The Palomir module against the simulated Palomir module over loopback TCP: the initialisation
// chain with the rates and keys it ends in and its restart when the device comes back, the
// device's UI lock, rotate with its fall-back, the auto-repeat of a held increment key, the sensor
// and identification keys, the reconfiguration guard, and a page restored on a free screen.
#include "ModuleBusFixture.h"

#include "SimPalomir.h"
#include "vqapp/tarvos/modules/ModulePalomir.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <cstring>

namespace module_palomir_tests {

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using simmodule::Bytes;
using tarvostest::AttachPageSink;
using tarvostest::CountOf;
using tarvostest::IndexOf;
using tarvostest::kPc;
using tarvostest::PumpUntil;

// Bus address of the simulated device. It stands second, as sender, in telegrams the device sends
// and third, as receiver, in those from the PC.
constexpr BYTE kPalomir = 12;

// The AE configuration as telegrams carry it: the 10-byte record and a closing 0xFF.
Bytes AEConfiguration(WORD flags, BYTE aeRate, BYTE crashRate)
{
    // The flag word goes low byte first, so 0x0001 becomes 1, 0. The two rates land at offsets 3
    // and 4 of the record, which are offsets 7 and 8 of a telegram behind its four leading bytes.
    return Bytes{
        static_cast<BYTE>(flags & 0xFF), static_cast<BYTE>(flags >> 8), 0, aeRate, crashRate, 0, 0, 1, 2, 0, 0xFF};
}

// Records the time of every increment step.
class CTimedPalomir : public CModulePalomir {
public:
    using CModulePalomir::CModulePalomir;
    void Increment() override
    {
        // The time is taken before the base class does its work, so an interval runs from the
        // start of one step to the start of the next.
        steps.push_back(Clock::now());
        CModulePalomir::Increment();
    }
    std::vector<Clock::time_point> steps;
};

// Tests take a started module from Ready() and, where they check what views are told, put a page
// on it with AddPage(). That order matters for the start-up test, whose expected rates hold for a
// module without views.
class PalomirOnTheBus : public tarvostest::ModuleOnTheBus {
protected:
    void SetUp() override { OpenBus({{kPalomir, simmodule::kPalomirTypeCode}}, kPc); }

    // A template so that a derived class such as CTimedPalomir can run through the same start-up.
    // Module needs the constructor of CModulePalomir.
    template <class Module = CModulePalomir>
    Module* Ready()
    {
        auto* palomir = Add(new Module(&control, kPalomir, "   S:12"));
        // All three conditions are needed: the state alone does not show that the rate has been
        // reported back, and an idle protocol means that the next request of a test does not meet
        // one still under way. EXPECT is used because ASSERT cannot return from a function with a
        // result, so a failed start-up still hands out the pointer.
        EXPECT_TRUE(PumpUntil([&] {
            return palomir->GetInitState() == Palomir::CPalomir::eInitialized && palomir->GetAEDatarate() == 0x40 &&
                   palomir->GetState() == Palomir::CPalomirProtocol::eIdle;
        })) << "initialised, with the rates of a module without views";
        return palomir;
    }
    // A view of the palomir page for the module, as the wizard or a free screen makes one.
    CModuleView* AddPage(CModulePalomir* palomir)
    {
        auto* view = new CModuleView(&palomir->m_viewList);
        EXPECT_EQ(view->CreateView("palomirview.dll", kPalomir, &control), 1);
        // The view is created under the page's .dll name, while the sink is attached under its .so
        // name; both must name the same page.
        EXPECT_TRUE(AttachPageSink("palomirview.so", &sink));
        return view;
    }
};

TEST_F(PalomirOnTheBus, TheInitialisationRunsInOrderAndEndsInRatesKeysAndSettings)
{
    CModulePalomir* palomir = Ready();
    // The requests in the order the module must send them, each one without a payload beyond its
    // number.
    const Bytes expected[] = {{8, kPc, kPalomir},     {16, kPc, kPalomir, 125}, {16, kPc, kPalomir, 127},
                              {16, kPc, kPalomir, 0}, {17, kPc, kPalomir, 1},   {17, kPc, kPalomir, 3},
                              {17, kPc, kPalomir, 0}};
    const std::vector<Bytes> requests = Requests();
    // Strictly more than the expected seven, because the telegram that follows them is read by
    // index below.
    ASSERT_GT(requests.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(requests[i], expected[i]) << i;
    // No view: weights 5 and 5 give a budget far above every rate; the device's maximum (code
    // 0x40, index 4) limits both.
    Bytes write{17, kPc, kPalomir, 0};
    const Bytes record = AEConfiguration(0x0001, 0x40, 0x40);
    write.insert(write.end(), record.begin(), record.end());
    // The write has the same four leading bytes as the last query of the chain, 17 with number 0;
    // the 11 bytes of configuration behind them tell the two apart.
    EXPECT_EQ(requests[std::size(expected)], write);
    for (int i = 0; i < kModuleSettingsSize; ++i)
        EXPECT_EQ(palomir->GetSetting(i), 0) << i;
    // The low word of a key code is the number of the event the key sends: 0x117B is 4475, 0x117D
    // is 4477 and 0x1180 is 4480, the events pressed in the sensor key test. The high bits carry
    // the key's state.
    EXPECT_EQ(palomir->m_nMenuCode[1][0], 0x0000117B) << "set 1 assigns sensor 1";
    EXPECT_EQ(palomir->m_nMenuCode[1][2], 0x0300117D) << "sensor 1 active";
    EXPECT_EQ(palomir->m_nMenuCode[1][3], 0x03001180) << "sensor 2 passive";
    EXPECT_EQ(palomir->m_nRateSends, 0) << "the initial configuration is no guard attempt";
}

TEST_F(PalomirOnTheBus, AModuleBackFromSilenceTellsItsViewsAndInitialisesAgain)
{
    // Set before Ready(), so that the module is created and started with the divided timers.
    CDeviceModule::SetTimerDivisor(4);  // watchdog 500 ms
    CModulePalomir* palomir = Ready();
    AddPage(palomir);
    sim->MuteDevices(true);
    ASSERT_TRUE(PumpUntil([&] { return palomir->m_bOnline == 0; }));
    EXPECT_EQ(palomir->GetInitState(), Palomir::CPalomir::eNotInitialized);
    // Cleared while the device is still mute, so that the first telegram received after its return
    // is at index 0. Clearing after the unmuting could drop that telegram.
    sim->ClearReceived();
    sim->MuteDevices(false);
    ASSERT_TRUE(PumpUntil(
        [&] { return palomir->m_bOnline == 1 && palomir->GetInitState() == Palomir::CPalomir::eInitialized; }));
    const std::vector<Bytes> requests = Requests();
    ASSERT_GE(requests.size(), 2u);
    // The return is answered with 17, number 8, and then with the plain 8 that also opens the
    // chain in the initialisation test.
    EXPECT_EQ(requests[0], (Bytes{17, kPc, kPalomir, 8}));
    EXPECT_EQ(requests[1], (Bytes{8, kPc, kPalomir}));
    // The parameters of the offline messages are kept in the order they came. Comparing the whole
    // list also fails when the page is told twice that the module is offline.
    std::vector<WPARAM> offline;
    for (const TestPageEvent& event : sink) {
        if (event.kind == TestPageEvent::kMessage && event.message == WM_MODULEOFFLINE)
            offline.push_back(event.wParam);
    }
    EXPECT_EQ(offline, (std::vector<WPARAM>{0, 1})) << "offline once, then back";
}

TEST_F(PalomirOnTheBus, TheDevicesUILockDisablesTheKeysOfAllThreeMenus)
{
    CModulePalomir* palomir = Ready();
    constexpr int kLock = 0x08000000;
    // The locking telegram comes first: the keys start unlocked, so a first pass with 0 would
    // succeed before any telegram had been handled.
    for (const BYTE lock : {BYTE{0x80}, BYTE{0x00}}) {
        SCOPED_TRACE(static_cast<int>(lock));
        ASSERT_TRUE(sim->SendTelegram(Bytes{8, kPalomir, kPc, 0, 0, lock, 0, 0}));
        // The wait watches one key, the last of menu 2. The loops below check the others without
        // waiting, so one state telegram must have changed them all by then.
        ASSERT_TRUE(PumpUntil([&] { return ((palomir->m_nMenuCode[2][5] & kLock) != 0) == (lock != 0); }));
        for (int menu = 0; menu < CModulePalomir::kMenuCount; ++menu) {
            for (int key = 0; key < 6; ++key)
                EXPECT_EQ((palomir->m_nMenuCode[menu][key] & kLock) != 0, lock != 0) << menu << "/" << key;
        }
    }
}

TEST_F(PalomirOnTheBus, RotateTellsEveryViewAndFallsBackFiveSecondsAfterTheLastPress)
{
    CModulePalomir* palomir = Ready();
    AddPage(palomir);
    const auto press = [&](int event) {
        palomir->ProcessEvent(0, event, 1);
        palomir->ProcessEvent(0, event, 0);
    };
    // Three presses walk through the modes 1, 2 and back to 0, which leaves the module in its
    // starting mode for the second half.
    for (int i = 0; i < 3; ++i)
        press(4470);
    const std::vector<std::pair<WPARAM, LPARAM>> rotated{{48, 1}, {48, 2}, {48, 0}};
    ASSERT_TRUE(PumpUntil([&] { return Actions(sink).size() >= 3; }));
    EXPECT_EQ(Actions(sink), rotated);

    sink.clear();
    press(4470);
    // Taken after the press has returned, when the five seconds are already running. The measured
    // time can thus be slightly below 5 s, which the limit of 4900 ms allows for.
    const Clock::time_point pressed = Clock::now();
    ASSERT_TRUE(PumpUntil([&] { return Actions(sink).size() >= 2; }));
    const Clock::time_point fellBack = Clock::now();
    EXPECT_EQ(Actions(sink), (std::vector<std::pair<WPARAM, LPARAM>>{{48, 1}, {48, 0}}));
    EXPECT_GE(fellBack - pressed, 4900ms);
    EXPECT_EQ(palomir->m_nRotateMode, 0);
}

TEST_F(PalomirOnTheBus, AHeldIncrementKeyStepsAtOnceThenEverFasterUntilItsRelease)
{
    auto* palomir = Ready<CTimedPalomir>();
    palomir->ProcessEvent(0, 4471, 1);
    // Checked before any message is pumped, so the first step has to happen inside ProcessEvent
    // and not on a timer.
    ASSERT_EQ(palomir->steps.size(), 1u) << "one step at once";
    // Eight steps give the seven intervals compared below, up to steps[7] - steps[6].
    ASSERT_TRUE(PumpUntil([&] { return palomir->steps.size() >= 8; }));
    palomir->ProcessEvent(0, 4471, 0);
    const size_t steps = palomir->steps.size();
    // The repetition waits 400 ms, then 50 ms less each time down to 150 ms (timers never fire
    // early; a loaded machine may make them late).
    const std::chrono::milliseconds nominal[] = {400ms, 350ms, 300ms, 250ms, 200ms, 150ms, 150ms};
    // Five reductions of 50 ms lead from 400 to 150 ms, and the last two entries show that it
    // stays there. Only lower bounds are checked, with 2 ms of tolerance.
    for (size_t i = 0; i < std::size(nominal); ++i)
        EXPECT_GE(palomir->steps[i + 1] - palomir->steps[i], nominal[i] - 2ms) << i;
    // Proving an absence: three of the shortest intervals pass without a step.
    PumpUntil([] { return false; }, 450ms);
    EXPECT_EQ(palomir->steps.size(), steps);
}

TEST_F(PalomirOnTheBus, SensorAndIdentificationKeysWorkTheirMenus)
{
    CModulePalomir* palomir = Ready();
    const auto press = [&](int event) {
        palomir->ProcessEvent(0, event, 1);
        palomir->ProcessEvent(0, event, 0);
    };
    press(1);  // SETTINGS
    EXPECT_EQ(palomir->m_nMenu, CModulePalomir::kMenuSettings);
    // Event 0 leads from the settings back to the main menu, as the end of this test shows. A lone
    // release of it right after the switch must not do so.
    palomir->ProcessEvent(0, 0, 0);
    EXPECT_EQ(palomir->m_nMenu, CModulePalomir::kMenuSettings) << "the release after the switch is ignored";

    struct Row {
        int event;
        int key;
        int code;  // the key's code word once the device reported the change
    };
    // The rows build on each other. Event 4475 (0x117B) turns key 0 into 0x117C, which is 4476,
    // the event of the next row, and that one turns it back into 0x117B.
    const Row rows[] = {{4477, 2, 0x0300117E}, {4480, 3, 0x0300117F}, {4475, 0, 0x0000117C}, {4476, 0, 0x0000117B}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        press(row.event);
        ASSERT_TRUE(PumpUntil([&] { return palomir->m_nMenuCode[1][row.key] == row.code; }));
        // The next press has to find the protocol idle, since the code word may change before the
        // exchange with the device is over.
        ASSERT_TRUE(PumpUntil([&] { return palomir->GetState() == Palomir::CPalomirProtocol::eIdle; }));
    }

    // The identification: a dialog while menu 2 is current, closed by MENU_BACK or by itself.
    struct Visit {
        int level;
        int rows;  // the module type shows only above the administrator's level
        bool closedByItself;
    };
    for (const Visit row : {Visit{0x03000000, 7, false}, Visit{0x05000000, 8, true}}) {
        SCOPED_TRACE(row.level);
        // The level must be set before the key is pressed, because the rows are expected to match
        // it as soon as the dialog is there.
        control.accessLevel = row.level;
        press(4482);
        ASSERT_TRUE(PumpUntil([&] { return palomir->m_nMenu == CModulePalomir::kMenuIdentification; }));
        ASSERT_NE(palomir->m_pIdentificationDlg, nullptr);
        // This reference may be used only until the dialog closes, after which the module's
        // pointer is null.
        CPalomirIdentificationDlg& dialog = *palomir->m_pIdentificationDlg;
        EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
        ASSERT_EQ(dialog.GetRowCount(), row.rows);
        // Counted from the end, because the additional row lies further up: with 7 rows the
        // version is row 2, with 8 rows it is row 3.
        EXPECT_EQ(dialog.GetRowName(row.rows - 5), GetText("SOFTWARE_VERSION"));
        EXPECT_EQ(dialog.GetRowValue(row.rows - 5), "2.3");
        const Keys shown = MenuOf(*palomir);
        // 0x1181 is 4481, the event pressed below to close the dialog.
        EXPECT_EQ(shown.codes[5], 0x1181);
        EXPECT_EQ(shown.codes[0], 0x1000);
        if (row.closedByItself)
            dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
        else
            press(4481);
        // Both ways of closing must clear the pointer and bring back the settings menu.
        ASSERT_TRUE(PumpUntil([&] { return palomir->m_pIdentificationDlg == nullptr; }));
        EXPECT_EQ(palomir->m_nMenu, CModulePalomir::kMenuSettings);
    }
    press(0);
    EXPECT_EQ(palomir->m_nMenu, CModulePalomir::kMenuMain);
}

TEST_F(PalomirOnTheBus, RateIndicationsThatKeepDifferingEndTheReconfiguringOnce)
{
    CModulePalomir* palomir = Ready();
    Bytes wanted{17, kPc, kPalomir, 0};
    const Bytes record = AEConfiguration(0x0001, 0x40, 0x40);
    wanted.insert(wanted.end(), record.begin(), record.end());
    // The reported AE rate runs through 0, 16, 32, 48 and starts again, so it differs each time
    // from the wanted 0x40 (64) and from the previous report. Eight rounds are the upper limit;
    // the loop ends as soon as the module gives up.
    for (BYTE n = 0; n < 8 && palomir->m_bRateDisabled == 0; ++n) {
        Bytes indication{17, kPalomir, kPc, 0};
        const Bytes other = AEConfiguration(0x0001, static_cast<BYTE>(16 * (n % 4)), 0x40);
        indication.insert(indication.end(), other.begin(), other.end());
        // Counted before sending, so that a quick answer is not missed. The start-up has already
        // written the same telegram, hence a difference and not a total.
        const size_t writes = Count(wanted);
        ASSERT_TRUE(sim->SendTelegram(indication));
        // Either the reported rate is visible or the module has already answered it with a write,
        // after which the rate may have changed again.
        ASSERT_TRUE(PumpUntil([&] { return palomir->GetAEDatarate() == 16 * (n % 4) || Count(wanted) > writes; }));
        // Once the module has given up there is no further write to wait for.
        if (palomir->m_bRateDisabled == 0) {
            ASSERT_TRUE(WaitCount(wanted, writes + 1));
            ASSERT_TRUE(PumpUntil([&] { return palomir->GetState() == Palomir::CPalomirProtocol::eIdle; }));
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return control.addressConflicts > 0; }));
    // One more round of messages gives a second conflict report the chance to show up before the
    // count is compared with 1.
    tarvostest::Pump();
    EXPECT_EQ(control.addressConflicts, 1);
    EXPECT_EQ(palomir->m_bRateDisabled, 1);
}

// A page of the module restored on a free screen from the machine database.
class PalomirFreeScreen : public PalomirOnTheBus {
protected:
    // The database is opened first, so that it is there before any module or page is made; if that
    // fails, the bus is not opened either.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(tarvostest::OpenSharedMachineDatabase());
        PalomirOnTheBus::SetUp();
    }
    void TearDown() override
    {
        // The modules go first, while the database is still open. The rows of page 4 are then
        // deleted before the close, so that they do not remain for other users of the shared
        // database.
        PalomirOnTheBus::TearDown();
        MDB_DeleteViews(4, kPalomir, ModuleType_PALOMIR);
        tarvostest::CloseSharedMachineDatabase();
    }
    // Initialised with the fixture object, hence before SetUp() opens the database.
    kvtest::OdbcTestInstallation& install = tarvostest::SharedOdbcInstallation();
};

TEST_F(PalomirFreeScreen, ARestoredPageGetsItsWordColoursNameAndTheRotateMode)
{
    _DLLView_ row{};
    row.PageID = 4;
    row.ModuleID = kPalomir;
    row.ModuleType = ModuleType_PALOMIR;
    std::strcpy(row.DLLName, "palomirview.dll");
    row.PosX = 100;
    row.PosY = 50;
    row.SizeX = 200;
    row.SizeY = 150;
    row.Config1 = 0x500;  // bits 8 and 10: two colours
    row.Color1 = 0x0000FF;
    row.Color2 = 0x00FF00;
    std::strcpy(row.Label1, "Sensor");
    ASSERT_EQ(MDB_AddView(&row), 0);
    CModulePalomir* palomir = Ready();
    // One press sets mode 1 while the module has no page yet. The restored page must therefore
    // learn the mode from the message sent to it at its creation, checked below as 48 with 1.
    palomir->ProcessEvent(0, 4470, 1);
    palomir->ProcessEvent(0, 4470, 0);  // AE offset
    palomir->SelectPage(4, 0);
    ASSERT_EQ(palomir->m_viewList.GetCount(), 1);
    ASSERT_TRUE(AttachPageSink("palomirview.so", &sink));
    std::vector<UINT> order;
    TestPageEvent colours{};
    TestPageEvent rotate{};
    // The order list takes only the four messages of interest, so others may come between them. Of
    // the colour and rotate messages the last one is kept.
    for (const TestPageEvent& event : sink) {
        if (event.kind != TestPageEvent::kMessage)
            continue;
        if (event.message == WM_CONFIGWINDOW || event.message == WM_SETCOLOR || event.message == WM_SETVIEWTEXT ||
            event.message == WM_MODULEACTION)
            order.push_back(event.message);
        if (event.message == WM_SETCOLOR)
            colours = event;
        if (event.message == WM_MODULEACTION)
            rotate = event;
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_CONFIGWINDOW, WM_SETCOLOR, WM_SETVIEWTEXT, WM_MODULEACTION}));
    EXPECT_EQ(colours.wParam, WPARAM{2});
    EXPECT_EQ(rotate.wParam, WPARAM{48});
    EXPECT_EQ(rotate.lParam, 1);
    EXPECT_EQ(CountOf(sink, TestPageEvent::kMessage, WM_SELECTVIEW), 0u) << "not selected";
}

}  // namespace

}  // namespace module_palomir_tests
