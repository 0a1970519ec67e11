// The validation's look into the configuration files: the store cnf/cockpit.xdb is loaded and
// each of the four databases is opened read-only through the installation's ODBC driver and
// its table read, as the programs read them (LanguageSetCenter and LanguageSetGaging: table
// Languages; SysConfig: table Pages; PBConfig: its catalogue). A file that is there but cannot
// be read counts as broken.
// The manager's UI thread (or its command line); nothing is kept.
#pragma once

#include "platform/core/CString.h"

// True when every file can be read; otherwise false and `message` gets one line per file
// ("cannot read <path>: <why>"), in the order above.
bool CheckInstallationContent(CString& message);
