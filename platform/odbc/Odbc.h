// The process's ODBC environment over unixODBC, the installation's driver registry and the
// installer's driver list.
//
// The system's databases are SQLite files read through the SQLite ODBC driver. The driver is
// registered in an odbcinst.ini that the installation's configuration folder holds (written
// by PrepareOdbcConfiguration, never by hand and never in /etc), under the name of the driver
// the system asks for first, so the system's driver selection runs unchanged. unixODBC reads
// ODBCSYSINI once, at the first ODBC call of the process, so PrepareOdbcConfiguration must run
// before that call; an ODBCSYSINI set by the caller (a test, an administrator) is left alone.
//
// Threads: callable from any thread; the environment handle is created once under a lock.
// Ownership: the layer owns the environment handle for the life of the process.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/odbc/OdbcApi.h"

#include <string>

namespace platform {

// The driver name under which the SQLite ODBC driver is registered: the first name of the
// system's list of preferred drivers.
inline constexpr char kOdbcAccessDriverName[] = "Microsoft Access Driver (*.mdb, *.accdb)";

// The file of the SQLite ODBC driver (a full path when it was found at build time or in one
// of the usual library folders, else the bare library name for the loader to find).
PLATFORM_API std::string GetSqliteOdbcDriverPath();

// The text of the driver registry file (odbcinst.ini) that the layer writes.
PLATFORM_API std::string GetOdbcDriverRegistryText();

// Writes <folder>/odbcinst.ini (the driver registry) and an empty <folder>/odbc.ini where they
// are missing, then points ODBCSYSINI at the folder and ODBCINI at its odbc.ini unless
// ODBCSYSINI is set already. A driver registry that does not register the SQLite driver under
// kOdbcAccessDriverName with an existing driver library is damaged: it is renamed
// (KeepDamagedFile) and written anew, and `refused` (when given) says what was refused, why and
// where the old file is; it is emptied otherwise. The caller logs it. True when the driver
// registry file exists afterwards.
PLATFORM_API bool PrepareOdbcConfiguration(const std::string& folder, std::string* refused = nullptr);

// How long the driver waits for another connection's lock on a database file before a step of
// a statement fails as busy, in ms (the driver's own default is 100 s, which froze the program).
// The driver tries a busy statement once more, so a statement on a file that stays locked fails
// after about twice this. Writers of the system's databases hold their locks for milliseconds.
inline constexpr int kOdbcBusyTimeoutMs = 1000;

// The process's ODBC 3 environment handle, allocated at the first call; SQL_NULL_HENV when the
// driver manager refuses it.
PLATFORM_API SQLHENV GetOdbcEnvironment();

// SQLGetInstalledDrivers of the ODBC installer library, resolved at run time: it fills the
// buffer with the installed driver names, each ended by a NUL byte and the list by an empty
// name. Null when the installer library or the entry point is missing.
using OdbcInstalledDriversFunction = BOOL (*)(char* buffer, WORD bufferSize, WORD* written);
PLATFORM_API OdbcInstalledDriversFunction GetOdbcInstalledDriversFunction();

}  // namespace platform
