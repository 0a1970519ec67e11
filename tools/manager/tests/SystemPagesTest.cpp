// The system and HMI-support pages on real offscreen windows in a private installation: the
// registration page with its report and review link and the PC-panel marker, the update page's
// links from the import's finding and the reports, the test-facility box and its marker file,
// and the HMI switches the VOXA page saves; every page pictured.
#include "tools/manager/PageDetectVOXA.h"
#include "tools/manager/PageSystemControl.h"
#include "tools/manager/PageSystemTestFacility.h"
#include "tools/manager/PageSystemUpdate.h"

#include "ManagerTestSupport.h"
#include "PageTasksFake.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "tools/manager/ManagerPageText.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark. The registration report has to begin with these three bytes, directly
// followed by the task's message.
constexpr const char kBom[] = "\xEF\xBB\xBF";

// googletest builds a new fixture for each test, so files, recorded calls and opened reports don't
// carry over from one test to the next. Inside one test they do add up, which is why several
// checks count calls and opened files since the start of the test. The tests create their pages as
// locals on the shared host, so a page is gone before the host is destroyed.
class SystemPagesTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The four page classes created below have their
    // templates registered here; a test for another page class needs its registration added.
    static void SetUpTestSuite()
    {
        RegisterManagerPageTexts();
        CPageSystemControl::RegisterTemplate();
        CPageSystemUpdate::RegisterTemplate();
        CPageSystemTestFacility::RegisterTemplate();
        CPageDetectVOXA::RegisterTemplate();
    }

    // Reads the text from the page's edit control at the moment of the call, so a check after a
    // click sees what the page shows then.
    static std::string Shown(CManagerPage& page) { return page.GetHtmlCtrl().GetEditCtrl().GetShownText().GetString(); }
    static bool Shows(CManagerPage& page, const char* text) { return Shown(page).find(text) != std::string::npos; }
    // A link of the page clicked; the commands it posts run.
    static void ClickLink(CManagerPage& page, const char* target)
    {
        // Sends the notification that comes before a navigation straight to the page. The page has
        // to answer with cancel, which means it handles the target itself and nothing is navigated
        // to.
        EXPECT_EQ(page.GetHtmlCtrl().GetEditCtrl().NotifyParent(kZRHtmlNotifyBeforeNavigate, target), kZRHtmlCancel);
        // The commands are posted, not run inside the notification, so without pumping the checks
        // after a click would come too early. Message boxes appear during this call, so a test
        // must have its ScopedMessageBoxAnswer in place before it clicks.
        kvtest::ui::Pump();
    }
    static void ClickBox(CManagerPage& page, UINT id)
    {
        CWnd* box = page.GetDlgItem(static_cast<int>(id));
        CRect rect;
        box->GetClientRect(&rect);
        // Clicks 6 pixels from the left edge at half height, so a box 20 pixels high is hit at (6,
        // 10).
        kvtest::ui::Click(box->GetSafeHwnd(), CPoint(6, rect.Height() / 2));
        kvtest::ui::Pump();
    }
    // The texts in the order the boxes appeared. Comparing the whole list makes a missing, extra
    // or swapped box fail the test, not just a wrong text.
    static std::vector<std::string> Texts(const platform::ScopedMessageBoxAnswer& answer)
    {
        std::vector<std::string> texts;
        for (const auto& box : answer.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    // Members are built in this order and destroyed in reverse: the installation exists before the
    // window and the tasks, and outlives both.
    kvtest::TestInstallation install;
    managertest::CTestWindow host;
    managertest::CFakePageTasks tasks;
};

TEST_F(SystemPagesTest, AFailedRegistrationLeavesItsReportAndOffersItsReview)
{
    CPageSystemControl page;
    ASSERT_TRUE(page.Create(0, &host));
    EXPECT_TRUE(Shows(page, "Register Control..."));
    EXPECT_FALSE(Shows(page, "Review Report..."));

    // Result 0 makes the fake task fail, and the message becomes the content of the report.
    tasks.result = 0;
    tasks.message = "tarvos.ocx not found";
    {
        platform::ScopedMessageBoxAnswer answer(IDYES);
        ClickLink(page, "about:TARVOS_REREGISTRATION");
        EXPECT_EQ(Texts(answer),
                  std::vector<std::string>{
                      "An error was detected while running the registration. Do you want to review the report?"});
        ASSERT_EQ(answer.Count(), 1U);
        // The first button, Yes, is preselected here, unlike in the import question, where it is
        // No.
        EXPECT_EQ(answer.Boxes()[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON1));
    }
    // The fake records the direction with the call: "register 1" for registering, "register 0" for
    // removing the registration.
    EXPECT_EQ(tasks.calls, std::vector<std::string>{"register 1"});
    EXPECT_EQ(tasks.Read(tasks.GetRegisterReportPath()), std::string(kBom) + "tarvos.ocx not found");
    // Exactly mode 0640: 0400 and 0200 for the owner plus 0040 for the group, with nothing for
    // others. The mask drops bits outside the permission triples before comparing.
    EXPECT_EQ(fs::status(tasks.GetRegisterReportPath().GetString()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The answer Yes opened the report, once.
    EXPECT_EQ(tasks.opened, std::vector<std::string>{tasks.GetRegisterReportPath().GetString()});
    // The same page object gains the link after the failure; it is not created again.
    EXPECT_TRUE(Shows(page, "Review Report..."));

    // "No" opens nothing; the unregistration asks its own question.
    {
        platform::ScopedMessageBoxAnswer answer(IDNO);
        ClickLink(page, "about:TARVOS_DEREGISTRATION");
        EXPECT_EQ(Texts(answer),
                  std::vector<std::string>{
                      "An error was detected while deleting the registration. Do you want to review the report?"});
    }
    EXPECT_EQ(tasks.calls.back(), "register 0");
    // Still the one opening from the Yes above.
    EXPECT_EQ(tasks.opened.size(), 1U);

    ClickLink(page, "about:TARVOS_REGISTRATION_TXT");
    EXPECT_EQ(tasks.opened.size(), 2U);
    EXPECT_EQ(tasks.calls.size(), 2U);  // the review link starts no registration

    // A later success removes the stale report and its link.
    tasks.result = 1;
    // Result and message are both reset, so this run succeeds and has nothing to report.
    tasks.message.clear();
    {
        platform::ScopedMessageBoxAnswer answer(IDOK);
        ClickLink(page, "about:TARVOS_REREGISTRATION");
        EXPECT_EQ(Texts(answer), std::vector<std::string>{"The control has been registered successfully."});
    }
    EXPECT_FALSE(IsFile(tasks.GetRegisterReportPath()));
    EXPECT_FALSE(Shows(page, "Review Report..."));
}

TEST_F(SystemPagesTest, AFailureWithoutAReportShowsNothing)
{
    CPageSystemControl page;
    ASSERT_TRUE(page.Create(0, &host));
    tasks.result = 0;
    // An answer is ready, but the count below must stay 0: neither the review question nor a
    // success message may appear when the task fails without a report.
    platform::ScopedMessageBoxAnswer answer(IDYES);
    ClickLink(page, "about:TARVOS_DEREGISTRATION");
    EXPECT_EQ(answer.Count(), 0U);
    EXPECT_EQ(tasks.calls, std::vector<std::string>{"register 0"});
    EXPECT_FALSE(Shows(page, "Review Report..."));
}

TEST_F(SystemPagesTest, ThePanelMarkerIsSetAndClearedOnce)
{
    CPageSystemControl page;
    ASSERT_TRUE(page.Create(0, &host));
    const CString marker = CPageSystemControl::GetPanelMarkerPath();
    EXPECT_EQ(std::string(marker.GetString()), install.Root() + "/cnf/cockpit.pc4");
    {
        // This scope covers the single click on the double target, so its list holds exactly the
        // two messages of that click.
        platform::ScopedMessageBoxAnswer answer(IDOK);
        // One target with two keywords acts on both, in the table's order.
        ClickLink(page, "about:PC4700_REMARK/PC4700_UNMARK");
        EXPECT_EQ(Texts(answer),
                  (std::vector<std::string>{"The PC4700 marker has been set.", "The PC4700 marker has been removed."}));
    }
    // Set first and removed second, so no marker is left. In the opposite order the file would
    // still be there.
    EXPECT_FALSE(IsFile(marker));
    {
        platform::ScopedMessageBoxAnswer answer(IDOK);
        ClickLink(page, "about:PC4700_REMARK");
        EXPECT_TRUE(IsFile(marker));
        ClickLink(page, "about:PC4700_UNMARK");
        ClickLink(page, "about:PC4700_UNMARK");  // no marker: no message
        // Three clicks give two boxes: one for setting, one for removing, none for the second
        // removal.
        EXPECT_EQ(answer.Count(), 2U);
    }
    // A marker that cannot be written is reported.
    fs::create_directory(marker.GetString());
    {
        // The directory now standing at the marker's path makes opening it as a file for writing
        // fail whatever rights the user has, so the case also works when the tests run as root.
        platform::ScopedMessageBoxAnswer answer(IDOK);
        ClickLink(page, "about:PC4700_REMARK");
        EXPECT_EQ(Texts(answer), std::vector<std::string>{"Failed to set PC4700 marker."});
    }
}

TEST_F(SystemPagesTest, TheUpdatePageOffersWhatExists)
{
    struct UpdateCase {
        bool oldInstallation;
        bool importReport;
        bool validateReport;
    };
    // The last case has a validation report but no older installation, which shows that the review
    // link depends on the report and not on the installation.
    const UpdateCase cases[] = {{false, false, false}, {true, false, false}, {true, true, true}, {false, false, true}};
    for (const UpdateCase& c : cases) {
        // Names the failing case by its three flags, for example "100" for an older installation
        // without reports.
        SCOPED_TRACE(std::to_string(c.oldInstallation) + std::to_string(c.importReport) +
                     std::to_string(c.validateReport));
        tasks.oldInstallation = c.oldInstallation;
        // The cases share one installation. Without these deletions the import report of the third
        // case would still offer its link in the fourth.
        DeleteFileEx(tasks.GetImportReportPath(), false);
        DeleteFileEx(tasks.GetValidateReportPath(), false);
        if (c.importReport)
            CreateEmptyFile(tasks.GetImportReportPath(), false);
        if (c.validateReport)
            CreateEmptyFile(tasks.GetValidateReportPath(), false);
        // A new page for each case, created after the flag and the files are in place.
        CPageSystemUpdate page;
        ASSERT_TRUE(page.Create(0, &host));
        EXPECT_TRUE(Shows(page, "Import the Cockpit and Tarvos Database files"));
        EXPECT_EQ(Shows(page, "Execute Update..."), c.oldInstallation);
        EXPECT_EQ(Shows(page, "Review Update Report..."), c.importReport);
        EXPECT_TRUE(Shows(page, "Validate Installation..."));
        EXPECT_EQ(Shows(page, "Review Validation Report..."), c.validateReport);
        // No raw placeholder beginning with ~SYSTEM_ may remain in the text, including where a
        // link is left out.
        EXPECT_FALSE(Shows(page, "~SYSTEM_"));
    }
}

TEST_F(SystemPagesTest, ImportAndValidationTellTheirOutcome)
{
    CPageSystemUpdate page;
    ASSERT_TRUE(page.Create(0, &host));
    {
        // The answers are used in order: Yes to the import question, OK to the import's result, OK
        // to the validation's result. Validation starts without a question of its own.
        platform::ScopedMessageBoxAnswer answer(std::vector<int>{IDYES, IDOK, IDOK});
        ClickLink(page, "about:SYSTEM_UPDATE_RUN");
        ClickLink(page, "about:SYSTEM_VALIDATE_RUN");
        EXPECT_EQ(Texts(answer), (std::vector<std::string>{CPageSystemUpdate::GetImportQuestion("").GetString(),
                                                           "The configuration has been imported successfully.",
                                                           "The configuration has been validated successfully."}));
    }
    EXPECT_EQ(tasks.calls, (std::vector<std::string>{"import", "validate"}));

    // A failed validation wrote its report: the review is offered and its link shows.
    tasks.result = 0;
    tasks.message = "missing file cnf/SysConfig.mdb";
    {
        // One answer is enough, since the review offer is the only box a failed validation shows.
        platform::ScopedMessageBoxAnswer answer(IDYES);
        ClickLink(page, "about:SYSTEM_VALIDATE_RUN");
        EXPECT_EQ(Texts(answer),
                  std::vector<std::string>{
                      "An error was detected while validating the configuration. Do you want to review the report?"});
    }
    EXPECT_EQ(tasks.opened, std::vector<std::string>{tasks.GetValidateReportPath().GetString()});
    EXPECT_TRUE(Shows(page, "Review Validation Report..."));
    {
        // Yes starts the import, No declines the review of its report. The link still appears
        // afterwards, but nothing more is opened.
        platform::ScopedMessageBoxAnswer answer(std::vector<int>{IDYES, IDNO});
        ClickLink(page, "about:SYSTEM_UPDATE_RUN");
        EXPECT_EQ(Texts(answer),
                  (std::vector<std::string>{
                      CPageSystemUpdate::GetImportQuestion("").GetString(),
                      "An error was detected while importing the configuration. Do you want to review the report?"}));
    }
    EXPECT_EQ(tasks.opened.size(), 1U);
    EXPECT_TRUE(Shows(page, "Review Update Report..."));
    ClickLink(page, "about:SYSTEM_UPDATE_TXT");
    ClickLink(page, "about:SYSTEM_VALIDATE_TXT");
    // The first entry is the validation report opened by the Yes above; the other two come from
    // the links, import before validation.
    EXPECT_EQ(tasks.opened, (std::vector<std::string>{tasks.GetValidateReportPath().GetString(),
                                                      tasks.GetImportReportPath().GetString(),
                                                      tasks.GetValidateReportPath().GetString()}));
}

// The import writes over the configuration and removes the older installation: it asks first,
// naming the folder and what goes, with No preselected; only Yes starts it.
TEST_F(SystemPagesTest, TheImportAsksFirstAndNoStartsNothing)
{
    tasks.oldInstallation = true;
    tasks.oldFolder = "/srv/OldPC/Korvel";
    CPageSystemUpdate page;
    ASSERT_TRUE(page.Create(0, &host));
    // Closing the question with Cancel has to count as a refusal just like No.
    for (const int refusal : {IDNO, IDCANCEL}) {
        platform::ScopedMessageBoxAnswer answer(refusal);
        ClickLink(page, "about:SYSTEM_UPDATE_RUN");
        ASSERT_EQ(answer.Count(), 1U);
        const platform::MessageBoxRequest box = answer.Boxes()[0];
        EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
        // With the second button, No, preselected, pressing Enter by reflex does not start the
        // import.
        EXPECT_EQ(box.type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
        // Looks for each name separately, so the question may be reworded as long as it still
        // tells the folder, the files, the registry keys, the uninstall entry and the backup
        // directory.
        for (const std::string& named :
             {tasks.oldFolder, std::string(GetConfigDirectory().GetString()), std::string("cockpit.xdb"),
              std::string("cockpit.ini"), std::string("SysConfig.mdb"), std::string("registry keys"),
              std::string("uninstall entry"), std::string(GetBackupDirectory().GetString())})
            EXPECT_NE(box.text.find(named), std::string::npos) << named << " in " << box.text;
    }
    // Checked after both refusals: no task was called and no report was written.
    EXPECT_TRUE(tasks.calls.empty());
    EXPECT_FALSE(IsFile(tasks.GetImportReportPath()));

    platform::ScopedMessageBoxAnswer answer(std::vector<int>{IDYES, IDOK});
    ClickLink(page, "about:SYSTEM_UPDATE_RUN");
    EXPECT_EQ(tasks.calls, std::vector<std::string>{"import"});
    // The question and the success message.
    EXPECT_EQ(answer.Count(), 2U);
}

TEST_F(SystemPagesTest, TheTestFacilityBoxFollowsAndSetsTheMarker)
{
    {
        // The first page is destroyed at the end of its block, so the checked box of the second
        // page must come from the marker and not from the state of the first object.
        CPageSystemTestFacility page;
        ASSERT_TRUE(page.Create(0, &host));
        managertest::ShowPageInHost(page, host);
        EXPECT_TRUE(Shows(page, "It is recommended to use this option only"));
        EXPECT_EQ(page.IsDlgButtonChecked(static_cast<int>(IDC_TEST_FACILITY)), BST_UNCHECKED);
        ClickBox(page, IDC_TEST_FACILITY);
        EXPECT_EQ(page.IsDlgButtonChecked(static_cast<int>(IDC_TEST_FACILITY)), BST_CHECKED);
        EXPECT_TRUE(IsTestFacility());
        EXPECT_TRUE(IsFile((install.Root() + "/cnf/cockpit.tfe").c_str()));
    }
    {
        CPageSystemTestFacility page;
        ASSERT_TRUE(page.Create(0, &host));
        managertest::ShowPageInHost(page, host);
        EXPECT_EQ(page.IsDlgButtonChecked(static_cast<int>(IDC_TEST_FACILITY)), BST_CHECKED);
        ClickBox(page, IDC_TEST_FACILITY);
        EXPECT_FALSE(IsTestFacility());
    }
}

// The two entries of the configuration file ("-" for a missing one).
std::string VoxaEntries()
{
    // Opens the configuration anew on each call, so the tests compare what was saved and not what
    // a page holds in memory.
    CVQXMLConfig config;
    if (!config.Open())
        return "no file";
    // EnableVOXA comes first, then EnableVOXAFuncChange: "1 -" means the first is 1 and the second
    // has no entry.
    return std::string(config.GetString("system_4700", "EnableVOXA", "-").GetString()) + " " +
           config.GetString("system_4700", "EnableVOXAFuncChange", "-").GetString();
}

TEST_F(SystemPagesTest, TheVoxaBoxesSaveFreshSwitches)
{
    {
        CVQXMLConfig config;
        // Starts from the installation's file if it opens, otherwise from default content. The
        // block ends before the page is created, so the page finds a saved file.
        ASSERT_TRUE(config.OpenFile(install.Xdb().c_str()) || config.SetDefaultContent());
        config.SetInt("system_4700", "EnableVOXA", 1);
        ASSERT_TRUE(config.SaveAs(install.Xdb().c_str()));
    }
    CPageDetectVOXA page;
    ASSERT_TRUE(page.Create(0, &host));
    managertest::ShowPageInHost(page, host);
    EXPECT_TRUE(Shows(page, "Support for VOXA Control"));
    // The stored switches are not read: both boxes start checked and enabled.
    for (const UINT id : {IDC_VOXA_DISABLE, IDC_VOXA_DISABLE_FUNCCHANGE}) {
        EXPECT_EQ(page.IsDlgButtonChecked(static_cast<int>(id)), BST_CHECKED) << id;
        EXPECT_TRUE(page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
    }
    // Creating and showing the page saves nothing; the second entry is still missing.
    EXPECT_EQ(VoxaEntries(), "1 -");

    ClickBox(page, IDC_VOXA_DISABLE);  // unchecked: integration on
    // One click writes both entries. The function change becomes 1 although its box is still
    // checked, because that value comes from the fresh record and not from the box.
    EXPECT_EQ(VoxaEntries(), "1 1");
    // Box 1014 saves a fresh record: "EnableVOXA" becomes 0 whatever box 1013 shows.
    ClickBox(page, IDC_VOXA_DISABLE_FUNCCHANGE);
    // The first box stays unchecked while its entry goes to 0, so box and file may differ after a
    // click on the other box.
    EXPECT_EQ(page.IsDlgButtonChecked(static_cast<int>(IDC_VOXA_DISABLE)), BST_UNCHECKED);
    EXPECT_EQ(VoxaEntries(), "0 1");
    ClickBox(page, IDC_VOXA_DISABLE_FUNCCHANGE);  // checked again: function change off
    EXPECT_EQ(VoxaEntries(), "0 0");
    ClickBox(page, IDC_VOXA_DISABLE);  // checked again: integration off
    // The function change returns to 1 although its box was just checked: again the clicked box
    // sets its own entry and the fresh record supplies the other, 0 for EnableVOXA and 1 for
    // EnableVOXAFuncChange.
    EXPECT_EQ(VoxaEntries(), "0 1");
}

TEST_F(SystemPagesTest, AVoxaBoxWhoseSwitchFindsNoRoomOnTheDiskSaysSo)
{
    {
        CVQXMLConfig config;
        ASSERT_TRUE(config.OpenFile(install.Xdb().c_str()) || config.SetDefaultContent());
        config.SetInt("system_4700", "EnableVOXA", 1);
        ASSERT_TRUE(config.SaveAs(install.Xdb().c_str()));
    }
    const std::string before = VoxaEntries();
    CPageDetectVOXA page;
    ASSERT_TRUE(page.Create(0, &host));
    managertest::ShowPageInHost(page, host);
    for (const UINT id : {IDC_VOXA_DISABLE, IDC_VOXA_DISABLE_FUNCCHANGE}) {
        platform::ScopedMessageBoxAnswer answer(IDOK);
        {
            // The limit of 16 bytes is too small for the configuration, so saving fails. It covers
            // just the click, and the check of Active() stops the test where the limit could not
            // be set and the save would succeed.
            kvtest::ScopedFileSizeLimit full(16);
            ASSERT_TRUE(full.Active());
            ClickBox(page, id);
        }
        const std::vector<std::string> texts = Texts(answer);
        ASSERT_EQ(texts.size(), 1u) << id;
        // rfind with position 0 tries the start of the text alone, so this tests a prefix.
        EXPECT_EQ(texts[0].rfind("The HMI interface switches could not be saved:\n", 0), 0u) << texts[0];
        EXPECT_GT(texts[0].size(), std::string("The HMI interface switches could not be saved:\n").size())
            << "the reason follows";
        // A failed save must leave the old file whole and readable, not cut off at the limit.
        EXPECT_EQ(VoxaEntries(), before) << id;
    }
}

// Each page in its own picture: the page colour around dark text, and for the pages with boxes
// the box drawn below the text.
TEST_F(SystemPagesTest, ThePagePictures)
{
    // Set before any page is created, so the update page is pictured with its link for executing
    // the update.
    tasks.oldInstallation = true;
    CPageSystemControl control;
    CPageSystemUpdate update;
    CPageSystemTestFacility facility;
    CPageDetectVOXA voxa;
    const struct {
        CManagerPage* page;
        const char* name;
        UINT box;  // 0: text only
    } pages[] = {
        {&control, "manager_page_systemcontrol", 0},
        {&update, "manager_page_systemupdate", 0},
        {&facility, "manager_page_testfacility", IDC_TEST_FACILITY},
        {&voxa, "manager_page_detectvoxa", IDC_VOXA_DISABLE},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(p.page->Create(0, &host));
        managertest::ShowPageInHost(*p.page, host);
        const platform::ImageData picture = managertest::Picture(p.page, p.name);
        ASSERT_FALSE(picture.IsEmpty());
        const COLORREF color = GetPageColor(&p.page->GetHtmlCtrl());
        CRect html;
        p.page->GetHtmlCtrl().GetWindowRect(&html);
        // Converts the text area from screen to page coordinates, which are also the coordinates
        // of the picture.
        p.page->ScreenToClient(&html);
        int background = 0;
        int dark = 0;
        // The text area may reach below the picture, so the rows end at whichever comes first.
        for (int y = html.top; y < std::min<int>(html.bottom, picture.height); ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const COLORREF c = picture.Pixel(x, y);
                background += c == color ? 1 : 0;
                // A pixel counts as dark when its three channels add up to less than 200: grey 66
                // gives 198 and counts, grey 67 gives 201 and does not.
                dark += (GetRValue(c) + GetGValue(c) + GetBValue(c)) < 200 ? 1 : 0;
            }
        }
        // More than half of the text area must have exactly the page colour; an area of 400 by 300
        // needs over 60000 such pixels.
        EXPECT_GT(background, picture.width * html.Height() / 2);
        EXPECT_GT(dark, 100);
        if (p.box != 0) {
            CRect box;
            p.page->GetDlgItem(static_cast<int>(p.box))->GetWindowRect(&box);
            p.page->ScreenToClient(&box);
            // The box must start at or below the end of the text area, so the two don't overlap.
            EXPECT_GE(box.top, html.bottom);
            int boxDark = 0;
            for (int y = box.top; y < box.bottom; ++y) {
                for (int x = box.left; x < box.right; ++x) {
                    const COLORREF c = picture.Pixel(x, y);
                    boxDark += (GetRValue(c) + GetGValue(c) + GetBValue(c)) < 200 ? 1 : 0;
                }
            }
            EXPECT_GT(boxDark, 20);  // the box and its text
            // Beside the box the page colour of the background hook.
            EXPECT_EQ(picture.Pixel(picture.width - 3, box.CenterPoint().y), color);
        }
    }
}

}  // namespace
