// The serial interface pages on real offscreen windows: the port list of a sysfs-shaped tree with
// the detection state per port, the all-ports box, the buttons that follow the selection and the
// switch that keeps the selected row; the driver verdict of driver files with version resources
// below a windir folder; both pages pictured.
#include "tools/manager/PageComDriver.h"
#include "tools/manager/PageComEnum.h"

#include "ManagerTestSupport.h"
#include "PageTasksFake.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/PeImage.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "tools/manager/ManagerPageText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A sysfs tree with a USB adapter (COM10), an ACM device (COM20), a legacy port (COM1) and a
// virtual terminal.
class ComPortTree {
public:
    // Builds the part of sysfs that describes terminals: a folder for each name below class/tty
    // with a "device" link to the hardware's folder. The folders the links point to are made
    // first. The tree lives in a temporary folder, so ports of the machine do not show up.
    ComPortTree()
    {
        const std::pair<const char*, const char*> devices[] = {
            {"ttyUSB0", "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0"},
            {"ttyACM0", "devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0"},
            {"ttyS0", "devices/platform/serial8250:0.0"},
            {"tty1", ""},
        };
        for (const auto& [name, device] : devices) {
            const fs::path entry = fs::path(m_sys.Path()) / "class/tty" / name;
            fs::create_directories(entry);
            // The virtual terminal gets no device link, and the tests expect it in neither form of
            // the list.
            if (*device != '\0') {
                fs::create_directories(fs::path(m_sys.Path()) / device);
                fs::create_directory_symlink(fs::path(m_sys.Path()) / device, entry / "device");
            }
        }
    }
    std::string Root() const { return m_sys.Path(); }
    std::string Device(const char* below) const { return m_sys / below; }

private:
    kvtest::TempDir m_sys;
    // The variable has no value while the tree lives, so a port mapping set on the machine cannot
    // change the expected COM numbers.
    kvtest::ScopedEnv m_noMapping{"KV_COM_PORTS", nullptr};
};

// Holds the host window, the fake tasks and the port tree; each test makes its page as a local
// object. The page is thus destroyed before the fake that owns its image list and before the host.
class ComEnumPageTest : public ::testing::Test {
protected:
    // Runs once before the first test, as no page can be created before its texts and template are
    // known.
    static void SetUpTestSuite()
    {
        RegisterManagerPageTexts();
        CPageComEnum::RegisterTemplate();
    }

    // The page made in the host at its own size and shown.
    void Make(CPageComEnum& page)
    {
        ASSERT_TRUE(page.Create(0, &host));
        managertest::ShowPageInHost(page, host);
    }
    // Finds the middle of a row's picture in the page's coordinates. The list reports the place
    // relative to itself, so it goes through screen coordinates to reach those of the page, which
    // are also those of the page's picture.
    static CPoint PictureCentre(CPageComEnum& page, int row)
    {
        CRect place;
        page.GetListCtrl().GetItemRect(row, &place, LVIR_ICON);
        page.GetListCtrl().ClientToScreen(&place);
        page.ScreenToClient(&place);
        return place.CenterPoint();
    }
    // Gives each row as its port name and detection state, for example "COM10 off". The state is
    // taken from the picture's index, where 0 is on and anything else is off.
    static std::vector<std::string> Rows(CPageComEnum& page)
    {
        std::vector<std::string> rows;
        CZRListCtrl& list = page.GetListCtrl();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            LVITEM item{};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            list.GetItem(&item);
            rows.push_back(std::string(list.GetItemText(i, 0).GetString()) + (item.iImage == 0 ? " on" : " off"));
        }
        return rows;
    }
    static bool Enabled(CPageComEnum& page, UINT id)
    {
        return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE;
    }
    // Clicks with the mouse in the middle of the control, so a disabled button does not react.
    // Pumping afterwards lets messages that are still queued take effect before the test looks.
    static void Click(CPageComEnum& page, UINT id)
    {
        CWnd* button = page.GetDlgItem(static_cast<int>(id));
        CRect rect;
        button->GetClientRect(&rect);
        kvtest::ui::Click(button->GetSafeHwnd(), rect.CenterPoint());
        kvtest::ui::Pump();
    }
    static std::string Shown(CPageComEnum& page) { return page.GetHtmlCtrl().GetEditCtrl().GetShownText().GetString(); }

    managertest::CTestWindow host;
    managertest::CFakePageTasks tasks;
    ComPortTree tree;
};

// Covers the first display and the all-ports box. The order of the rows fits the device names
// ttyACM0, ttyS0, ttyUSB0 and not the COM numbers, which is why COM20 comes first and the legacy
// port COM1 lands in the middle.
TEST_F(ComEnumPageTest, PortsAreListedWithTheirDetectionAndTheBoxAddsTheLegacyPorts)
{
    CPageComEnum page(tree.Root().c_str());
    Make(page);
    EXPECT_EQ(page.IsDlgButtonChecked(static_cast<int>(IDC_COMENUM_ALLPORTS)), BST_UNCHECKED);
    // Nothing probes a port for a mouse on this system: every port shows the detection off.
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"COM20 off", "COM10 off"}));
    // The second column shows the folder the device link leads to, not the entry below class/tty.
    EXPECT_EQ(page.GetListCtrl().GetItemText(1, 1),
              tree.Device("devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0").c_str());
    // The first row is selected from the start, so the buttons already have a port to follow. Its
    // detection is off, so only enabling is offered.
    EXPECT_EQ(page.GetListCtrl().GetFirstSelected(), 0);
    EXPECT_FALSE(Enabled(page, IDC_COMENUM_DISABLE));
    EXPECT_TRUE(Enabled(page, IDC_COMENUM_ENABLE));
    // The boot loader's recommendation never shows here.
    EXPECT_NE(Shown(page).find("Disable Windows Scan for serial Mouse or MODEM"), std::string::npos);
    EXPECT_EQ(Shown(page).find("fastdetect"), std::string::npos);
    // The placeholder in the page's text has to be replaced before it is shown.
    EXPECT_EQ(Shown(page).find("~COMPORT_ENUM_TXP~"), std::string::npos);

    // The box stores its state through the tasks and rebuilds the list at once; the second click
    // takes both back.
    Click(page, IDC_COMENUM_ALLPORTS);
    EXPECT_EQ(tasks.allPorts, 1);
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"COM20 off", "COM1 off", "COM10 off"}));
    Click(page, IDC_COMENUM_ALLPORTS);
    EXPECT_EQ(tasks.allPorts, 0);
    EXPECT_EQ(Rows(page).size(), 2U);
}

// A page made without a path asks the tasks for the sysfs root, so both values are set before the
// page is made.
TEST_F(ComEnumPageTest, TheBoxStartsFromTheAllPortsSwitchOnTheApplicationsTree)
{
    tasks.allPorts = 1;
    tasks.sysfsRoot = tree.Root();
    CPageComEnum page;
    Make(page);
    EXPECT_EQ(page.IsDlgButtonChecked(static_cast<int>(IDC_COMENUM_ALLPORTS)), BST_CHECKED);
    EXPECT_EQ(Rows(page).size(), 3U);
}

// Uses the third row, COM10, because a selection that fell back to the first row would be noticed.
// Both a failed and a successful switch have to leave it selected.
TEST_F(ComEnumPageTest, SwitchingKeepsTheSelectedRowAndAFailureNamesThePort)
{
    tasks.allPorts = 1;
    CPageComEnum page(tree.Root().c_str());
    Make(page);
    page.GetListCtrl().SelectItem(2);
    kvtest::ui::Pump();
    ASSERT_EQ(page.GetListCtrl().GetFirstSelected(), 2);
    EXPECT_TRUE(Enabled(page, IDC_COMENUM_ENABLE));

    // Switching the detection on cannot succeed here: the error box names the port, the list is
    // rebuilt in the same order and the row stays selected.
    {
        platform::ScopedMessageBoxAnswer answer(IDOK);
        Click(page, IDC_COMENUM_ENABLE);
        ASSERT_EQ(answer.Count(), 1U);
        EXPECT_EQ(answer.Boxes()[0].text, "Failed to enable pointing device on 'COM10'.");
    }
    EXPECT_EQ(page.GetListCtrl().GetFirstSelected(), 2);
    EXPECT_EQ(Rows(page)[2], "COM10 off");

    // Switching it off succeeds without a message (the button is off, the command still works).
    {
        platform::ScopedMessageBoxAnswer answer(IDOK);
        // The command is sent straight to the page, as a mouse click on the disabled button would
        // do nothing.
        page.SendMessage(
            WM_COMMAND, MAKEWPARAM(IDC_COMENUM_DISABLE, BN_CLICKED),
            reinterpret_cast<LPARAM>(page.GetDlgItem(static_cast<int>(IDC_COMENUM_DISABLE))->GetSafeHwnd()));
        EXPECT_EQ(answer.Count(), 0U);
    }
    EXPECT_EQ(page.GetListCtrl().GetFirstSelected(), 2);

    // A selection change by the user updates the buttons.
    page.GetListCtrl().SelectItem(0);
    kvtest::ui::Pump();
    EXPECT_TRUE(Enabled(page, IDC_COMENUM_ENABLE));
    EXPECT_FALSE(Enabled(page, IDC_COMENUM_DISABLE));
}

// An empty sysfs folder gives an empty list. The command for enabling is sent even though its
// button is off and must end without a message, and reloading must cope with having nothing to
// show.
TEST_F(ComEnumPageTest, WithoutPortsBothButtonsAreOffAndDoNothing)
{
    kvtest::TempDir empty;
    CPageComEnum page(empty.Path().c_str());
    Make(page);
    EXPECT_EQ(page.GetListCtrl().GetItemCount(), 0);
    EXPECT_FALSE(Enabled(page, IDC_COMENUM_DISABLE));
    EXPECT_FALSE(Enabled(page, IDC_COMENUM_ENABLE));
    platform::ScopedMessageBoxAnswer answer(IDOK);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMENUM_ENABLE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(static_cast<int>(IDC_COMENUM_ENABLE))->GetSafeHwnd()));
    EXPECT_EQ(answer.Count(), 0U);
    Click(page, IDC_COMENUM_RELOAD);
    EXPECT_EQ(page.GetListCtrl().GetItemCount(), 0);
}

// Checks the picture instead of the control states: each row has a red picture and no green one,
// and the text above the list is painted.
TEST_F(ComEnumPageTest, ThePagePicture)
{
    CPageComEnum page(tree.Root().c_str());
    Make(page);
    const platform::ImageData picture = managertest::Picture(&page, "manager_page_comenum");
    ASSERT_FALSE(picture.IsEmpty());
    // Each row shows the red picture of a port whose detection is off; the unselected one exactly.
    EXPECT_EQ(picture.Pixel(PictureCentre(page, 1).x, PictureCentre(page, 1).y), managertest::kPortImageOff);
    CZRListCtrl& list = page.GetListCtrl();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        CRect place;
        list.GetItemRect(row, &place, LVIR_ICON);
        list.ClientToScreen(&place);
        page.ScreenToClient(&place);
        // Pixels are counted by tendency, not by exact colour. Pure red (200, 0, 0) passes, as 200
        // exceeds 60 and 20, and pure green (0, 160, 0) passes the other test. The margin of red
        // over blue is only 20, so that a picture blended with the highlight can still count.
        int red = 0;
        int green = 0;
        for (int y = place.top; y < place.bottom; ++y) {
            for (int x = place.left; x < place.right; ++x) {
                // The selected row blends its picture with the highlight colour.
                const COLORREF c = picture.Pixel(x, y);
                red += GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 20 ? 1 : 0;
                green += GetGValue(c) > GetRValue(c) + 60 && GetGValue(c) > GetBValue(c) + 60 ? 1 : 0;
            }
        }
        EXPECT_GT(red, 50) << row;
        EXPECT_EQ(green, 0) << row;
    }
    // The text above the list is drawn (dark pixels in the HTML control).
    CRect html;
    page.GetHtmlCtrl().GetWindowRect(&html);
    page.ScreenToClient(&html);
    int dark = 0;
    for (int y = html.top; y < html.bottom; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.Pixel(x, y);
            // Dark means that the three colour parts add up to less than 200. Black text has 0 and
            // counts, while the solid red of the port pictures has exactly 200 and does not.
            dark += (GetRValue(c) + GetGValue(c) + GetBValue(c)) < 200 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 100);
}

// Driver files below a windir folder with version resources (English).
class DriverFolder {
public:
    // Points windir at the temporary folder, so the driver is looked for there. The folder is
    // declared before the variable because its path is needed to set it.
    DriverFolder() : m_windir("windir", m_dir.Path().c_str()) {}
    // Writes a small program image that carries only the given versions and fixed names, and makes
    // the folders above it. An existing file is replaced.
    void Write(const char* part, const char* productVersion, const char* fileVersion)
    {
        const fs::path path = fs::path(m_dir.Path()) / part;
        fs::create_directories(path.parent_path());
        const kvtest::PeTranslation english{0x0409,
                                            0x04B0,
                                            {{"CompanyName", "Maker Ltd"},
                                             {"FileDescription", "USB Serial Port Driver"},
                                             {"FileVersion", fileVersion},
                                             {"ProductName", "USB Serial Converter"},
                                             {"ProductVersion", productVersion}}};
        const std::vector<uint8_t> image =
            kvtest::PeImageBuilder::Image(kvtest::PeImageBuilder::VersionResource({english}));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }

private:
    kvtest::TempDir m_dir;
    kvtest::ScopedEnv m_windir;
};

TEST(ComDriverPage, TheVerdictAndTheVersionLinesFollowTheDriverFile)
{
    RegisterManagerPageTexts();
    CPageComDriver::RegisterTemplate();
    struct DriverCase {
        const char* name;
        const char* product;  // null: no driver file
        const char* file;
        bool faulty;
    };
    const DriverCase cases[] = {
        {"faulty product version", "2.0.0.1", "2.0.0.1", true},
        {"faulty version with further digits", "2.0.0.12", "2.12.28", true},
        {"faulty file version", "2.12.28", "1.9.6.1", true},
        {"valid driver", "2.12.28", "2.12.28", false},
        {"no driver file", nullptr, nullptr, false},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so the row without a driver really finds none.
        DriverFolder folder;
        if (c.product != nullptr)
            folder.Write("system32/drivers/ftser2k.sys", c.product, c.file);
        CMapStringToString tokens;
        EXPECT_STREQ(CPageComDriver::GetDriverState(tokens), c.faulty ? "COMPORT_BUGGY_TXT" : "COMPORT_BUGGY_TOK");

        managertest::CTestWindow host;
        CPageComDriver page;
        ASSERT_TRUE(page.Create(0, &host));
        const std::string shown = page.GetHtmlCtrl().GetEditCtrl().GetShownText().GetString();
        EXPECT_EQ(shown.find("You are running a faulty Driver") != std::string::npos, c.faulty) << shown;
        // Exactly one of the two verdicts may be on the page, so both are checked in each row.
        EXPECT_EQ(shown.find("Your active Driver is valid") != std::string::npos, !c.faulty) << shown;
        // No name of a version placeholder may remain visible, not even when there is no file to
        // fill it from.
        EXPECT_EQ(shown.find("VER_"), std::string::npos) << shown;
        if (c.product != nullptr) {
            EXPECT_NE(shown.find("Company Name:      Maker Ltd"), std::string::npos) << shown;
            EXPECT_NE(shown.find("File Description:  USB Serial Port Driver"), std::string::npos) << shown;
            EXPECT_NE(shown.find(std::string("File Version:      ") + c.file), std::string::npos) << shown;
            EXPECT_NE(shown.find("Product Name:      USB Serial Converter"), std::string::npos) << shown;
            EXPECT_NE(shown.find(std::string("Product Version:   ") + c.product), std::string::npos) << shown;
        } else {
            // Without a file the version lines are left out altogether and not shown with empty
            // values.
            EXPECT_EQ(shown.find("Company Name:"), std::string::npos) << shown;
        }
    }
}

// The page consists of text only, so the picture is judged by two counts: more than half of the
// pixels have exactly the page colour, and more than 100 are dark enough to be text. An unpainted
// page fails one of them.
TEST(ComDriverPage, ThePagePicture)
{
    RegisterManagerPageTexts();
    CPageComDriver::RegisterTemplate();
    DriverFolder folder;
    folder.Write("system32/drivers/ftser2k.sys", "2.0.0.1", "2.0.0.1");
    managertest::CTestWindow host;
    CPageComDriver page;
    ASSERT_TRUE(page.Create(0, &host));
    managertest::ShowPageInHost(page, host);
    const platform::ImageData picture = managertest::Picture(&page, "manager_page_comdriver");
    ASSERT_FALSE(picture.IsEmpty());
    // Text only: the page colour around dark text, across the whole page.
    const COLORREF color = GetPageColor(&page.GetHtmlCtrl());
    int background = 0;
    int dark = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.Pixel(x, y);
            background += c == color ? 1 : 0;
            dark += (GetRValue(c) + GetGValue(c) + GetBValue(c)) < 200 ? 1 : 0;
        }
    }
    EXPECT_GT(background, picture.width * picture.height / 2);
    EXPECT_GT(dark, 100);
}

}  // namespace
