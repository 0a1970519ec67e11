// Version resources with the Win32 calls: GetFileVersionInfoSize, GetFileVersionInfo,
// VerQueryValue and VerLanguageName, and the user's default language.
//
// Only Windows executables and libraries (PE files) carry a version resource; the layer reads
// it from the file's resource section (type 16, the first name, the first language). Every
// other file (an ELF library, a text file) has none: GetFileVersionInfoSize gives 0 with
// ERROR_RESOURCE_TYPE_NOT_FOUND. Everything read from the file is bounds-checked, so a damaged
// or hostile file gives "no version resource" instead of a read outside the data.
//
// The block that GetFileVersionInfo fills holds the resource as stored (UTF-16 keys and
// values) followed by room where VerQueryValue puts the UTF-8 form of a string value it was
// asked for, as the narrow calls of Windows do. The block is the caller's; VerQueryValue
// returns pointers into it. Callable from any thread; one block is used by one thread.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

typedef WORD LANGID;

#ifndef ERROR_RESOURCE_DATA_NOT_FOUND
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#endif
#ifndef ERROR_RESOURCE_TYPE_NOT_FOUND
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#endif

// The fixed part of a version resource (the value of the root block, "\").
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// Bytes GetFileVersionInfo needs for the file's version block; 0 when the file has none (last
// error ERROR_RESOURCE_TYPE_NOT_FOUND, or the error of opening the file). *handle is set to 0.
PLATFORM_API DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
// Fills data with the version block; size must be at least what GetFileVersionInfoSize gave
// (ERROR_INSUFFICIENT_BUFFER otherwise, nothing written). handle is ignored.
PLATFORM_API BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// Looks up a value of the block: "\" gives the VS_FIXEDFILEINFO, "\VarFileInfo\Translation"
// the translation list (pairs of 16-bit language and code page, little endian, length in
// bytes), "\StringFileInfo\<lang><codepage>\<name>" a string as zero-terminated UTF-8 (length
// in bytes without the zero). Names compare without regard to case. FALSE when the value is
// missing or the block is not one GetFileVersionInfo filled.
PLATFORM_API BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);
// The English name of a language ("English (United States)" for 0x0409, "German (Germany)"
// for 0x0407, "Language Neutral" for 0) into the buffer; returns its length without the zero,
// 0 for a language the layer does not know. A short buffer gets the name cut.
PLATFORM_API DWORD VerLanguageNameA(DWORD language, LPSTR buffer, DWORD size);
// The user's language from the locale environment (LC_ALL, LC_MESSAGES, LANG: "de_DE.UTF-8"
// is 0x0407); 0x0409 when none is set or known.
PLATFORM_API LANGID GetUserDefaultLangID();

#define GetFileVersionInfoSize GetFileVersionInfoSizeA
#define GetFileVersionInfo GetFileVersionInfoA
#define VerQueryValue VerQueryValueA
#define VerLanguageName VerLanguageNameA
