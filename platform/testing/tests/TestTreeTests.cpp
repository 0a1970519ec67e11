// Where a test program finds its build and source folders: in trees laid out in a temporary
// folder (a build's programs, its sub-folders, an installed copy), and for this program itself.
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct File {
    std::string path;     // below the temporary folder
    std::string content;  // "@" stands for the temporary folder
};

struct TreeCase {
    const char* what;
    std::vector<File> files;
    std::string program;                                          // below the temporary folder
    std::optional<std::pair<std::string, std::string>> expected;  // build and source, below it
};

std::string Expand(const std::string& text, const std::string& root)
{
    std::string out;
    for (char c : text)
        out += c == '@' ? root : std::string(1, c);
    return out;
}

const File kBuildCache{"build/CMakeCache.txt", "# This is the CMakeCache file.\nCMAKE_HOME_DIRECTORY:INTERNAL=@/src\n"};

}  // namespace

TEST(TestTree, FindsTheBuildAndSourceFoldersOfAProgram)
{
    const std::vector<TreeCase> cases = {
        {"program in the build's bin/", {kBuildCache}, "build/bin/prog", {{"build", "src"}}},
        {"program in a sub-folder of bin/", {kBuildCache}, "build/bin/pagetests/prog", {{"build", "src"}}},
        {"installed copy naming its build",
         {kBuildCache, {"root/tests/build-tree.txt", "@/build\n"}},
         "root/tests/prog",
         {{"build", "src"}}},
        {"installed copy below another build folder",
         {kBuildCache,
          {"other/CMakeCache.txt", "CMAKE_HOME_DIRECTORY:INTERNAL=@/elsewhere\n"},
          {"other/install/tests/build-tree.txt", "@/build\n"}},
         "other/install/tests/prog",
         {{"build", "src"}}},
        {"program in no build folder", {}, "root/tests/prog", std::nullopt},
        {"build folder naming no source folder",
         {{"build/CMakeCache.txt", "CMAKE_BUILD_TYPE:STRING=CheckOnly\n"}},
         "build/bin/prog",
         std::nullopt},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::TempDir dir;
        for (const File& file : c.files) {
            fs::create_directories(fs::path(dir / file.path).parent_path());
            ASSERT_TRUE(kvtest::WriteFile(dir / file.path, Expand(file.content, dir.Path())));
        }
        const std::optional<kvtest::TestTree> tree = kvtest::FindTestTree(dir / c.program);
        ASSERT_EQ(tree.has_value(), c.expected.has_value());
        if (tree) {
            EXPECT_EQ(tree->build, fs::path(dir / c.expected->first));
            EXPECT_EQ(tree->source, fs::path(dir / c.expected->second));
        }
    }
}

TEST(TestTree, ThisProgramIsFoundBelowItsBuildFolder)
{
    // The build names this program relative to the build folder, as it names every helper.
    EXPECT_TRUE(fs::equivalent(kvtest::BuildPath(KV_TESTING_TESTS_PROGRAM), fs::read_symlink("/proc/self/exe")));
    EXPECT_TRUE(fs::is_regular_file(kvtest::BuildPath("CMakeCache.txt")));
    EXPECT_EQ(kvtest::BuildPath(""), kvtest::ThisTestTree().build.string());
    EXPECT_TRUE(fs::is_regular_file(kvtest::SourcePath("platform/testing/TestTree.h")));
    EXPECT_EQ(kvtest::SourcePath(""), kvtest::ThisTestTree().source.string());
}
