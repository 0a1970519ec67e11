// What the device configurator changed on a machine stands in its log at Info: the IP settings
// it sent to an adapter, and each software update with its file, when it started and how it
// ended. Driven through the pages as a service engineer does, with the program on simadapter and a
// module in the hex loader's bootstrap mode behind a second adapter.
#include "NodesetupFlashSupport.h"
#include "NodesetupTestSupport.h"

#include "deviceconfiguration/app/NodesetupFlashView.h"
#include "deviceconfiguration/app/NodesetupIPView.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupListView.h"
#include "deviceconfiguration/dll/firmwareloader/testing/TestFlashTimeouts.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/IPAddressCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace NodesetupChangeLogTests {

namespace {

using namespace Nodesetup;

class NodesetupChangeLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!nodesetuptest::NamespaceRefusal().empty())
            GTEST_SKIP() << nodesetuptest::NamespaceRefusal();
        ASSERT_TRUE(m_Module.Sim().ListenTcp());
        kvtest::TestFlashTimeouts().hexFactoryWait = std::chrono::milliseconds(3000);
        ASSERT_TRUE(m_Program.Start({m_Module.AdapterRow()}));
        ASSERT_TRUE(m_Program.WaitForIdle());
    }
    void TearDown() override { kvtest::ResetTestFlashTimeouts(); }

    void Select(const char* address)
    {
        CListCtrl& entries = m_Program.Doc().GetListView()->GetListCtrl();
        for (int i = 0; i < entries.GetItemCount(); ++i) {
            if (entries.GetItemText(i, 0) == address) {
                m_Program.Doc().GetListView()->SelectEntry(i);
                m_Program.Doc().GetDeviceView();
                return;
            }
        }
        ADD_FAILURE() << address << " is not listed";
    }
    // An update of the hex-loader module with the file at `path`; `answer` sees every box and
    // answers it. Returns when the update's last box has come.
    void Flash(const std::string& path, size_t boxes,
               const std::function<int(const platform::MessageBoxRequest&)>& answer)
    {
        m_Program.Frame().SendMessage(WM_COMMAND, ID_SOFTWARE_UPDATE, 0);
        CNodesetupFlashView* page = m_Program.Doc().GetFlashView();
        ASSERT_NE(page, nullptr);
        Select("127.0.0.1");
        page->SetDlgItemText(IDC_FILENAME, path.c_str());
        page->OnFileNameChanged();
        size_t seen = 0;
        platform::ScopedMessageBoxAnswer answers([&](const platform::MessageBoxRequest& box) {
            ++seen;
            return answer(box);
        });
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FLASH, BN_CLICKED), 0);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return seen >= boxes; }, std::chrono::seconds(60)));
    }

    nodesetuptest::CHexLoaderModule m_Module;
    nodesetuptest::CFlashFiles m_Files;
    nodesetuptest::CRunningNodesetup m_Program;
};

TEST_F(NodesetupChangeLog, EachChangeLeavesItsLineInTheLog)
{
    const std::string firmware =
        m_Files.WriteFile("module.hex", nodesetuptest::IntelHex(nodesetuptest::Firmware(1500)));
    const std::string vanishing =
        m_Files.WriteFile("vanishing.hex", nodesetuptest::IntelHex(nodesetuptest::Firmware(1500)));
    struct Case {
        const char* change;
        std::function<void()> make;
        std::vector<std::string> lines;
        std::string absent;  // what the change must not log
    } const cases[] = {
        {"new IP settings",
         [&] {
             Select("127.0.0.101");
             CNodesetupIPView* page = m_Program.Doc().GetIPView();
             ASSERT_NE(page, nullptr);
             static_cast<CIPAddressCtrl*>(page->GetDlgItem(IDC_IPADDRESS))->SetAddress(127, 0, 0, 120);
             platform::ScopedMessageBoxAnswer boxes(IDOK);
             page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND, BN_CLICKED), 0);
             ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !m_Program.Sim().LinesWith("WRITE 00204A000001").empty(); },
                                               std::chrono::seconds(10)));
             m_Program.Frame().EndProgress();
             ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Program.Doc().IsSearchRunning(); }));
             ASSERT_TRUE(m_Program.WaitForSearchEnd());
         },
         {"IP settings sent to the adapter at 127.0.0.101: address 127.0.0.120, mask 255.0.0.0, gateway 0.0.0.0, "
          "port 10001"},
         "software update with"},
        {"a software update",
         [&] { Flash(firmware, 2, [](const platform::MessageBoxRequest&) { return IDOK; }); },
         {"software update with " + firmware + " started", "software update with " + firmware + " succeeded"},
         "software update with " + firmware + " failed"},
        // The file goes while the engineer is sent to the module's switch.
        {"a software update that fails",
         [&] {
             m_Module.PowerCycle();
             Flash(vanishing, 3, [&](const platform::MessageBoxRequest& box) {
                 if (box.caption == "nodesetup - Prepare for software update")
                     std::filesystem::remove(vanishing);
                 return IDOK;
             });
         },
         {"software update with " + vanishing + " started",
          "software update with " + vanishing + " failed: Transfer of hexfile failed!"},
         "software update with " + vanishing + " succeeded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        platform::DebugOutputCapture log;
        c.make();
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.WaitFor(line, kvtest::kBoundMs)) << line;
        EXPECT_FALSE(log.Contains(c.absent)) << c.absent;
    }
}

}  // namespace

}  // namespace NodesetupChangeLogTests
