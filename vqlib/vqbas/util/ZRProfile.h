// CZRProfile: settings of the form section, key and value in one INI file (the control's bus
// settings in "cockpit.ini", which the control-center program writes). Every call reads or
// writes the file through the platform's private-profile functions; the object holds no open
// file. Integers are stored as decimal text.
//
// Owned by its user, one thread at a time; several profiles (and processes) may share a file,
// the platform's writes keep each other's changes.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/util/ZRWndPosition.h"

class CZRProfile {
public:
    // Creates the file's folder with its missing parents when it does not exist (a folder that
    // cannot be created is not reported; the writes then fail).
    explicit CZRProfile(const char* iniPath);
    // Flushes the platform's cached INI data of the file.
    virtual ~CZRProfile();
    CZRProfile(const CZRProfile&) = delete;
    CZRProfile& operator=(const CZRProfile&) = delete;

    // The value (read into kZRProfileValueChars characters, a longer one is cut); the default
    // when the file, the section or the key is missing, and also for an empty value.
    CString GetString(const char* section, const char* key, const char* defaultValue) const;
    // GetString with the default as "%d", read with atoi ("12abc" gives 12).
    int GetInt(const char* section, const char* key, int defaultValue) const;
    // Sets the value; a null value deletes the key. Non-zero on success.
    BOOL WriteString(const char* section, const char* key, const char* value);
    BOOL WriteInt(const char* section, const char* key, int value);
    // Writes the printf-formatted value; a null format deletes the key, a format that the
    // checks of FormatString refuse is written as it stands. Non-zero on success.
    BOOL WriteFormat(const char* section, const char* key, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // Makes the platform write its cached INI data of the file to disk.
    void Flush();

    // The main window's position from key "mainWnd" of section "windowPosition": four decimal
    // integers separated by blanks. Anything else (a missing key, fewer numbers, a number
    // outside the int range) gives a copy of `defaultPosition`.
    CZRWndPosition ReadWindowPosition(const CZRWndPosition& defaultPosition) const;
    // Writes the position as "%d %d %d %d" there. Non-zero on success.
    BOOL WriteWindowPosition(const CZRWndPosition& position);

    const CString& GetPath() const { return m_path; }

    // Characters of the read buffer, the terminating zero included.
    static constexpr DWORD kZRProfileValueChars = 1300;

private:
    CString m_path;  // the INI file
};

// The proxy configurator's settings file: "relaysetup.ini" in `directory`.
CString GetConfiguratorIniPath(const char* directory);
