// The ODBC driver registry of a test process. TestMain points ODBCSYSINI at a private folder of
// the process before any test runs; a test writes the drivers it needs there. unixODBC reads
// the file again at every driver lookup, so each test sees exactly what it installed.
// Used on the test's own thread.
#pragma once

#include <initializer_list>
#include <string>

namespace kvtest {

// The folder ODBCSYSINI names (empty when it is not set).
std::string OdbcConfigFolder();
// Replaces the driver registry (odbcinst.ini) of the process's folder; false on failure.
bool InstallOdbcDrivers(const std::string& registryText);
// A registry text naming each of the drivers, in this order, all served by `library`.
std::string OdbcDriverRegistry(std::initializer_list<const char*> names, const std::string& library);

}  // namespace kvtest
