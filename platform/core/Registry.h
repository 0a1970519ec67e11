// The registry: a file-backed hierarchical store of keys and typed values with the Win32 calls.
// Callable from any thread; a key handle belongs to its caller until RegCloseKey.
//
// - Key names compare without regard to case and keep the case they were created with; '\\'
//   separates them (registry paths are not file paths). Values are enumerated in the order in
//   which they were first set, subkeys by name.
// - Calls return LONG error codes as on Windows (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND,
//   ERROR_MORE_DATA, ERROR_ACCESS_DENIED, ...); a failure also sets the last error.
// - A handle opened without a right refuses the operations that need it with
//   ERROR_ACCESS_DENIED (KEY_READ: no RegSetValueEx, RegDeleteValue, creating subkeys).
//   KEY_WOW64_64KEY / KEY_WOW64_32KEY are accepted and ignored: there is one view.
//   REG_OPTION_VOLATILE keys are stored like the others.
// - Texts (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) are UTF-8; their sizes count the NULs.
//
// The store is one text file in the registry editor's export style (see RegistryStoreText.h):
// platform::SetRegistryFile(path) if set, else $KV_REGISTRY_FILE, else
// $XDG_CONFIG_HOME/korvel/registry.reg (~/.config/korvel/registry.reg). Reads reuse the copy
// in memory while the file is unchanged on disk. Each change takes an exclusive FileLock, reads
// the file again when another process changed it, applies the change and replaces the file
// atomically (mode 0600; its folder is created with 0700), so concurrent writers never lose
// each other's values. A missing file is an empty registry. A file that cannot be parsed
// (ERROR_BADDB) or read (ERROR_ACCESS_DENIED) makes every call fail and is never overwritten;
// platform::RegistryLastLoadError() tells why, with the line number.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/LastError.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <string>

typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000005u)))

// Value types.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u
#define REG_QWORD_LITTLE_ENDIAN 11u

// Standard and generic access rights (shared with other kinds of objects).
#ifndef DELETE
#define DELETE 0x00010000u
#endif
#ifndef READ_CONTROL
#define READ_CONTROL 0x00020000u
#endif
#ifndef WRITE_DAC
#define WRITE_DAC 0x00040000u
#endif
#ifndef WRITE_OWNER
#define WRITE_OWNER 0x00080000u
#endif
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000u
#endif
#ifndef STANDARD_RIGHTS_READ
#define STANDARD_RIGHTS_READ READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_WRITE
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_ALL
#define STANDARD_RIGHTS_ALL 0x001F0000u
#endif
#ifndef STANDARD_RIGHTS_REQUIRED
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u
#endif
#ifndef MAXIMUM_ALLOWED
#define MAXIMUM_ALLOWED 0x02000000u
#endif
#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000u
#endif
#ifndef GENERIC_WRITE
#define GENERIC_WRITE 0x40000000u
#endif
#ifndef GENERIC_EXECUTE
#define GENERIC_EXECUTE 0x20000000u
#endif
#ifndef GENERIC_ALL
#define GENERIC_ALL 0x10000000u
#endif

// Key access rights.
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_WOW64_RES 0x0300u
#define KEY_READ 0x00020019u   // READ_CONTROL | QUERY_VALUE | ENUMERATE_SUB_KEYS | NOTIFY
#define KEY_WRITE 0x00020006u  // READ_CONTROL | SET_VALUE | CREATE_SUB_KEY
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003Fu

// RegCreateKeyEx options and dispositions.
#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_OPTION_VOLATILE 0x00000001u
#define REG_OPTION_CREATE_LINK 0x00000002u
#define REG_OPTION_BACKUP_RESTORE 0x00000004u
#define REG_OPTION_OPEN_LINK 0x00000008u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

// subKey NULL or "" opens the key itself again. ERROR_FILE_NOT_FOUND for a missing key,
// ERROR_BAD_PATHNAME for a path that starts with '\\'.
PLATFORM_API LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// Opens the key, creating it and every missing key above it; *disposition tells which.
// Creating needs KEY_CREATE_SUB_KEY on `key`.
PLATFORM_API LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                                 LPSECURITY_ATTRIBUTES securityAttributes, PHKEY result, LPDWORD disposition);
// The 16-bit forms: full access; subKey NULL or "" returns `key` itself.
PLATFORM_API LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
PLATFORM_API LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
PLATFORM_API LONG RegCloseKey(HKEY key);
// Every change is on disk when its call returns.
PLATFORM_API LONG RegFlushKey(HKEY key);

// valueName NULL or "" is the default value. With data NULL only *type and *dataSize are set;
// a buffer smaller than the value gives ERROR_MORE_DATA and the size needed in *dataSize.
PLATFORM_API LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                  LPDWORD dataSize);
// Texts are stored up to their first NUL (REG_MULTI_SZ: up to the list's end) whether or not
// dataSize counted the NUL.
PLATFORM_API LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                DWORD dataSize);
// *nameSize: buffer size in bytes with the NUL on entry, name length without it on return.
// ERROR_NO_MORE_ITEMS past the last subkey; ERROR_MORE_DATA when the name does not fit.
// *lastWriteTime is the store file's last-write time.
PLATFORM_API LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                               LPDWORD classSize, FILETIME* lastWriteTime);
PLATFORM_API LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
PLATFORM_API LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved,
                               LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Counts, and maximum lengths of subkey names and value names (bytes without the NUL) and of
// value data (bytes). Keys have no class: its length is 0.
PLATFORM_API LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                                  LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                                  LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                                  FILETIME* lastWriteTime);
PLATFORM_API LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some, as on Windows). As on
// Windows the rights of `key` do not matter. "" deletes the key of the handle itself.
PLATFORM_API LONG RegDeleteKey(HKEY key, LPCSTR subKey);
PLATFORM_API LONG RegDeleteKeyEx(HKEY key, LPCSTR subKey, REGSAM view, DWORD reserved);
// Deletes a key with all its subkeys and values. subKey NULL or "" empties the key of the handle
// (its subkeys and values go, the key stays), which needs DELETE, KEY_ENUMERATE_SUB_KEYS and
// KEY_QUERY_VALUE on it.
PLATFORM_API LONG RegDeleteTree(HKEY key, LPCSTR subKey);

namespace platform {

// Where this process keeps its registry from now on; "" goes back to $KV_REGISTRY_FILE or the
// default. The next call reads the file afresh (also when it is the same file). Open handles
// stay valid and see the new file.
PLATFORM_API void SetRegistryFile(const std::string& path);
// The file the next call will use.
PLATFORM_API std::string RegistryFilePath();
// Why the store file could not be used the last time it was loaded ("<file>:<line>: <what>"),
// or "" after a successful load.
PLATFORM_API std::string RegistryLastLoadError();

}  // namespace platform
