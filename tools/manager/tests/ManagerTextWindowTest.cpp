// A report and the event log where the desktop cannot open them: without xdg-open, or with one
// that refuses, they are shown read-only in a window of the manager; with one that opens them,
// no window; what can be neither opened nor read is said in an error box.
#include "tools/manager/ManagerTextWindow.h"

#include "ManagerTestSupport.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"
#include "tools/manager/ManagerTasks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

// A PATH that holds only the desktop's opener of the case (or none), and the file it leaves.
class DesktopOpener {
public:
    explicit DesktopOpener(const char* script) : m_path("PATH", m_dir.Path().c_str())
    {
        if (script == nullptr)
            return;
        const std::string program = m_dir.Path() + "/xdg-open";
        // The target is recorded before the case's own line runs, so an opener that refuses with
        // "exit 3" leaves the file too. Both echo and exit are built into the shell, which matters
        // because PATH holds no other programs.
        EXPECT_TRUE(kvtest::WriteFile(program, std::string("#!/bin/sh\n") + "echo \"$1\" > '" + Opened() + "'\n" +
                                                   script + "\n"));
        ::chmod(program.c_str(), 0755);
    }
    std::string Opened() const { return m_dir.Path() + "/opened"; }

private:
    // Declared before m_path, whose initialiser needs this folder's path; in reverse order PATH is
    // put back before the folder object goes.
    kvtest::TempDir m_dir;
    kvtest::ScopedEnv m_path;
};

void CloseTextWindows()
{
    // The list is fetched anew in each round because destroying a window takes it out of the list;
    // an iterator held across the call could dangle.
    while (!CManagerTextWindow::Open().empty())
        CManagerTextWindow::Open().front()->DestroyWindow();
}

class ManagerTextWindowTest : public ::testing::Test {
protected:
    // Runs before the installation member is destroyed, and also when an ASSERT left the test
    // early, so the next test counts its windows from zero.
    ~ManagerTextWindowTest() override { CloseTextWindows(); }
    managertest::CManagerInstallation installation;
};

TEST_F(ManagerTextWindowTest, AReportTheDesktopCannotOpenIsShownReadOnly)
{
    const std::string report = installation.Log("env_validate.txt");
    ASSERT_TRUE(WriteManagerReport(report.c_str(), "missing file a\r\ncannot read b"));
    const struct {
        const char* what;
        const char* opener;  // nullptr: none on PATH
        bool shown;
    } cases[] = {
        {"no opener", nullptr, true},
        {"an opener that refuses", "exit 3", true},
        {"an opener that opens it", "exit 0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopOpener opener(c.opener);
        // Made anew for each case, so the box count starts at zero every time.
        platform::ScopedMessageBoxAnswer boxes;
        EXPECT_TRUE(OpenReport(report.c_str()));
        EXPECT_EQ(boxes.Count(), 0U);
        ASSERT_EQ(CManagerTextWindow::Open().size(), c.shown ? 1U : 0U);
        if (c.shown) {
            CManagerTextWindow* window = CManagerTextWindow::Open().front();
            EXPECT_EQ(std::string(window->GetText().GetString()), "missing file a\r\ncannot read b");
            EXPECT_TRUE(window->IsTextReadOnly());
            EXPECT_TRUE(window->IsWindowVisible());
            CString title;
            window->GetWindowText(title);
            EXPECT_EQ(std::string(title.GetString()), report);
        }
        // Both scripts must have been started with the report's path, whether they then refuse or
        // not. The line break at the end comes from echo.
        if (c.opener != nullptr) {
            EXPECT_EQ(kvtest::ReadFile(opener.Opened()), report + "\n");
        }
        // Without this the window of one case would be counted in the next, and the third case
        // expects none.
        CloseTextWindows();
    }
}

TEST_F(ManagerTextWindowTest, WhatCanNeitherBeOpenedNorReadIsSaid)
{
    DesktopOpener none(nullptr);
    platform::ScopedMessageBoxAnswer boxes;
    const std::string report = installation.Log("missing.txt");
    EXPECT_FALSE(OpenReport(report.c_str()));
    ASSERT_EQ(boxes.Count(), 1U);
    // rfind with position 0 matches only at the start of the text, so this compares the beginning
    // and leaves the reason after the colon open.
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("The report " + report + " cannot be read: ", 0), 0U)
        << boxes.Boxes()[0].text;
    EXPECT_TRUE(CManagerTextWindow::Open().empty());

    const std::string events = installation.Root() + "/no-events";
    // Overrides the folder that the installation set, until the end of the test.
    kvtest::ScopedEnv eventDir("KV_EVENTLOG_DIR", events.c_str());
    EXPECT_FALSE(OpenEventLogView());
    // The same counter as above goes on, so the second box brings it to 2 and stands at index 1.
    ASSERT_EQ(boxes.Count(), 2U);
    EXPECT_EQ(boxes.Boxes()[1].text, "The event log folder " + events + " does not exist.");
}

TEST_F(ManagerTextWindowTest, TheEventLogIsShownWhereTheDesktopCannotOpenIt)
{
    const std::string events = installation.Root() + "/shown-events";
    kvtest::ScopedEnv eventDir("KV_EVENTLOG_DIR", events.c_str());
    std::filesystem::create_directories(events);
    ASSERT_TRUE(
        kvtest::WriteFile(events + "/Falcon Proxy Service.evt", "Error\t0xC0000012\tCould not open UDP port\n"));
    DesktopOpener refusing("exit 3");
    platform::ScopedMessageBoxAnswer boxes;
    EXPECT_TRUE(OpenEventLogView());
    EXPECT_EQ(boxes.Count(), 0U);
    ASSERT_EQ(CManagerTextWindow::Open().size(), 1U);
    const std::string text = CManagerTextWindow::Open().front()->GetText().GetString();
    // The file was written with a bare line feed, yet the window text has a carriage return before
    // it and a heading with the file name. Searching for this part leaves room for other text
    // around it.
    EXPECT_NE(text.find("--- Falcon Proxy Service.evt ---\r\nError\t0xC0000012\tCould not open UDP port\r\n"),
              std::string::npos)
        << text;
}

}  // namespace
