// Routes every log line of the test process to the debugger output, where a
// platform::DebugOutputCapture sees it. The process's log control takes its installation root
// and settings at its first line and keeps them; this gives it a private root of its own for
// the life of the process, whose settings say: every level, debugger output only. Call once,
// before the first log line (from a gtest Environment). Used on the test's main thread.
#pragma once

#include "platform/core/DebugOutput.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/Wait.h"
#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace kvtest {

inline void RouteLogToDebugOutput(CLogComponent* component)
{
    ASSERT_NE(component, nullptr);
    // Inside the test program's private runtime folder, which the program removes when its tests
    // have run (platform/testing/main/TestMain.cpp); the log control then writes to the debugger
    // output only, so the folder may go before the control does.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(runtime && *runtime) << "the test program has no runtime folder";
    const std::string root = std::string(runtime) + "/logroot";
    ASSERT_TRUE(CreateDirectoryPath((root + "/ctrl").c_str()));
    ASSERT_TRUE(CreateDirectoryPath((root + "/log").c_str()));
    ASSERT_TRUE(WriteFile(root + "/ctrl/cockpit", "#!/bin/sh\n"));
    ScopedEnv env("KORVEL_ROOT_DIR", root.c_str());

    platform::DebugOutputCapture capture;
    component->Log(LOGLEVEL_ERROR, "log capture: start");
    std::string settings;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/log")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("xdb_") && name.ends_with(".xdb"))
            settings = entry.path().string();
    }
    ASSERT_FALSE(settings.empty()) << "the log control wrote no settings file";
    CVQXMLConfig store;
    ASSERT_EQ(store.OpenFile(settings.c_str()), 1);
    ASSERT_EQ(store.SetDWord("config", "OutputDevice", 1), 1);
    ASSERT_EQ(store.SetDWord("config", "Level", 0xFFFFFFFFu), 1);
    ASSERT_EQ(store.Save(), 1);

    // The settings watcher takes the change within about a second.
    int probe = 0;
    kvtest::WaitUntil(
        [&] {
            if (capture.Contains("log capture: probe"))
                return true;
            component->Log(LOGLEVEL_DEBUG, "log capture: probe %d", ++probe);
            return false;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(50));
    ASSERT_TRUE(capture.Contains("log capture: probe")) << "the log control did not take the settings";
}

// Routes `component`'s log to the debug output before the program's first test, through a global
// test environment (the pointer is read then, so a component made while the program starts is
// found). Call once per program from a static initializer; returns true.
inline bool RouteLogToDebugOutputForTests(CLogComponent* const& component)
{
    class Environment final : public ::testing::Environment {
    public:
        explicit Environment(CLogComponent* const& routed) : m_routed(routed) {}
        void SetUp() override { RouteLogToDebugOutput(m_routed); }

    private:
        CLogComponent* const& m_routed;
    };
    ::testing::AddGlobalTestEnvironment(new Environment(component));
    return true;
}

}  // namespace kvtest
