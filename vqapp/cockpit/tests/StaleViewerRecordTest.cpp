// The viewer hand-over's record left behind: a normal start that closes no viewer deletes a stale
// viewerstarter.cnf, so its end starts no viewer even though the record asked for a restart.
#include "CockpitProcess.h"

#include "platform/core/Messages.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace StaleViewerRecordTestCases {

namespace {

using namespace std::chrono_literals;
using StaleViewerRecordTest = kvtest::cockpit::CockpitProcessTest;

// An archive text: a one-byte length (below 255) and the characters.
std::string ArchiveText(const std::string& text)
{
    return std::string(1, static_cast<char>(text.size())) + text;
}

TEST_F(StaleViewerRecordTest, ANormalStartWithoutViewerDeletesTheRecordAndItsEndStartsNothing)
{
    RegisterControl();
    const std::string root = Root("stale");
    const std::string record = root + "/cnf/viewerstarter.cnf";
    const std::string program = kvtest::BuildPath(KV_COCKPIT_PROGRAM);
    const std::string folder = std::filesystem::path(program).parent_path().string();
    {
        std::ofstream file(record, std::ios::binary);
        const char environmentLength[8] = {2, 0, 0, 0, 0, 0, 0, 0};
        file << ArchiveText("1.0");
        file.write(environmentLength, sizeof(environmentLength));
        file.write("\0\0", 2);
        file << ArchiveText(folder) << ArchiveText("cockpit /mode:start 0,0 300x100");
        file.write("\0\1", 2);  // restart pending no, restart viewer yes
    }
    ASSERT_TRUE(std::filesystem::exists(record));

    auto normal = Start(root, {});
    const auto window = WaitForWindow(*normal);
    ASSERT_TRUE(window) << Output(root);
    EXPECT_FALSE(std::filesystem::exists(record));
    ASSERT_TRUE(platform::PostToPublishedWindow(*window, WM_SYSCOMMAND, SC_CLOSE, 0));
    ASSERT_EQ(normal->Wait(kvtest::cockpit::kProcessBound), 0) << Output(root);

    // A viewer would publish its window within a few seconds of the end (the restart in
    // ViewerClosedByANormalStartComesBackAfterIt takes about one); none comes in five.
    const bool viewer = kvtest::WaitUntil(
        [&] {
            for (const platform::PublishedWindow& w : platform::ListPublishedWindows()) {
                if (w.className == "CockpitwndClass" && w.processId != static_cast<DWORD>(normal->Pid()))
                    return true;
            }
            return false;
        },
        5s, 50ms);
    EXPECT_FALSE(viewer) << Output(root);
    EXPECT_FALSE(std::filesystem::exists(record));
}

}  // namespace

}  // namespace StaleViewerRecordTestCases
