// The installation's default databases, made on first start where they are missing: the system
// configuration database (SysConfig) with its table Pages, the empty pre-balancing database
// (PBConfig) and the two language databases (LanguageSetCenter, LanguageSetGaging) with every
// text of LanguageTexts.txt; an existing language database gets the IDs it lacks. The SQL
// scripts and the texts are compiled into the program. Also writes the installation's ODBC
// driver registry (cnf/odbcinst.ini). A database file or driver registry that is damaged (not
// an SQLite database, malformed; a registry without the driver) is renamed with a time stamp
// beside itself and made anew; the caller is told, to log it.
//
// Called on the thread that starts the program (or sets up a test installation); logs nothing.
#pragma once

#include "platform/core/CString.h"

#include <string>
#include <vector>

// The texts of one language database as LanguageTexts.txt holds them.
struct CLanguageTextTable {
    CString title;                               // "LanguageSetCenter"
    std::vector<std::string> columns;            // "ID", then one per language
    std::vector<std::vector<std::string>> rows;  // one per text ID, one cell per column
};

// Parses the text file format (see LanguageTexts.txt); a malformed line (wrong number of cells,
// a line outside a section, an unusable column name, a repeated ID) makes it false and names the
// line in `error`.
bool ParseLanguageTexts(const char* text, std::vector<CLanguageTextTable>& tables, CString& error);

// The compiled-in texts of LanguageTexts.txt.
const std::vector<CLanguageTextTable>& GetDefaultLanguageTexts();

// Makes every missing default database in the configuration folder (each built under a
// temporary name and renamed when complete, so a failed start leaves none half made). A language
// database that exists gets the rows of the IDs it lacks, in the languages it has; its own rows
// keep their texts, and a file without table Languages stays as it is. A file that cannot take
// the new rows keeps the texts it has and does not fail the start. True when all databases
// exist afterwards; `error` (when given) names the first one that failed. `refused` (when given)
// gets one line per damaged file that was refused: which, why, and where it is kept.
bool EnsureDefaultDatabases(CString* error = nullptr, std::vector<CString>* refused = nullptr);
