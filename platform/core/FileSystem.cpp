/*
 * Provides Windows file calls on top of POSIX, along with path helpers, whole-file reads, atomic
 * saves and file locks. The Win32 calls check their arguments, run the system calls and turn errno
 * into a Windows error kept as the last error, while the FileResult functions return that error
 * directly. FindFirstFile reads a folder in full and keeps the result in a mutex-guarded set,
 * where FindNextFile steps through it until FindClose frees it. A save writes a temporary file
 * beside its target, syncs it and then renames it, so readers meet either the old or the new
 * content.
 */
#include "platform/core/FileSystem.h"

#include "platform/core/internal/KernelObjectPosix.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs {

using kernel::UniqueFd;

// ---------------------------------------------------------------------------------------------
// System-call wrappers

int OpenFd(const char* path, int flags, unsigned mode)
{
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens a path only if it names a regular file, checking the name before the open and the
// descriptor after it, since the name may lead elsewhere by then. A refusal sets errno to EACCES
// and leaves the status of what was found in `status`; when a system call fails instead, `status`
// stays zeroed, so a caller can tell the two apart.
int OpenRegularFile(const char* path, int flags, struct stat& status)
{
    status = {};
    // A look before the open spares devices the side effects of being opened at all.
    struct stat before;
    if (::stat(path, &before) == 0 && !S_ISREG(before.st_mode)) {
        status = before;
        errno = EACCES;
        return -1;
    }
    // O_NONBLOCK: a named pipe swapped in after the look makes the open return at once instead
    // of waiting for a writer; the check below then refuses it.
    UniqueFd fd(OpenFd(path, flags | O_NONBLOCK | O_NOCTTY));
    if (!fd.IsValid())
        return -1;
    struct stat opened;
    if (::fstat(fd.Get(), &opened) != 0)
        return -1;
    if (!S_ISREG(opened.st_mode)) {
        status = opened;
        errno = EACCES;
        return -1;
    }
    // O_NONBLOCK served only the open, so it is taken off again before the caller gets the
    // descriptor.
    const int fileFlags = ::fcntl(fd.Get(), F_GETFL);
    if (fileFlags < 0 || ::fcntl(fd.Get(), F_SETFL, fileFlags & ~O_NONBLOCK) != 0)
        return -1;
    status = opened;
    return fd.Release();
}

// Reads until `size` bytes are there or the file ends, because one read() may deliver less than
// asked. A result below `size` thus means that the end was reached; after an error the result is
// -1 and the bytes already placed in the buffer are not counted.
long long ReadFull(int fd, void* buffer, size_t size)
{
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long long>(done);
}

long long WriteFull(int fd, const void* buffer, size_t size)
{
    const auto* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A write that takes nothing could make this loop spin forever, so it is reported as a
        // full disk.
        if (n == 0) {
            errno = ENOSPC;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<long long>(done);
}

// Reads from the current position to the end. Exactly `maxBytes` is accepted and more fails with
// EFBIG: with a limit of 10, a file of 10 bytes passes and one of 11 does not. On failure `bytes`
// may hold part of the content, which the caller has to discard.
bool ReadToEnd(int fd, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    // The whole rest of a regular file in one allocation, not a doubling string (up to twice
    // the file's size).
    struct stat st;
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && position >= 0 && st.st_size > position &&
        static_cast<unsigned long long>(st.st_size - position) <= maxBytes)
        bytes.reserve(static_cast<size_t>(st.st_size - position) + 1);  // + 1: the end is seen without growing
    char chunk[64 * 1024];
    for (;;) {
        const long long n = ReadFull(fd, chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            errno = EFBIG;
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

int CloseFd(int fd)
{
    // Linux releases the descriptor even when close() is interrupted: never retry it.
    return ::close(fd);
}

namespace {

int StatPath(const char* path, struct stat& st)
{
    int r;
    do {
        r = ::stat(path, &st);
    } while (r != 0 && errno == EINTR);
    return r;
}

int LstatPath(const char* path, struct stat& st)
{
    int r;
    do {
        r = ::lstat(path, &st);
    } while (r != 0 && errno == EINTR);
    return r;
}

int SyncFd(int fd)
{
    int r;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r;
}

int FlockFd(int fd, int operation)
{
    int r;
    do {
        r = ::flock(fd, operation);
    } while (r != 0 && errno == EINTR);
    return r;
}

// Syncs a folder so that a rename inside it survives a power cut. Errors are ignored: some
// file systems refuse fsync on folders, and the rename itself has already happened.
void SyncDirectory(const std::string& dir)
{
    UniqueFd fd(OpenFd(dir.c_str(), O_RDONLY | O_DIRECTORY));
    if (fd.IsValid())
        SyncFd(fd.Get());
}

}  // namespace

// Splits ENOENT into two Windows errors. For "data/x.txt" the folder "data" is checked: if it
// exists only the file is missing (ERROR_FILE_NOT_FOUND), otherwise the path is
// (ERROR_PATH_NOT_FOUND). The check can change errno, so callers must not read errno again
// afterwards.
DWORD PathErrorFromErrno(int err, const char* path)
{
    if (err == ENOTDIR)
        return ERROR_PATH_NOT_FOUND;
    if (err != ENOENT || !path)
        return ErrorFromErrno(err);
    std::string text(path);
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (text.empty())
        return ERROR_PATH_NOT_FOUND;
    struct stat st;
    const std::string dir = DirectoryOf(text);
    if (StatPath(dir.c_str(), st) == 0 && S_ISDIR(st.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

// Works on the text alone. "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".",
// the current folder. With a trailing slash, "a/b/" gives "a/b", and NameOf gives an empty name.
std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FILETIME FileTimeFromTimespec(long long seconds, long nanoseconds)
{
    // FILETIME counts 100 ns intervals since 1601-01-01 (UTC); Unix time starts 11644473600 s later.
    constexpr long long kEpochDifference = 11644473600LL;
    // Unix second 0 becomes 116444736000000000 ticks, stored as high 0x019DB1DE and low
    // 0xD53E8000. Fractions below 100 ns are dropped, and a time before 1601 becomes 0 because the
    // unsigned value cannot hold it.
    const long long ticks = (seconds + kEpochDifference) * 10000000LL + nanoseconds / 100;
    const auto value = static_cast<unsigned long long>(ticks < 0 ? 0 : ticks);
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

}  // namespace fs

using kernel::UniqueFd;

namespace {

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL FailPath(int err, const char* path)
{
    return Fail(fs::PathErrorFromErrno(err, path));
}

BOOL Succeed()
{
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// The last name of a path for the hidden attribute; trailing slashes ignored.
std::string LastName(const char* path)
{
    std::string text(path);
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::NameOf(text);
}

// The owner's write bit alone decides read-only. A leading dot means hidden, except for "." (shut
// out by the length test) and "..". FILE_ATTRIBUTE_NORMAL is returned only when no other attribute
// applies, since it is meant to stand alone.
DWORD AttributesOf(const struct stat& st, std::string_view name)
{
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// A template because WIN32_FIND_DATA and WIN32_FILE_ATTRIBUTE_DATA share these field names but no
// base type. The creation time is taken from st_ctim, the time of the last status change, so a
// chmod moves it on.
template <typename Data>
void FillFileData(Data& data, const struct stat& st, std::string_view name)
{
    data.dwFileAttributes = AttributesOf(st, name);
    data.ftCreationTime = fs::FileTimeFromTimespec(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    data.ftLastAccessTime = fs::FileTimeFromTimespec(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    data.ftLastWriteTime = fs::FileTimeFromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    // Directories report 0 bytes. The size is split into two halves: 5368709120 bytes (5 GiB) give
    // high 1 and low 0x40000000.
    const auto size = S_ISDIR(st.st_mode) ? 0ull : static_cast<unsigned long long>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// Copies text into a caller's buffer with the Windows size protocol: the length without the
// NUL when it fits, else the size needed with the NUL (and nothing written).
DWORD CopyOut(const std::string& text, DWORD bufferSize, LPSTR buffer)
{
    // "/tmp/" needs 6 bytes with its NUL, so a buffer of 6 yields 5, while a buffer of 5 yields 6.
    // A result below bufferSize therefore means success, which GetFullPathName relies on.
    if (!buffer || text.size() + 1 > bufferSize) {
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(text.size());
}

bool IsDirectoryPath(const char* path)
{
    struct stat st;
    return fs::StatPath(path, st) == 0 && S_ISDIR(st.st_mode);
}

// Copies one regular file to another; on failure after the target was created the partial
// target is removed. Returns ERROR_SUCCESS or the error.
DWORD CopyRegularFile(const char* source, const char* target, bool failIfExists)
{
    UniqueFd in(fs::OpenFd(source, O_RDONLY));
    if (!in.IsValid())
        return fs::PathErrorFromErrno(errno, source);
    struct stat sourceStat;
    if (::fstat(in.Get(), &sourceStat) != 0)
        return ErrorFromErrno(errno);
    if (S_ISDIR(sourceStat.st_mode))
        return ERROR_ACCESS_DENIED;

    struct stat targetStat;
    const bool targetExisted = fs::StatPath(target, targetStat) == 0;
    if (targetExisted) {
        if (failIfExists)
            return ERROR_FILE_EXISTS;
        if (S_ISDIR(targetStat.st_mode))
            return ERROR_ACCESS_DENIED;
        // Equal device and inode mean that both paths lead to the same file. This must be found
        // out before the open below, whose O_TRUNC would empty the source.
        if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)
            return ERROR_SHARING_VIOLATION;
    }
    // O_EXCL repeats the failIfExists check inside the open, so a target that appears after the
    // look above is still refused.
    const int createFlags = O_WRONLY | O_CREAT | O_TRUNC | (failIfExists ? O_EXCL : 0);
    UniqueFd out(fs::OpenFd(target, createFlags, sourceStat.st_mode & 07777));
    if (!out.IsValid())
        return errno == EEXIST ? ERROR_FILE_EXISTS : fs::PathErrorFromErrno(errno, target);

    // A half-written target is worth nothing: remove it, as Windows does.
    auto fail = [&](int err) {
        out.Reset();
        ::unlink(target);
        return ErrorFromErrno(err);
    };
    std::vector<char> chunk(256 * 1024);
    for (;;) {
        const long long n = fs::ReadFull(in.Get(), chunk.data(), chunk.size());
        if (n < 0)
            return fail(errno);
        if (n == 0)
            break;
        if (fs::WriteFull(out.Get(), chunk.data(), static_cast<size_t>(n)) < 0)
            return fail(errno);
    }
    ::fchmod(out.Get(), sourceStat.st_mode & 07777);
    // The times are set after the last write, which would otherwise change them again. A failure
    // here, or of the fchmod above that restores bits removed by the umask, does not fail the
    // copy.
    const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    ::futimens(out.Get(), times);
    // Some file systems report a failed write only at close, so the result counts. Release comes
    // first, so that `fail` cannot close the descriptor a second time.
    if (fs::CloseFd(out.Release()) != 0)
        return fail(errno);
    return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Wildcards

size_t CharLength(std::string_view text, size_t at)
{
    // The lead byte tells the length of a UTF-8 character: 0xC3 announces 2 bytes, 0xE2 announces
    // 3. Each further byte must have the form 10xxxxxx, or the lead byte counts alone, so the
    // result is at least 1 and does not reach past the end of the text.
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    // A broken sequence counts byte by byte.
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

// Matches the whole name with letter case respected. Going back to the last '*' is enough, as an
// earlier one gains nothing by taking more. For "a*c" against "abcc" the '*' first takes nothing,
// then "b"; 'c' matches but a character is left over, so the '*' takes "bc" and the final 'c' ends
// both.
bool Glob(std::string_view pattern, std::string_view name)
{
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharLength(name, n);
        } else if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            // Let the last '*' take one more character and try again from there.
            p = starPattern + 1;
            starName += CharLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool HasWildcards(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

// ---------------------------------------------------------------------------------------------
// Directory searches

struct FoundEntry {
    std::string name;
    struct stat st;
};

// A snapshot of the matches, made when the search begins, so later changes in the folder do not
// show. `next` is the index of the entry that FindNextFile hands out next.
struct DirectorySearch {
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

// Owns the open searches and uses their addresses as handles. A handle is first looked up in the
// set and dereferenced only when found there, so an unknown one is reported rather than followed.
class SearchHandles {
public:
    HANDLE Add(std::unique_ptr<DirectorySearch> search)
    {
        std::lock_guard lock(m_mutex);
        DirectorySearch* raw = search.release();
        m_live.insert(raw);
        return raw;
    }

    // Runs fn on the search while the handle is known; false for an unknown handle.
    template <typename Fn>
    bool With(HANDLE handle, Fn&& fn)
    {
        // The lock is held while fn runs, so that a FindClose on another thread cannot delete the
        // search under it. It also protects `next`. fn must not call back into this class, because
        // the mutex is not recursive.
        std::lock_guard lock(m_mutex);
        auto it = m_live.find(static_cast<DirectorySearch*>(handle));
        if (it == m_live.end())
            return false;
        fn(**it);
        return true;
    }

    bool Remove(HANDLE handle)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_live.find(static_cast<DirectorySearch*>(handle));
        if (it == m_live.end())
            return false;
        delete *it;
        m_live.erase(it);
        return true;
    }

private:
    std::mutex m_mutex;
    std::unordered_set<DirectorySearch*> m_live;
};

SearchHandles& Searches()
{
    static SearchHandles* searches = new SearchHandles;  // lives until the process ends
    return *searches;
}

void FillFindData(WIN32_FIND_DATA& data, const FoundEntry& entry)
{
    std::memset(&data, 0, sizeof data);
    FillFileData(data, entry.st, entry.name);
    const size_t length = std::min(entry.name.size(), sizeof data.cFileName - 1);
    std::memcpy(data.cFileName, entry.name.data(), length);
}

bool StatEntry(int dirFd, const std::string& name, struct stat& st)
{
    // A symbolic link reports its target; a dangling one reports the link itself.
    if (::fstatat(dirFd, name.c_str(), &st, 0) == 0)
        return true;
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Lists the entries of a folder that match a name pattern, "." and ".." first, the rest by name.
DWORD ListMatches(const std::string& dir, const std::string& namePattern, std::vector<FoundEntry>& found)
{
    UniqueFd dirFd(fs::OpenFd(dir.c_str(), O_RDONLY | O_DIRECTORY));
    if (!dirFd.IsValid())
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
    // fdopendir() takes over the descriptor it is given and closedir() closes it, so the listing
    // gets a copy and dirFd keeps its own for StatEntry. dup() does not pass on close-on-exec,
    // hence the fcntl below.
    const int listFd = ::dup(dirFd.Get());
    if (listFd < 0)
        return ErrorFromErrno(errno);
    ::fcntl(listFd, F_SETFD, FD_CLOEXEC);
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(listFd), ::closedir);
    if (!listing) {
        fs::CloseFd(listFd);
        return ErrorFromErrno(errno);
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (MatchFileName(namePattern, entry->d_name))
            names.emplace_back(entry->d_name);
    }
    auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    for (std::string& name : names) {
        FoundEntry entry;
        // An entry deleted since it was listed has no status any more and is left out.
        if (StatEntry(dirFd.Get(), name, entry.st)) {
            entry.name = std::move(name);
            found.push_back(std::move(entry));
        }
    }
    return ERROR_SUCCESS;
}

// Success means at least one entry, which FindFirstFile depends on when it takes entries[0].
// Wildcards are allowed in the last name only, and a pattern that ends in '/' has no last name and
// finds nothing.
DWORD FindEntries(const std::string& pattern, std::vector<FoundEntry>& found)
{
    if (pattern.empty() || pattern.back() == '/')
        return ERROR_FILE_NOT_FOUND;
    const std::string dir = fs::DirectoryOf(pattern);
    const std::string namePattern = fs::NameOf(pattern);
    if (HasWildcards(dir))
        return ERROR_INVALID_NAME;
    // A plain name needs no listing. The second look finds a dangling link, which stat() cannot
    // follow.
    if (!HasWildcards(namePattern)) {
        FoundEntry entry;
        if (fs::StatPath(pattern.c_str(), entry.st) != 0 && fs::LstatPath(pattern.c_str(), entry.st) != 0)
            return fs::PathErrorFromErrno(errno, pattern.c_str());
        entry.name = namePattern;
        found.push_back(std::move(entry));
        return ERROR_SUCCESS;
    }
    const DWORD error = ListMatches(dir, namePattern, found);
    if (error == ERROR_SUCCESS && found.empty())
        return ERROR_FILE_NOT_FOUND;
    return error;
}

// Lexical normal form of an absolute path: no ".", "..", or repeated '/'.
std::string NormalizeAbsolute(const std::string& path)
{
    // The parts act as a stack from which ".." removes the last one; at the root it has no effect.
    // "/a/./b/../c/" leaves "a" and "c" and becomes "/a/c/", with the trailing slash kept. The
    // disk is not consulted, so where a part before ".." is a symbolic link, the kernel may
    // resolve the original path to another place.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    if (result.empty())
        result = "/";
    const bool trailingSlash = path.size() > 1 && path.back() == '/' && result != "/";
    if (trailingSlash)
        result += '/';
    return result;
}

bool CurrentDirectory(std::string& dir)
{
    // getcwd() reports ERANGE for a buffer that is too small, so the buffer doubles until the path
    // fits.
    std::vector<char> buffer(1024);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            dir = buffer.data();
            return true;
        }
        if (errno != ERANGE)
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

bool MatchFileName(std::string_view pattern, std::string_view name)
{
    if (Glob(pattern, name))
        return true;
    // "X.*" also matches "X" (names without an extension), so "*.*" matches every name.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

// ASCII names are folded by a plain loop. Other names go through Qt's Unicode case folding, which
// may change their length in bytes.
std::string FoldNameCase(std::string_view name)
{
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string folded(name);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded().toStdString();
}

// Decides ASCII names without allocating and leaves the rest to FoldNameCase. Two ASCII bytes that
// differ before the first non-ASCII byte settle the answer too, since folding could not make them
// equal.
bool NamesEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() == b.size()) {
        bool equal = true;
        bool ascii = true;
        for (size_t i = 0; i < a.size() && equal; ++i) {
            const auto ca = static_cast<unsigned char>(a[i]);
            const auto cb = static_cast<unsigned char>(b[i]);
            if (ca >= 0x80 || cb >= 0x80) {
                ascii = false;
                break;
            }
            // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61). It is applied to capital letters
            // only, otherwise '@' (0x40) and '`' (0x60) would compare equal.
            equal = (ca | (ca >= 'A' && ca <= 'Z' ? 0x20 : 0)) == (cb | (cb >= 'A' && cb <= 'Z' ? 0x20 : 0));
        }
        if (ascii)
            return equal;
    } else if (std::all_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
               std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Different lengths rule out equality only for ASCII: the Kelvin sign takes three bytes in
        // UTF-8 and folds to the one-byte 'k'.
        return false;
    }
    return FoldNameCase(a) == FoldNameCase(b);
}

// ---------------------------------------------------------------------------------------------
// AtomicWriteFile, ReadWholeFile

namespace {

// "<dir>/.<name>.tmp-XXXXXX": the temporary file of a save of <dir>/<name>.
constexpr char kTemporaryInfix[] = ".tmp-";
constexpr size_t kTemporaryRandomChars = 6;  // mkostemp's XXXXXX

// Removes what saves of the same file left behind when their process died between creating the
// temporary file and renaming it: names of the form prefix + six characters that have not
// changed for kStaleTemporaryAge. A younger one may belong to a save that is running now.
void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix)
{
    UniqueFd dirFd(fs::OpenFd(dir.c_str(), O_RDONLY | O_DIRECTORY));
    if (!dirFd.IsValid())
        return;
    const int listFd = ::dup(dirFd.Get());
    if (listFd < 0)
        return;
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(listFd), ::closedir);
    if (!listing) {
        fs::CloseFd(listFd);
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto staleSeconds = std::chrono::duration_cast<std::chrono::seconds>(kStaleTemporaryAge).count();
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view entryName(entry->d_name);
        // Both length and prefix must fit. For "a.txt" the prefix ".a.txt.tmp-" has 11 characters,
        // so a candidate has exactly 17, and longer or shorter names are left alone.
        if (entryName.size() != prefix.size() + kTemporaryRandomChars || !entryName.starts_with(prefix))
            continue;
        struct stat st;
        if (::fstatat(dirFd.Get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Every write of a running save moves the modification time on.
        if (now.tv_sec - st.st_mtim.tv_sec > staleSeconds)
            ::unlinkat(dirFd.Get(), entry->d_name, 0);
    }
}

}  // namespace

// Replaces the content in one step: the old file stays untouched until rename() succeeds, and a
// failure before that removes the temporary file. `mode` applies only to a file that does not
// exist yet. The target gets a new inode, so a process that has the old file open keeps seeing the
// old content.
FileResult AtomicWriteFile(const std::string& path, std::string_view bytes, unsigned mode)
{
    std::string target = path;
    struct stat st;
    if (fs::LstatPath(path.c_str(), st) == 0 && S_ISLNK(st.st_mode)) {
        // Replace the file the link points to, not the link.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const std::string name = fs::NameOf(target);
    if (name.empty())
        return {ERROR_INVALID_NAME};
    if (fs::StatPath(target.c_str(), st) == 0) {
        if (S_ISDIR(st.st_mode))
            return {ERROR_ACCESS_DENIED};
        mode = st.st_mode & 07777;  // a save never widens (or narrows) who may read the file
    }
    const std::string dir = fs::DirectoryOf(target);
    // The temporary file is hidden and named after the target (shortened to stay a legal name).
    const std::string tempPrefix = "." + name.substr(0, 200) + kTemporaryInfix;
    RemoveStaleTemporaries(dir, tempPrefix);
    // The temporary file has to lie in the target's own folder, because rename() cannot cross file
    // systems. For "data/a.txt" it is "data/.a.txt.tmp-" plus six characters that mkostemp fills
    // in.
    std::string temp = dir + "/" + tempPrefix + "XXXXXX";
    int fd;
    do {
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {errno == ENOENT ? DWORD(ERROR_PATH_NOT_FOUND) : ErrorFromErrno(errno)};

    UniqueFd file(fd);
    // errno arrives as an argument, so it is read before the close and the unlink can overwrite
    // it.
    auto fail = [&](int err) {
        file.Reset();
        ::unlink(temp.c_str());
        return FileResult{ErrorFromErrno(err)};
    };
    // mkostemp() creates the file for its owner alone (0600), so the wanted mode is set here.
    // Unlike a mode given to open(), it is not reduced by the umask.
    if (::fchmod(file.Get(), static_cast<mode_t>(mode)) != 0)
        return fail(errno);
    if (fs::WriteFull(file.Get(), bytes.data(), bytes.size()) < 0)
        return fail(errno);
    // The content must be on disk before the rename, otherwise a power cut could leave the final
    // name on a file with missing data.
    if (fs::SyncFd(file.Get()) != 0)
        return fail(errno);
    if (fs::CloseFd(file.Release()) != 0)
        return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail(errno);
    fs::SyncDirectory(dir);
    return {};
}

FileResult ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes)
{
    FileIdentity identity;
    return ReadWholeFile(path, bytes, maxBytes, identity);
}

namespace {

// Device and inode tell which file it is; the size and the two times tell whether it may have
// changed. Anything but a regular file yields the default identity, as does a failed stat in
// GetFileIdentity.
FileIdentity IdentityOf(const struct stat& st)
{
    FileIdentity identity;
    if (!S_ISREG(st.st_mode))
        return identity;
    identity.device = static_cast<unsigned long long>(st.st_dev);
    identity.inode = static_cast<unsigned long long>(st.st_ino);
    identity.size = static_cast<long long>(st.st_size);
    identity.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    identity.changedNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return identity;
}

}  // namespace

FileIdentity GetFileIdentity(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return IdentityOf(st);
}

// On failure `bytes` is left empty and `identity` at its default, so no partial content gets out.
// A file above `maxBytes` is reported as ERROR_INVALID_DATA.
FileResult ReadWholeFile(const std::string& path, std::string& bytes, size_t maxBytes, FileIdentity& identity)
{
    bytes.clear();
    identity = {};
    struct stat st;
    UniqueFd fd(fs::OpenRegularFile(path.c_str(), O_RDONLY, st));
    if (!fd.IsValid())
        return {fs::PathErrorFromErrno(errno, path.c_str())};
    if (!fs::ReadToEnd(fd.Get(), bytes, maxBytes)) {
        const int err = errno;
        bytes.clear();
        return {err == EFBIG ? DWORD(ERROR_INVALID_DATA) : ErrorFromErrno(err)};
    }
    // The status after the read: a writer that changed the file in place while it was read has
    // changed its times by then.
    struct stat after;
    identity = IdentityOf(::fstat(fd.Get(), &after) == 0 ? after : st);
    return {};
}

// Nanoseconds since 1970 on the real-time clock, the same scale as modifiedNs and changedNs, so
// the values can be compared. This clock can jump when the system time is set, unlike the steady
// clock behind the deadline in Acquire.
long long FileClockNowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// ---------------------------------------------------------------------------------------------
// FileLock

FileLock::~FileLock()
{
    Unlock();
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(other.m_fd), m_removeOnUnlock(other.m_removeOnUnlock), m_path(std::move(other.m_path))
{
    // The moved-from lock must hold nothing, or its destructor would release the lock and remove
    // the file now owned here.
    other.m_fd = -1;
    other.m_removeOnUnlock = false;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Unlock();
        m_fd = other.m_fd;
        m_removeOnUnlock = other.m_removeOnUnlock;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
        other.m_removeOnUnlock = false;
    }
    return *this;
}

// "data/a.db" gives "data/.a.db.lock", and a bare "a.db" gives ".a.db.lock". A flock belongs to
// the inode and not to the name, so a lock on this separate file stays meaningful when
// AtomicWriteFile replaces the data file.
std::string FileLock::CompanionPath(const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    return folder + "." + fs::NameOf(file) + ".lock";
}

FileResult FileLock::LockCompanion(const std::string& file, Mode mode, std::chrono::milliseconds timeout)
{
    return Acquire(CompanionPath(file), mode, timeout, true);
}

// Locks an existing file itself, which is neither created nor removed. It is opened read-only,
// since flock() needs no write access.
FileResult FileLock::LockFile(const std::string& path, Mode mode, std::chrono::milliseconds timeout)
{
    return Acquire(path, mode, timeout, false);
}

// Polls with LOCK_NB, since flock() has no timeout of its own. The lock is tried before the
// deadline is looked at, so a timeout of 0 still makes one attempt, and pauses of 1, 2, 4, 8 and
// then 16 ms can carry the wait slightly past the deadline. A lock this object already holds is
// given up first, even if the new one then fails.
FileResult FileLock::Acquire(const std::string& path, Mode mode, std::chrono::milliseconds timeout, bool companion)
{
    Unlock();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (;;) {
        UniqueFd fd(companion ? fs::OpenFd(path.c_str(), O_RDWR | O_CREAT, 0640) : fs::OpenFd(path.c_str(), O_RDONLY));
        if (!fd.IsValid())
            return {fs::PathErrorFromErrno(errno, path.c_str())};
        auto pause = std::chrono::milliseconds(1);
        while (fs::FlockFd(fd.Get(), operation) != 0) {
            if (errno != EWOULDBLOCK)
                return {ErrorFromErrno(errno)};
            if (Clock::now() >= deadline)
                return {ERROR_TIMEOUT};
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(16));
        }
        if (companion) {
            // The previous holder may have removed the lock file before it unlocked: a lock on
            // a file that no longer has this name excludes nobody, so start over.
            struct stat held;
            struct stat named;
            if (::fstat(fd.Get(), &held) != 0)
                return {ErrorFromErrno(errno)};
            if (fs::StatPath(path.c_str(), named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev) {
                // The next round drops this useless lock with its descriptor and opens or creates
                // the file that has the name by then. The deadline is tested here too, so that a
                // file that keeps being replaced cannot hold the caller forever.
                if (Clock::now() >= deadline)
                    return {ERROR_TIMEOUT};
                continue;
            }
        }
        m_fd = fd.Release();
        m_path = path;
        // A shared holder must not remove the file, because others may still hold their shared
        // locks on it.
        m_removeOnUnlock = companion && mode == Mode::Exclusive;
        return {};
    }
}

void FileLock::Unlock()
{
    if (m_fd < 0)
        return;
    // The file is removed while the lock is still held. After the close another process could
    // already have locked this same file, and the unlink would take the name away from under its
    // lock.
    if (m_removeOnUnlock)
        ::unlink(m_path.c_str());
    fs::CloseFd(m_fd);
    m_fd = -1;
    m_removeOnUnlock = false;
    m_path.clear();
}

}  // namespace platform

namespace fs = platform::fs;

// -------------------------------------------------------------------------------------------------
// Win32 calls

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path)
        return platform::Fail(ERROR_INVALID_PARAMETER);
    if (!*path)
        return platform::Fail(ERROR_PATH_NOT_FOUND);
    if (::mkdir(path, 0750) != 0) {
        if (errno == EEXIST)
            return platform::Fail(ERROR_ALREADY_EXISTS);
        if (errno == ENOENT || errno == ENOTDIR)
            return platform::Fail(ERROR_PATH_NOT_FOUND);
        return platform::FailPath(errno, path);
    }
    return platform::Succeed();
}

BOOL RemoveDirectory(LPCSTR path)
{
    if (!path)
        return platform::Fail(ERROR_INVALID_PARAMETER);
    if (::rmdir(path) != 0) {
        const int err = errno;
        // ENOTDIR has two causes. If the path has a status, it names something that is no folder;
        // otherwise one of its parents is at fault and FailPath reports a missing path. `err` was
        // saved because stat() may change errno.
        if (err == ENOTDIR) {
            struct stat st;
            if (::stat(path, &st) == 0)
                return platform::Fail(ERROR_DIRECTORY);
        }
        if (err == ENOTEMPTY || err == EEXIST)
            return platform::Fail(ERROR_DIR_NOT_EMPTY);
        return platform::FailPath(err, path);
    }
    return platform::Succeed();
}

BOOL DeleteFile(LPCSTR path)
{
    if (!path)
        return platform::Fail(ERROR_INVALID_PARAMETER);
    struct stat st;
    if (fs::LstatPath(path, st) != 0)
        return platform::FailPath(errno, path);
    if (S_ISDIR(st.st_mode))
        return platform::Fail(ERROR_ACCESS_DENIED);
    // unlink() needs rights on the folder only, so the file's own write bit has to be checked
    // here. The mode of a link carries no such meaning, so links are exempt.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
        return platform::Fail(ERROR_ACCESS_DENIED);  // read-only, as Windows refuses it
    if (::unlink(path) != 0)
        return platform::FailPath(errno, path);
    return platform::Succeed();
}

// Tries a rename first and falls back to copy and delete only when the target lies on another file
// system, MOVEFILE_COPY_ALLOWED is set and the source is no folder.
BOOL MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags)
{
    if (!existing || !target || (flags & MOVEFILE_DELAY_UNTIL_REBOOT))
        return platform::Fail(ERROR_INVALID_PARAMETER);
    struct stat sourceStat;
    if (fs::LstatPath(existing, sourceStat) != 0)
        return platform::FailPath(errno, existing);
    struct stat targetStat;
    const bool targetExists = fs::LstatPath(target, targetStat) == 0;
    const bool sameEntry =
        targetExists && targetStat.st_ino == sourceStat.st_ino && targetStat.st_dev == sourceStat.st_dev;
    if (targetExists && !sameEntry) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING))
            return platform::Fail(ERROR_ALREADY_EXISTS);
        if (S_ISDIR(targetStat.st_mode) || S_ISDIR(sourceStat.st_mode))
            return platform::Fail(ERROR_ACCESS_DENIED);
    }
    int r;
    if (flags & MOVEFILE_REPLACE_EXISTING || sameEntry) {
        r = ::rename(existing, target);
    } else {
        // Refuses an existing target even when one appears after the check above.
        r = ::renameat2(AT_FDCWD, existing, AT_FDCWD, target, RENAME_NOREPLACE);
        if (r != 0 && errno == EINVAL)
            r = ::rename(existing, target);  // file system without RENAME_NOREPLACE
    }
    if (r != 0) {
        const int err = errno;
        if (err == EEXIST)
            return platform::Fail(ERROR_ALREADY_EXISTS);
        // The source was seen above, so ENOENT is taken to concern the target's folder, and the
        // error is worked out from the target's path.
        if (err != EXDEV)
            return platform::FailPath(err, err == ENOENT ? target : existing);
        if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(sourceStat.st_mode))
            return platform::Fail(ERROR_NOT_SAME_DEVICE);
        const DWORD copied = platform::CopyRegularFile(existing, target, false);
        if (copied != ERROR_SUCCESS)
            return platform::Fail(copied);
        // The source goes only after the copy is complete. If it cannot be removed, the call fails
        // with both files in place.
        if (::unlink(existing) != 0)
            return platform::FailPath(errno, existing);
    }
    if (flags & MOVEFILE_WRITE_THROUGH)
        fs::SyncDirectory(fs::DirectoryOf(target));
    return platform::Succeed();
}

BOOL MoveFile(LPCSTR existing, LPCSTR target)
{
    return MoveFileEx(existing, target, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists)
{
    if (!existing || !target)
        return platform::Fail(ERROR_INVALID_PARAMETER);
    const DWORD error = platform::CopyRegularFile(existing, target, failIfExists != FALSE);
    return error == ERROR_SUCCESS ? platform::Succeed() : platform::Fail(error);
}

DWORD GetFileAttributes(LPCSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat st;
    if (fs::StatPath(path, st) != 0) {
        SetLastError(*path ? fs::PathErrorFromErrno(errno, path) : DWORD(ERROR_PATH_NOT_FOUND));
        return INVALID_FILE_ATTRIBUTES;
    }
    SetLastError(ERROR_SUCCESS);
    return platform::AttributesOf(st, platform::LastName(path));
}

BOOL SetFileAttributes(LPCSTR path, DWORD attributes)
{
    if (!path)
        return platform::Fail(ERROR_INVALID_PARAMETER);
    struct stat st;
    if (fs::StatPath(path, st) != 0)
        return platform::FailPath(errno, path);
    mode_t mode = st.st_mode & 07777;
    // Read-only is the one attribute that has an effect here. Setting it turns 0664 into 0444;
    // clearing it then gives write permission back to the owner alone, 0644.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    // Without a change chmod() is skipped, so the call succeeds even for a caller who does not own
    // the file.
    if (mode != (st.st_mode & 07777) && ::chmod(path, mode) != 0)
        return platform::FailPath(errno, path);
    return platform::Succeed();
}

BOOL GetFileAttributesEx(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information)
{
    if (!path || !information || level != GetFileExInfoStandard)
        return platform::Fail(ERROR_INVALID_PARAMETER);
    struct stat st;
    if (fs::StatPath(path, st) != 0)
        return platform::FailPath(errno, path);
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    platform::FillFileData(*data, st, platform::LastName(path));
    return platform::Succeed();
}

DWORD GetCurrentDirectory(DWORD bufferSize, LPSTR buffer)
{
    std::string dir;
    if (!platform::CurrentDirectory(dir)) {
        platform::SetLastErrorFromErrno();
        return 0;
    }
    return platform::CopyOut(dir, bufferSize, buffer);
}

BOOL SetCurrentDirectory(LPCSTR path)
{
    if (!path)
        return platform::Fail(ERROR_INVALID_PARAMETER);
    if (::chdir(path) != 0) {
        if (errno == ENOTDIR && !platform::IsDirectoryPath(path))
            return platform::Fail(ERROR_DIRECTORY);
        return platform::FailPath(errno, path);
    }
    return platform::Succeed();
}

// Takes TMPDIR when it is set and not empty, otherwise /tmp, and ensures a trailing slash so that
// a file name can be appended directly. Whether the folder exists is not checked.
DWORD GetTempPath(DWORD bufferSize, LPSTR buffer)
{
    std::string dir;
    const char* tmp = std::getenv("TMPDIR");
    dir = tmp && *tmp ? tmp : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return platform::CopyOut(dir, bufferSize, buffer);
}

// Joins the path, at most three characters of the prefix and four hex digits: "/tmp", "abcd" and
// 0x1A2B give "/tmp/abc1A2B.tmp". A given number only forms the name, while 0 makes the function
// search for a free number and create the empty file, which reserves the name. As a result of 0
// means failure, it is not used as a number.
UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName)
{
    if (!path || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string base = path;
    if (base.empty())
        base = ".";
    if (base.back() != '/')
        base += '/';
    if (prefix)
        base += std::string(prefix).substr(0, 3);
    auto nameFor = [&](UINT number) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", number & 0xFFFFu);
        return base + digits + ".tmp";
    };
    auto copyName = [&](const std::string& name) {
        if (name.size() + 1 > MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return false;
        }
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return true;
    };
    if (unique != 0) {
        // Only 16 bits reach the name, and the result must not be 0, so 0x10000 becomes 1.
        unique &= 0xFFFFu;
        if (unique == 0)
            unique = 1;
        if (!copyName(nameFor(unique)))
            return 0;
        SetLastError(ERROR_SUCCESS);
        return unique;
    }
    // Start at a number that differs between processes and calls, then take the next free one.
    static std::atomic<UINT> s_counter{static_cast<UINT>(::getpid()) * 7919u};
    const UINT start = s_counter.fetch_add(1) & 0xFFFFu;
    for (UINT i = 0; i < 0xFFFFu; ++i) {
        UINT number = (start + i) & 0xFFFFu;
        if (number == 0)
            continue;
        const std::string name = nameFor(number);
        if (name.size() + 1 > MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        // O_EXCL makes test and creation one step, so two processes cannot both get the same name.
        // EEXIST moves on to the next number, while another error ends the search.
        const int fd = fs::OpenFd(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0640);
        if (fd >= 0) {
            fs::CloseFd(fd);
            copyName(name);
            SetLastError(ERROR_SUCCESS);
            return number;
        }
        if (errno != EEXIST) {
            SetLastError(errno == ENOENT ? DWORD(ERROR_DIRECTORY) : platform::ErrorFromErrno(errno));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetFullPathName(LPCSTR fileName, DWORD bufferSize, LPSTR buffer, LPSTR* filePart)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string path = fileName;
    if (path[0] != '/') {
        std::string dir;
        if (!platform::CurrentDirectory(dir)) {
            platform::SetLastErrorFromErrno();
            return 0;
        }
        path = dir + "/" + path;
    }
    const std::string full = platform::NormalizeAbsolute(path);
    const DWORD result = platform::CopyOut(full, bufferSize, buffer);
    // filePart points into the caller's buffer, so it is set only when the text was copied and
    // otherwise keeps its old value. It becomes null for a result that ends in '/'.
    if (filePart && result < bufferSize && buffer) {
        const size_t slash = full.find_last_of('/');
        *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
    }
    return result;
}

// The first entry is handed out here, so `next` starts at 1. The search is registered last; after
// an earlier failure the unique_ptr frees it and no handle exists.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA findData)
{
    if (!pattern || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<platform::DirectorySearch>();
    const DWORD error = platform::FindEntries(pattern, search->entries);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    platform::FillFindData(*findData, search->entries[0]);
    search->next = 1;
    SetLastError(ERROR_SUCCESS);
    return platform::Searches().Add(std::move(search));
}

// The step runs inside With, under its lock, so two threads that share a handle get different
// entries. At the end the search stays open, and further calls give ERROR_NO_MORE_FILES until
// FindClose.
BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATA findData)
{
    if (!findData)
        return platform::Fail(ERROR_INVALID_PARAMETER);
    bool found = false;
    const bool known = platform::Searches().With(search, [&](platform::DirectorySearch& s) {
        if (s.next < s.entries.size()) {
            platform::FillFindData(*findData, s.entries[s.next++]);
            found = true;
        }
    });
    if (!known)
        return platform::Fail(ERROR_INVALID_HANDLE);
    return found ? platform::Succeed() : platform::Fail(ERROR_NO_MORE_FILES);
}

// Frees the snapshot made by FindFirstFile. Each successful search needs this call, even after
// FindNextFile has reached the end.
BOOL FindClose(HANDLE search)
{
    return platform::Searches().Remove(search) ? platform::Succeed() : platform::Fail(ERROR_INVALID_HANDLE);
}
