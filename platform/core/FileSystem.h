// Files and folders with the Win32 calls the system uses (create, delete, move, copy,
// attributes, current and temporary folders, full path names, directory searches), and two
// helpers of the layer for configuration files: AtomicWriteFile and FileLock.
// Paths are Linux paths with '/'; names are UTF-8 and compared case-sensitively, as Linux
// names are. All functions may be called from any thread; callers own their buffers. A search
// handle of FindFirstFile belongs to the caller until FindClose.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/LastError.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <chrono>
#include <string>
#include <string_view>

struct stat;

#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif

// File attributes. Linux has no archive or system bit: a plain file reports
// FILE_ATTRIBUTE_NORMAL, a file or folder whose owner may not write it READONLY, a name that
// starts with '.' HIDDEN.
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_COMPRESSED 0x00000800u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// MoveFileEx flags. MOVEFILE_DELAY_UNTIL_REBOOT is not supported (ERROR_INVALID_PARAMETER).
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// One entry of a directory search. cFileName is the entry's name (UTF-8, at most 255 bytes
// on Linux); cAlternateFileName stays empty. Creation time is the status-change time.
struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATA WIN32_FIND_DATAA;
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATA;
typedef WIN32_FIND_DATA* PWIN32_FIND_DATA;

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};
typedef WIN32_FILE_ATTRIBUTE_DATA* LPWIN32_FILE_ATTRIBUTE_DATA;

// Folders are created with mode 0750 (not open to every user). Fails with
// ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND (missing parent) or ERROR_ACCESS_DENIED.
PLATFORM_API BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES securityAttributes);
// Removes an empty folder: ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY (not a folder).
PLATFORM_API BOOL RemoveDirectory(LPCSTR path);
// Deletes a file. A folder or a read-only file is refused with ERROR_ACCESS_DENIED, as on
// Windows.
PLATFORM_API BOOL DeleteFile(LPCSTR path);
// Renames or moves a file or folder; fails with ERROR_ALREADY_EXISTS when the target exists.
// A file is copied and deleted when it moves to another file system.
PLATFORM_API BOOL MoveFile(LPCSTR existing, LPCSTR target);
// MOVEFILE_REPLACE_EXISTING replaces a target file (never a target folder: ERROR_ACCESS_DENIED);
// MOVEFILE_COPY_ALLOWED lets a file move to another file system (else ERROR_NOT_SAME_DEVICE);
// MOVEFILE_WRITE_THROUGH syncs the target folder before returning.
PLATFORM_API BOOL MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags);
// Copies a file's bytes, permission bits and last-write time. With failIfExists an existing
// target gives ERROR_FILE_EXISTS and is left alone. A copy that fails half-way is removed.
PLATFORM_API BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists);

// INVALID_FILE_ATTRIBUTES with the last error set when the path does not exist.
PLATFORM_API DWORD GetFileAttributes(LPCSTR path);
// FILE_ATTRIBUTE_READONLY removes every write permission; without it the owner gets write
// permission back. Other attributes are accepted and have no effect.
PLATFORM_API BOOL SetFileAttributes(LPCSTR path, DWORD attributes);
PLATFORM_API BOOL GetFileAttributesEx(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information);

// Buffer sizes in bytes with the NUL. On success the length without the NUL is returned;
// when the buffer is too small, the size needed with the NUL, and nothing is written.
PLATFORM_API DWORD GetCurrentDirectory(DWORD bufferSize, LPSTR buffer);
PLATFORM_API BOOL SetCurrentDirectory(LPCSTR path);
// $TMPDIR, else "/tmp", always with a trailing '/'.
PLATFORM_API DWORD GetTempPath(DWORD bufferSize, LPSTR buffer);
// Forms "<path>/<up to 3 prefix characters><4 hex digits>.tmp" in a buffer of MAX_PATH bytes.
// With unique 0 a new empty file of a free number is created (mode 0640) and that number
// returned; otherwise the name is only formed and unique returned. 0 on failure.
PLATFORM_API UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName);
// The absolute form of a path, with "." and ".." resolved by text (no symbolic links are
// followed, the path need not exist). *filePart, when given, points at the last name in the
// buffer, or is NULL when the path ends with '/'.
PLATFORM_API DWORD GetFullPathName(LPCSTR fileName, DWORD bufferSize, LPSTR buffer, LPSTR* filePart);

// Directory search. The pattern's last name may hold '*' (any run of characters) and '?'
// (one character); "X.*" also matches "X" and "*.*" matches every name, as on Windows. "."
// and ".." are reported where they match. Entries come sorted by name. A pattern without
// wildcards finds that one entry (also a folder). INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND (nothing matched) or ERROR_PATH_NOT_FOUND (no such folder).
PLATFORM_API HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA findData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
PLATFORM_API BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATA findData);
PLATFORM_API BOOL FindClose(HANDLE search);

namespace platform {

// Result of a helper of the layer: ERROR_SUCCESS or the last-error code of the failure.
struct FileResult {
    DWORD error = ERROR_SUCCESS;
    explicit operator bool() const { return error == ERROR_SUCCESS; }
};

// True when a name matches a wildcard pattern of FindFirstFile (see there).
PLATFORM_API bool MatchFileName(std::string_view pattern, std::string_view name);

// UTF-8 names folded for comparisons without regard to case (as Windows compares INI
// sections and keys and registry names): ASCII letters are lowered, other letters case-folded.
PLATFORM_API std::string FoldNameCase(std::string_view name);
PLATFORM_API bool NamesEqualNoCase(std::string_view a, std::string_view b);

// How long the temporary file of an AtomicWriteFile may stand unchanged before a later save of
// the same file removes it as left behind by a killed process: the longest time a writer of the
// layer's files waits for the file's lock (registry and INI files 10 s, the configuration store
// 5 s). A save that is still writing changes its temporary file all the time.
inline constexpr std::chrono::seconds kStaleTemporaryAge{10};

// Replaces a file's whole content so that a reader, a crash or a full disk sees either the old
// or the new content, never a mix: a hidden temporary file in the same folder
// (".<name>.tmp-XXXXXX") is written, synced and renamed over the target, then the folder is
// synced. mode: permission bits of a new file; a file that exists keeps its own. Temporary files
// of the same target older than kStaleTemporaryAge are removed first. On failure the old file is
// untouched and no temporary file remains.
PLATFORM_API FileResult AtomicWriteFile(const std::string& path, std::string_view bytes, unsigned mode = 0640);

// Reads a whole file (at most maxBytes; a longer file fails with ERROR_INVALID_DATA).
PLATFORM_API FileResult ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes = 64u << 20);

// What tells one state of a file from the next without reading it: device and inode (a file
// replaced by a rename is another inode), size, and the last modification and status change in
// ns since 1970 (UTC). Two equal identities name the same content unless a writer changed the
// file in place within one tick of the file system's clock without changing its size: a reader
// that trusts an identity does so only for a file last changed well before it was read
// (ChangedBefore). Default: no file.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1;
    long long modifiedNs = 0;
    long long changedNs = 0;

    bool IsFile() const { return size >= 0; }
    // Whether the last modification and status change lie at least `age` before `nowNs` (the
    // real-time clock in ns since 1970).
    bool ChangedBefore(long long nowNs, std::chrono::nanoseconds age) const
    {
        return IsFile() && modifiedNs <= nowNs - age.count() && changedNs <= nowNs - age.count();
    }
    bool operator==(const FileIdentity&) const = default;
};

// The identity of a regular file (followed through symbolic links); no file (IsFile() false)
// for a missing path, a folder or anything else that is not a regular file.
PLATFORM_API FileIdentity GetFileIdentity(const std::string& path);
// ReadWholeFile that also gives the identity of the file it read (taken from the open file, so
// that a rename of another file onto the path meanwhile does not mix the two).
PLATFORM_API FileResult ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes,
                                      FileIdentity& identity);
// The real-time clock in ns since 1970 (UTC), the clock file times are taken from.
PLATFORM_API long long FileClockNowNs();

// Advisory lock between processes (and between descriptors of one process) for
// read-modify-save sequences on a file. Owned by the caller on one thread; unlocks when it dies.
//  - LockCompanion locks "<folder>/.<name>.lock" beside the file: it is created when missing
//    and removed again by an exclusive holder when it unlocks. Use it for files that are
//    replaced by AtomicWriteFile (a lock on the file itself would stay on the old copy).
//  - LockFile locks an existing file itself.
// Waits at most `timeout` for other holders (ERROR_TIMEOUT), retrying every few ms.
class PLATFORM_API FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;

    FileResult LockCompanion(const std::string& file, Mode mode, std::chrono::milliseconds timeout);
    FileResult LockFile(const std::string& path, Mode mode, std::chrono::milliseconds timeout);
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }

    // "<folder>/.<name>.lock" for "<folder>/<name>".
    static std::string CompanionPath(const std::string& file);

private:
    FileResult Acquire(const std::string& path, Mode mode, std::chrono::milliseconds timeout, bool companion);

    int m_fd = -1;
    bool m_removeOnUnlock = false;
    std::string m_path;
};

namespace fs {

// Wrappers of the system calls that the file code of the layer shares (not exported): EINTR
// retried, descriptors close-on-exec. They return -1 (or false) with errno set. Descriptors
// are owned by platform::kernel::UniqueFd (KernelObjectPosix.h) inside the layer.
int OpenFd(const char* path, int flags, unsigned mode = 0);
// Opens an existing file to read it (flags O_RDONLY, or O_RDWR to read and then change it) so
// that nothing planted at the path can make the open or a later read wait for ever: only a
// regular file is opened. A named pipe, a device, a socket or a folder is refused with errno
// EACCES, and `status` then tells what it is (st_mode); a named pipe is never waited for, even
// when it appears between the check and the open. Every reader of the layer's own files
// (registry, INI files, ReadWholeFile) opens through here. Returns the descriptor (blocking,
// close-on-exec; the caller owns it) with the file's status, or -1 with errno set (status then
// zero unless the path was not a regular file).
int OpenRegularFile(const char* path, int flags, struct stat& status);
// Reads/writes until done, the end of the file or an error; returns the bytes moved or -1.
long long ReadFull(int fd, void* buffer, size_t size);
long long WriteFull(int fd, const void* buffer, size_t size);
// Reads from the current position to the end of the file; false (errno) on a read error, or
// with errno EFBIG when more than maxBytes would be read.
bool ReadToEnd(int fd, std::string& bytes, size_t maxBytes);
int CloseFd(int fd);

// Last-error code of a failed call on a path: ENOENT is ERROR_PATH_NOT_FOUND when the parent
// folder is missing and ERROR_FILE_NOT_FOUND when only the last name is.
DWORD PathErrorFromErrno(int err, const char* path);

// The folder part of a path ("." for a bare name, "/" for "/x") and the last name.
std::string DirectoryOf(const std::string& path);
std::string NameOf(const std::string& path);

// FILETIME of a time stamp of the file system.
FILETIME FileTimeFromTimespec(long long seconds, long nanoseconds);

}  // namespace fs
}  // namespace platform
