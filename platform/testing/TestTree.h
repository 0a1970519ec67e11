// TestTree: where a test program finds its helper programs, plug-ins and data at run time. The
// build names them relative to the build folder ("bin/simmodule", "artifacts") or to the source
// folder ("vqapp/cockpit/defaults/cockpit.ini"), so that no compile command holds an absolute path
// of the checkout or the build (a clone in another folder then reuses the compiler cache's
// objects); the program resolves them here:
// - the build folder is the nearest folder above the running program that holds CMakeCache.txt
//   (programs and helpers build into <build>/bin/, a few into sub-folders of it);
// - an installed copy of the test programs (tests/ of `cmake --install`) is in no build folder: the
//   file build-tree.txt installed beside it names the build it came from, whose helpers and data it
//   uses;
// - the source folder is the CMAKE_HOME_DIRECTORY the build folder's CMakeCache.txt names.
// The running program's tree is found once, on first use; the common main() of the tests asks
// before any test runs, so that a test acting as another user (ScopedUnprivileged) in a checkout
// that user cannot enter still gets it. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kvtest {

struct TestTree {
    std::filesystem::path build;
    std::filesystem::path source;
};

// The tree of the program at `program` (an absolute path); nothing when it is in no build folder
// and has no build-tree.txt beside it, or when the build folder names no source folder.
std::optional<TestTree> FindTestTree(const std::filesystem::path& program);

// The running program's tree (/proc/self/exe); throws std::runtime_error when there is none.
const TestTree& ThisTestTree();

// "<build folder>/<relative>"; the build folder itself for an empty `relative`.
std::string BuildPath(std::string_view relative);
// "<source folder>/<relative>"; the source folder itself for an empty `relative`.
std::string SourcePath(std::string_view relative);

}  // namespace kvtest
