// The ODBC call interface (unixODBC's sql.h and sqlext.h) for code that talks to databases
// through the ODBC calls themselves: statements, fetches, column reads, the catalogue. The
// Windows types that unixODBC would define for itself come from platform/core/Types.h, so the
// two sets of names never clash. Header only; nothing is owned here.
#pragma once

#include "platform/core/Types.h"

#ifndef ALREADY_HAVE_WINDOWS_TYPE
#define ALREADY_HAVE_WINDOWS_TYPE 1
#endif
#ifndef FAR
#define FAR
#endif
#ifndef SQL_API
#define SQL_API
#endif

// The ODBC-only scalar names that Types.h does not have.
typedef signed char SCHAR;
typedef SCHAR SQLSCHAR;
typedef int SDWORD;
typedef unsigned int UDWORD;
typedef signed short int SWORD;
typedef unsigned short int UWORD;
typedef signed long SLONG;
typedef signed short SSHORT;
typedef double SDOUBLE;
typedef double LDOUBLE;
typedef float SFLOAT;
typedef void* PTR;
typedef signed short RETCODE;
typedef void* SQLHWND;

#include <sql.h>
#include <sqlext.h>

static_assert(sizeof(SQLWCHAR) == 2, "ODBC wide characters are UTF-16 code units");
