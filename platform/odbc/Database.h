// CDatabase: one ODBC connection, shaped like the class library's database class (OpenEx,
// Close, IsOpen, m_hdbc), and CDBException, the exception its OpenEx throws when the driver
// refuses the connection.
//
// OpenEx takes the system's Access connect strings and turns them into what the SQLite ODBC
// driver understands (MapAccessConnectString): the leading "ODBC;" goes, user and password are
// dropped (SQLite files have no users), and DBQ=<x>.mdb becomes Database=<x>.db (the file name
// mapped with MapSystemFileName) with NoCreat=1, so a missing file fails as it does with Access
// instead of being created empty. No connect string is logged. OpenEx adds a bounded
// busy time-out (WithBusyTimeout) and reads the schema once, so a file that another process
// holds locked past that time-out, or that is no SQLite database, fails to open (the driver's
// message in the exception) as an unreadable Access file does, instead of failing later.
//
// Threads: an object is used by one thread at a time. Ownership: the object owns its
// connection handle and closes it in Close and in the destructor; an exception thrown by
// OpenEx is owned by the catcher, who frees it with Delete.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/odbc/OdbcApi.h"

#include <string>

namespace platform {

// The connect string with "Timeout=<kOdbcBusyTimeoutMs>" added unless it sets a Timeout: how
// long the driver waits for another connection's lock before a statement fails as busy.
PLATFORM_API std::string WithBusyTimeout(const std::string& connect);

// The SQLite form of an Access connect string (see above); keys other than ODBC, DBQ, UID and
// PWD are kept in their order, values in braces stay as they are.
PLATFORM_API std::string MapAccessConnectString(const std::string& connect);

}  // namespace platform

class PLATFORM_API CDBException {
public:
    CDBException(RETCODE code, const char* error, const char* state);
    virtual ~CDBException();
    CDBException(const CDBException&) = delete;
    CDBException& operator=(const CDBException&) = delete;

    // Copies the driver's message (at most maxChars - 1 characters and a NUL) into the buffer;
    // FALSE (empty buffer) when there is no message.
    BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const;
    // Frees the exception (the catcher's duty).
    void Delete();

    RETCODE m_nRetCode;
    CString m_strError;              // the driver's message
    CString m_strStateNativeOrigin;  // "State:<sqlstate>,Native:<code>"
};

namespace platform {

// Whether a CDBException of OpenEx says that the file is no intact SQLite database (not a
// database, malformed), as opposed to a busy, missing or otherwise refused file.
PLATFORM_API bool IsDamagedDatabaseRefusal(const CDBException& refusal);

}  // namespace platform

class PLATFORM_API CDatabase {
public:
    // Option bits of OpenEx.
    enum DbOpenOptions : DWORD {
        openExclusive = 0x01,
        openReadOnly = 0x02,
        useCursorLib = 0x04,
        noOdbcDialog = 0x08,
        forceOdbcDialog = 0x10,
    };

    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Connects with the connect string (see above). TRUE when connected; FALSE when the object
    // is connected already or no connection handle can be had. Throws CDBException* when the
    // driver manager or the driver refuses the connection, or the file cannot be read.
    virtual BOOL OpenEx(const char* connect, DWORD options = 0);
    // Disconnects and frees the connection handle; nothing when not connected.
    virtual void Close();
    // Closes the object but keeps its connection open in the process for the next OpenEx of the
    // same connect string and mode (of any object), which then takes it instead of connecting
    // anew; an open transaction is rolled back first. Only for a connection whose statements are
    // all freed. The kept connection is not taken when its file was replaced or written meanwhile
    // (another identity, size or time of change): that OpenEx connects anew. False (and closed)
    // when the connection cannot be kept.
    bool HandOver();
    BOOL IsOpen() const { return m_hdbc != SQL_NULL_HDBC ? TRUE : FALSE; }
    // FALSE when the connection was opened read-only.
    BOOL CanUpdate() const { return m_bReadOnly ? FALSE : TRUE; }

    SQLHDBC m_hdbc = SQL_NULL_HDBC;  // the connection handle; SQL_NULL_HDBC while closed

private:
    bool m_bReadOnly = false;
    std::string m_key;   // the connection's attributes in one order, for HandOver
    std::string m_file;  // the database file of the connection
};
