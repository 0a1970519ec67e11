// The installation of the guide page's test program: made once per process (the machine database
// library keeps the installation root it found first), with the ODBC drivers and an empty
// pre-balancing database file that EmptyDatabase renews. Test thread only.
#pragma once

#include "vqlib/vqbas/testing/OdbcTestInstall.h"

namespace trimguidetest {

const kvtest::OdbcTestInstallation& Installation();
// An empty pre-balancing database file (the schema is made by its first user).
void EmptyDatabase();

}  // namespace trimguidetest
