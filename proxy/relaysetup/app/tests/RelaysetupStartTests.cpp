// The configurator's first start on a private installation: an empty store gets the default link
// string and an empty binding written and the tree shows port 8000 with COM1 at 57600; a store
// holding a valid configuration is read and left byte for byte; a store whose link string does
// not decode gets the default written and the tree shows the proxy alone. The title carries no
// "*" after a load.
#include "RelaysetupTestSupport.h"

#include "proxy/relaysetup/app/RelaysetupIds.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(RelaysetupStart, LinkStringThatDoesNotDecodeIsReplacedAndShowsNoPort)
{
    CRelaysetupInstallation installation;
    ASSERT_TRUE(relaysetuptest::WriteStore(installation.Xdb(), "1-9", ""));
    ASSERT_TRUE(installation.Start());
    EXPECT_EQ(relaysetuptest::ReadStore(installation.Xdb(), "ProxyLinks", "<none>"), "1,0,1,|8000,1@9,;");
    EXPECT_EQ(TreeTexts(installation.View()), (std::vector<std::string>{"Falcon Proxy"}));
}

}  // namespace
