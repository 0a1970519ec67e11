// What the tests of the OPC client's users share besides the simulated NC: the process's
// installation (registry file and default databases, made once; the machine database library
// keeps the first root it finds) and the link cells of the selected OPC connection.
// Threads: the test's thread. Owner: the installation lives until the process ends.
#pragma once

#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <initializer_list>
#include <string>

namespace kvtest {

// The installation of the process for OPC tests, made on first use.
const OdbcTestInstallation& OpcTestInstallation();

// One link cell of the selected OPC connection: the column, the item path and its type text.
struct OpcLinkCell {
    const char* column;
    const char* path;
    const char* type;
};

// Writes the cells (each must be taken) and returns the selected connection's ProgID.
std::string SetOpcLinkCells(std::initializer_list<OpcLinkCell> cells);

}  // namespace kvtest
