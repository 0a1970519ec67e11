/*
 * Puts MFC-style file objects, with last-error codes and heap-thrown exceptions, on top of POSIX
 * descriptors. CFile::Open turns its flags into open, flock and ftruncate calls and stores the
 * descriptor only once these steps have passed; reads, writes and seeks start from CheckOpen and
 * turn a failing errno into a last-error code and a cause before throwing. CStdioFile adds
 * read-ahead: PeekByte fills m_buffer, so the descriptor stands ahead of the caller's position by
 * the number of unread bytes. Operations that depend on the real position therefore call
 * DropBuffer first, while Read and GetPosition allow for the gap.
 */
#include "platform/core/File.h"

#include "platform/core/FileSystem.h"
#include "platform/core/internal/KernelObjectPosix.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = platform::fs;
using platform::kernel::UniqueFd;

namespace {

// The access mode is a two-bit number, not a set of flags: modeRead is 0, so it is recognised only
// by comparing the masked value. The value 3 names no mode and makes Open fail.
constexpr UINT kAccessMask = 0x0003;
constexpr UINT kShareMask = 0x0070;
constexpr size_t kReadAhead = 16 * 1024;  // bytes CStdioFile reads at once

// Falls back to the name as given when it cannot be resolved or the result does not fit, so a file
// that did open never fails over its path.
std::string FullPathOf(LPCSTR fileName)
{
    char buffer[4096];
    const DWORD length = GetFullPathName(fileName, sizeof buffer, buffer, nullptr);
    if (length == 0 || length >= sizeof buffer)
        return fileName;
    return std::string(buffer, length);
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// CException, CFileException

CException::~CException() = default;

// The flag has to be right: deleting a stack object would be undefined behaviour. After a real
// delete the catcher must not touch the pointer again.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// The base class has no text, but it still terminates the buffer, so a caller that ignores FALSE
// shows an empty string.
BOOL CException::GetErrorMessage(LPSTR buffer, UINT maxError, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (buffer && maxError > 0)
        buffer[0] = '\0';
    return FALSE;
}

// Starts out as an object that does not delete itself; ThrowOsError switches the flag on for the
// ones it allocates.
CFileException::CFileException(int cause, LONG osError, LPCSTR fileName)
    : CException(FALSE), m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

// Several codes share one cause, so the mapping cannot be reversed and m_lOsError keeps the
// detail. ERROR_FILE_EXISTS and ERROR_WRITE_PROTECT both give accessDenied, and -1 (no code) falls
// through to genericException.
int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case ERROR_SUCCESS:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return genericException;
    }
}

int CFileException::ErrnoToException(int errnoValue)
{
    return OsErrorToException(static_cast<LONG>(platform::ErrorFromErrno(errnoValue)));
}

void CFileException::ThrowOsError(LONG osError, LPCSTR fileName)
{
    auto* exception = new CFileException(OsErrorToException(osError), osError, fileName);
    exception->m_bAutoDelete = TRUE;
    throw exception;
}

void CFileException::ThrowErrno(int errnoValue, LPCSTR fileName)
{
    ThrowOsError(static_cast<LONG>(platform::ErrorFromErrno(errnoValue)), fileName);
}

// Builds "path: text", or the text alone without a path, and cuts it to fit: with maxError 8,
// seven bytes and the NUL are written and the result is still TRUE.
BOOL CFileException::GetErrorMessage(LPSTR buffer, UINT maxError, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxError == 0)
        return FALSE;
    std::string text = m_lOsError >= 0 ? platform::ErrorText(static_cast<DWORD>(m_lOsError))
                                       : std::string("An unspecified error occurred.");
    if (!m_strFileName.IsEmpty())
        text = std::string(m_strFileName.GetString()) + ": " + text;
    const size_t length = std::min<size_t>(text.size(), maxError - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return TRUE;
}

// -------------------------------------------------------------------------------------------------
// CFile

CFile::CFile() = default;

// Open reports into a local exception object, and its code is then thrown as a heap exception.
// Virtual calls in a constructor stay in the class under construction, so CStdioFile needs its own
// opening constructor to reach its own Open.
CFile::CFile(LPCSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        CFileException::ThrowOsError(error.m_lOsError, fileName);
}

// With m_bCloseOnDelete FALSE the descriptor stays open, and whoever holds its number has to close
// it.
CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CFile::Abort();  // a destructor must not throw
}

// A file that is already open is closed before the arguments are checked, so after a failure the
// object is closed, whatever it held before.
BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    auto fail = [&](DWORD code) {
        if (error) {
            error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(code));
            error->m_lOsError = static_cast<LONG>(code);
            error->m_strFileName = fileName;
        }
        SetLastError(code);
        return FALSE;
    };
    if (m_hFile != hFileNull)
        Abort();
    if (!fileName || !*fileName)
        return fail(fileName ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);

    int flags = 0;
    switch (openFlags & kAccessMask) {
    case modeRead:
        flags = O_RDONLY;
        break;
    case modeWrite:
        flags = O_WRONLY;
        break;
    case modeReadWrite:
        flags = O_RDWR;
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER);
    }
    if (openFlags & modeCreate)
        flags |= O_CREAT;  // truncated below, once the sharing check has passed

    // The descriptor stays in this local owner until Release below, so the early returns need no
    // close of their own.
    UniqueFd fd(fs::OpenFd(fileName, flags, 0640));
    if (!fd.IsValid())
        return fail(errno == EISDIR ? DWORD(ERROR_ACCESS_DENIED) : fs::PathErrorFromErrno(errno, fileName));
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0)
        return fail(platform::ErrorFromErrno(errno));
    // Opening a directory for writing already fails with EISDIR, but a read-only open succeeds, so
    // directories are turned away here with the same error.
    if (S_ISDIR(st.st_mode))
        return fail(ERROR_ACCESS_DENIED);

    // Only shareExclusive asks for the exclusive lock: flags 0x1011 masked with 0x70 give 0x10,
    // while shareDenyWrite (0x20) and shareDenyRead (0x30) end up with the shared one. LOCK_NB
    // makes a conflict fail at once instead of waiting for the other holder.
    const int lock = ((openFlags & kShareMask) == shareExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int locked;
    do {
        locked = ::flock(fd.Get(), lock);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK)
        return fail(ERROR_SHARING_VIOLATION);
    // Other lock failures (a file system without locks) leave the file unlocked.

    if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate) && S_ISREG(st.st_mode)) {
        // Truncating only after the lock is held protects the contents: O_TRUNC in the open call
        // would empty a file that someone else holds exclusively, before the conflict is noticed.
        int truncated;
        do {
            truncated = ::ftruncate(fd.Get(), 0);
        } while (truncated != 0 && errno == EINTR);
        if (truncated != 0)
            return fail(platform::ErrorFromErrno(errno));
    }

    // Nothing can be refused from here on, so the object takes over the descriptor and the flags
    // that Read, Write and SetLength check later.
    m_hFile = fd.Release();
    m_nOpenFlags = openFlags;
    m_strFileName = FullPathOf(fileName);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Close and Abort leave m_strFileName in place, so the exception can still name the file that was
// open last.
void CFile::CheckOpen() const
{
    if (m_hFile == hFileNull)
        CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
}

// Call this directly after the failing system call; anything in between could overwrite errno.
void CFile::ThrowLastErrno() const
{
    const int err = errno;
    // EBADF on an open descriptor means the file was not opened for this kind of access.
    CFileException::ThrowOsError(err == EBADF ? ERROR_ACCESS_DENIED : static_cast<LONG>(platform::ErrorFromErrno(err)),
                                 m_strFileName);
}

// A count of 0 returns before the access and pointer checks, so a null buffer is accepted then.
UINT CFile::Read(void* buffer, UINT count)
{
    CheckOpen();
    if (count == 0)
        return 0;
    if ((m_nOpenFlags & kAccessMask) == modeWrite)
        CFileException::ThrowOsError(ERROR_ACCESS_DENIED, m_strFileName);
    if (!buffer)
        CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
    const long long n = fs::ReadFull(m_hFile, buffer, count);
    if (n < 0)
        ThrowLastErrno();
    return static_cast<UINT>(n);
}

void CFile::Write(const void* buffer, UINT count)
{
    CheckOpen();
    if (count == 0)
        return;
    if ((m_nOpenFlags & kAccessMask) == modeRead)
        CFileException::ThrowOsError(ERROR_ACCESS_DENIED, m_strFileName);
    if (!buffer)
        CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
    if (fs::WriteFull(m_hFile, buffer, count) < 0)
        ThrowLastErrno();
}

// The position may lie beyond the end; the file grows only when something is written there.
// ThrowOsError does not return, so whence is set whenever lseek runs.
ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    CheckOpen();
    int whence;
    switch (from) {
    case begin:
        whence = SEEK_SET;
        break;
    case current:
        whence = SEEK_CUR;
        break;
    case end:
        whence = SEEK_END;
        break;
    default:
        CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
    }
    const off_t position = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (position < 0) {
        if (errno == EINVAL)
            CFileException::ThrowOsError(ERROR_NEGATIVE_SEEK, m_strFileName);
        ThrowLastErrno();
    }
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetPosition() const
{
    CheckOpen();
    const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0)
        ThrowLastErrno();
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const
{
    CheckOpen();
    struct stat st;
    if (::fstat(m_hFile, &st) != 0)
        ThrowLastErrno();
    return static_cast<ULONGLONG>(st.st_size);
}

// Growing the file fills the new part with zero bytes. The file position does not move, so after
// shrinking it can lie past the end.
void CFile::SetLength(ULONGLONG newLength)
{
    CheckOpen();
    if ((m_nOpenFlags & kAccessMask) == modeRead)
        CFileException::ThrowOsError(ERROR_ACCESS_DENIED, m_strFileName);
    int r;
    do {
        r = ::ftruncate(m_hFile, static_cast<off_t>(newLength));
    } while (r != 0 && errno == EINTR);
    if (r != 0)
        ThrowLastErrno();
}

void CFile::Flush()
{
    CheckOpen();
    int r;
    do {
        r = ::fsync(m_hFile);
    } while (r != 0 && errno == EINTR);
    // Descriptors of pipes and terminals cannot be synced; there is nothing to write through.
    if (r != 0 && errno != EINVAL && errno != EROFS)
        ThrowLastErrno();
}

// The member is cleared before the descriptor is closed, so the object counts as closed even when
// this throws. Otherwise the destructor would close the same number again, which may by then
// belong to another file. EINTR is no failure here, because Linux has released the descriptor by
// then.
void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    m_hFile = hFileNull;
    if (fs::CloseFd(fd) != 0 && errno != EINTR)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile == hFileNull)
        return;
    fs::CloseFd(m_hFile);
    m_hFile = hFileNull;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

CString CFile::GetFileName() const
{
    return CString(fs::NameOf(m_strFileName.StdString()));
}

// Only the last extension goes: "a.tar.gz" gives "a.tar". A dot in first place is part of the
// name, so ".profile" stays whole.
CString CFile::GetFileTitle() const
{
    const std::string name = fs::NameOf(m_strFileName.StdString());
    const size_t dot = name.rfind('.');
    return CString(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

// Changes the stored path only, neither the file on disk nor the descriptor. GetFilePath,
// exception texts and the member GetStatus use the new path from then on.
void CFile::SetFilePath(LPCSTR newName)
{
    m_strFileName = newName ? FullPathOf(newName) : std::string();
}

// Looks the file up by its stored path, not through the descriptor, so after a rename on disk it
// describes whatever is at that path now.
BOOL CFile::GetStatus(CFileStatus& status) const
{
    if (m_hFile == hFileNull || !GetStatus(m_strFileName, status))
        return FALSE;
    return TRUE;
}

// The status is reset first, so a failed call leaves default values rather than those of an
// earlier file.
BOOL CFile::GetStatus(LPCSTR fileName, CFileStatus& status)
{
    status = CFileStatus();
    if (!fileName)
        return FALSE;
    struct stat st;
    if (::stat(fileName, &st) != 0) {
        platform::SetLastErrorFromErrno();
        return FALSE;
    }
    const DWORD attributes = GetFileAttributes(fileName);
    // The mask is 0x01 | 0x02 | 0x10 = 0x13, so other bits are dropped. A plain file keeps 0,
    // which is CFile::normal, and failing to get attributes does not fail the call.
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_NORMAL))
        status.m_attribute = static_cast<BYTE>(attributes & (readOnly | hidden | directory));
    status.m_ctime = CTime(st.st_ctim.tv_sec);
    status.m_mtime = CTime(st.st_mtim.tv_sec);
    status.m_atime = CTime(st.st_atim.tv_sec);
    status.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    const std::string full = FullPathOf(fileName);
    // A path longer than the array is cut, with the last byte kept for the NUL.
    const size_t length = std::min(full.size(), sizeof status.m_szFullName - 1);
    std::memcpy(status.m_szFullName, full.data(), length);
    status.m_szFullName[length] = '\0';
    return TRUE;
}

void CFile::Rename(LPCSTR oldName, LPCSTR newName)
{
    if (!MoveFile(oldName, newName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), oldName);
}

void CFile::Remove(LPCSTR fileName)
{
    if (!DeleteFile(fileName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
}

// -------------------------------------------------------------------------------------------------
// CStdioFile

CStdioFile::CStdioFile(LPCSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        CFileException::ThrowOsError(error.m_lOsError, fileName);
}

// Bytes read ahead from the previous file must not show up as the start of the new one.
BOOL CStdioFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    m_buffer.clear();
    m_next = 0;
    return CFile::Open(fileName, openFlags, error);
}

// Refills only when all buffered bytes are used up. The end is not remembered, so a later call
// reads again and can see data appended meanwhile.
int CStdioFile::PeekByte()
{
    if (m_next == m_buffer.size()) {
        m_buffer.resize(kReadAhead);
        m_next = 0;
        UINT got = 0;
        try {
            // The qualified call goes to the descriptor; the virtual Read would serve from the
            // buffer being filled.
            got = CFile::Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
        } catch (...) {
            // The buffer was already resized and holds no file data, so it is emptied before the
            // error goes on.
            m_buffer.clear();
            throw;
        }
        m_buffer.resize(got);
        if (got == 0)
            return -1;
    }
    // The cast keeps byte 0xFF at 255; as a signed char it would be -1 and look like the end of
    // the file.
    return static_cast<unsigned char>(m_buffer[m_next]);
}

// With 16384 bytes buffered and 100 consumed, it seeks back 16284 bytes to offset 100. Without
// unread bytes there is no seek, so a descriptor that cannot seek still works.
void CStdioFile::DropBuffer()
{
    const size_t unread = m_buffer.size() - m_next;
    m_buffer.clear();
    m_next = 0;
    if (unread > 0 && m_hFile != hFileNull)
        CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

// An empty line returns TRUE with an empty string; only the end of the file gives FALSE. A last
// line without a break is still delivered.
BOOL CStdioFile::ReadString(CString& line)
{
    CheckOpen();
    std::string text;
    int c = PeekByte();
    if (c < 0) {
        line.Empty();
        return FALSE;
    }
    while (c >= 0) {
        ++m_next;
        if (c == '\n')
            break;
        text.push_back(static_cast<char>(c));
        c = PeekByte();
    }
    // c still holds the byte that ended the loop, so '\r' is removed only in front of a real '\n';
    // "abc\r" at the end of the file keeps it.
    if (!text.empty() && text.back() == '\r' && c == '\n')
        text.pop_back();
    line = std::move(text);
    return TRUE;
}

// A line longer than the buffer arrives in pieces: with maxChars 4, "abcdef\n" gives "abc", "def"
// and "\n". With maxChars 1 the result is empty and nothing is consumed.
LPSTR CStdioFile::ReadString(LPSTR buffer, UINT maxChars)
{
    CheckOpen();
    if (!buffer || maxChars == 0)
        CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
    UINT length = 0;
    int c = PeekByte();
    if (c < 0) {
        buffer[0] = '\0';
        return nullptr;
    }
    while (length + 1 < maxChars && c >= 0) {
        if (c == '\r') {
            // "\r\n" is delivered as "\n"; a lone '\r' is an ordinary byte.
            ++m_next;
            if (PeekByte() == '\n') {
                ++m_next;
                buffer[length++] = '\n';
                break;
            }
            buffer[length++] = '\r';
        } else {
            ++m_next;
            buffer[length++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
        c = PeekByte();
    }
    buffer[length] = '\0';
    return buffer;
}

void CStdioFile::WriteString(LPCSTR text)
{
    if (!text)
        CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
    Write(text, static_cast<UINT>(std::strlen(text)));
}

// The descriptor stands just behind the buffered bytes, so both sources join without a gap: with
// 100 bytes left and count 300, 100 are copied and 200 read directly.
UINT CStdioFile::Read(void* buffer, UINT count)
{
    CheckOpen();
    if (count == 0)
        return 0;
    UINT done = 0;
    const size_t buffered = std::min<size_t>(m_buffer.size() - m_next, count);
    if (buffered > 0) {
        if (!buffer)
            CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
        std::memcpy(buffer, m_buffer.data() + m_next, buffered);
        m_next += buffered;
        done = static_cast<UINT>(buffered);
    }
    if (done < count)
        done += CFile::Read(static_cast<char*>(buffer) + done, count - done);
    return done;
}

// Without the step back, the data would land behind the read-ahead instead of at the position the
// caller sees.
void CStdioFile::Write(const void* buffer, UINT count)
{
    DropBuffer();
    CFile::Write(buffer, count);
}

// Dropping the buffer first makes an offset from current count from the caller's position: at 100
// with 16384 read ahead, Seek(10, current) gives 110.
ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    DropBuffer();
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const
{
    return CFile::GetPosition() - (m_buffer.size() - m_next);
}

// Buffered bytes may lie in the part being cut off, so they are given up and read again if needed.
void CStdioFile::SetLength(ULONGLONG newLength)
{
    DropBuffer();
    CFile::SetLength(newLength);
}

void CStdioFile::Flush()
{
    DropBuffer();
    CFile::Flush();
}

// No seek back is needed as the descriptor goes away, and the buffer is emptied first because
// CFile::Close can throw.
void CStdioFile::Close()
{
    m_buffer.clear();
    m_next = 0;
    CFile::Close();
}

// Also reached through the virtual call in CFile::Open when a file is still open.
void CStdioFile::Abort()
{
    m_buffer.clear();
    m_next = 0;
    CFile::Abort();
}
