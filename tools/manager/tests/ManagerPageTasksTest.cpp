// The pages' tasks of the manager's own application: what a page reads and changes through them
// while a CApp exists, a failed registration of the real task function that leaves its report in
// the installation's log folder with the review link, and pages without any application.
#include "tools/manager/ManagerPageTasks.h"

#include "ManagerTestSupport.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "tools/manager/ManagerApp.h"
#include "tools/manager/ManagerPageText.h"
#include "tools/manager/PageComEnum.h"
#include "tools/manager/PageSystemControl.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(ManagerPageTasks, TheApplicationsTasksReachItsSettings)
{
    kvtest::TestInstallation install;
    // GetManagerPageTasks returns a pointer while a CApp exists and null without one, as the last
    // test of the file shows; no further registration is needed.
    CApp app;
    app.m_nAllPorts = 1;
    app.m_strSysfsRoot = "/tmp/no-such-sysfs";
    CManagerPageTasks* tasks = GetManagerPageTasks();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(tasks->GetAllPorts(), 1);
    // Checked on the application's own member, so the task must write through to the setting and
    // not to a copy.
    tasks->SetAllPorts(0);
    EXPECT_EQ(app.m_nAllPorts, 0);
    EXPECT_EQ(tasks->GetSysfsRoot(), "/tmp/no-such-sysfs");
    // The addresses are compared: pages draw with the application's one image list, which
    // therefore has to outlive them.
    EXPECT_EQ(tasks->GetPortImageList(), &app.GetPortImages());
    EXPECT_FALSE(tasks->HasOldInstallation());
    EXPECT_EQ(std::string(tasks->GetRegisterReportPath().GetString()), install.Root() + "/log/env_register.txt");
    EXPECT_EQ(std::string(tasks->GetImportReportPath().GetString()), install.Root() + "/log/env_import.txt");
    EXPECT_EQ(std::string(tasks->GetValidateReportPath().GetString()), install.Root() + "/log/env_validate.txt");
    // Without an older installation the import has nothing to do.
    CString report;
    EXPECT_EQ(tasks->ImportOldInstallation(report), 1);
    EXPECT_TRUE(report.IsEmpty());
}

TEST(ManagerPageTasks, AFailedRegistrationOfTheApplicationOffersItsReport)
{
    RegisterManagerPageTexts();
    kvtest::TestInstallation install;  // no control in ctrl
    CApp app;
    managertest::CTestWindow host;
    CPageSystemControl page;
    ASSERT_TRUE(page.Create(0, &host));
    // IDNO declines the review, so the test ends with the question and no report has to be opened.
    platform::ScopedMessageBoxAnswer answer(IDNO);
    // The click is answered with cancel at once, as the link is a command and not a page to load.
    // The question may come later from the message loop, so the next step pumps until the box has
    // appeared.
    EXPECT_EQ(page.GetHtmlCtrl().GetEditCtrl().NotifyParent(kZRHtmlNotifyBeforeNavigate, "TARVOS_REREGISTRATION"),
              kZRHtmlCancel);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return answer.Count() > 0; }));
    EXPECT_EQ(answer.Boxes()[0].text,
              "An error was detected while running the registration. Do you want to review the report?");
    const std::string report = install.Root() + "/log/env_register.txt";
    ASSERT_TRUE(std::filesystem::exists(report));
    EXPECT_NE(std::string(page.GetHtmlCtrl().GetEditCtrl().GetShownText().GetString()).find("Review Report..."),
              std::string::npos);
}

TEST(ManagerPageTasks, WithoutAnApplicationThePagesKeepToThemselves)
{
    RegisterManagerPageTexts();
    // A precondition: an application left over from an earlier test would make the rest of this
    // one meaningless.
    ASSERT_EQ(GetManagerPageTasks(), nullptr);
    managertest::CTestWindow host;
    CPageSystemControl control;
    ASSERT_TRUE(control.Create(0, &host));
    // The folder is empty and stands in for sysfs, so the port list stays empty whatever devices
    // the test machine has.
    kvtest::TempDir sys;
    CPageComEnum ports(sys.Path().c_str());
    ASSERT_TRUE(ports.Create(0, &host));
    platform::ScopedMessageBoxAnswer answer(IDOK);
    control.GetHtmlCtrl().GetEditCtrl().NotifyParent(kZRHtmlNotifyBeforeNavigate, "TARVOS_REREGISTRATION");
    // Gives work that the click may have posted its chance to run; counting the boxes without this
    // would prove little.
    kvtest::ui::Pump();
    EXPECT_EQ(answer.Count(), 0U);
    EXPECT_EQ(ports.GetListCtrl().GetItemCount(), 0);
    EXPECT_EQ(ports.IsDlgButtonChecked(static_cast<int>(IDC_COMENUM_ALLPORTS)), BST_UNCHECKED);
}

}  // namespace
