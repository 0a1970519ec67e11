// pagetest::DefaultDatabasesInstallation: the one ODBC installation of a page test program, with
// the default databases made in it before the first page asks for a text or a tree. The machine
// database library keeps the installation root it found first, so every test of the program uses
// the same one.
// Thread: the test's thread. Owner: the program (a function-local static).
#pragma once

#include "platform/core/Registry.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

namespace pagetest {

// `registry`: the installation's registry file becomes the program's before the databases are
// made (the program's first call decides).
inline kvtest::OdbcTestInstallation& DefaultDatabasesInstallation(bool registry = false)
{
    static kvtest::OdbcTestInstallation installation;
    static const bool databases = [&] {
        if (registry)
            platform::SetRegistryFile(installation.Dir() / "registry.reg");
        CString error;
        const bool made = EnsureDefaultDatabases(&error);
        EXPECT_TRUE(made) << error.GetString();
        return made;
    }();
    (void)databases;
    return installation;
}

}  // namespace pagetest
