// The program as a process for the tests: each start gets its own installation root, the
// registry is a private file (with the control registered or not), the output goes to
// <root>/out.txt, and the program runs offscreen with a picture of its main window every
// second. The test process is a peer of the program's window publication.
#pragma once

#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"
#include "platform/ui/WindowPublication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCockpitDlg;

namespace kvtest::cockpit {

inline constexpr std::chrono::milliseconds kProcessBound = std::chrono::seconds(20);

// Empty when the program runs in its private network namespace (loopback only), else why it does
// not; tests that search for adapters skip with that reason.
const std::string& NetworkRefusal();

// Registers the control in the registry file `registry` (then used by this process and the
// programs it starts with KV_REGISTRY_FILE).
void RegisterControlIn(const std::string& registry);

// Keeps the installation's configuration store (cockpit.xdb) as a test found it: a copy goes
// into `folder` at construction and comes back at destruction (or the store is removed when
// there was none), so a test may change access levels and passwords freely.
class ConfigStoreKeeper {
public:
    explicit ConfigStoreKeeper(const std::string& folder);
    ~ConfigStoreKeeper();
    ConfigStoreKeeper(const ConfigStoreKeeper&) = delete;
    ConfigStoreKeeper& operator=(const ConfigStoreKeeper&) = delete;

private:
    std::string m_store;
    std::string m_copy;
    bool m_had = false;
};

// Takes an entry out of the installation's configuration store (the store itself has no operation
// for that); false when the file or the section cannot be read or the file cannot be written.
bool RemoveStoreEntry(const char* section, const char* entry);

// A function key (0 for F1) pressed and released on the keyboard, as the program's dialog offers
// it to its function-key bar; the loop is pumped after each.
void PressFunctionKey(CCockpitDlg& dialog, int position);

class CockpitProcessTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Registers the control in the private registry.
    void RegisterControl();
    // An installation root of its own for the process `name` (an INI file of version 1.0 plus
    // `iniLines`).
    std::string Root(const std::string& name, const std::string& iniLines = "");
    // Starts the program with the arguments and the installation `root`; what it prints goes to
    // the file `output` of the root.
    std::unique_ptr<kvtest::ChildProcess> Start(const std::string& root, const std::vector<std::string>& arguments,
                                                const std::vector<std::string>& environment = {},
                                                const std::string& output = "out.txt");
    // Waits until the process of `root` has drawn its main window (the picture exists).
    static bool WaitForMainWindow(const std::string& root);
    // Waits (pumping this thread's loop) until the process publishes a main window for which
    // `condition` holds; the window as published then.
    static std::optional<platform::PublishedWindow>
    WaitForWindow(const kvtest::ChildProcess& process,
                  const std::function<bool(const platform::PublishedWindow&)>& condition = nullptr);
    // What the process of `root` printed, then its log file.
    static std::string Output(const std::string& root);

    kvtest::TempDir m_dir;
    std::string m_registry;
};

}  // namespace kvtest::cockpit
