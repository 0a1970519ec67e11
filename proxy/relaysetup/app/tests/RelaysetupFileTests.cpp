// The configurator's "&File" commands with the file dialog answered through the platform's hook:
// an export imported again gives the same link string with an empty binding; a file shorter than
// its length byte says "Die Daten konnten nicht importiert werden." and shows the default; a
// readable text that is no link string leaves the editor without ports and says nothing; an
// export while a port has no connection says "Die Daten konnten nicht exportiert werden." and
// leaves the chosen file alone; New asks first and keeps the store; Reload reads the store again
// and Flush writes only a configuration that encodes.
#include "RelaysetupTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/FileDialog.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace {

using relaysetuptest::CRelaysetupInstallation;

constexpr const char* kImportFailed = "Die Daten konnten nicht importiert werden.";
constexpr const char* kExportFailed = "Die Daten konnten nicht exportiert werden.";

class RelaysetupFile : public ::testing::Test {
protected:
    RelaysetupFile() : m_ComMap("KV_COM_PORTS", ("COM1=" + m_Com1.SlavePath()).c_str())
    {
        m_PreviousHook = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& box) {
            m_Boxes.push_back(box.text);
            if (m_Answers.empty())
                return IDOK;
            const int answer = m_Answers.front();
            m_Answers.pop_front();
            return answer;
        });
    }
    ~RelaysetupFile() override
    {
        m_Installation.Close();
        platform::SetMessageBoxHook(m_PreviousHook);
    }
    void Command(UINT id, const std::string& chosen)
    {
        platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Choose(chosen));
        m_Installation.Frame().SendMessage(WM_COMMAND, id, 0);
    }
    std::string Encoded()
    {
        CString links;
        CString binding;
        m_Installation.App().GetConfiguration().Encode(links, binding);
        return links.GetString();
    }
    size_t PortCount() { return m_Installation.App().GetConfiguration().GetPorts().size(); }
    std::string File(const char* name) { return m_Installation.Root() + "/" + name; }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    kvtest::CPtyPair m_Com1;
    kvtest::ScopedEnv m_ComMap;
    CRelaysetupInstallation m_Installation;
    platform::MessageBoxHandler m_PreviousHook;
    std::vector<std::string> m_Boxes;
    std::deque<int> m_Answers;
};

TEST_F(RelaysetupFile, ExportedConfigurationImportsAgainWithoutBinding)
{
    const char* links = "1,1,1,|8001,127.0.0.1:9001,2@5,;";
    ASSERT_TRUE(relaysetuptest::WriteStore(m_Installation.Xdb(), links, "127.0.0.1"));
    ASSERT_TRUE(m_Installation.Start());
    const std::string prx = File("saved.prx");
    Command(RelaySetup::ID_FILE_EXPORT, prx);
    EXPECT_TRUE(m_Boxes.empty());
    EXPECT_EQ(relaysetuptest::ReadBytes(prx), std::string(1, static_cast<char>(std::string(links).size())) + links);

    m_Answers = {IDYES};
    m_Installation.Frame().SendMessage(WM_COMMAND, RelaySetup::ID_FILE_NEW_CONFIG, 0);
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0], "Creating a new configuration will delete all settings and reset the configuration. Are you "
                          "sure to contniue?");
    EXPECT_EQ(Encoded(), "1,0,1,|8000,1@9,;");
    EXPECT_EQ(relaysetuptest::ReadStore(m_Installation.Xdb(), "ProxyLinks", "<none>"), links);  // the store stays

    Command(RelaySetup::ID_FILE_IMPORT, prx);
    EXPECT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(Encoded(), links);
    EXPECT_STREQ(m_Installation.App().GetConfiguration().Binding.GetString(), "");
    EXPECT_FALSE(m_Installation.Doc().IsModified());
}

TEST_F(RelaysetupFile, UnreadableAndForeignFilesOnImport)
{
    ASSERT_TRUE(relaysetuptest::WriteStore(m_Installation.Xdb(), "1,0,1,|8001,127.0.0.1:9001,;", ""));
    ASSERT_TRUE(m_Installation.Start());
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;  // null: none
        size_t ports;
    } const cases[] = {
        {"short.prx", std::string("\x11") + "1,0,1,|8000", kImportFailed, 1},  // the default after the message
        {"missing.prx", "", kImportFailed, 1},
        {"foreign.prx", std::string("\x05") + "hello", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Boxes.clear();
        if (std::string(c.name) != "missing.prx")
            Write(File(c.name), c.bytes);
        Command(RelaySetup::ID_FILE_IMPORT, File(c.name));
        if (c.message != nullptr) {
            ASSERT_EQ(m_Boxes.size(), 1u);
            EXPECT_EQ(m_Boxes[0], c.message);
            EXPECT_EQ(Encoded(), "1,0,1,|8000,1@9,;");
        } else {
            EXPECT_TRUE(m_Boxes.empty());
        }
        EXPECT_EQ(PortCount(), c.ports);
    }
}

TEST_F(RelaysetupFile, ExportOfAPortWithoutConnectionsLeavesTheFileAlone)
{
    ASSERT_TRUE(m_Installation.Start());
    CVw& view = m_Installation.View();
    const CDProxyServerPort* port = m_Installation.App().GetConfiguration().GetPorts()[0].get();
    view.SelectTreeItem(view.FindItem(port->GetConnections()[0].get()));
    m_Installation.Frame().SendMessage(WM_COMMAND, RelaySetup::ID_EDIT_DELETE, 0);
    const std::string prx = File("kept.prx");
    Write(prx, "kept");
    m_Answers = {IDYES};  // replace the file that exists
    Command(RelaySetup::ID_FILE_EXPORT, prx);
    ASSERT_EQ(m_Boxes.size(), 2u);
    EXPECT_EQ(m_Boxes[1], kExportFailed);
    EXPECT_EQ(relaysetuptest::ReadBytes(prx), "kept");

    // New answered "No" keeps the edited model.
    m_Answers = {IDNO};
    m_Installation.Frame().SendMessage(WM_COMMAND, RelaySetup::ID_FILE_NEW_CONFIG, 0);
    EXPECT_TRUE(port->GetConnections().empty());
    EXPECT_TRUE(m_Installation.Doc().IsModified());
}

TEST_F(RelaysetupFile, ReloadReadsTheStoreAndFlushWritesOnlyWhatEncodes)
{
    ASSERT_TRUE(m_Installation.Start());
    const char* other = "1,0,1,|8001,127.0.0.1:9001,;";
    ASSERT_TRUE(relaysetuptest::WriteStore(m_Installation.Xdb(), other, ""));
    m_Installation.Frame().SendMessage(WM_COMMAND, RelaySetup::ID_CONFIG_RELOAD, 0);
    EXPECT_EQ(Encoded(), other);
    EXPECT_FALSE(m_Installation.Doc().IsModified());

    // A new link has no connection yet: Flush writes nothing and says nothing.
    m_Installation.Frame().SendMessage(WM_COMMAND, RelaySetup::ID_EDIT_ADD_LINK, 0);
    EXPECT_TRUE(m_Installation.Doc().IsModified());
    m_Installation.Frame().SendMessage(WM_COMMAND, RelaySetup::ID_CONFIG_FLUSH, 0);
    EXPECT_TRUE(m_Boxes.empty());
    EXPECT_TRUE(m_Installation.Doc().IsModified());
    EXPECT_EQ(relaysetuptest::ReadStore(m_Installation.Xdb(), "ProxyLinks", "<none>"), other);

    // With a connection on it the configuration is stored.
    m_Installation.Frame().SendMessage(WM_COMMAND, RelaySetup::ID_EDIT_ADD_IP, 0);
    m_Installation.Frame().SendMessage(WM_COMMAND, RelaySetup::ID_CONFIG_FLUSH, 0);
    EXPECT_FALSE(m_Installation.Doc().IsModified());
    EXPECT_EQ(relaysetuptest::ReadStore(m_Installation.Xdb(), "ProxyLinks", "<none>"),
              "1,0,1,|8001,127.0.0.1:9001,;8010,192.168.0.50:8000,;");
}

}  // namespace
