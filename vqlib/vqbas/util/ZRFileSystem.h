// File, folder and process helpers of the utility classes: existence tests, creating, copying
// and deleting files, creating folder trees, listing subfolders, starting programs, opening a
// web address and three callbacks for enumerating windows.
// Free functions without state, callable from any thread (the window callbacks on the thread
// that enumerates); callers own every object they pass. Paths are Linux paths.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

// Permission bits of every folder the utilities create: owner all, group read and enter,
// nobody else (not open to every user of the machine).
inline constexpr unsigned kZRDirectoryMode = 0750;

// Security attributes for the Create* calls. Linux has no descriptor language: the folders
// get kZRDirectoryMode whichever variant is asked for, and inheritance is never granted.
class CZRSecurityAttributes {
public:
    explicit CZRSecurityAttributes(bool withGuests = true);
    ~CZRSecurityAttributes() = default;
    CZRSecurityAttributes(const CZRSecurityAttributes&) = delete;
    CZRSecurityAttributes& operator=(const CZRSecurityAttributes&) = delete;

    LPSECURITY_ATTRIBUTES Get() { return &m_attributes; }
    bool WithGuests() const { return m_withGuests; }

private:
    SECURITY_ATTRIBUTES m_attributes{};
    bool m_withGuests;
};

// Fills a record for the Create* calls (see CZRSecurityAttributes).
void MakeSecurityAttributes(SECURITY_ATTRIBUTES& attributes, bool withGuests);

// True when the path exists and is a plain file (not a folder, not a device).
bool IsFile(const char* path);
bool IsDirectory(const char* path);

// With keepExisting, false when the file exists; otherwise creates it or cuts it to zero bytes.
bool CreateEmptyFile(const char* path, bool keepExisting);
// With keepExisting, false when the target exists; otherwise copies, replacing the target.
bool CopyFileChecked(const char* source, const char* target, bool keepExisting);
// True when there is no file of that name afterwards (a folder counts as no file and is left
// alone). With toRecycleBin the file moves to the user's trash (freedesktop.org layout) so that
// it can be restored.
bool DeleteFileEx(const char* path, bool toRecycleBin);
// Creates the folder and every missing parent (mode kZRDirectoryMode); true when it exists
// afterwards.
bool CreateDirectoryPath(const char* path);
// True when the folder exists, else CreateDirectoryPath.
bool EnsureDirectory(const char* path);
// The names of the folders that a search pattern ("<folder>/*") finds, without "." names.
// Unless append, the list is emptied first; with sort, sorted naturally. True when the list is
// not empty.
bool ListSubdirectories(const char* pattern, CStringList& list, bool append, bool sort);

// Starts "<program> <arguments>" (arguments split by the Windows command-line rules, the program
// name mapped by platform::MapSystemFileName). waitMs is accepted for the callers' sake: Linux
// has no "idle for input" state to wait for, so the call returns once the program started.
// True when the process was started.
bool StartProcess(const char* program, const char* arguments, DWORD waitMs);
bool StartProcessAsUser(const char* program, const char* arguments, DWORD waitMs);

// Opens a web address with the desktop's handler (xdg-open). True when the handler was started.
bool OpenURL(const char* url);
// The address OpenURL opens: one that names its scheme ("http://", "https://", "file://") as
// it is, any other with "http://" in front.
CString MakeOpenURLAddress(const char* url);

// Parameter of EnableChildWindowsExcept.
struct ZREnableExceptParam {
    int enable;      // non-zero: enable
    const int* ids;  // control ids left alone
    int count;       // number of ids
};
// Parameter of FindWindowByClassAndTitle; empty texts match any window.
struct ZRFindWindowParam {
    HWND found;  // NULL at the start, the first match afterwards
    CString className;
    CString title;
};

// Window-enumeration callbacks (EnumChildWindows, EnumWindows). The enable state is the
// window's WS_DISABLED style bit.
BOOL EnableWindowIfChanged(HWND window, LPARAM enable);
BOOL EnableChildWindowsExcept(HWND window, LPARAM param);
BOOL FindWindowByClassAndTitle(HWND window, LPARAM param);
