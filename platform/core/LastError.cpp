/*
 * Keeps a last-error code per thread and translates errno values to Windows codes and Windows
 * codes to readable text. The errno of a failed system call goes through ErrorFromErrno,
 * SetLastErrorFromErrno stores the result in the calling thread's slot, GetLastError reads it
 * back, and ErrorText looks a code up in a constant table. Several errno values share one Windows
 * code, so the stored code does not tell which errno it came from. The slot is thread-local and
 * the table constant, so no locking is needed.
 */
#include "platform/core/LastError.h"

#include <cerrno>
#include <cstdio>

namespace {

// Each thread starts with ERROR_SUCCESS and sees only its own failures. Reading does not clear the
// slot, so a value stays until the same thread stores another.
thread_local DWORD t_lastError = ERROR_SUCCESS;

struct ErrorEntry {
    DWORD code;
    const char* text;
};

// Texts as Windows words them.
constexpr ErrorEntry kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_SEM_TIMEOUT, "The semaphore timeout period has expired."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved."},
    {ERROR_NO_DATA, "The pipe is being closed."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_ENVVAR_NOT_FOUND, "The system could not find the environment option that was entered."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller."},
    {ERROR_TOO_MANY_POSTS, "Too many posts were made to a semaphore."},
    {ERROR_REGISTRY_QUOTA_LIMIT, "The system has reached the maximum size allowed for the system part of the registry. "
                                 "Additional storage requests will be ignored."},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address."},
    {ERROR_OPERATION_ABORTED,
     "The I/O operation has been aborted because of either a thread exit or an application request."},
    {ERROR_IO_INCOMPLETE, "Overlapped I/O event is not in a signaled state."},
    {ERROR_IO_PENDING, "Overlapped I/O operation is in progress."},
    {ERROR_NOACCESS, "Invalid access to memory location."},
    {ERROR_BADDB, "The configuration registry database is corrupt."},
    {ERROR_BADKEY, "The configuration registry key is invalid."},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened."},
    {ERROR_CANTREAD, "The configuration registry key could not be read."},
    {ERROR_CANTWRITE, "The configuration registry key could not be written."},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_NO_UNICODE_TRANSLATION, "No mapping for the Unicode character exists in the target multi-byte code page."},
    {ERROR_SERVICE_DOES_NOT_EXIST, "The specified service does not exist as an installed service."},
    {ERROR_DEVICE_NOT_CONNECTED, "The device is not connected."},
    {ERROR_NOT_FOUND, "Element not found."},
    {ERROR_CONNECTION_REFUSED, "The remote computer refused the network connection."},
    {ERROR_NETWORK_UNREACHABLE, "The network location cannot be reached."},
    {ERROR_CONNECTION_ABORTED, "The network connection was aborted by the local system."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_WINDOW_OF_OTHER_THREAD, "Invalid window; it belongs to other thread."},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
    {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows."},
    {ERROR_INVALID_THREAD_ID, "Invalid thread identifier."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
};

}  // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

namespace platform {

// Scans the table from the top for an exact match and returns a string the caller owns. The
// last-error slot is neither read nor changed, so any code can be passed, stored or not.
std::string ErrorText(DWORD error)
{
    for (const ErrorEntry& entry : kErrorTexts) {
        if (entry.code == error)
            return entry.text;
    }
    char text[48];
    // The longest result, "Unknown error (4294967295).", takes 27 characters and a terminator, so
    // it fits the 48 bytes uncut.
    std::snprintf(text, sizeof text, "Unknown error (%u).", static_cast<unsigned>(error));
    return text;
}

// A pure mapping: it neither reads errno nor touches the last-error slot. Values without a case
// end in ERROR_GEN_FAILURE, so a nonzero errno never comes out as ERROR_SUCCESS.
DWORD ErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    // ENOENT also covers a missing directory in the middle of a path, so that too gives
    // ERROR_FILE_NOT_FOUND; ERROR_PATH_NOT_FOUND comes only from a path component that is not a
    // directory.
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    // A read-only file system counts as a refusal like missing permissions, so callers see
    // ERROR_ACCESS_DENIED and not ERROR_WRITE_PROTECT.
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    // Callers that test for an existing file must compare with ERROR_ALREADY_EXISTS;
    // ERROR_FILE_EXISTS is never produced here.
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    // A full disk, an exhausted quota and the process's file-size limit all end a write early.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EISDIR:
        return ERROR_DIRECTORY;
    case EBUSY:
        return ERROR_BUSY;
    // Linux reports this when a program file that is being executed is opened for writing, so it
    // is treated as a file in use.
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    // EWOULDBLOCK has the same value on Linux, so this case covers it as well; a second label for
    // it would not compile.
    case EAGAIN:
        return ERROR_IO_PENDING;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case ECANCELED:
        return ERROR_OPERATION_ABORTED;
    case ENODEV:
    case ENXIO:
        return ERROR_DEVICE_NOT_CONNECTED;
    case EIO:
        return ERROR_GEN_FAILURE;
    // EOPNOTSUPP is the same number on Linux and lands here too.
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case ECONNREFUSED:
        return ERROR_CONNECTION_REFUSED;
    case ENETUNREACH:
    case EHOSTUNREACH:
        return ERROR_NETWORK_UNREACHABLE;
    case ECONNABORTED:
    case ECONNRESET:
        return ERROR_CONNECTION_ABORTED;
    case ENOEXEC:
        return ERROR_BAD_FORMAT;
    case EDEADLK:
        return ERROR_LOCK_VIOLATION;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// errno must still be that of the failed call: a library call in between, even one that closes a
// file, may overwrite it. Where cleanup comes first, save errno and pass it to the overload below.
DWORD SetLastErrorFromErrno()
{
    return SetLastErrorFromErrno(errno);
}

// Returns the code it stored, so a caller can record a failure and return it in one statement:
// ENOSPC stores and returns ERROR_DISK_FULL. An err of 0 stores ERROR_SUCCESS and so wipes an
// earlier error.
DWORD SetLastErrorFromErrno(int err)
{
    const DWORD error = ErrorFromErrno(err);
    t_lastError = error;
    return error;
}

}  // namespace platform
