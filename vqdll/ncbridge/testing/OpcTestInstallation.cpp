/*
 * Prepares the process-wide registry file and default databases for OPC tests and writes link
 * cells through the shared COpcDatabase, reporting failures as test expectations while still
 * returning a result.
 */
#include "vqdll/ncbridge/testing/OpcTestInstallation.h"

#include "platform/core/Registry.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <gtest/gtest.h>

namespace kvtest {

const OdbcTestInstallation& OpcTestInstallation()
{
    static const OdbcTestInstallation installation;
    // The static initializer runs this setup once, after the installation exists, because the
    // registry path lies in its folder. A failed database setup is reported once and not retried.
    static const bool databases = [] {
        platform::SetRegistryFile(installation.Dir() / "registry.reg");
        CString error;
        EXPECT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        return true;
    }();
    (void)databases;
    return installation;
}

std::string SetOpcLinkCells(std::initializer_list<OpcLinkCell> cells)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef("test");
    for (const OpcLinkCell& cell : cells)
        EXPECT_EQ(opc.SetOpcLinkDescription(opc.GetSelectedConnectionName(), cell.column, cell.path, cell.type), 1)
            << cell.column;
    // Copied into a string of its own while the reference is still held.
    const std::string progId = opc.GetSelectedOpcServer().GetString();
    opc.Release("test");
    return progId;
}

}  // namespace kvtest
