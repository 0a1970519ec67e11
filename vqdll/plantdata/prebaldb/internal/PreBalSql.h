// Statement helpers of the pre-balancing classes over CDirectSQL. Statement texts carry a '?'
// for every name (machine, process, screw table, screw), and the names are bound as text
// parameters in that order, so a name with a quote is stored as it is and can change no
// statement. Numbers are written into the text: integers with "%d", reals as the shortest text
// that reads back as the same double, always in the "C" locale.
// Used on the caller's thread with the caller's connection; owns nothing.
#pragma once

#include "vqdll/plantdata/DirectSQL.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace PreBalDB::internal {

// The texts bound, in order, to the '?' markers of one statement.
using SqlTexts = std::initializer_list<std::string_view>;

// An ODBC code that means success (0, or 1 with information).
inline bool Succeeded(short code)
{
    return code == 0 || code == 1;
}

// CDirectSQL::ExecuteSQLStatement with bound texts: the ODBC code; failures are logged when
// logFailure is set.
short Execute(CDirectSQL& db, const std::string& sql, SqlTexts texts, int logFailure = 1);
// CDirectSQL::ExecuteQueryStatement with bound texts: 1 when the first row is current.
int Query(CDirectSQL& db, const std::string& sql, SqlTexts texts);
// The same, appending column 1 of every row to `result`: 1 when there was a row.
int Query(CDirectSQL& db, const std::string& sql, SqlTexts texts, Base::CStringArray& result);
// CDirectSQL::ExecuteInsertStatement / ExecuteDeleteStatement with bound texts: 1 on success.
int Insert(CDirectSQL& db, const std::string& sql, SqlTexts texts);
int Delete(CDirectSQL& db, const std::string& sql, SqlTexts texts);

// printf formatting for the integer parts of a statement ("%d" is the same in every locale).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The shortest text that reads back as exactly `value`, in the "C" locale ("1.2e-07",
// "1.23456789", "0"); infinities as overflowing literals, NaN as NULL.
std::string Real(double value);

}  // namespace PreBalDB::internal
