// The installed ODBC drivers and the filter by a name pattern, and the one step that prepares
// the installation's ODBC configuration before the first ODBC call of the process. Free
// functions of the utility classes; they log nothing. Called on the caller's thread.
#pragma once

#include "platform/core/Collections.h"

// Makes sure the installation's configuration folder holds the driver registry and that the
// process's ODBC calls read it (unless ODBCSYSINI names another one). Cheap when all is set.
void PrepareInstallationOdbc();

// Replaces the list by the installed drivers in the installer's order; false (list unchanged)
// when the installer or its entry point is missing or the call fails; else true when at least
// one name came.
bool GetInstalledOdbcDrivers(CStringList& drivers);

// Keeps, in their order, the names that contain the pattern (both lowered; "*" is an ordinary
// character); true when any remain.
bool FilterDriverNames(CStringList& drivers, const char* pattern);
