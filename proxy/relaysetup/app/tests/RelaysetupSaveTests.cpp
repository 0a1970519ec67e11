// The configurator's saves on a disk without room (a file-size limit stops a file growing as a
// full disk does): the store command, both start commands and the close prompt log the store's
// reason and tell it in an error box, the edits stay unstored and the store as it was; the
// window position written at exit logs its reason.
#include "RelaysetupTestSupport.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using relaysetuptest::CRelaysetupInstallation;

constexpr const char* kNoRoom = "There is not enough space on the disk.";
constexpr rlim_t kFullDisk = 16;  // bytes a file may grow to: less than any file written here

class RelaysetupSave : public ::testing::Test {
protected:
    RelaysetupSave()
    {
        m_PreviousHook = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& box) {
            m_Boxes.push_back(box.text);
            return box.type & MB_YESNO ? IDYES : IDOK;
        });
    }
    ~RelaysetupSave() override
    {
        m_Installation.Close();
        platform::SetMessageBoxHook(m_PreviousHook);
    }
    void Command(UINT id) { m_Installation.Frame().SendMessage(WM_COMMAND, id, 0); }
    // An edit the store could take: a second link with a connection.
    void Edit()
    {
        Command(RelaySetup::ID_EDIT_ADD_LINK);
        Command(RelaySetup::ID_EDIT_ADD_IP);
        ASSERT_TRUE(m_Installation.Doc().IsModified());
    }
    std::string CannotWrite(const std::string& file) const
    {
        return "Cannot write the file '" + file + "': " + kNoRoom;
    }

    CRelaysetupInstallation m_Installation;
    platform::MessageBoxHandler m_PreviousHook;
    std::vector<std::string> m_Boxes;
};

TEST_F(RelaysetupSave, AStoreWithoutRoomIsLoggedAndTold)
{
    ASSERT_TRUE(m_Installation.Start());
    const std::string xdb = m_Installation.Xdb();
    const std::string reason = CannotWrite(xdb);
    const std::string told = "The configuration could not be stored:\n" + reason;
    CPageConfigService& page = *m_Installation.View().GetServicePage();
    ASSERT_NE(page.GetSafeHwnd(), nullptr);
    const auto click = [&page](int id) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(id)->GetSafeHwnd()));
    };
    struct Case {
        const char* action;
        std::function<void()> run;
        std::vector<std::string> boxes;  // the first says the store's failure; the start goes on
    };
    const Case cases[] = {
        {"Flush", [&] { Command(RelaySetup::ID_CONFIG_FLUSH); }, {told}},
        {"Start Service from the menu",
         [&] { Command(RelaySetup::ID_PROXY_START_SERVICE); },
         {told, "Failed to start Service?!"}},
        {"Start service on the page",
         [&] { click(CPageConfigService::kStartService); },
         {told, "Failed to start Service?!"}},
        // The store still holds the default, whose COM target the in-process proxy does not take.
        {"Start proxy on the page", [&] { click(CPageConfigService::kStartProxy); }, {told, "Failed to start Proxy?!"}},
        {"Yes to the close prompt",
         [&] { m_Installation.Frame().SendMessage(WM_CLOSE, 0, 0); },
         {"The configuration has changed. Do you want to store the configuration as the new system configuration and "
          "restart the service?",
          "The configuration could not be stored: " + reason + "\n\nPlease correct it or close without storing."}},
    };
    Edit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string before = relaysetuptest::ReadBytes(xdb);
        m_Boxes.clear();
        platform::DebugOutputCapture log;
        {
            kvtest::ScopedFileSizeLimit full(kFullDisk);
            ASSERT_TRUE(full.Active());
            c.run();
        }
        EXPECT_TRUE(log.WaitFor("the configuration could not be stored: " + reason, kvtest::kBoundMs));
        EXPECT_EQ(m_Boxes, c.boxes);
        EXPECT_EQ(relaysetuptest::ReadBytes(xdb), before);
        EXPECT_TRUE(m_Installation.Doc().IsModified());
        EXPECT_NE(m_Installation.Frame().GetSafeHwnd(), nullptr);  // the close prompt keeps the edits
    }
}

TEST_F(RelaysetupSave, AnIncompleteConfigurationAtCloseSaysWhatIsMissing)
{
    ASSERT_TRUE(m_Installation.Start());
    Command(RelaySetup::ID_EDIT_ADD_LINK);  // a link without connections does not encode
    m_Installation.Frame().SendMessage(WM_CLOSE, 0, 0);
    ASSERT_EQ(m_Boxes.size(), 2u);
    EXPECT_EQ(m_Boxes[1], "The configuration could not be stored: Failure: proxy port(8010) has no destinations\n\n"
                          "Please correct it or close without storing.");
    EXPECT_NE(m_Installation.Frame().GetSafeHwnd(), nullptr);
}

TEST_F(RelaysetupSave, AWindowPositionWithoutRoomAtExitIsLogged)
{
    ASSERT_TRUE(m_Installation.Start());
    const std::string ini = GetConfiguratorIniPath(GetConfigDirectory()).GetString();
    std::filesystem::remove(ini);
    platform::DebugOutputCapture log;
    {
        kvtest::ScopedFileSizeLimit full(kFullDisk);
        ASSERT_TRUE(full.Active());
        m_Installation.Close();
    }
    EXPECT_TRUE(log.WaitFor("the window position could not be saved: " + CannotWrite(ini), kvtest::kBoundMs));
    EXPECT_FALSE(std::filesystem::exists(ini));
}

}  // namespace
