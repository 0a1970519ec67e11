// The device configurator's menu bar, used as a person does (clicks on the bar and its popups):
// every entry reaches its command (the search, the two modes, the two programs of the
// installation's ctrl folder, the information box, Exit), and the entries are greyed and checked
// as their update handlers say while a progress run shows.
#include "NodesetupTestSupport.h"

#include "deviceconfiguration/app/NodesetupIds.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/MenuBarDriver.h"
#include "platform/testing/ui/UiTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace NodesetupMenuTests {

namespace {

using namespace Nodesetup;
using Path = kvtest::ui::CMenuBarDriver::Path;

// A stand-in of the installation's program `name` that notes each start in `marker`.
void WriteStandIn(const std::string& name, const std::string& marker)
{
    const std::string path = nodesetuptest::InstallationRoot() + "/ctrl/" + name;
    ASSERT_TRUE(kvtest::WriteFile(path, "#!/bin/sh\necho started >> '" + marker + "'\n"));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

class NodesetupMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!nodesetuptest::NamespaceRefusal().empty())
            GTEST_SKIP() << nodesetuptest::NamespaceRefusal();
        ASSERT_TRUE(m_Program.Start());
        ASSERT_TRUE(m_Program.WaitForIdle());
        m_Menu = std::make_unique<kvtest::ui::CMenuBarDriver>(m_Program.Frame().GetSafeHwnd());
        ASSERT_NE(m_Menu->Bar(), nullptr);
    }
    void TearDown() override { m_Menu.reset(); }

    nodesetuptest::CRunningNodesetup m_Program;
    std::unique_ptr<kvtest::ui::CMenuBarDriver> m_Menu;
};

TEST_F(NodesetupMenu, EachEntryReachesItsCommand)
{
    const std::string root = nodesetuptest::InstallationRoot();
    const std::string cockpitStarts = root + "/cockpit.starts";
    const std::string relaysetupStarts = root + "/relaysetup.starts";
    std::filesystem::remove(cockpitStarts);
    std::filesystem::remove(relaysetupStarts);
    ASSERT_NO_FATAL_FAILURE(WriteStandIn("cockpit", cockpitStarts));
    ASSERT_NO_FATAL_FAILURE(WriteStandIn("relaysetup", relaysetupStarts));
    std::vector<std::string> boxes;
    platform::ScopedMessageBoxAnswer answers([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box.text);
        return IDOK;
    });
    CNodesetupDoc& doc = m_Program.Doc();
    struct Case {
        Path entry;
        std::function<bool()> reached;
    } const cases[] = {
        {{"Configuration", "Search for Devices"}, [&] { return doc.IsSearchRunning(); }},
        {{"View", "Software Update"}, [&] { return doc.GetConfigMode() == kModeSoftwareUpdate; }},
        {{"View", "IP Configuration"}, [&] { return doc.GetConfigMode() == kModeIPConfiguration; }},
        {{"Start", "Korvel Cockpit"}, [&] { return kvtest::ReadFile(cockpitStarts) == "started\n"; }},
        {{"Start", "Proxy Configurator"}, [&] { return kvtest::ReadFile(relaysetupStarts) == "started\n"; }},
        // The information box is a modal dialog: the test's box hook answers it.
        {{"Help", "About nodesetup..."},
         [&] { return !boxes.empty() && boxes.back() == "dialog " + std::to_string(IDD_ABOUTBOX); }},
        {{"Configuration", "Exit"}, [&] { return m_Program.App().m_pMainWnd == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.back());
        // A search or a page's run ends first: while it shows some entries are greyed.
        ASSERT_TRUE(m_Program.WaitForIdle());
        ASSERT_TRUE(m_Menu->Choose(c.entry));
        EXPECT_TRUE(kvtest::ui::PumpUntil(c.reached));
    }
}

TEST_F(NodesetupMenu, EntriesAreGreyedAndCheckedAsTheirUpdateHandlersSay)
{
    const Path search{"Configuration", "Search for Devices"};
    const Path ip{"View", "IP Configuration"};
    const Path update{"View", "Software Update"};
    const struct {
        int mode;
        bool running;  // a progress run shows
        bool searchEnabled, ipEnabled, updateEnabled;
    } rows[] = {
        {kModeIPConfiguration, false, true, true, true},
        {kModeIPConfiguration, true, false, true, false},
        {kModeSoftwareUpdate, false, true, true, true},
        {kModeSoftwareUpdate, true, false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + (row.running ? " running" : " idle"));
        m_Program.Frame().SendMessage(WM_COMMAND,
                                      row.mode == kModeIPConfiguration ? ID_IP_CONFIGURATION : ID_SOFTWARE_UPDATE);
        ASSERT_EQ(m_Program.Doc().GetConfigMode(), row.mode);
        if (row.running)
            m_Program.Frame().StartProgress(nullptr, 100000, nullptr);  // no step comes during the checks
        EXPECT_EQ(m_Menu->Enabled(search), row.searchEnabled);
        EXPECT_EQ(m_Menu->Enabled(ip), row.ipEnabled);
        EXPECT_EQ(m_Menu->Enabled(update), row.updateEnabled);
        EXPECT_EQ(m_Menu->Checked(ip), row.mode == kModeIPConfiguration);
        EXPECT_EQ(m_Menu->Checked(update), row.mode == kModeSoftwareUpdate);
        if (row.running) {
            // A short run in its place ends within a few milliseconds.
            m_Program.Frame().StartProgress(nullptr, 10, nullptr);
            ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !m_Program.Frame().IsProgressVisible(); }));
        }
    }
    // The programs and the information box are always there.
    for (const Path& entry : {Path{"Start", "Korvel Cockpit"}, Path{"Start", "Proxy Configurator"},
                              Path{"Help", "About nodesetup..."}, Path{"Configuration", "Exit"}})
        EXPECT_TRUE(m_Menu->Enabled(entry)) << entry.back();
}

}  // namespace

}  // namespace NodesetupMenuTests
