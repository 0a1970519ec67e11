// The program as a process: a second normal start ends at once while the first runs on, a
// start with /multiple-instances runs beside it, "/?" shows the help box without a dialog, and
// a control that is not registered gives the registration hint. Each process has its own
// installation root; the registry (with the control registered or not) is a private file.
#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 20s;

// The argument and environment texts of one start, made before the fork.
struct Launch {
    std::string output;
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override { m_registry = m_dir / "registry.reg"; }

    void RegisterControl()
    {
        platform::SetRegistryFile(m_registry);
        HMODULE library = LoadLibraryA(KV_TARVOS_LIBRARY);
        ASSERT_NE(library, nullptr) << platform::LastLibraryErrorText();
        using RegisterFn = HRESULT (*)();
        auto registerServer = reinterpret_cast<RegisterFn>(GetProcAddress(library, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
        platform::SetRegistryFile("");
    }

    // An installation root of its own for the process `name`.
    std::string Root(const std::string& name)
    {
        const std::string root = m_dir / name;
        std::filesystem::create_directories(root + "/ctrl");
        std::filesystem::create_directories(root + "/cnf");
        EXPECT_TRUE(kvtest::WriteFile(root + "/ctrl/cockpit", "#!/bin/sh\n"));
        EXPECT_TRUE(kvtest::WriteFile(root + "/cnf/cockpit.ini", "[Version]\nINIFILE=1.0\n"));
        return root;
    }

    // Starts the program with the arguments; its standard output and error go to <root>/out.txt.
    // Everything the child needs is prepared here: after fork it only opens, duplicates and execs.
    std::unique_ptr<kvtest::ChildProcess> Start(const std::string& root, const std::vector<std::string>& arguments)
    {
        auto launch = std::make_shared<Launch>();
        launch->output = root + "/out.txt";
        launch->strings.push_back(KV_COCKPIT_PROGRAM);
        for (const std::string& argument : arguments)
            launch->strings.push_back(argument);
        const size_t argumentCount = launch->strings.size();
        const std::vector<std::string> overrides = {"KORVEL_ROOT_DIR=" + root, "KV_REGISTRY_FILE=" + m_registry,
                                                    "KV_DEBUG_OUTPUT=stderr", "KV_COCKPIT_PICTURE_SECONDS=1",
                                                    "QT_QPA_PLATFORM=offscreen"};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('=') + 1);
            bool replaced = false;
            for (const std::string& override : overrides)
                replaced = replaced || override.rfind(name, 0) == 0;
            if (!replaced)
                launch->strings.push_back(text);
        }
        for (const std::string& override : overrides)
            launch->strings.push_back(override);
        for (size_t i = 0; i < launch->strings.size(); ++i) {
            (i < argumentCount ? launch->argv : launch->envp).push_back(launch->strings[i].data());
        }
        launch->argv.push_back(nullptr);
        launch->envp.push_back(nullptr);
        return std::make_unique<kvtest::ChildProcess>([launch]() -> int {
            const int out = ::open(launch->output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out < 0)
                return 126;
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execve(KV_COCKPIT_PROGRAM, launch->argv.data(), launch->envp.data());
            return 127;
        });
    }

    // Waits until the process of `root` has drawn its main window (the picture exists).
    static bool WaitForMainWindow(const std::string& root)
    {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (!std::filesystem::exists(root + "/log/cockpit.png")) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    static std::string Output(const std::string& root)
    {
        std::ifstream in(root + "/out.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    kvtest::TempDir m_dir;
    std::string m_registry;
};

TEST_F(ProgramStartTest, SecondNormalStartEndsWhileMultipleInstancesStartBeside)
{
    RegisterControl();
    const std::string first = Root("first");
    auto running = Start(first, {});
    ASSERT_TRUE(WaitForMainWindow(first)) << Output(first);

    const std::string second = Root("second");
    auto refused = Start(second, {});
    EXPECT_EQ(refused->Wait(kBound), 0) << Output(second);
    EXPECT_FALSE(std::filesystem::exists(second + "/log/cockpit.png"));

    const std::string beside = Root("beside");
    auto multiple = Start(beside, {"/multiple-instances"});
    EXPECT_TRUE(WaitForMainWindow(beside)) << Output(beside);
    EXPECT_EQ(running->Wait(0ms), -1);  // the first runs on
}

TEST_F(ProgramStartTest, HelpOptionShowsTheHelpBoxWithoutTheDialog)
{
    RegisterControl();
    const std::string root = Root("help");
    auto help = Start(root, {"/LAYER", "2", "/?"});
    EXPECT_EQ(help->Wait(kBound), 0);
    const std::string output = Output(root);
    EXPECT_NE(output.find("List of all command line options:"), std::string::npos) << output;
    EXPECT_NE(output.find("cockpit.exe /mode:start 0,0 300x100 /layer 1"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(root + "/log/cockpit.png"));
}

TEST_F(ProgramStartTest, UnregisteredControlGivesTheRegistrationHint)
{
    const std::string root = Root("unregistered");
    auto start = Start(root, {"/multiple-instances"});
    EXPECT_EQ(start->Wait(kBound), 0);
    const std::string output = Output(root);
    EXPECT_NE(output.find("Cockpit requires a registered ActiveX control (Tarvos.ocx)."), std::string::npos)
        << output;
}

}  // namespace
