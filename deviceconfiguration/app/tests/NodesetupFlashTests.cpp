// The software-update page and its dialogs, with the program running on simadapter in its network
// namespace: the firmware file checked against the selected device (drawn warning, "Flash"
// enabled or not, "Factory settings" only for a Falcon UP device), the finish dialog's blinking
// LED pictures, the device-error texts, and whole updates into the simulated bus module: through
// the hex loader over an adapter's TCP port, and through the bootloader on port 45454.
#include "NodesetupFlashSupport.h"
#include "NodesetupTestSupport.h"

#include "SimBootloader.h"
#include "SimHexLoader.h"
#include "SimModule.h"
#include "deviceconfiguration/app/FinishFlashDlg.h"
#include "deviceconfiguration/app/NodesetupFlashView.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupListView.h"
#include "deviceconfiguration/app/NodesetupPictures.h"
#include "deviceconfiguration/app/NodesetupResources.h"
#include "deviceconfiguration/dll/firmwareloader/testing/TestFlashTimeouts.h"
#include "platform/core/MessageBox.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/FileDialog.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

namespace NodesetupFlashTests {

namespace {

using namespace Nodesetup;
using nodesetuptest::CFlashFiles;
using nodesetuptest::CHexLoaderModule;
using nodesetuptest::CRunningNodesetup;
using nodesetuptest::Firmware;
using nodesetuptest::IntelHex;

// The same colour as kSwitchLedLit, written as a COLORREF. Red and blue are both zero, so the
// differing byte order of the two forms does not matter.
constexpr COLORREF kLedLit = RGB(0x00, 0xA0, 0x00);

// Pixels darker than mid-grey in a control's place on the page's picture.
int DarkPixelsOf(const CWnd& page, int id, const platform::ImageData& image)
{
    // A missing control gives -1, which fails both kinds of check made on the result: equal to 0
    // and greater than 20.
    const CWnd* control = page.GetDlgItem(id);
    if (control == nullptr)
        return -1;
    // GetWindowRect gives screen coordinates, while the picture is indexed from the page's own
    // corner, hence the conversion.
    CRect place;
    control->GetWindowRect(&place);
    page.ScreenToClient(&place);
    int dark = 0;
    for (int y = place.top; y < place.bottom; ++y)
        for (int x = place.left; x < place.right; ++x) {
            // A pixel counts when red, green and blue are each below 0x60, 96 of 255. Black text
            // passes; a light grey background such as 192, 192, 192 does not.
            const COLORREF pixel = image.Pixel(x, y);
            dark +=
                pixel != 0xFFFFFFFFu && GetRValue(pixel) < 0x60 && GetGValue(pixel) < 0x60 && GetBValue(pixel) < 0x60;
        }
    return dark;
}

// Runs the whole program for each test and drives its update page through window messages. A test
// prepares ports or a simulated module first, then calls StartInUpdateMode, which sets m_Page; the
// helpers that touch the page need it. m_Program is declared after m_Install and so is destroyed
// first, while the test's files still exist.
class NodesetupFlash : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the network namespace the test is skipped with the reason, and its body does not
        // run.
        if (!nodesetuptest::NamespaceRefusal().empty())
            GTEST_SKIP() << nodesetuptest::NamespaceRefusal();
    }
    // The time limits are shared by the whole process. Resetting them here also covers a test that
    // ended early at a failed ASSERT.
    void TearDown() override { kvtest::ResetTestFlashTimeouts(); }

    // Starts the program, waits for its search and enters the software-update mode. A failure is
    // fatal: callers wrap it in ASSERT_NO_FATAL_FAILURE, so that the test ends there.
    void StartInUpdateMode(const std::vector<std::string>& extraRows = {})
    {
        ASSERT_TRUE(m_Program.Start(extraRows));
        ASSERT_TRUE(m_Program.WaitForSearchEnd());
        // The result is dropped on purpose of this wait alone: it gives the progress display up to
        // three seconds to go, and the start continues either way.
        kvtest::ui::PumpUntil([&] { return !m_Program.Frame().IsProgressVisible(); }, std::chrono::seconds(3));
        m_Program.Frame().SendMessage(WM_COMMAND, ID_SOFTWARE_UPDATE, 0);
        m_Page = m_Program.Doc().GetFlashView();
        ASSERT_NE(m_Page, nullptr);
    }
    int EntryOf(const char* text)
    {
        CListCtrl& entries = m_Program.Doc().GetListView()->GetListCtrl();
        for (int i = 0; i < entries.GetItemCount(); ++i) {
            if (entries.GetItemText(i, 0) == text)
                return i;
        }
        return -1;
    }
    void Select(int index)
    {
        m_Program.Doc().GetListView()->SelectEntry(index);
        m_Program.Doc().GetDeviceView();
    }
    // Calls the change handler directly, so the name has been checked on return whether or not
    // setting the text sends a notification.
    void TypeFile(const std::string& path)
    {
        m_Page->SetDlgItemText(IDC_FILENAME, path.c_str());
        m_Page->OnFileNameChanged();
    }
    // A control that does not exist also counts as not visible, so a false result alone does not
    // prove that the control is there. Enabled works the same way.
    bool Visible(int id) { return m_Page->GetDlgItem(id) != nullptr && m_Page->GetDlgItem(id)->IsWindowVisible(); }
    bool Enabled(int id) { return m_Page->GetDlgItem(id) != nullptr && m_Page->GetDlgItem(id)->IsWindowEnabled(); }
    // SendMessage returns after the handler has run, including the boxes it opened, so a test can
    // count those right after the click. The message goes to the page and not to the button, so a
    // disabled button would not stop it; tests that need the button usable check Enabled first.
    void Click(int id) { m_Page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    CFlashFiles m_Install;
    CRunningNodesetup m_Program;
    CNodesetupFlashView* m_Page = nullptr;
};

TEST_F(NodesetupFlash, TheFileMustSuitTheSelectedDevice)
{
    kvtest::CPtyPair com1;
    ASSERT_TRUE(com1.IsOpen());
    // The ports are pointed at paths that do not exist, so the serial ports of the test machine
    // cannot appear in the list; then COM1 gets the pseudo terminal. This has to precede the
    // start, whose search fills the list.
    for (unsigned port = 1; port <= CNodesetupDoc::kHighestComPort; ++port)
        platform::SetComPortDevice(port, "/nonexistent/nodesetup-com" + std::to_string(port));
    platform::SetComPortDevice(1, com1.SlavePath());
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode());
    const int com = EntryOf("COM1");
    const int falconUP = EntryOf("127.0.0.101");
    ASSERT_GE(com, 0);
    ASSERT_GE(falconUP, 0);

    // A COM entry goes through the hex loader: no "Factory settings", and ".bin" is refused.
    Select(com);
    EXPECT_FALSE(m_Program.Doc().IsFalconUPDevice());
    EXPECT_FALSE(Visible(IDC_FACTORY_SETTINGS));
    EXPECT_FALSE(Visible(IDC_INVALID_FILE));
    EXPECT_FALSE(Enabled(IDC_FLASH));
    const platform::ImageData before = nodesetuptest::Picture(m_Page, "flashpage_empty");
    // The reference for the two counts below: with the warning hidden, its place holds no dark
    // pixel.
    EXPECT_EQ(DarkPixelsOf(*m_Page, IDC_INVALID_FILE, before), 0);

    TypeFile("/tmp/firmware.bin");
    EXPECT_TRUE(Visible(IDC_INVALID_FILE));
    EXPECT_FALSE(Enabled(IDC_FLASH));
    CString warning;
    m_Page->GetDlgItemText(IDC_INVALID_FILE, warning);
    EXPECT_STREQ(warning.GetString(), "Invalid firmware file selected");
    const platform::ImageData refused = nodesetuptest::Picture(m_Page, "flashpage_invalid");
    // Some dark pixels prove that the text was really drawn, beyond the control merely calling
    // itself visible.
    EXPECT_GT(DarkPixelsOf(*m_Page, IDC_INVALID_FILE, refused), 20);

    // The ending is compared in lower case.
    TypeFile("/tmp/FIRMWARE.HEX");
    EXPECT_FALSE(Visible(IDC_INVALID_FILE));
    EXPECT_TRUE(Enabled(IDC_FLASH));
    const platform::ImageData accepted = nodesetuptest::Picture(m_Page, "flashpage_valid");
    EXPECT_EQ(DarkPixelsOf(*m_Page, IDC_INVALID_FILE, accepted), 0);

    // The Falcon UP adapter takes the binary image, and offers factory settings alone.
    Select(falconUP);
    EXPECT_TRUE(m_Program.Doc().IsFalconUPDevice());
    EXPECT_TRUE(Visible(IDC_FACTORY_SETTINGS));
    // The field still holds FIRMWARE.HEX, accepted a moment ago for COM1. The warning is back
    // without any typing, so a new selection alone repeats the check.
    EXPECT_TRUE(Visible(IDC_INVALID_FILE));
    EXPECT_FALSE(Enabled(IDC_FLASH));
    TypeFile("/tmp/image.bin");
    EXPECT_FALSE(Visible(IDC_INVALID_FILE));
    EXPECT_TRUE(Enabled(IDC_FLASH));
    // The fixture's TearDown resets the flash time limits but not the port mapping, so the test
    // sets the ports again itself.
    for (unsigned port = 1; port <= CNodesetupDoc::kHighestComPort; ++port)
        platform::SetComPortDevice(port, "");
}

TEST_F(NodesetupFlash, BrowseOffersTheFilesOfTheSelectedDevice)
{
    kvtest::CPtyPair com4;
    ASSERT_TRUE(com4.IsOpen());
    // Port 4 gets the pseudo terminal and each other port a path that does not exist, so COM4 is
    // the serial entry the test can rely on.
    for (unsigned port = 1; port <= CNodesetupDoc::kHighestComPort; ++port)
        platform::SetComPortDevice(port,
                                   port == 4 ? com4.SlavePath() : "/nonexistent/nodesetup-com" + std::to_string(port));
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode());
    struct Case {
        const char* entry;
        const char* chosen;
        const char* patterns;
        bool factorySettings;
    } const cases[] = {
        {"COM4", "picked.hex", "*.hex", false},
        {"127.0.0.101", "picked.bin", "*.bin", true},
    };
    for (const Case& c : cases) {
        Select(EntryOf(c.entry));
        // The dialog takes existing files only.
        const std::string chosen = m_Install.WriteFile(c.chosen, "x");
        // Answers the file dialog in place of a user and records the request. A new one is made in
        // each round, so the count of 1 below belongs to this case alone.
        platform::ScopedFileDialogAnswer chooser(platform::FileDialogAnswer::Choose(chosen));
        Click(IDC_BROWSE);
        ASSERT_EQ(chooser.Count(), 1u) << c.entry;
        const platform::FileDialogRequest request = chooser.Requests()[0];
        EXPECT_TRUE(request.open);
        ASSERT_EQ(request.filters.size(), 1u) << c.entry;
        // One filter per device, matching the ending the page accepts: "*.hex" for the COM entry
        // and "*.bin" for the Falcon UP adapter.
        EXPECT_EQ(request.filters[0].patterns, c.patterns);
        CString shown;
        m_Page->GetDlgItemText(IDC_FILENAME, shown);
        EXPECT_EQ(std::string(shown.GetString()), chosen);
        // No TypeFile here: choosing a file has to run the name check by itself, or "Flash" would
        // stay disabled.
        EXPECT_TRUE(Enabled(IDC_FLASH)) << c.entry;
        EXPECT_FALSE(Visible(IDC_INVALID_FILE)) << c.entry;
        EXPECT_EQ(Visible(IDC_FACTORY_SETTINGS), c.factorySettings) << c.entry;
    }
    for (unsigned port = 1; port <= CNodesetupDoc::kHighestComPort; ++port)
        platform::SetComPortDevice(port, "");
}

TEST_F(NodesetupFlash, CancelInTheFalconUPQuestionStartsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode());
    Select(EntryOf("127.0.0.101"));
    // The file needs some content, because an empty one is refused with an error box before the
    // question is asked.
    TypeFile(m_Install.WriteFile("image.bin", "image"));
    platform::ScopedMessageBoxAnswer answers(IDCANCEL);
    Click(IDC_FLASH);
    ASSERT_EQ(answers.Count(), 1u);
    // Captions are compared letter by letter, and the bootloader test picks its answer by this
    // same text, so a change of wording has to reach both places.
    EXPECT_EQ(answers.Boxes()[0].caption, "Facory settings");
    EXPECT_EQ(answers.Boxes()[0].text, "Do you want to proceed flashing with an automatic reset to factory settings?\n"
                                       "In this case all module settings will be lost!");
    // An update disables "Flash" and the device list while it runs; finding them enabled, with no
    // progress shown, means that none was started.
    EXPECT_TRUE(Enabled(IDC_FLASH));
    EXPECT_TRUE(Enabled(IDC_FILENAME));
    EXPECT_TRUE(m_Program.Doc().GetListView()->IsWindowEnabled());
    EXPECT_FALSE(m_Program.Frame().IsProgressVisible());
}

TEST_F(NodesetupFlash, CancelInThePrepareDialogStartsNothing)
{
    kvtest::CPtyPair com2;
    ASSERT_TRUE(com2.IsOpen());
    for (unsigned port = 1; port <= CNodesetupDoc::kHighestComPort; ++port)
        platform::SetComPortDevice(port,
                                   port == 2 ? com2.SlavePath() : "/nonexistent/nodesetup-com" + std::to_string(port));
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode());
    Select(EntryOf("COM2"));
    // The content has to be valid Intel HEX: a bad file is refused first, and the prepare dialog
    // would not open.
    TypeFile(m_Install.WriteFile("firmware.hex", IntelHex(Firmware(64))));
    // The answerer serves modal dialogs as well as message boxes, so the single box counted here
    // is the prepare dialog itself, closed with Cancel.
    platform::ScopedMessageBoxAnswer answers(IDCANCEL);
    Click(IDC_FLASH);
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "nodesetup - Prepare for software update");
    EXPECT_TRUE(Enabled(IDC_FLASH));
    EXPECT_TRUE(Enabled(IDC_BROWSE));
    EXPECT_TRUE(m_Program.Doc().GetListView()->IsWindowEnabled());
    EXPECT_FALSE(m_Program.Frame().IsProgressVisible());
    for (unsigned port = 1; port <= CNodesetupDoc::kHighestComPort; ++port)
        platform::SetComPortDevice(port, "");
}

TEST_F(NodesetupFlash, AnAdapterWithoutSetupRecordFailsAtOnceThenTheFinishDialogComes)
{
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode({"00-20-4A-00-00-04/X7/127.0.0.1/10004/KVQ-X7MOD-0004"}));
    // The adapters answer the setup-record query with a record one byte short from now on.
    ASSERT_TRUE(m_Program.Sim().Command("short on"));
    m_Program.Frame().SendMessage(WM_COMMAND, ID_SEARCH_DEVICES, 0);
    ASSERT_TRUE(m_Program.WaitForSearchEnd());
    const int entry = EntryOf("127.0.0.1");
    ASSERT_GE(entry, 0);
    ASSERT_EQ(m_Program.Doc().GetDevice(entry)->FindConfiguration(), nullptr);
    Select(entry);
    TypeFile(m_Install.WriteFile("firmware.hex", IntelHex(Firmware(64))));
    ASSERT_TRUE(Enabled(IDC_FLASH));
    std::vector<platform::MessageBoxRequest> boxes;
    platform::ScopedMessageBoxAnswer answers([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        return IDOK;
    });
    Click(IDC_FLASH);
    // The first box opens during the click; the others may come later, from messages that need
    // pumping.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return boxes.size() >= 3; }, std::chrono::seconds(30)));
    EXPECT_EQ(boxes[0].caption, "nodesetup - Prepare for software update");
    // The order matters: prepare dialog, connection error, finish dialog. The last one comes even
    // though nothing was transferred.
    EXPECT_EQ(boxes[1].text, "Connect failed!\nPlease check the file name and connection settings!");
    // The type also holds the choice of buttons, so the mask leaves just the icon bits to compare.
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(boxes[2].caption, "nodesetup - Software update");
    EXPECT_TRUE(Enabled(IDC_FLASH));
}

TEST(NodesetupFlashTexts, DeviceErrorBoxesNameTheErrorAndItsDetails)
{
    // The command is printed in decimal, so 0xAB appears as 171. The first detail is unsigned and
    // the other two are signed: the same 32 bits read 4294967295 in one and -1 in the next. Codes
    // 42 and 10 have similar texts, "Error Unknown" and "Device error unknown", which must not be
    // mixed up.
    struct Case {
        DWORD command, code, info1;
        int info2, info3;
        const char* text;
    } const cases[] = {
        {8, 9, 1, 2, 3,
         "Error: Invalid CRC - Do you flash the correct firmware file?(9)\nCommandID = 8\nAdditionalInfo1 = 1\n"
         "AdditionalInfo2 = 2\nAdditionalInfo3 = 3"},
        {2, 42, 0, 0, 0,
         "Error: Error Unknown(42)\nCommandID = 2\nAdditionalInfo1 = 0\nAdditionalInfo2 = 0\nAdditionalInfo3 = 0"},
        {0xAB, 10, 4294967295u, -1, -2,
         "Error: Device error unknown(10)\nCommandID = 171\nAdditionalInfo1 = 4294967295\nAdditionalInfo2 = -1\n"
         "AdditionalInfo3 = -2"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CNodesetupDoc::DeviceErrorMessage(c.command, c.code, c.info1, c.info2, c.info3).GetString(),
                     c.text);
    EXPECT_STREQ(CNodesetupDoc::DeviceErrorText(0).GetString(), "OK");
}

TEST_F(NodesetupFlash, DeviceErrorComesAsAnErrorBox)
{
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode());
    platform::ScopedMessageBoxAnswer answers;
    // Calls the handler directly, with no module involved. The command comes first and the code
    // second, so the box has to name 42 and not 8.
    m_Program.Doc().OnFalconUPDeviceError(8, 42, 1, 2, 3);
    ASSERT_EQ(answers.Count(), 1u);
    const platform::MessageBoxRequest box = answers.Boxes()[0];
    // Compares the first line only; the detail lines are covered by the test of the message texts.
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Error: Error Unknown(42)");
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONERROR);
}

TEST(NodesetupFinishDialog, AfterFactorySettingsTheLedPicturesAlternate)
{
    // This test does not start the program, so it registers the dialog template and pictures
    // itself before the dialog is made.
    RegisterNodesetupResources();
    CFinishFlashDlg dialog;
    dialog.m_Text = "Set switch number 7 to 'OFF' (left position).";
    dialog.m_FactorySettings = 1;
    std::vector<int> litRows;
    CRect place;
    // The answer function runs inside DoModal, with the dialog's window open, so it can pump
    // messages and let the timer tick before it closes the dialog with IDOK.
    platform::ScopedMessageBoxAnswer answers([&](const platform::MessageBoxRequest& box) {
        CWnd* window = CWnd::FromHandle(box.owner);
        CWnd* picture = window != nullptr ? window->GetDlgItem(IDC_SWITCH_PICTURE) : nullptr;
        // Returning here leaves litRows empty, so a missing picture shows up as a failure in the
        // comparison at the end.
        if (picture == nullptr)
            return IDOK;
        picture->GetWindowRect(&place);
        window->ScreenToClient(&place);
        // Which LED the picture shows; the picture changes with each tick of the dialog's timer.
        const auto litRow = [&] {
            platform::ImageData image;
            if (!platform::RenderWindowToImageData(picture, image))
                return -1;
            int lit = 0;
            // Samples the centre of each LED: row 3 starts at 14 + 2 * 21 = 56 and is read at y
            // 63, row 7 starts at 140 and is read at y 147. No lit LED gives 0; more than one
            // gives -1.
            for (int row = 1; row <= 8; ++row) {
                if (image.Pixel(14, SwitchRowTop(row) + 7) == kLedLit)
                    lit = lit == 0 ? row : -1;
            }
            return lit;
        };
        // Each round waits until the picture differs from the last one noted, so the number of
        // ticks in between does not matter. The first round compares with 0, so a picture without
        // a lit LED is passed over. If the wait runs out, the old row is noted again and the
        // sequence below does not match.
        for (int change = 0; change < 4; ++change) {
            const int shown = litRows.empty() ? 0 : litRows.back();
            int now = shown;
            kvtest::ui::PumpUntil([&] {
                now = litRow();
                return now != shown;
            });
            litRows.push_back(now);
        }
        nodesetuptest::Picture(window, "finishdialog");
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(litRows, (std::vector<int>{3, 7, 3, 7}));
    // The corner comes from the template, but the size is that of the bitmap, 104 x 195 pixels.
    EXPECT_EQ(place, CRect(23, 23, 23 + 104, 23 + 195));
}

// The hex loader's whole chain over the adapter's TCP port: the prepare dialog (factory
// settings), connect, transfer, program, reset, factory settings, then the finish dialog.
TEST_F(NodesetupFlash, AHexFileGoesThroughTheAdapterIntoTheModule)
{
    simmodule::CSimModule sim({{9, 1}});
    auto mode = std::make_unique<simmodule::CSimHexLoader>(
        simmodule::EHexLoaderBehaviour::kNormal, 9, [&](const simmodule::Bytes& b) { return sim.SendRaw(b); },
        [&](const simmodule::Bytes& t) { return sim.SendTelegram(t); });
    // Taken before the move below: the simulated module then owns the mode, and this pointer
    // serves to look into it later.
    simmodule::CSimHexLoader* loader = mode.get();
    sim.SetByteMode(std::move(mode));
    ASSERT_TRUE(sim.ListenTcp());
    kvtest::TestFlashTimeouts().hexFactoryWait = std::chrono::milliseconds(3000);
    const std::vector<BYTE> data = Firmware(2200);
    const std::string path = m_Install.WriteFile("module.hex", IntelHex(data));

    // ListenTcp was called without a port, so the number is read back from the module, and the row
    // can be built only after listening has begun.
    const std::string row = "00-20-4A-00-00-02/X7/127.0.0.1/" + std::to_string(sim.Port()) + "/KVQ-X7MOD-0002";
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode({row}));
    const int entry = EntryOf("127.0.0.1");
    ASSERT_GE(entry, 0);
    Select(entry);
    TypeFile(path);
    ASSERT_TRUE(Enabled(IDC_FLASH));
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    platform::ScopedMessageBoxAnswer answers([&](const platform::MessageBoxRequest& box) {
        captions.push_back(box.caption);
        texts.push_back(box.text);
        return IDOK;
    });
    Click(IDC_FLASH);
    // The prepare dialog came and was answered within the click. The update is still running at
    // this point, which is why the controls are expected to be locked.
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions[0], "nodesetup - Prepare for software update");
    EXPECT_FALSE(Enabled(IDC_FLASH));
    EXPECT_FALSE(m_Program.Doc().GetListView()->IsWindowEnabled());
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return captions.size() >= 2; }, std::chrono::seconds(60)));
    EXPECT_EQ(captions[1], "nodesetup - Software update") << texts[1];
    // Exactly two boxes: an error on the way would have added one between them.
    EXPECT_EQ(captions.size(), 2u);
    EXPECT_EQ(loader->Image(), data);
    EXPECT_EQ(loader->TransfersCompleted(), 1);
    // The count is exact, so a change in what an update sends to the module also changes this
    // number. The wait allows for messages still on their way when the finish dialog comes.
    ASSERT_TRUE(sim.WaitUntil([&] { return sim.Received().size() == 18; }, std::chrono::seconds(10)));
    EXPECT_TRUE(Enabled(IDC_FLASH));
    EXPECT_TRUE(m_Program.Doc().GetListView()->IsWindowEnabled());
}

// An update that fails after the module was connected (here its file vanished once the operator
// had been sent to the switch) closes the connection: the next update, in the same run, goes
// through.
TEST_F(NodesetupFlash, AFailedUpdateClosesTheConnectionSoThatTheNextOneRuns)
{
    CHexLoaderModule module;
    ASSERT_TRUE(module.Sim().ListenTcp());
    kvtest::TestFlashTimeouts().hexFactoryWait = std::chrono::milliseconds(3000);
    const std::vector<BYTE> data = Firmware(1500);
    const std::string path = m_Install.WriteFile("module.hex", IntelHex(data));
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode({module.AdapterRow()}));
    Select(EntryOf("127.0.0.1"));
    TypeFile(path);
    ASSERT_TRUE(Enabled(IDC_FLASH));

    std::vector<platform::MessageBoxRequest> boxes;
    {
        platform::ScopedMessageBoxAnswer answers([&](const platform::MessageBoxRequest& box) {
            boxes.push_back(box);
            // By now the file has passed its check, and the transfer has not begun. Removing it
            // here lets the connection succeed and the transfer fail, which is the case wanted.
            if (box.caption == "nodesetup - Prepare for software update")
                std::filesystem::remove(path);
            return IDOK;
        });
        Click(IDC_FLASH);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return boxes.size() >= 3; }, std::chrono::seconds(60)));
    }
    EXPECT_EQ(boxes[1].text, "Transfer of hexfile failed!");
    EXPECT_EQ(boxes[2].caption, "nodesetup - Software update");
    // One accepted link proves that the failure came after the connection was made and not in
    // place of it.
    EXPECT_EQ(module.Sim().LinksAccepted(), 1);
    // The module notices the closed link some time later, so this has to wait. The second update
    // needs the link to be gone.
    EXPECT_TRUE(module.Sim().WaitUntil([&] { return !module.Sim().IsLinked(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(Enabled(IDC_FLASH));

    // The operator power-cycles the module and flashes the right file.
    module.PowerCycle();
    // Written under the same path, which still stands in the page's field, so the name is not
    // typed again.
    m_Install.WriteFile("module.hex", IntelHex(data));
    // The indexes of the second run start at 0 again.
    boxes.clear();
    {
        platform::ScopedMessageBoxAnswer answers([&](const platform::MessageBoxRequest& box) {
            boxes.push_back(box);
            return IDOK;
        });
        Click(IDC_FLASH);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return boxes.size() >= 2; }, std::chrono::seconds(60)));
    }
    EXPECT_EQ(boxes[1].caption, "nodesetup - Software update") << boxes[1].text;
    EXPECT_EQ(boxes.size(), 2u);
    // One link for each update: the second run made a connection of its own.
    EXPECT_EQ(module.Sim().LinksAccepted(), 2);
    EXPECT_EQ(module.Loader().Image(), data);
    // PowerCycle replaced the loader, so this counts the second update alone.
    EXPECT_EQ(module.Loader().TransfersCompleted(), 1);
    // The good update's end closes its connection too.
    EXPECT_TRUE(module.Sim().WaitUntil([&] { return !module.Sim().IsLinked(); }, std::chrono::seconds(10)));
}

// A file that cannot be flashed is refused with its reason before the operator is sent to the
// module's switch and before the module is connected.
TEST_F(NodesetupFlash, EachBadFileIsRefusedWithItsReasonAndNothingSent)
{
    CHexLoaderModule module;
    ASSERT_TRUE(module.Sim().ListenTcp());
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode({module.AdapterRow()}));
    std::string good = IntelHex(Firmware(40));
    std::string badChecksum = good;
    // The colon, two digits of length, four of address and two of type fill places 0 to 8, so
    // place 9 is the first data digit. The first byte of Firmware is 0, so "00" becomes "10" and
    // the record's sum is off by 16.
    badChecksum[9] = badChecksum[9] == '0' ? '1' : '0';  // first data byte of the first record
    std::string lowerCase = good;
    // The data has to contain a letter for this to change anything; the second byte, 11, gives
    // "0B" and so "0b".
    for (char& c : lowerCase)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const struct {
        const char* name;
        const char* content;  // null: no such file
        const char* reason;   // a part of the box's text
        bool falconUP;
    } cases[] = {
        {"missing.hex", nullptr, "does not exist", false},
        {"empty.hex", "", "is empty", false},
        {"text.hex", "firmware 2.1 for the X7 module\r\n", "is not an Intel HEX file: line 1", false},
        {"lower.hex", lowerCase.c_str(), "no upper-case hexadecimal digit", false},
        {"checksum.hex", badChecksum.c_str(), "wrong record checksum in line 1", false},
        {"unended.hex", ":0100000041BE\r\n", "it has no end record", false},
        {"missing.bin", nullptr, "does not exist", true},
        {"empty.bin", "", "is empty", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(EntryOf(c.falconUP ? "127.0.0.101" : "127.0.0.1"));
        const std::string path = c.content != nullptr ? m_Install.WriteFile(c.name, c.content) : m_Install.Path(c.name);
        TypeFile(path);
        // The page judges a file by its ending alone, so each of these still enables "Flash";
        // existence and content are examined after the click.
        ASSERT_TRUE(Enabled(IDC_FLASH));
        platform::ScopedMessageBoxAnswer answers(IDOK);
        Click(IDC_FLASH);
        // A single box, the error: the prepare dialog or the factory settings question would have
        // been a second one.
        ASSERT_EQ(answers.Count(), 1u);
        const platform::MessageBoxRequest box = answers.Boxes()[0];
        EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONERROR);
        EXPECT_NE(box.text.find(path), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("Nothing was sent to the module."), std::string::npos) << box.text;
        EXPECT_FALSE(m_Program.Frame().IsProgressVisible());
        EXPECT_TRUE(Enabled(IDC_FLASH));
        EXPECT_TRUE(m_Program.Doc().GetListView()->IsWindowEnabled());
    }
    // Nothing reached the module: no connection was made.
    kvtest::ui::PumpFor(std::chrono::milliseconds(200));  // a connect would have been accepted by now
    EXPECT_EQ(module.Sim().LinksAccepted(), 0);
    // The loader is still in the phase in which a module waits to be identified, so no byte moved
    // it on.
    EXPECT_EQ(module.Loader().Phase(), simmodule::EHexLoaderPhase::kIdentify);
}

// The bootloader path: the image goes to port 45454 of the Falcon UP adapter's address.
TEST_F(NodesetupFlash, ABinaryImageGoesThroughTheBootloaderOnPort45454)
{
    simmodule::CSimModule sim({});
    sim.EnableBootloader();
    // The program uses this fixed port for a Falcon UP device and not the 10003 in the adapter's
    // row, so the simulated module has to listen on it.
    ASSERT_TRUE(sim.ListenTcp(CNodesetupDoc::kFalconUPPort));
    kvtest::TestFlashTimeouts().bootWaitForStop = std::chrono::milliseconds(200);
    std::vector<BYTE> image = Firmware(1000);
    sim.Bootloader()->SetExpectedImage(image);
    // Built from the range and not from a C string: the image contains zero bytes, the first one
    // among them, and a C string would end there.
    std::string text(image.begin(), image.end());
    const std::string path = m_Install.WriteFile("module.bin", text);

    // The row ends in "UP", unlike those of the hex loader tests; IsFalconUPDevice below confirms
    // that the entry is taken as such a device.
    ASSERT_NO_FATAL_FAILURE(StartInUpdateMode({"00-20-4A-00-00-03/X7/127.0.0.1/10003/KVQ-X7MOD-0003/UP"}));
    const int entry = EntryOf("127.0.0.1");
    ASSERT_GE(entry, 0);
    Select(entry);
    ASSERT_TRUE(m_Program.Doc().IsFalconUPDevice());
    TypeFile(path);
    ASSERT_TRUE(Enabled(IDC_FLASH));
    std::vector<platform::MessageBoxRequest> boxes;
    platform::ScopedMessageBoxAnswer answers([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        // "No" goes on without the factory reset, whereas Cancel would start nothing; the other
        // boxes are just confirmed.
        return box.caption == "Facory settings" ? IDNO : IDOK;
    });
    Click(IDC_FLASH);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return boxes.size() >= 2; }, std::chrono::seconds(60)));
    EXPECT_EQ(boxes[1].caption, "Congratulation");
    EXPECT_EQ(boxes[1].text, "Operation was successful - performed action already applied");
    // Compares the bytes that arrived in the module, so the test does not rest on the success box
    // alone.
    EXPECT_EQ(sim.Bootloader()->Image(), image);
    EXPECT_TRUE(m_Program.Doc().GetFalconUP().WasLastOperationSuccessful());
    EXPECT_TRUE(Enabled(IDC_FLASH));
    EXPECT_TRUE(Visible(IDC_FACTORY_SETTINGS));
}

}  // namespace

}  // namespace NodesetupFlashTests
