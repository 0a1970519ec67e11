// Shared by the database classes. Private to the machine database library.
#pragma once

#include "platform/odbc/OdbcApi.h"

// 1 when an ODBC call's return code reports success (with or without information), else 0.
inline int Succeeded(short code)
{
    return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO ? 1 : 0;
}
