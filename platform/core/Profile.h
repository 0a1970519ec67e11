// INI profile functions with Windows' semantics over UTF-8 text files. Callable from any
// thread and any process; the caller owns every buffer.
//
// Reading: lines end in "\n" or "\r\n"; "[section]" starts a section; "key=value" is an entry
// (blanks around names and values are trimmed); a line starting with ';' is a comment. Section
// and key names compare without regard to case; the first matching section, and the first
// matching key in it, win. A file name without '/' is relative to the current folder.
// A missing file reads as empty (the default, last error ERROR_FILE_NOT_FOUND); a file that
// cannot be read gives the default with its error (e.g. ERROR_ACCESS_DENIED). Damaged content
// (binary bytes, NUL bytes, very long lines) is read as far as it makes sense.
//
// Writing changes only the lines concerned: comments, blank lines and lines the reader does not
// understand stay byte for byte. A write replaces the file atomically (platform::AtomicWriteFile)
// while holding an exclusive platform::FileLock, so writers in several processes do not lose
// each other's changes. A file that cannot be read or written is never replaced: the write
// returns FALSE with the last error. New files get mode 0640 and "\n" line breaks; an existing
// file keeps its mode and its kind of line break.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

// Copies the value (quotes around it removed when both ends carry the same quote) or the
// default (NULL = "", trailing blanks removed). section NULL lists all section names, key NULL
// all keys of the section, as NUL-separated names ending in a double NUL. Returns the bytes
// copied without the (last) NUL; when the buffer is too small the text is cut and size - 1
// (size - 2 for lists) returned, with ERROR_MORE_DATA.
PLATFORM_API DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                           LPCSTR fileName);
// The value's leading decimal digits with an optional sign (non-numeric text gives 0); the
// default when the key is missing or empty.
PLATFORM_API UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// The section's entries as "key=value" lines in a double-NUL list (size - 2 when cut).
PLATFORM_API DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
// All section names in a double-NUL list.
PLATFORM_API DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName);

// Sets key=value, creating the file and the section when missing. value NULL deletes the key,
// key NULL deletes the whole section. Section, key and value may not contain line breaks, a key
// not '=' (ERROR_INVALID_PARAMETER). All three NULL: nothing is cached, TRUE.
PLATFORM_API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// Replaces the section's content with the "key=value" lines of a double-NUL list (NULL deletes
// the section).
PLATFORM_API BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName);
