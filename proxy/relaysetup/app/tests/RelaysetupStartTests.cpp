// The configurator's first start on a private installation: an empty store gets the default link
// string and an empty binding written and the tree shows port 8000 with COM1 at 57600; a store
// holding a valid configuration is read and left byte for byte; a store whose link string does
// not decode (a mistyped module connection) is copied aside, gets the default written, the
// operator is shown both, and the tree shows the default that was stored; a configuration file
// the store cannot read is moved aside, logged, shown, and replaced by the default. The title
// carries no "*" after a load.
#include "RelaysetupTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using relaysetuptest::CRelaysetupInstallation;

// The texts of the tree, depth first, each indented by its level.
std::vector<std::string> TreeTexts(CVw& view)
{
    std::vector<std::string> texts;
    CZRTreeCtrl& tree = view.GetTree();
    for (HTREEITEM root = tree.GetRootItem(); root != nullptr; root = tree.GetNextSiblingItem(root)) {
        texts.push_back(tree.GetItemText(root).GetString());
        for (HTREEITEM port = tree.GetChildItem(root); port != nullptr; port = tree.GetNextSiblingItem(port)) {
            texts.push_back(" " + std::string(tree.GetItemText(port).GetString()));
            for (HTREEITEM item = tree.GetChildItem(port); item != nullptr; item = tree.GetNextSiblingItem(item))
                texts.push_back("  " + std::string(tree.GetItemText(item).GetString()));
        }
    }
    return texts;
}

TEST(RelaysetupStart, EmptyStoreGetsTheDefaultWritten)
{
    CRelaysetupInstallation installation;
    std::filesystem::remove(installation.Xdb());
    ASSERT_TRUE(installation.Start());
    EXPECT_EQ(relaysetuptest::ReadStore(installation.Xdb(), "ProxyLinks", "<none>"), "1,0,1,|8000,1@9,;");
    EXPECT_EQ(relaysetuptest::ReadStore(installation.Xdb(), "Binding", "<none>"), "");
    EXPECT_EQ(TreeTexts(installation.View()),
              (std::vector<std::string>{"Falcon Proxy", " localhost:8000", "  COM1@57600"}));
    EXPECT_FALSE(installation.Doc().IsModified());
    CString title;
    installation.Frame().GetWindowText(title);
    EXPECT_STREQ(title.GetString(), "Korvel System 4700 Proxy Configurator");
}

TEST(RelaysetupStart, StoreWithAValidConfigurationStaysByteForByte)
{
    CRelaysetupInstallation installation;
    ASSERT_TRUE(relaysetuptest::WriteStore(installation.Xdb(), "1,0,1,|8001,127.0.0.1:9001,2@5,;", "127.0.0.1"));
    const std::string before = relaysetuptest::ReadBytes(installation.Xdb());
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(installation.Start());
    EXPECT_EQ(TreeTexts(installation.View()),
              (std::vector<std::string>{"Falcon Proxy", " localhost:8001", "  127.0.0.1:9001", "  COM2@9600"}));
    EXPECT_STREQ(installation.App().GetConfiguration().Binding.GetString(), "127.0.0.1");
    installation.Close();
    EXPECT_EQ(relaysetuptest::ReadBytes(installation.Xdb()), before);
}

// Answers every message box with OK and keeps its text.
class CShownBoxes {
public:
    CShownBoxes()
    {
        m_Previous = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& box) {
            m_Texts.push_back(box.text);
            return IDOK;
        });
    }
    ~CShownBoxes() { platform::SetMessageBoxHook(m_Previous); }
    CShownBoxes(const CShownBoxes&) = delete;
    CShownBoxes& operator=(const CShownBoxes&) = delete;
    std::vector<std::string> m_Texts;

private:
    platform::MessageBoxHandler m_Previous;
};

std::vector<std::string> KeptCopies(const std::string& xdb)
{
    std::vector<std::string> kept;
    const std::filesystem::path store(xdb);
    for (const auto& entry : std::filesystem::directory_iterator(store.parent_path())) {
        if (entry.path().filename().string().rfind(store.filename().string() + ".damaged-", 0) == 0)
            kept.push_back(entry.path().string());
    }
    return kept;
}

// The start stored the default links and shows them, kept the refused file (`refused`, byte for
// byte) aside once and said so in one box that names the kept copy and `reason`.
void ExpectDefaultsStoredAndRefusedFileKept(CRelaysetupInstallation& installation, const CShownBoxes& boxes,
                                            const std::string& refused, const std::string& reason)
{
    EXPECT_EQ(relaysetuptest::ReadStore(installation.Xdb(), "ProxyLinks", "<none>"), "1,0,1,|8000,1@9,;");
    EXPECT_EQ(TreeTexts(installation.View()),
              (std::vector<std::string>{"Falcon Proxy", " localhost:8000", "  COM1@57600"}));
    const std::vector<std::string> kept = KeptCopies(installation.Xdb());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(relaysetuptest::ReadBytes(kept[0]), refused);
    ASSERT_EQ(boxes.m_Texts.size(), 1u);
    EXPECT_NE(boxes.m_Texts[0].find(reason), std::string::npos) << boxes.m_Texts[0];
    EXPECT_NE(boxes.m_Texts[0].find(kept[0]), std::string::npos) << boxes.m_Texts[0];
    EXPECT_NE(boxes.m_Texts[0].find("the default links were stored"), std::string::npos) << boxes.m_Texts[0];
}

TEST(RelaysetupStart, LinkStringThatDoesNotDecodeIsKeptAsideReplacedAndShown)
{
    CShownBoxes boxes;
    CRelaysetupInstallation installation;
    // A blank typed for the colon of a module connection.
    ASSERT_TRUE(relaysetuptest::WriteStore(installation.Xdb(), "1,0,1,|8000,127.0.0.1 7001,;", ""));
    const std::string before = relaysetuptest::ReadBytes(installation.Xdb());
    ASSERT_TRUE(installation.Start());
    ExpectDefaultsStoredAndRefusedFileKept(installation, boxes, before, "127.0.0.1 7001");
    installation.Close();
}

TEST(RelaysetupStart, ConfigurationFileThatCannotBeReadIsMovedAsideReplacedAndShown)
{
    CShownBoxes boxes;
    CRelaysetupInstallation installation;
    ASSERT_TRUE(relaysetuptest::WriteStore(installation.Xdb(), "1,0,1,|8001,127.0.0.1:9001,;", ""));
    const std::string whole = relaysetuptest::ReadBytes(installation.Xdb());
    const std::string half = whole.substr(0, whole.size() / 2);
    {
        std::ofstream cut(installation.Xdb(), std::ios::binary | std::ios::trunc);
        cut << half;
    }
    ASSERT_TRUE(installation.Start());
    ExpectDefaultsStoredAndRefusedFileKept(installation, boxes, half, "The configuration file could not be read");
    EXPECT_FALSE(installation.Doc().IsModified());
    installation.Close();
}

}  // namespace
