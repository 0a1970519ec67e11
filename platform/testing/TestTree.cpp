/*
 * Resolves helper and data paths from the running program's own location. The program's folder
 * leads to a build folder, and the CMake cache in that one leads to the source folder.
 * ThisTestTree keeps the result of the first search, and BuildPath and SourcePath join their
 * argument to it.
 */
#include "platform/testing/TestTree.h"

#include <fstream>
#include <stdexcept>

namespace kvtest {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSourceEntry = "CMAKE_HOME_DIRECTORY:INTERNAL=";

bool IsFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<fs::path> BuildNamedBeside(const fs::path& folder)
{
    std::ifstream in(folder / "build-tree.txt");
    std::string line;
    if (!std::getline(in, line) || line.empty())
        return std::nullopt;
    return fs::path(line);
}

std::optional<fs::path> EnclosingBuild(fs::path folder)
{
    while (!folder.empty()) {
        if (IsFile(folder / "CMakeCache.txt"))
            return folder;
        // The parent of "/" is "/" itself, so the path is emptied once the root has been checked;
        // otherwise the loop would not end. From /w/build/bin the search goes through /w/build and
        // /w to /.
        folder = folder.has_relative_path() ? folder.parent_path() : fs::path();
    }
    return std::nullopt;
}

std::optional<fs::path> ConfiguredSource(const fs::path& build)
{
    std::ifstream in(build / "CMakeCache.txt");
    for (std::string line; std::getline(in, line);) {
        // A line ending in INTERNAL=/w/src yields /w/src; an entry without a value is passed over.
        if (line.starts_with(kSourceEntry) && line.size() > kSourceEntry.size())
            return fs::path(line.substr(kSourceEntry.size()));
    }
    return std::nullopt;
}

fs::path RunningProgram()
{
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec);
}

std::string Below(const fs::path& folder, std::string_view relative)
{
    // Joining an empty name would leave a trailing slash on the folder.
    return relative.empty() ? folder.string() : (folder / relative).string();
}

}  // namespace

std::optional<TestTree> FindTestTree(const fs::path& program)
{
    const fs::path folder = program.parent_path();
    // The build named beside the program takes precedence; the folders above are searched only
    // when that file names none.
    std::optional<fs::path> build = BuildNamedBeside(folder);
    if (!build)
        build = EnclosingBuild(folder);
    if (!build)
        return std::nullopt;
    std::optional<fs::path> source = ConfiguredSource(*build);
    if (!source)
        return std::nullopt;
    return TestTree{*build, *source};
}

const TestTree& ThisTestTree()
{
    // A search that finds nothing is kept too, so later calls throw without repeating it.
    static const std::optional<TestTree> tree = FindTestTree(RunningProgram());
    if (!tree)
        throw std::runtime_error("The test program " + RunningProgram().string() +
                                 " is in no build folder (none above it holds a CMakeCache.txt naming the"
                                 " source folder) and has no build-tree.txt beside it");
    return *tree;
}

std::string BuildPath(std::string_view relative)
{
    return Below(ThisTestTree().build, relative);
}

std::string SourcePath(std::string_view relative)
{
    return Below(ThisTestTree().source, relative);
}

}  // namespace kvtest
