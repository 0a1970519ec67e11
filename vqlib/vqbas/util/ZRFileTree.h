// Whole files and directory trees for the utility classes: moving a file over another, emptying
// a file, copying, moving, deleting and emptying trees, walking a tree with a callback, the size
// of a tree and listing the files of a pattern.
// Free functions without state, callable from any thread (MoveDirectoryTree may change the
// process's current folder, which affects every thread). Nothing throws and nothing shows a
// dialog; failures are false (or 0) with the system's error left in the last error. An
// operation that stops early leaves what it already did.
//
// Tree rules: a folder is listed with "<folder>/*"; a subfolder whose name begins with "." is
// skipped (files beginning with "." are handled like all files). Symbolic links inside a tree are
// never followed: they are copied, moved and deleted as links, reported as files, and count 0
// bytes, so a link cannot lead an operation out of its tree or round in a loop.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

#include <cstdint>

// Called for each entry of MoveDirectoryTree (second = the entry's target path), WalkDirectory
// (second = "") and DeleteDirectoryTree and GetDirectorySize (second = null); isFile is 1 for a
// file (or link), 0 for a folder. Return non-zero to go on, 0 to abort (see each function).
// `user` is passed through unchanged.
typedef int (*ZRDirectoryEntryCallback)(const char* path, const char* second, DWORD_PTR user, int isFile);

// --- files ------------------------------------------------------------------------------------

// Moves the file to the target, replacing a target file in the same step; the target stays
// untouched when the move cannot be made. A target folder is never replaced.
bool MoveFileReplacing(const char* source, const char* target);
// With mustExist and no such file, false; otherwise creates the file or empties it.
bool ClearFile(const char* path, int mustExist);
// Size in bytes; 0 when there is no such file.
uint64_t GetFileLength(const char* path);

// --- directory trees --------------------------------------------------------------------------

// False when failIfExists is set and the target folder exists; otherwise CopyDirectoryTree.
bool CopyDirectory(const char* source, const char* target, int failIfExists);
// False when failIfExists is set and the target folder exists. Otherwise the folder is renamed
// in one step where it can be; into another file system, or onto an existing target folder, it
// is copied and the source deleted after a complete copy (a failed copy leaves the source).
bool MoveDirectory(const char* source, const char* target, int failIfExists);
// True when the path is no existing folder (a file path stays as it is). Otherwise deletes the
// tree, or with toRecycleBin moves it to the user's trash (freedesktop.org layout). A symbolic
// link to a folder is removed as a link; what it points to is left alone.
bool DeleteDirectory(const char* path, int toRecycleBin);
// False when mustExist is set and the path is no existing folder; otherwise EmptyDirectoryTree.
bool EmptyDirectory(const char* path, int mustExist);

// Makes the target folder exist (with its parents) and copies every entry of the source into it,
// overwriting files of the same name. A missing source gives true and an empty target. False at
// the first failure, and when the target is the source or lies inside it.
bool CopyDirectoryTree(const char* source, const char* target);
// Makes the target exist and moves every entry of the source into it, calling the callback (when
// given) before each entry; then removes the emptied source. When the process's current folder
// was the source it becomes the target. False at the first failure, on a 0 from the callback,
// and when the target is the source or lies inside it.
bool MoveDirectoryTree(const char* source, const char* target, ZRDirectoryEntryCallback callback, DWORD_PTR user);
// True (nothing deleted) when the path is no existing folder, a file path included; a symbolic
// link given as the folder goes as a link. Otherwise deletes every entry (files directly, not to
// the trash) and then the folder itself; false at the first failure, and what went before it
// stays deleted. A read-only file is such a failure.
bool DeleteDirectoryTree(const char* path);
// The same with a callback asked before each entry is deleted (a folder before its contents):
// a 0 stops the deletion with false. A null callback asks nothing.
bool DeleteDirectoryTree(const char* path, ZRDirectoryEntryCallback callback, DWORD_PTR user);
// Deletes every entry; the folder stays. True when all went (also for a missing or empty folder).
bool EmptyDirectoryTree(const char* path);
// The bytes of all files below the folder, subfolders included; 0 for a missing folder. The
// callback (when given) is asked for every entry; a 0 makes the total of the folder being walked
// 0 and ends its walk, while the walks of the folders above it go on and add that 0.
uint64_t GetDirectorySize(const char* path, ZRDirectoryEntryCallback callback = nullptr, DWORD_PTR user = 0);
// Reports every entry to the callback (when given), a folder before its contents; the order
// within a folder is by name. True when every entry was visited (also for a folder that cannot
// be listed); false on a 0 from the callback.
bool WalkDirectory(const char* path, ZRDirectoryEntryCallback callback, DWORD_PTR user);

// --- listings -----------------------------------------------------------------------------------

// Empties the list and adds the names (without folder) of the files, not folders, that the
// pattern ("<folder>/*.htm") finds, sorted naturally. True when the list is not empty.
bool GetFileList(const char* pattern, CStringList& names);
// Adds the names (without folder) of the files, not folders, that the pattern finds, in the
// order the file system lists them, or sorted naturally with `sort`; the list is emptied first
// unless `append` is set. True when the list is not empty afterwards.
bool ListFiles(const char* pattern, CStringList& names, int append, int sort);
// True when both paths are equal in normal form. Linux names are case-sensitive, so case counts.
bool IsSamePath(const char* a, const char* b);
