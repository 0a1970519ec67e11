// Named shared memory with the Win32 shapes: CreateFileMapping on INVALID_HANDLE_VALUE,
// OpenFileMapping, MapViewOfFile, UnmapViewOfFile, CloseHandle. Two processes of the same
// user that use the same name see the same bytes.
//
// A mapping exists, as on Windows, while some process holds it (a handle or a view); when
// the last holder lets go it is gone, and so it is when the last holder crashed: a mapping
// nobody holds any more never makes CreateFileMapping report ERROR_ALREADY_EXISTS (the
// single-instance guard relies on that). Names are per user (other users cannot see or
// open them) and case-sensitive; a leading "Global\" or "Local\" is ignored. The memory is
// readable and writable by the owning user only.
//
// Any thread may call these functions. The caller owns each mapping handle and each view;
// a view stays usable after its mapping handle is closed, until UnmapViewOfFile.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/LastError.h"
#include "platform/core/Sync.h"
#include "platform/core/Types.h"

#include <string>

#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_WRITECOPY 0x08u
#define SEC_COMMIT 0x08000000u

#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

// file must be INVALID_HANDLE_VALUE (memory not backed by a file of the caller).
// protect: PAGE_READWRITE, PAGE_READONLY or PAGE_WRITECOPY (other flags such as SEC_COMMIT
// are accepted). Size in bytes = maximumSizeHigh:maximumSizeLow, not 0. name NULL or "":
// memory only this process (and its forked children) can reach.
// When a mapping of that name exists, a handle to it is returned (with its existing size)
// and the last error is ERROR_ALREADY_EXISTS; otherwise it is ERROR_SUCCESS.
PLATFORM_API HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                                       DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
// desiredAccess FILE_MAP_READ (read only), FILE_MAP_WRITE or FILE_MAP_ALL_ACCESS.
// NULL + ERROR_FILE_NOT_FOUND when no mapping of that name exists.
PLATFORM_API HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Maps bytes (0: up to the end) from the offset, which must be a multiple of the page size.
// desiredAccess FILE_MAP_READ, FILE_MAP_WRITE, FILE_MAP_ALL_ACCESS or FILE_MAP_COPY (a
// private copy). NULL + ERROR_ACCESS_DENIED when the handle does not allow writing.
PLATFORM_API LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
// baseAddress must be what MapViewOfFile returned (else ERROR_INVALID_ADDRESS).
PLATFORM_API BOOL UnmapViewOfFile(LPCVOID baseAddress);
// Writes the view's bytes through (bytes 0: the whole view from baseAddress).
PLATFORM_API BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T bytes);

inline HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                                DWORD maximumSizeLow, LPCSTR name)
{
    return CreateFileMappingA(file, attributes, protect, maximumSizeHigh, maximumSizeLow, name);
}
inline HANDLE OpenFileMapping(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name)
{
    return OpenFileMappingA(desiredAccess, inheritHandle, name);
}

namespace platform {

// The POSIX shared-memory object name that stands for a mapping name ("/kv-<uid>-…",
// characters other than letters, digits, '-', '_' and '.' written as %XX), for diagnostics.
PLATFORM_API std::string SharedMemoryObjectName(const std::string& mappingName);

}  // namespace platform
