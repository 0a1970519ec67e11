// CRegistrySync: the log settings file of the process behind one lock. Every access of the log
// control loads the whole file again (so it sees what an editor saved meanwhile), reads or
// writes a few keys and saves when something changed. Each operation is atomic; a sequence of
// operations is not.
//
// A base of the log control; its operations are called from any thread (the settings watcher,
// the threads that log or read user settings). Lock order: taken inside the log control's and a
// component entry's locks, never the other way round.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <mutex>

class CRegistrySync {
public:
    // A number key that reads as this counts as missing.
    static constexpr DWORD kMissingNumber = 0xA5A51234u;

    CRegistrySync() = default;
    ~CRegistrySync() = default;
    CRegistrySync(const CRegistrySync&) = delete;
    CRegistrySync& operator=(const CRegistrySync&) = delete;

    // The file that Load reads (set when the application name becomes known).
    void SetSettingsPath(const CString& path);
    CString GetSettingsPath() const;

    // Holds the store for a whole load-read-write-save sequence, so that another thread's
    // access cannot drop the document between the steps (recursive: the steps lock again).
    std::unique_lock<std::recursive_mutex> LockStore() const { return std::unique_lock(m_storeMutex); }

    // Drops a loaded document and loads the file (a missing file gives a new document). A file
    // that cannot be loaded (damaged, unreadable, not a file) gives 0 and is reported on the
    // debugger output, once for each state of the file: not again until it changes.
    int Load();
    // Saves when a document is loaded and changed: the save's result, 1 when nothing changed,
    // 0 without a document.
    int SaveIfChanged();
    // A number; a missing key (or one reading kMissingNumber) is written with the default.
    DWORD ReadNumber(const char* section, const char* key, DWORD defaultValue);
    // A text; a missing or empty key is written with the default.
    CString ReadText(const char* section, const char* key, const char* defaultValue);
    int WriteNumber(const char* section, const char* key, DWORD value);
    int WriteUserText(const char* key, const char* value);
    // Writes the number only when the key is missing.
    int WriteDefault(const char* section, const char* key, DWORD value);
    DWORD ReadStoredNumber(const char* section, const char* key, DWORD defaultValue) const;
    CString GetString(const char* section, const char* key, const char* defaultValue) const;
    int SetDefaultString(const char* section, const char* key, const char* value);

private:
    mutable std::recursive_mutex m_storeMutex;
    CVQXMLConfig m_store;
    CString m_path;
    CString m_reportedFailure;  // the failure last reported, with the file's state; empty after a load
};
