// A private installation for the tests of the configuration store: a root folder with
// ctrl/cockpit and the installation's folders, made the process's root for the life of the
// object (KORVEL_ROOT_DIR names it too). Used on the test's own thread.
#pragma once

#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace kvtest {

class TestInstallation {
public:
    TestInstallation() : m_root(m_dir / "korvel"), m_env("KORVEL_ROOT_DIR", m_root.c_str())
    {
        EXPECT_TRUE(CreateDirectoryPath((m_root + "/ctrl").c_str()));
        EXPECT_TRUE(WriteFile(m_root + "/ctrl/cockpit", "#!/bin/sh\n"));
        EXPECT_TRUE(SetRootDirectory(m_root.c_str()));
        EXPECT_TRUE(EnsureInstallationDirectories());
    }

    const std::string& Root() const { return m_root; }
    std::string Xdb() const { return m_root + "/cnf/cockpit.xdb"; }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    std::string m_root;
    ScopedEnv m_env;
};

}  // namespace kvtest
