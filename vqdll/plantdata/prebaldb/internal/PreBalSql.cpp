/*
 * Builds SQL text and passes it to the database with bound string parameters. Format inserts
 * integers, Real writes floating-point numbers as SQL text, and the wrappers bind the given texts
 * to the question marks in order through Bind.
 */
#include "vqdll/plantdata/prebaldb/internal/PreBalSql.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace PreBalDB::internal {

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf call, which only measures, uses up its argument list, so the second call
    // needs one of its own.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // One extra byte takes the terminating zero and is cut off again: "Plane=%d" with 1 has
        // length 7, so 8 bytes are written and 7 kept.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

std::string Real(double value)
{
    // SQL has no literal for these: an overflowing literal reads as infinity, and the database
    // keeps no NaN (it stores NULL for it).
    if (std::isnan(value))
        return "NULL";
    if (std::isinf(value))
        return value > 0 ? "9e999" : "-9e999";
    char buffer[64];
    // to_chars gives the shortest text that reads back as the same double, with a decimal point in
    // any locale: 0.1 becomes "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

namespace {

CSqlParameters Bind(SqlTexts texts)
{
    CSqlParameters parameters;
    for (std::string_view text : texts)
        parameters.Text(std::string(text).c_str());
    return parameters;
}

}  // namespace

short Execute(CDirectSQL& db, const std::string& sql, SqlTexts texts, int logFailure)
{
    return db.ExecuteSQLStatement(sql.c_str(), Bind(texts), logFailure);
}

int Query(CDirectSQL& db, const std::string& sql, SqlTexts texts)
{
    return db.ExecuteQueryStatement(sql.c_str(), Bind(texts));
}

int Query(CDirectSQL& db, const std::string& sql, SqlTexts texts, Base::CStringArray& result)
{
    return db.ExecuteQueryStatement(sql.c_str(), Bind(texts), result);
}

int Insert(CDirectSQL& db, const std::string& sql, SqlTexts texts)
{
    return db.ExecuteInsertStatement(sql.c_str(), Bind(texts));
}

int Delete(CDirectSQL& db, const std::string& sql, SqlTexts texts)
{
    return db.ExecuteDeleteStatement(sql.c_str(), Bind(texts));
}

}  // namespace PreBalDB::internal
