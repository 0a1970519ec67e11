// The gauging module against the simulated gauging device over loopback TCP: its first requests
// and the language telegram, the reading of the three data-rate sets and the rate write, the
// state record and the screens the device asks for, the zero-line channel records, its screens
// and the calibrix exchange with the stand-in program.
#include "DeviceBusFixture.h"

#include "SimGaging.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/TestTree.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"
#include "vqapp/tarvos/modules/CalibrixExchange.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/xmltransfer/XMLTransferDlg.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace gaging_module_tests {

using namespace tarvostest;

namespace {

using simmodule::CSimGaging;

// The bus address of the gauging device. A telegram here starts with type, sender and receiver, so
// the address is the third byte in what the module sends and the second in what the device sends.
constexpr BYTE kGaging = 9;

// Puts one simulated gauging device on the bus before the test body runs. The module is created
// later by the test itself, so a test can first silence the device, make it refuse rates or change
// the sender address, and the module meets that state from its first telegram.
class GagingOnTheBus : public DeviceBusFixture {
protected:
    void SetUp() override
    {
        StartBus({{kGaging, simmodule::kGagingTypeCode}});
        GetText("SETTINGS");  // the language library loads its language on its first lookup
    }
    // The cast holds because SetUp registers this address with the gauging type code.
    CSimGaging& Device() { return *static_cast<CSimGaging*>(sim->Device(kGaging)); }
    // The control's module list takes the module, and TearDown releases it from there, so a test
    // must not delete the pointer.
    CModuleGaging* NewGaging(int page = -1) { return Add(new CModuleGaging(&control, kGaging, "   G:09", page)); }
    // Returns a module whose start-up reading has finished: phase 4 is reached after the answers
    // to all three rate sets. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    CModuleGaging* ReadyGaging()
    {
        CModuleGaging* gaging = NewGaging();
        EXPECT_TRUE(PumpUntil([&] { return gaging->m_nRatePhase == 4; }));
        return gaging;
    }
    bool Disabled(const CModuleGaging& gaging, int menu, int key) const
    {
        // A menu code packs several things into one integer: the key's event in the low bits, the
        // access level in the top byte, and the disable bit tested here.
        return (gaging.m_nMenuCode[static_cast<size_t>(menu)][static_cast<size_t>(key)] & kDisabled) != 0;
    }
};

// The name must match exactly, including its case: "Francais" gives FR, while "francais" falls
// back to US just like the unknown "Klingon".
TEST(GagingLanguage, TheDeviceGetsTheTwoLettersOfTheLanguage)
{
    const std::pair<const char*, const char*> rows[] = {{"Deutsch", "DE"},  {"English", "US"}, {"Francais", "FR"},
                                                        {"Italiano", "IT"}, {"Cesky", "CZ"},   {"Espanol", "ES"},
                                                        {"francais", "US"}, {"Klingon", "US"}, {"", "US"}};
    for (const auto& [language, code] : rows)
        EXPECT_STREQ(GagingLanguageCode(language), code) << language;
}

// Runs the start-up against a silent device first, to see the repetition and that no step is
// skipped, and then lets the device answer, to see the chain finish and the rate being written.
TEST_F(GagingOnTheBus, TheRateSetsAreReadInOrderAndTheRateIsWrittenWithTwentyOneBytes)
{
    // The device must be silent before the module exists; otherwise it could answer the first
    // requests and the chain would move on before the repetition is seen.
    sim->SetSilent(true);
    CModuleGaging* gaging = NewGaging();
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kGaging}, 1)) << "the state query at creation";
    // The expected letters are derived from the language in use, so the test does not depend on
    // which language the installation loads.
    const char* code = GagingLanguageCode(GetCurrentLanguage());
    ASSERT_TRUE(WaitCount(Bytes{17, kPc, kGaging, 0x0A, static_cast<BYTE>(code[0]), static_cast<BYTE>(code[1])}, 1))
        << "the language";
    ASSERT_TRUE(WaitCount(Bytes{16, kPc, kGaging, 0x26}, 2)) << "asked again on the next tick";
    // Phase 0 and the missing 0x06 request show that the second set is not asked for until the
    // first one has been answered.
    EXPECT_EQ(gaging->m_nRatePhase, 0);
    EXPECT_EQ(Count(Bytes{16, kPc, kGaging, 0x06}), 0u);

    sim->SetSilent(false);
    ASSERT_TRUE(PumpUntil([&] { return gaging->m_nRatePhase == 4; }));
    // Whole telegrams are compared, so the four-byte read request with 0x06 is not confused with
    // the longer write that carries the same byte. A 0x46 request that never came would give the
    // index -1 and break the ascending order.
    const int order[] = {FirstIndex(Bytes{16, kPc, kGaging, 0x26}), FirstIndex(Bytes{16, kPc, kGaging, 0x06}),
                         FirstIndex(Bytes{16, kPc, kGaging, 0x46})};
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)));
    // Shows that the content of an answer was stored, not merely that the phase was counted up.
    EXPECT_EQ(gaging->m_rateMeasuring[1], 0x22);
    // Without views the module asks for no data: rates 0, 0, 0, taken by the device.
    Bytes write{16, kPc, kGaging, 0x06, 0, 0, 0};
    // Three address bytes and 21 data bytes make 24. The list above holds 7, so 17 zeros are
    // appended; the length matters because the count compares complete telegrams.
    write.resize(3 + 21, 0);
    ASSERT_TRUE(WaitCount(write, 1));
    // The module's copy of the current rates must show the written value first, because the next
    // call compares against what the device is known to run.
    ASSERT_TRUE(PumpUntil([&] { return gaging->m_rateCurrent[0] == 0; }));
    // Even a forced call, argument 1, returns 0 when there is nothing to change; a call that sends
    // returns 1, as the test of the secondary control shows.
    EXPECT_EQ(gaging->ConfigModuleDataRate(1), 0) << "the device has the rates";
}

TEST_F(GagingOnTheBus, ADeviceThatRefusesTheRateIsAskedAgainOnEveryTick)
{
    // Set before the module is created, so that not even the first write is accepted. Three
    // identical writes then mean one attempt and two repetitions.
    Device().SetRefuseRates(true);
    ReadyGaging();
    Bytes write{16, kPc, kGaging, 0x06, 0, 0, 0};
    write.resize(3 + 21, 0);
    ASSERT_TRUE(WaitCount(write, 3));
}

TEST_F(GagingOnTheBus, ASecondaryControlWritesTheRateOnlyWhenForced)
{
    // Must come before the module is created, since its telegrams carry this address as sender.
    // StartBus sets the normal address again for the next test.
    SetTransmitAddress(101);
    CModuleGaging* gaging = ReadyGaging();
    Bytes write{16, 101, kGaging, 0x06, 0, 0, 0};
    write.resize(3 + 21, 0);
    // The last read request has gone out and been answered by now, so the zero count below means
    // that the module held the write back, not that the test looked too early.
    ASSERT_TRUE(WaitCount(Bytes{16, 101, kGaging, 0x46}, 1));
    EXPECT_EQ(Count(write), 0u);
    EXPECT_EQ(gaging->ConfigModuleDataRate(1), 1);
    ASSERT_TRUE(WaitCount(write, 1));
}

// Takes the zero keys through four states: usable before any configuration, disabled by one
// without the mark Z, usable again with a Z, and the zero line gone after a shortened
// configuration.
TEST_F(GagingOnTheBus, AZeroLineChannelRecordEnablesTheZeroKeys)
{
    CModuleGaging* gaging = ReadyGaging();
    // The starting state matters: since the key is usable here, seeing it disabled below proves
    // that the configuration was handled.
    EXPECT_FALSE(Disabled(*gaging, 17, 0));
    ASSERT_TRUE(Device().SendConfiguration(kPc));
    ASSERT_TRUE(PumpUntil([&] { return Disabled(*gaging, 17, 0); })) << "no record with Z";
    EXPECT_TRUE(Disabled(*gaging, 4, 1) && Disabled(*gaging, 4, 3));
    // Marking the last record catches a reading loop that stops one record too early.
    Device().SetChannelMark(7, 'Z');  // the last record
    ASSERT_TRUE(Device().SendConfiguration(kPc));
    ASSERT_TRUE(PumpUntil([&] { return gaging->m_bZeroLine == 1; }));
    EXPECT_FALSE(Disabled(*gaging, 17, 0));
    EXPECT_FALSE(Disabled(*gaging, 4, 2));
    // A configuration that ends inside the records reads only what it holds.
    Bytes shortAnswer{17, kGaging, kPc, 0, 0, 0, 'A'};
    // The telegram ends right after one mark that is not Z. The zero line must therefore drop to
    // 0, and the Z of the earlier, complete configuration must not survive.
    ASSERT_TRUE(sim->SendTelegram(shortAnswer));
    ASSERT_TRUE(PumpUntil([&] { return gaging->m_bZeroLine == 0; }));
}

// After the addresses the state record holds the mode, the screen shown and the screen asked for.
// The report 1, 2, 3 is answered with 1, 3, 0: same mode, the wanted screen as the shown one, and
// the request cleared.
TEST_F(GagingOnTheBus, TheDeviceAsksForAScreenAndTheModuleWritesTheRecord)
{
    CModuleGaging* gaging = ReadyGaging();
    // Manual mode, screen 2 shown, the device asks for screen 3.
    ASSERT_TRUE(sim->SendTelegram(Bytes{8, kGaging, kPc, 1, 2, 3, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kGaging, 1, 3, 0, 0, 0, 0, 0, 0}, 1));
    ASSERT_TRUE(PumpUntil([&] { return !Disabled(*gaging, 20, 4); })) << "manual mode enables AUTO_ZERO";
    // Automatic mode disables the keys that depend on the mode.
    ASSERT_TRUE(sim->SendTelegram(Bytes{8, kGaging, kPc, 2, 1, 0, 0, 0, 0, 0, 0}));
    // Both keys are checked in one condition because they follow from the same telegram.
    ASSERT_TRUE(PumpUntil([&] { return Disabled(*gaging, 20, 4) && Disabled(*gaging, 17, 1); }));
}

// A screen number in the record is one above the number of its key: S1 is screen 2, S3 is screen
// 4, and standby is screen 1.
TEST_F(GagingOnTheBus, ShowScreenAndTheScreenKeysWriteTheRecord)
{
    CModuleGaging* gaging = ReadyGaging();
    gaging->ShowScreen(0);  // standby: screen 1, byte 2 stays 0
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kGaging, 0, 1, 0, 0, 0, 0, 0, 0}, 1));
    EXPECT_EQ(gaging->m_bDisplayScreen, 1);
    ASSERT_TRUE(sim->SendTelegram(Bytes{8, kGaging, kPc, 1, 1, 0, 0, 0, 0, 0, 0}));
    // The key's telegram repeats the mode from the stored record, so the manual mode must have
    // arrived before the key is pressed; otherwise the expected leading 1 would be 0.
    ASSERT_TRUE(PumpUntil([&] { return gaging->m_stateRecord[0] == 1; }));
    gaging->ProcessEvent(1, 0x10E3, 1);  // S3
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kGaging, 1, 4, 0x32, 0, 0, 0, 0, 0}, 1));
    // ShowScreen set this flag to 1 above; choosing a screen by key clears it again.
    EXPECT_EQ(gaging->m_bDisplayScreen, 0);
    // Written directly in place of a device report: 5 is the screen of S4, the last one S+ steps
    // through, so the next step wraps to 2 instead of going on to 6.
    gaging->m_stateRecord[1] = 5;
    gaging->ProcessEvent(1, 0x110E, 1);  // S+ after S4: back to S1 (screen 2)
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kGaging, 1, 2, 0x32, 0, 0, 0, 0, 0}, 1));
}

TEST_F(GagingOnTheBus, TheKeysFollowTheirMenusAndLevels)
{
    CModuleGaging* gaging = ReadyGaging();
    struct Step {
        int event;
        int menu;  // after the key
    };
    // The small events are menu numbers and lead straight to that menu, while 0x1110 and 0x1111 go
    // down from menu 19 to menu 20 and back. The steps build on each other, so their order
    // matters.
    const Step steps[] = {{2, 2}, {10, 10}, {2, 2}, {0, 0}, {19, 19}, {0x1110, 20}, {0x1111, 19}, {0, 0}};
    for (const Step& step : steps) {
        gaging->ProcessEvent(1, step.event, 1);
        EXPECT_EQ(gaging->m_nMenu, step.menu) << std::hex << step.event;
    }
    // The mask keeps the top byte, the access level a key requires; the event below it is left out
    // of the comparison.
    EXPECT_EQ(gaging->m_nMenuCode[2][4] & 0xFF000000, 0x04000000) << "START_CALIBRIX: further service level";
    EXPECT_EQ(gaging->m_nMenuCode[10][2] & 0xFF000000, 0x04000000) << "GAGING_STANDBY";
    EXPECT_EQ(gaging->m_nMenuCode[13][6] & 0xFF000000, 0) << "MENU_BACK of menu 13 needs no level";
    gaging->ProcessEvent(1, 1, 1);  // SETTINGS: the screen is asked for
    // Guards the call of back() below, which is undefined on an empty container.
    ASSERT_FALSE(control.selectPage.empty());
    EXPECT_EQ(control.selectPage.back(), std::make_pair(WPARAM{100}, LPARAM{kGaging}));
    int codes[kSoftkeyCount] = {};
    CString captions[kSoftkeyCount];
    CModule* owners[kSoftkeyCount] = {};
    // 21 is the first number past the last menu. The module must stay in menu 1, where the
    // SETTINGS key left it.
    gaging->SetCurrentMenu(21, codes, captions, owners);
    EXPECT_EQ(gaging->m_nMenu, 1) << "a menu above 20 changes nothing";
}

TEST_F(GagingOnTheBus, TheOwnScreensPlaceTheirPages)
{
    CModuleGaging* gaging = ReadyGaging();
    gaging->SetSelected(1, 0);
    // For a selected screen: the menu it opens, which also becomes the home menu, the page that
    // gets to be the active view, and the number of pages placed.
    struct Case {
        int page;
        int menu;
        const char* active;
        int views;
    };
    const Case cases[] = {{100, 1, "gaging.dll", 1},       {110, 8, "measurelayout.dll", 2},
                          {120, 12, "probesetup.dll", 1},  {200, 15, "measureview.dll", 1},
                          {210, 16, "measureview.dll", 1}, {220, 17, "measureview.dll", 1},
                          {230, 18, "probesetup.dll", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        gaging->SelectPage(c.page, 0);
        EXPECT_EQ(gaging->m_nMenu, c.menu);
        EXPECT_EQ(gaging->m_nHomeMenu, c.menu);
        ASSERT_EQ(gaging->m_viewList.GetCount(), c.views);
        ASSERT_NE(gaging->m_pActiveView, nullptr);
        EXPECT_EQ(gaging->m_pActiveView, gaging->FindView(c.active)->m_pWnd);
    }
    // This depends on 230 being the last row of the table, as the key's target follows the screen
    // selected last. Comparing the whole code also shows that the key has no level and is not
    // disabled.
    EXPECT_EQ(gaging->m_nMenuCode[13][6], 18) << "MENU_BACK of menu 13 leads to 18 after screen 230";
    // At a height of 480 the layout page moves to the right of the view. The screen is selected
    // again afterwards so that its pages are placed for the new size.
    control.MoveWindow(20, 30, 800, 480);
    gaging->SelectPage(110, 0);
    EXPECT_EQ(ClientRect(gaging->FindView("measurelayout.dll")).left, 330) << "beside the view below 500";
    gaging->SelectPage(4, 0);
    EXPECT_EQ(gaging->m_nMenu, 0);
    EXPECT_TRUE(Disabled(*gaging, 0, 0)) << "no measurement view on the free screen";
}

// Follows the whole exchange: question, file dialog, reading the module into the file, the
// external program's edit, second question, writing back. Reading and writing are replaced by
// functions that work on the file alone, so no telegrams are needed for them.
TEST_F(GagingOnTheBus, TheCalibrixProgramEditsTheFileAndTheModuleIsAskedToWriteItBack)
{
    const std::filesystem::path folder = std::filesystem::path(GetControlDirectory().GetString()) / "CALIBRIX";
    std::filesystem::create_directories(folder);
    // Overwriting is allowed because the installation is shared and another test puts the same
    // program there.
    std::filesystem::copy_file(kvtest::BuildPath(KV_CALIBRIX_STANDIN), folder / "calibrix",
                               std::filesystem::copy_options::overwrite_existing);
    // The blanks and the semicolon make the test fail if the path reaches the program split up or
    // is interpreted as a command line.
    const std::filesystem::path file = install.Dir() / "sets with blanks; rm -rf x.dta";
    int reads = 0;
    std::string written;
    // The services are, in order, choosing the file, reading from the module and writing to it.
    // With none given for the first, the real file dialog is used. The functions refer to locals
    // of this test, so they must be taken out again before it ends.
    CCalibrixExchange::SetServices({nullptr,
                                    [&](CModuleGaging&, const CString& path) {
                                        ++reads;
                                        // The unnamed stream closes at the end of the statement,
                                        // so the text is on disk before the program starts.
                                        std::ofstream(path.GetString()) << "sets\n";
                                    },
                                    [&](CModuleGaging&, const CString& path) {
                                        std::ifstream in(path.GetString());
                                        std::stringstream text;
                                        text << in.rdbuf();
                                        written = text.str();
                                    }});
    CModuleGaging* gaging = ReadyGaging();
    platform::ScopedMessageBoxAnswer answers(IDYES);  // read first, then write back
    // Reading first asks for the file in a save dialog.
    platform::ScopedFileDialogAnswer chosen(platform::FileDialogAnswer::Choose(file.string()));
    gaging->ProcessEvent(1, 0x10F4, 1);
    // Only the write service fills this string, so text in it marks the end of the whole chain.
    ASSERT_TRUE(PumpUntil([&] { return !written.empty(); }));
    ASSERT_EQ(chosen.Count(), 1u);
    const platform::FileDialogRequest request = chosen.Requests()[0];
    // Reading first creates the file, hence a save dialog with a prompt before overwriting; the
    // open dialog belongs to the answer IDNO.
    EXPECT_FALSE(request.open);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].description, "Calibrix configuration file (*.dta)");
    EXPECT_EQ(request.filters[0].patterns, "*.dta");
    EXPECT_EQ(request.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(reads, 1);
    // The first line comes from the read service and the second from the program, which proves the
    // order read, edit, write back.
    EXPECT_EQ(written, "sets\nedited NOCOM in CALIBRIX\n");
    CCalibrixExchange::SetServices({});
    std::filesystem::remove(file);
}

TEST_F(GagingOnTheBus, AModuleDestroyedWhileCalibrixRunsIgnoresItsEnd)
{
    const std::filesystem::path folder = std::filesystem::path(GetControlDirectory().GetString()) / "CALIBRIX";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kvtest::BuildPath(KV_CALIBRIX_STANDIN), folder / "calibrix",
                               std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path file = install.Dir() / "gone.dta";
    std::ofstream(file) << "x\n";
    int writes = 0;
    // This time a function supplies the path, so no dialog appears. No read service is needed,
    // because the answer IDNO below takes the file as it is.
    CCalibrixExchange::SetServices(
        {[&](bool) { return CString(file.c_str()); }, nullptr, [&](CModuleGaging&, const CString&) { ++writes; }});
    CModuleGaging* gaging = ReadyGaging();
    platform::ScopedMessageBoxAnswer answers(IDNO);  // open an existing file
    gaging->ProcessEvent(1, 0x10F4, 1);
    // The module leaves while the program may still be running; the pointer must not be used from
    // here on.
    control.modules.RemoveModule(gaging);
    // The program ends on its own and edits the file; nobody is asked anything.
    ASSERT_TRUE(PumpUntil([&] {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find("edited") != std::string::npos;
    }));
    // Lets messages still waiting after the edit be handled before the count is checked, so that a
    // late write would be noticed.
    Pump();
    EXPECT_EQ(writes, 0);
    CCalibrixExchange::SetServices({});
    std::filesystem::remove(file);
}

TEST_F(GagingOnTheBus, ACancelledFileDialogStartsNothing)
{
    int reads = 0;
    CCalibrixExchange::SetServices({nullptr, [&](CModuleGaging&, const CString&) { ++reads; }, nullptr});
    CModuleGaging* gaging = ReadyGaging();
    platform::ScopedMessageBoxAnswer answers(IDNO);  // an existing file: the open dialog
    platform::ScopedFileDialogAnswer cancelled(platform::FileDialogAnswer::Cancel());
    gaging->ProcessEvent(1, 0x10F4, 1);
    ASSERT_EQ(cancelled.Count(), 1u);
    EXPECT_TRUE(cancelled.Requests()[0].open);
    // A second question, whether to write back, would mean that the program had been started
    // despite the cancelled dialog.
    EXPECT_EQ(answers.Count(), 1u) << "only the question before the dialog";
    EXPECT_EQ(reads, 0);
    CCalibrixExchange::SetServices({});
}

TEST_F(GagingOnTheBus, ANewViewStartsInTheStateOfTheMenuShownAndGetsItsNameLast)
{
    const std::filesystem::path installed = std::filesystem::path(GetControlDirectory().GetString()) / "measureview.so";
    std::filesystem::create_directories(installed.parent_path());
    std::ofstream(installed).put('\n');
    control.accessLevel = 0x05000000;
    CModuleGaging* gaging = ReadyGaging();
    gaging->SelectPage(3, 0);
    struct Case {
        int menu;
        std::vector<UINT> messages;  // after WM_CONFIGWINDOW, up to WM_SETVIEWTEXT
    };
    // All four menus end with the display mode; menu 4 announces the zero display before it, menus
    // 9 and 11 the zero adjustment.
    const Case cases[] = {{0, {WM_SETDISPLAYMODE}},
                          {4, {WM_SHOWZERO, WM_SETDISPLAYMODE}},
                          {9, {WM_ZEROADJUST, WM_SETDISPLAYMODE}},
                          {11, {WM_ZEROADJUST, WM_SETDISPLAYMODE}}};
    // Confirms boxes owned by the wizard and returns 0 for others, so an unexpected box elsewhere
    // does not get an OK.
    platform::ScopedMessageBoxAnswer wizard([](const platform::MessageBoxRequest& box) {
        return dynamic_cast<CAddViewWizard*>(CWnd::FromHandle(box.owner)) != nullptr ? IDOK : 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        // Removes the view of the previous case, so that the count of 1 below refers to the new
        // one. The recorded notifications and page events are cleared for the same reason.
        gaging->DeleteView(nullptr, 0);
        // The menu is set directly, without a key press, so that no side effects of a menu change
        // mix with the messages checked.
        gaging->m_nMenu = c.menu;
        control.moduleChanged.clear();
        sink.clear();
        gaging->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
        ASSERT_EQ(gaging->m_viewList.GetCount(), 1);
        ASSERT_TRUE(AttachPageSink("measureview.so", &sink));
        std::vector<UINT> seen;
        // Collecting starts at WM_CONFIGWINDOW and stops at WM_SETVIEWTEXT. If the name came too
        // early, the messages after it would be missing from the list and the comparison would
        // fail.
        bool configured = false;
        for (const TestPageEvent& event : sink) {
            if (event.kind != TestPageEvent::kMessage)
                continue;
            if (event.message == WM_CONFIGWINDOW) {
                configured = true;
                EXPECT_EQ(event.lParam, 0) << "a gauging page gets the word 0";
            } else if (event.message == WM_SETVIEWTEXT) {
                break;
            } else if (configured) {
                seen.push_back(event.message);
            }
        }
        EXPECT_TRUE(configured);
        EXPECT_EQ(seen, c.messages);
        EXPECT_FALSE(Disabled(*gaging, 0, 0)) << "menu 0's keys follow the measurement view";
        EXPECT_TRUE(PumpUntil([&] { return !control.moduleChanged.empty(); }));
    }
    std::filesystem::remove(installed);
}

// Runs the transfer dialog in its own loop (the display made interactive, so that the dialog is
// not answered at once); a watchdog ends it with -2 should it never end itself.
INT_PTR RunTransfer(CXMLTransferDlg& transfer)
{
    platform::ScopedUiInteractive interactive(true);
    // The timer takes a plain function, and a lambda that captures cannot be converted to one, so
    // the dialog is reached through a static pointer.
    static CXMLTransferDlg* running = nullptr;
    running = &transfer;
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 60000, [](HWND, UINT, UINT_PTR, DWORD) {
        // The window check covers a tick that comes while the dialog has no window.
        if (running != nullptr && running->GetSafeHwnd() != nullptr)
            running->EndDialog(-2);
    });
    const INT_PTR result = transfer.DoModal();
    ::KillTimer(nullptr, watchdog);
    // The dialog belongs to the caller and may be gone soon; a late tick must not find it.
    running = nullptr;
    return result;
}

Bytes FileBytes(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty result,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(GagingOnTheBus, TheMemoryImageGoesIntoAFileAndBackInBlockOrder)
{
    constexpr size_t kImage = CXMLTransferDlg::kImageBlocks * CXMLTransferDlg::kBlockSize;
    Bytes image(kImage);
    // The second term keeps the pattern from repeating every 256 bytes: byte 0 is 0 while byte 256
    // is 1792 + 4, cut to 4. Swapped or doubled blocks therefore show up in the comparison.
    for (size_t i = 0; i < kImage; ++i)
        image[i] = static_cast<BYTE>(i * 7 + i / 64);
    Device().SetImage(image);
    CModuleGaging* gaging = ReadyGaging();
    const std::filesystem::path path = install.Dir() / "image.dta";
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.string().c_str(), CFile::modeCreate | CFile::modeReadWrite));
        CModuleList modules;
        modules.AddTail(gaging);
        // Declared after the list and the file it is given, so it is destroyed before them.
        CXMLTransferDlg transfer(&control);
        transfer.SetReadFromModules(&modules, &file);
        EXPECT_EQ(RunTransfer(transfer), IDOK);
        file.Close();
    }
    EXPECT_EQ(FileBytes(path), image) << "8192 bytes in block order";

    // The reversed image differs from the one the device already holds: its first byte is 120
    // instead of 0. A transfer that wrote nothing would therefore be noticed.
    Bytes edited(image.rbegin(), image.rend());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(edited.data()), static_cast<std::streamsize>(edited.size()));
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.string().c_str(), CFile::modeRead));
        // The dialog receives a pointer to the address, so this variable has to live until the
        // transfer has ended.
        const WORD address = kGaging;
        CXMLTransferDlg transfer(&control);
        transfer.SetWriteToModule(&address, &file);
        EXPECT_EQ(RunTransfer(transfer), IDOK);
    }
    EXPECT_EQ(Device().Image(), edited);
}

TEST_F(GagingOnTheBus, ATransferWithoutFileOrWithOnlyOfflineModulesEndsAtOnce)
{
    CModuleGaging* gaging = NewGaging();
    CModuleList modules;
    modules.AddTail(gaging);
    CXMLTransferDlg incomplete(&control);
    incomplete.SetReadFromModules(&modules, nullptr);
    EXPECT_EQ(RunTransfer(incomplete), IDCANCEL);

    // Set by hand, so that the list holds a module but none that can be read. Unlike the missing
    // file, this counts as a finished transfer: IDOK, with the new file left empty.
    gaging->m_bOnline = 0;
    CFile file;
    const std::filesystem::path path = install.Dir() / "none.dta";
    ASSERT_TRUE(file.Open(path.string().c_str(), CFile::modeCreate | CFile::modeReadWrite));
    CXMLTransferDlg offline(&control);
    offline.SetReadFromModules(&modules, &file);
    EXPECT_EQ(RunTransfer(offline), IDOK);
    file.Close();
    EXPECT_TRUE(FileBytes(path).empty());
}

}  // namespace

}  // namespace gaging_module_tests
