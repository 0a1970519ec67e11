// Helpers of the hex-loader tests: a private installation that holds the stand-in loader images
// the build generated (KV_LOADER_IMAGE_DIR, below the build folder), a Flash::CFlash that records
// its callbacks in order, hex files written into the test's folder, and a shortened time-out table.
// Used on the test's thread, which runs the transports and pumps their messages.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/Flash.h"
#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"
#include "deviceconfiguration/dll/firmwareloader/testing/IntelHexText.h"
#include "deviceconfiguration/dll/firmwareloader/testing/TestFlashTimeouts.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace flashtest {

// The hex-loader tests read the library's log lines from the debugger output (once per program).
[[maybe_unused]] inline const bool g_hexLoaderLogRouted = kvtest::RouteLogToDebugOutputForTests(Flash::g_pLogFlashTool);

inline constexpr int kHexLoaderImages[] = {6000, 6002, 6003, 6004, 6005};

// A private installation with ctrl/firmwareloader/<resource>.txt for every image but `missing`
// (0: none), and `oversized` (0: none) replaced by a text longer than the send buffer.
class CHexLoaderInstallation {
public:
    explicit CHexLoaderInstallation(int missing = 0, int oversized = 0)
    {
        const std::string folder = ImageFolder();
        EXPECT_TRUE(CreateDirectoryPath(folder.c_str()));
        for (const int resource : kHexLoaderImages) {
            if (resource == missing)
                continue;
            const std::string name = "/" + std::to_string(resource) + ".txt";
            std::string text =
                resource == oversized ? std::string(4098, 'A') : ReadAll(kvtest::BuildPath(KV_LOADER_IMAGE_DIR) + name);
            EXPECT_FALSE(text.empty()) << resource;
            EXPECT_TRUE(kvtest::WriteFile(folder + name, text));
        }
    }
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    const kvtest::TempDir& Dir() const { return m_install.Dir(); }
    std::string ImageFolder() const { return m_install.Root() + "/ctrl/firmwareloader"; }

private:
    kvtest::TestInstallation m_install;
};

// Shorter waits for the tests whose waits are long; put back when it goes.
class CShortFlashTimeouts {
public:
    CShortFlashTimeouts()
    {
        Flash::CFlashTimeouts& table = kvtest::TestFlashTimeouts();
        table.hexFactoryWait = std::chrono::milliseconds(1500);
        table.hexInterrupted = std::chrono::milliseconds(1500);
    }
    ~CShortFlashTimeouts() { kvtest::ResetTestFlashTimeouts(); }
    CShortFlashTimeouts(const CShortFlashTimeouts&) = delete;
    CShortFlashTimeouts& operator=(const CShortFlashTimeouts&) = delete;
};

// Records every callback as "<name> <ok>"; optional reactions run the next step of a sequence.
class CRecordingFlash : public Flash::CFlash {
public:
    ~CRecordingFlash() override { Disconnect(); }

    void OnConnect(int ok) override
    {
        Record("connect", ok, onConnect);
        CFlash::OnConnect(ok);
    }
    void OnTransferHexFile(int ok) override { Record("transfer", ok, onTransfer); }
    void OnProgramFlash(int ok) override { Record("program", ok, onProgram); }
    void OnRunDebugVersion(int ok) override { Record("debug", ok, nullptr); }
    void OnSoftwareReset(int ok) override { Record("reset", ok, onReset); }
    void OnFactorySettings(int ok) override { Record("factory", ok, nullptr); }

    bool Saw(const std::string& event) const
    {
        for (const std::string& e : events) {
            if (e == event)
                return true;
        }
        return false;
    }

    std::vector<std::string> events;
    std::function<void()> onConnect, onTransfer, onProgram, onReset;

private:
    void Record(const char* name, int ok, const std::function<void()>& next)
    {
        events.push_back(std::string(name) + (ok ? " 1" : " 0"));
        if (ok && next)
            next();
    }
};

using kvtest::IntelHexText;

// Writes `text` as a file of the test's folder and returns its path.
inline std::string WriteHexFile(const kvtest::TempDir& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir.Path() + "/" + name;
    EXPECT_TRUE(kvtest::WriteFile(path, text));
    return path;
}

}  // namespace flashtest
