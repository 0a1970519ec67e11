// The main() of every test program: no test may depend on the user's desktop, registry, runtime
// folder or installation, so each run gets private ones before any test starts.
#include "platform/testing/PrivateInstallRoot.h"
#include "platform/testing/TestTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace {

// A program run as one of several shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) picks its cases
// before the environments are set up; the variables go then, so that a test that starts this
// program again for one case of its own (a child with --gtest_filter) runs that case.
class ShardVariablesEnd : public testing::Environment {
public:
    void SetUp() override
    {
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
    }
};

constexpr const char* kRuntimeStem = "kvtest-runtime";

// Where this run's private folder goes: inside the one of the test program that started this one
// (a child run for a case of its own, which may be ended before it can clean up: the parent's
// cleanup then takes its folder too), else in the temporary folder.
std::filesystem::path PrivateFolderParent()
{
    const char* inherited = std::getenv("XDG_RUNTIME_DIR");
    if (inherited != nullptr) {
        const std::filesystem::path folder(inherited);
        std::error_code error;
        if (folder.filename().string().rfind(std::string(kRuntimeStem) + "-", 0) == 0 &&
            std::filesystem::is_directory(folder, error))
            return folder;
    }
    return std::filesystem::temp_directory_path();
}

std::string MakePrivateFolder(const char* stem)
{
    std::string pattern = (PrivateFolderParent() / stem).string() + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string runtime = MakePrivateFolder(kRuntimeStem);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The file-backed registry of this process lives in the private folder too.
    // Settings the toolkit keeps for the user (a file dialog's last folder) stay there as well.
    const std::string config = runtime + "/config";
    std::filesystem::create_directory(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string registry = runtime + "/registry.reg";
    setenv("KV_REGISTRY_FILE", registry.c_str(), 1);
    // So is the ODBC driver registry: unixODBC reads ODBCSYSINI once per process, at its first
    // call, so the folder is fixed here and each test writes the drivers it needs into it
    // (kvtest::InstallOdbcDrivers). /etc stays out of every test.
    const std::string odbc = runtime + "/odbc";
    std::filesystem::create_directory(odbc);
    setenv("ODBCSYSINI", odbc.c_str(), 1);
    setenv("ODBCINI", (odbc + "/odbc.ini").c_str(), 1);
    // Named shared memory is per user, not per folder: the programs' single-instance guards of
    // two test runs at once (two checkouts, or CI beside a developer) would otherwise refuse each
    // other's second start. Helpers this program starts inherit the scope and share its names.
    setenv("KV_SHARED_MEMORY_SCOPE", std::filesystem::path(runtime).filename().c_str(), 1);
    // What the tests and their helpers write below the installation root (log files, settings)
    // goes to a root of this run's own, never to the installation found by default; a test that
    // needs another root names its own. The CTest run checks that the default one stays as it was.
    kvtest::MakePrivateInstallRoot();

    // The build and source folders that helpers and data are found in, found while the program
    // still acts as the user who started it; without them only the tests that ask fail.
    try {
        kvtest::ThisTestTree();
    } catch (const std::exception&) {
    }

    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ShardVariablesEnd);  // owned by GoogleTest
    const int result = RUN_ALL_TESTS();

    std::error_code ec;
    std::filesystem::remove_all(runtime, ec);
    return result;
}
