// Runs an SQL script on a database file through the SQLite ODBC driver: how the installation's
// default databases are made on first start, and how tests build the files they read. The
// script is a sequence of statements, each ended by ";" at the end of a line; lines that begin
// with "--" are comments. Called on the caller's thread; owns nothing beyond the call.
#pragma once

#include "platform/core/Export.h"

#include <string>
#include <string_view>
#include <vector>

class CDatabase;

namespace platform {

// The statements of a script, in order, without their ";" (comments and blank lines dropped).
PLATFORM_API std::vector<std::string> SplitSqlScript(std::string_view script);

// Rows to insert after a script: one statement with "?" markers and the texts bound to them,
// row by row (a text is data here, whatever quotes it holds).
struct SqlRows {
    std::string insert;
    std::vector<std::vector<std::string>> rows;
};

// Opens (creating when missing) the SQLite file `path` (a Linux path), runs every statement of
// the script and then inserts the rows, all in one transaction. True when all ran; on the first
// failure nothing of the script stays and `error` (when given) receives the driver's message.
PLATFORM_API bool RunSqlScript(const std::string& path, std::string_view script, std::string* error = nullptr,
                               const SqlRows* rows = nullptr);

// The same on a connection the caller holds open for writing (so that a file it has just read
// needs no second connection): one transaction, none of it kept on failure; the connection
// commits each statement on its own again afterwards.
PLATFORM_API bool RunSqlScript(CDatabase& db, std::string_view script, std::string* error = nullptr,
                               const SqlRows* rows = nullptr);

}  // namespace platform
