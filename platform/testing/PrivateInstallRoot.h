// PrivateInstallRoot: an installation root of the process's own, made by the main functions of
// the test and benchmark programs before anything asks for the process's root, so that what a
// program and the helpers it starts write below their root (log files, log settings,
// configuration) never lands in the installation the product uses by default. A fresh folder
// below /tmp, marked as a root by ctrl/cockpit, named by KORVEL_ROOT_DIR (automatic detection
// off) unless the environment names a root already; removed with everything in it when the
// object dies. KORVEL_ROOT_DIR keeps naming it then: a process keeps the root it determined.
// Used on the main thread; owned by the program's main function (or a static object before it).
#pragma once

#include "platform/testing/TempDir.h"

#include <optional>
#include <string>

namespace kvtest {

class PrivateInstallRoot {
public:
    // Throws std::runtime_error when the folder cannot be made.
    PrivateInstallRoot();

    // The root made; empty when the environment named one before.
    std::string Path() const { return m_dir ? m_dir->Path() : std::string(); }

private:
    // Every user may enter it: a helper a test runs as an ordinary user finds the same root (and
    // falls back to no other), though it cannot write there.
    std::optional<TempDir> m_dir;
};

}  // namespace kvtest
