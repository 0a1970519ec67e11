// CZRPath: the path text of the utility classes, always kept in normal form, with getters for
// its folder, file name, title and extension, and the system folder paths.
// A value owned by whoever holds it; one object is used by one thread at a time.
//
// Normal form (Linux paths): every "\" becomes "/" (texts that came from the Windows form of
// the system, such as "ctrl\help", stay usable) and trailing "/" are removed, except that the
// root "/" itself stays "/". Appending joins with "/" and keeps the result in normal form.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CZRPath : public CString {
public:
    CZRPath() = default;
    CZRPath(const char* path);
    CZRPath(const CString& path);
    CZRPath(const std::string& path);

    CZRPath& operator=(const char* path);
    CZRPath& operator=(const CString& path);

    // Makes the text normal (see above) and returns it.
    CZRPath& Normalize();
    CZRPath& ConvertSlashes() { return Normalize(); }

    // Joins a part with "/": leading separators of the part are dropped, an empty part changes
    // nothing, an empty path takes the part. Changes this path and returns a copy of it.
    CZRPath Append(const char* part);
    // Appends "." and the extension (its leading dots dropped). Changes this path and returns
    // a copy of it.
    CZRPath AppendExtension(const char* extension);

    // The folder of the path, normal ("" for a bare name, "/" for a name in the root).
    CZRPath GetDirectory() const;
    // Name with extension, name without extension, extension without its ".". A name that
    // begins with "." (a hidden file) has no extension unless it holds a second ".".
    CString GetFileName() const;
    CString GetFileTitle() const;
    CString GetExtension() const;
    // The absolute form ("." and ".." resolved by text); empty when it cannot be formed.
    CZRPath GetFullPath() const;

    bool IsDirectory() const;
    bool IsFile() const;
    bool EnsureDirectory() const;

    // DeleteDirectoryTree on this path (ZRFileTree.h): true when no folder of this path is left.
    bool DeleteTree() const;
    // DeleteFileEx on this path (ZRFileSystem.h), to the trash with toRecycleBin.
    bool Delete(bool toRecycleBin) const;

    static bool FileExists(const char* path);
    // Deletes a file; true when there is no file of that name afterwards.
    static bool DeleteFile(const char* path);
};

// Splits a path into drive (always empty on Linux), folder (with its trailing "/"), name and
// extension (with its "."). A part whose output is not given is skipped.
void SplitPath(const char* path, CString* drive, CString* directory, CString* name, CString* extension);

// The folder of the system's programs ("/usr/bin").
CZRPath GetSystemDirectoryPath();
// The value of ALLUSERSPROFILE, unchanged; empty when it is not set.
CString GetAllUsersProfilePath();
// The folder of a module's file (NULL: the running program), normal; empty on failure.
CZRPath GetModuleDirectory(HMODULE module);
