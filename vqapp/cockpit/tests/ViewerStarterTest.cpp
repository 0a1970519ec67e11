// The viewer's state file: its bytes, a record of another version or cut short left unread, the
// program's directory taken off the command line (arguments kept whole), the file's life, and a
// recorded command line started again in its directory with its environment, as this program only.
#include "platform/core/File.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/Wait.h"
#include "vqapp/cockpit/ViewerStarter.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exercises CViewerStarter against its real state file and against real child processes. The file
// tests fill one object, save it and load into a second one, so only the bytes on disk can carry a
// value across. They share a single state file path, which the fixture clears after each test. The
// start tests skip the file: they hand a record straight to StartViewer and look for started.txt,
// which a started program would write into the record's directory.
std::vector<unsigned char> ReadStateBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteStateBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ViewerStarterTest : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT, so a record left by one test can't be loaded by the next.
    // Any instance will do, because the path doesn't belong to one object.
    void TearDown() override { CViewerStarter().DeleteStateFile(); }
    const std::string m_path = GetViewerStarterFilePath().StdString();
};

TEST_F(ViewerStarterTest, StateFileHoldsTheFieldsInOrder)
{
    CViewerStarter saved;
    saved.SetRecord({'A', '=', '1', '\0', '\0'}, "/opt/k", "cockpit /mode:start 0,0 300x100");
    saved.m_restartViewer = 1;
    ASSERT_TRUE(saved.SaveState());
    // Texts carry a one-byte length in front: 3 for "1.0", 6 for "/opt/k". The environment's size,
    // 5, takes eight bytes with the low byte first, since the block contains zero bytes and can't
    // be ended by one.
    std::vector<unsigned char> expected = {3, '1', '.', '0', 5, 0, 0, 0, 0, 0, 0, 0, 'A', '=', '1', 0, 0, 6};
    for (char c : std::string("/opt/k"))
        expected.push_back(static_cast<unsigned char>(c));
    // The length of the command line that follows, 31 characters; it must change together with
    // that text.
    expected.push_back(31);
    for (char c : std::string("cockpit /mode:start 0,0 300x100"))
        expected.push_back(static_cast<unsigned char>(c));
    expected.push_back(0);  // restart pending
    expected.push_back(1);  // restart viewer
    EXPECT_EQ(ReadStateBytes(m_path), expected);

    // A second object, so that no value can survive in memory and hide a field the file lacks.
    CViewerStarter loaded;
    ASSERT_TRUE(loaded.LoadState());
    EXPECT_EQ(loaded.Environment(), saved.Environment());
    EXPECT_EQ(loaded.ProgramDirectory(), "/opt/k");
    EXPECT_EQ(loaded.CommandLine(), "cockpit /mode:start 0,0 300x100");
    EXPECT_EQ(loaded.m_restartViewer, 1);
    EXPECT_EQ(loaded.m_restartPending, 0);
}

TEST_F(ViewerStarterTest, OtherVersionsAndShortRecordsChangeNothing)
{
    CViewerStarter saved;
    saved.SetRecord({'\0', '\0'}, "/opt/k", "cockpit /mode:start");
    saved.m_restartViewer = 1;
    ASSERT_TRUE(saved.SaveState());
    const std::vector<unsigned char> good = ReadStateBytes(m_path);

    std::vector<unsigned char> otherVersion = good;
    // Byte 0 is the length of the version text, so index 3 is its last digit.
    otherVersion[3] = '1';  // "1.1"
    // Drops both restart flags and the final "t" of the command line: its length byte still
    // announces 19 characters, but only 18 remain.
    std::vector<unsigned char> cut(good.begin(), good.end() - 3);
    for (const auto& bytes : {otherVersion, cut}) {
        WriteStateBytes(m_path, bytes);
        CViewerStarter loaded;
        // Values unlike the saved ones expose a partly applied record. In the cut file the
        // directory is still complete, so "/kept" survives only if no field is taken before the
        // whole record has been read.
        loaded.SetRecord({}, "/kept", "kept");
        EXPECT_TRUE(loaded.LoadState());  // the file exists
        EXPECT_EQ(loaded.ProgramDirectory(), "/kept");
        EXPECT_EQ(loaded.CommandLine(), "kept");
        // The saved flag was 1, so 0 shows that it wasn't taken over either.
        EXPECT_EQ(loaded.m_restartViewer, 0);
    }
    CViewerStarter().DeleteStateFile();
    CViewerStarter none;
    EXPECT_FALSE(none.LoadState());
}

TEST_F(ViewerStarterTest, OnlyTheProgramsDirectoryIsTakenOffTheCommandLine)
{
    // The third row has backslashes in an argument too, so the cut belongs at the last separator
    // of the program's word, not of the whole line. In the last row the directory contains a
    // space, and the quotes stay around the bare name.
    const struct {
        const char* recorded;
        const char* started;
    } rows[] = {
        {"cockpit /mode:start 0,0 300x100 /layer 1", "cockpit /mode:start 0,0 300x100 /layer 1"},
        {"/opt/korvel/bin/cockpit /mode:start", "cockpit /mode:start"},
        {"C:\\Programs\\cockpit.exe /mode:start /autoclose:C:\\x\\y.exe",
         "cockpit.exe /mode:start /autoclose:C:\\x\\y.exe"},
        {"\"/opt/my tools/cockpit\" /mode:start", "\"cockpit\" /mode:start"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.recorded);
        CViewerStarter saved;
        saved.SetRecord({'\0', '\0'}, "/opt", row.recorded);
        ASSERT_TRUE(saved.SaveState());
        CViewerStarter loaded;
        ASSERT_TRUE(loaded.LoadState());
        EXPECT_EQ(loaded.CommandLine(), row.started);
    }
}

TEST_F(ViewerStarterTest, CapturedStartNamesTheProgramAndItsArguments)
{
    CViewerStarter starter;
    ASSERT_TRUE(starter.CaptureProgramDirectory());
    // Only the arguments are passed in; the name in front of them, checked below, is that of the
    // running test program.
    starter.CaptureCommandLine("/mode:start 0,0 300x100");
    ASSERT_TRUE(starter.CaptureEnvironment());
    EXPECT_TRUE(std::filesystem::is_directory(starter.ProgramDirectory().GetString()));
    EXPECT_EQ(starter.CommandLine(), "cockpit_tests /mode:start 0,0 300x100");
    // The block ends with two zero bytes after its last text.
    ASSERT_GE(starter.Environment().size(), 2u);
    // The size check above must stay fatal: on an empty block back() is undefined and size() - 2
    // wraps round.
    EXPECT_EQ(starter.Environment().back(), '\0');
    EXPECT_EQ(starter.Environment()[starter.Environment().size() - 2], '\0');
}

// Run by StartViewer below as the restarted "viewer": this test program started again with a
// filter naming only this test. Alone (no mark in the environment) it has nothing to do.
TEST(ViewerStarterChild, WritesTheMarkOfItsEnvironment)
{
    const char* mark = std::getenv("KV_VIEWER_MARK");
    if (mark == nullptr)
        GTEST_SKIP() << "started by the viewer test only";
    // The relative name puts the file in the working directory, so finding it in the record's
    // directory proves where the child ran, and its content proves which environment it got.
    std::ofstream("started.txt") << mark << '\n';
}

TEST_F(ViewerStarterTest, StartViewerRunsThisProgramInItsDirectoryWithItsEnvironment)
{
    kvtest::TempDir dir;
    const std::string mark = "KV_VIEWER_MARK=from-the-record";
    std::vector<char> environment(mark.begin(), mark.end());
    // The first zero ends the text, the second ends the block.
    environment.insert(environment.end(), 2, '\0');
    CViewerStarter starter;
    // The directory a record names for the program is not where it is started from.
    starter.SetRecord(environment, dir.Path().c_str(),
                      "/elsewhere/cockpit_tests --gtest_filter=ViewerStarterChild.WritesTheMarkOfItsEnvironment");
    // Success here doesn't mean the child has written its file yet, hence the wait below.
    ASSERT_TRUE(starter.StartViewer());
    const std::string file = dir.Path() + "/started.txt";
    std::string line;
    // The file can exist before its text arrives, so an empty line counts as not ready. After 20
    // seconds without text the line stays empty and the comparison fails.
    kvtest::WaitUntil(
        [&] {
            std::ifstream in(file);
            return std::getline(in, line) && !line.empty();
        },
        std::chrono::seconds(20), std::chrono::milliseconds(20));
    EXPECT_EQ(line, "from-the-record");
}

TEST_F(ViewerStarterTest, ARecordNamingAnotherProgramStartsNothing)
{
    kvtest::TempDir dir;
    // The names differ in form: a full path, a bare name, a Windows path, and one that merely
    // begins with this program's name, which a prefix comparison would wrongly accept.
    for (const char* recorded : {"/bin/sh -c \"echo started > started.txt\"", "sh -c \"echo started > started.txt\"",
                                 "C:\\Windows\\cmd.exe /c echo", "\"cockpit_tests.sh\" /mode:start"}) {
        SCOPED_TRACE(recorded);
        CViewerStarter starter;
        starter.SetRecord({'\0', '\0'}, dir.Path().c_str(), recorded);
        EXPECT_FALSE(starter.StartViewer());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/started.txt"));
}

}  // namespace
