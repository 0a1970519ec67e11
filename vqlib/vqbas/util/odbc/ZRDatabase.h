// CZRDatabase: the utility classes' connection base over CDatabase; it fixes how a connection
// is opened (options, the class library's exceptions) and leaves the driver and connect string
// to a derived class. CZRMDBDatabase: a connection to an Access file (*.mdb) by path: it lists
// the installed ODBC drivers, lets SelectDriver choose one, builds the connect string and opens.
//
// Threads: an object is used by one thread at a time; the process-wide "driver names reported"
// flag of this copy of the classes is not guarded (every deliverable opens its databases from
// its user-interface thread). Ownership: the object owns its connection and closes it when it
// dies. Connect strings and passwords are never logged or kept.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/odbc/Database.h"

class CZRDatabase : public CDatabase {
public:
    CZRDatabase() = default;
    ~CZRDatabase() override;

    // Opens the file with the mode bits, the caller's reserved value and optional credentials;
    // non-zero when the connection is open.
    virtual int Open(const char* path, DWORD mode, int reserved, const char* user, const char* password) = 0;
    // Called with the message of an exception of the class library raised while opening.
    virtual void hlpOpenExOnFail(const char* message);

    // The opening step: remembers options and reserved value and calls OpenEx; an exception
    // becomes 0 after hlpOpenExOnFail.
    int hlpOpenEx(const char* connect, DWORD options, int reserved);

    DWORD m_dwOpenOptions = 0;  // option bits of the last open attempt (CDatabase::DbOpenOptions)
    int m_nOpenParam = 0;       // the caller's reserved value of the last open attempt
};

class CZRMDBDatabase : public CZRDatabase {
public:
    // Bit of the mode that allows writing; without it the file is opened read-only.
    static constexpr DWORD kModeWrite = 0x2;

    // See above. mode: only kModeWrite counts (the system passes 243: read and write). user and
    // password go into the connect string when both are given (empty texts included).
    int Open(const char* path, DWORD mode, int reserved, const char* user, const char* password) override;

    // The driver to use out of the installed ones (installer's order); empty: none. The default
    // lists the drivers afresh and takes the first that matches "*.mdb" and "Access".
    virtual CString SelectDriver(const CStringList& installed);
    // Called once per process (per copy of these classes) with the installed Access drivers.
    virtual void OnDriverNamesFetched(const CStringList& drivers);
    // Called with the chosen driver before the connection is opened.
    virtual void OnDriverSelected(const char* driver);

    // The default choice (see SelectDriver).
    static CString SelectDefaultDriver();
    // Whether this copy of the classes has reported the driver names (for tests).
    static bool DriverNamesReported();
    static void ResetDriverNamesReported();
};
