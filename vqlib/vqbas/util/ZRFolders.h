// Paths, folders and generated names of the utility classes: further operations on CZRPath
// values (here free functions taking the path), tests of path texts, network paths, the standard
// folders of the system and generators of names for files.
// Free functions, callable from any thread; SetCurrentDirectoryPath changes the process-wide
// current folder. Paths are Linux paths in CZRPath's normal form ("/" separators).
//
// Linux has no drive letters, Windows folder or shell folders. The nearest meanings used here:
// a drive part is always empty; a network path begins with "//" (the normal form of "\\") or is
// a URL; a network drive is a mount of a network file system (ZRFileTreeDrives.h); the Windows
// folders answer "" and the shell folders map to the XDG folders of the user (see
// GetSpecialFolderPath).
#pragma once

#include "vqlib/vqbas/util/ZRPath.h"

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <cstdint>

// --- further operations on paths ---------------------------------------------------------------

// A normal copy of the path.
CZRPath GetNormalizedPath(const char* path);
// A copy with the part appended (CZRPath::Append); the path itself is not changed.
CZRPath AppendedPath(const CZRPath& path, const char* part);
// Replaces the extension: "/a/b.txt" with "log" becomes "/a/b.log", "b" becomes "b.log". An empty
// extension removes the old one (and leaves no dot).
void SetPathExtension(CZRPath& path, const char* extension);
// The path of the text with its extension replaced.
CZRPath MakePathWithExtension(const char* path, const char* extension);
// The drive part: always empty on Linux.
CZRPath GetPathDrive(const char* path);
// The path without drive and without leading "/": "/dir/f.txt" gives "dir/f.txt".
CZRPath GetPathWithoutDrive(const char* path);
// True for "//server/..." and for a URL whose "://" starts at position 0 to 9.
bool IsNetworkPath(const char* path);
// The server of "//server/share/..." ("server"); empty for other paths, URLs included, and when
// no "/" follows the server.
CZRPath GetServerName(const char* path);
// Deletes the files (not folders) of the folder whose names match the pattern, to the trash with
// toRecycleBin. False at the first file that cannot be deleted; true otherwise, also when nothing
// matched.
bool DeleteFiles(const char* directory, const char* pattern, int toRecycleBin);
// The system's move (MoveFile): renames or moves a file or folder.
bool MovePath(const char* source, const char* target);

// --- tests of path texts ------------------------------------------------------------------------

// A letter A..Z, optionally followed by ":" and then "/" ("c", "C:", "C:/dir"); texts of Windows
// origin only, as Linux paths have no drive.
bool IsDrivePath(const CString& text);
// False for "", for texts with * ? " < > |, a lone ":", and texts that begin with ":" or have ":"
// second without "/" third ("C:x"). Everything else is valid.
bool IsValidPath(const CString& text);
// Not empty and none of \ / : * ? " < > | (names that are valid on Linux and Windows alike).
bool IsValidFileName(const CString& text);
// True when the path lies on a mounted network file system.
bool IsNetworkDrive(const char* path);
// The remote form of a path on a network mount ("//srv/share/dir/f"); otherwise the path itself.
CZRPath GetUNCPath(const char* path);

// --- standard folders ("" on failure) ---------------------------------------------------------

// No Windows folder on Linux: "".
CZRPath GetWindowsDirectoryPath();
// $TMPDIR, else "/tmp".
CZRPath GetTempDirectoryPath();
// Environment variables of Windows; the ones with a Linux counterpart fall back to it when unset:
// USERPROFILE -> $HOME, APPDATA -> $XDG_CONFIG_HOME or ~/.config, PROGRAMFILES -> "/opt".
CString GetWinDirPath();
CString GetProgramFilesPath();
CString GetUserProfilePath();
CString GetAppDataPath();
CString GetCommonProgramFilesPath();
CString GetSystemRootPath();
// The running program's file; a module's file name, title and extension (NULL: the program).
CZRPath GetExecutablePath();
CZRPath GetModuleName(HINSTANCE module);
CZRPath GetModuleTitle(HINSTANCE module);
CZRPath GetModuleExtension(HINSTANCE module);

// Shell folder numbers that have a Linux counterpart.
#ifndef CSIDL_DESKTOP
#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTUP 0x0007
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_FONTS 0x0014
#define CSIDL_COMMON_PROGRAMS 0x0017
#define CSIDL_COMMON_STARTUP 0x0018
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROFILE 0x0028
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00
#endif
// The folder of a shell folder number (flags in the high byte are ignored), not created when
// missing: desktop ~/Desktop, documents ~/Documents, programs <data home>/applications, common
// programs /usr/share/applications, start-up <config home>/autostart, common start-up
// /etc/xdg/autostart, fonts /usr/local/share/fonts, application data <config home>, local
// application data <data home>, common application data /var/lib, system GetSystemDirectoryPath,
// program files /opt, profile ~. "" for every other number (the Windows folder included).
CZRPath GetSpecialFolderPath(int csidl);
CZRPath GetCurrentDirectoryPath();
bool SetCurrentDirectoryPath(const char* path);

// --- generated names --------------------------------------------------------------------------

// MakeTimeStampName (ZRString.h) of the current time.
CZRPath MakeTimeStampNameNow(int withYear);
// MakeTimeStampName of the time, "-" with dash, then MakeRandomLetters. Without a time: now.
CZRPath MakeRandomTimeStampName(int64_t time, int dash, int withYear);
CZRPath MakeRandomTimeStampName(int dash, int withYear);
// The local time formatted with strftime (at most 127 bytes); "" for a NULL format, a result that
// does not fit, or a time without local calendar form. Without a time: now.
CZRPath MakeFormattedTimeName(int64_t time, const char* format);
CZRPath MakeFormattedTimeName(const char* format);
// A name of the prefix and a unique hex part. The unique part comes from a new empty file
// "TMP<hex>.tmp" that is created, and stays, in the temporary folder: it keeps the name taken.
CZRPath MakeTempFileName(const char* prefix);
// Three capital letters from the C library's rand() (not seeded here).
CZRPath MakeRandomLetters();
// MakeGuidString (ZRFormat.h) as a name.
CZRPath MakeGuidName(int withDashes);
