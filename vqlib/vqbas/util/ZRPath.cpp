/*
 * Keeps path text in one normal form and finds its folder, name, title and extension by searching
 * for the last "/" and ".". The constructors and assignments that take a text run Normalize, so
 * the getters look for "/" alone. SplitPath works on raw text and therefore accepts both
 * separators. GetDirectory goes through SplitPath and normalizes the piece it gets back. The file
 * tests and deletions hand the text on to free functions.
 */
#include "vqlib/vqbas/util/ZRPath.h"

#include "platform/core/Environment.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Library.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFileTree.h"

#include <string>

namespace {

// Longest path the helpers hand out, in bytes (Linux's PATH_MAX).
constexpr DWORD kMaxPathBytes = 4096;

bool IsSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

// Index of the first character of the last name in a normal path.
int NameStart(const CString& path)
{
    return path.ReverseFind('/') + 1;
}

// Index of the "." that starts the extension of the last name, or -1. A leading "." of the
// name (a hidden file) does not start an extension.
int ExtensionDot(const CString& path)
{
    // Requiring the dot to lie after the name's first character also rules out dots in folder
    // names: "a.b/c" has start 4 and dot 1, "/x/.rc" has 3 and 3, and both give -1.
    const int start = NameStart(path);
    const int dot = path.ReverseFind('.');
    return dot > start ? dot : -1;
}

}  // namespace

CZRPath::CZRPath(const char* path) : CString(path)
{
    Normalize();
}

CZRPath::CZRPath(const CString& path) : CString(path)
{
    Normalize();
}

CZRPath::CZRPath(const std::string& path) : CString(path)
{
    Normalize();
}

CZRPath& CZRPath::operator=(const char* path)
{
    CString::operator=(path);
    return Normalize();
}

CZRPath& CZRPath::operator=(const CString& path)
{
    CString::operator=(path);
    return Normalize();
}

CZRPath& CZRPath::Normalize()
{
    Replace('\\', '/');
    // Must be read before the trimming: "///" trims to an empty text, which could no longer be
    // told from a path that was empty from the start.
    const bool absolute = GetLength() > 0 && GetAt(0) == '/';
    TrimRight('/');
    // The base class assignment is named explicitly because this class's own operator= calls
    // Normalize again, which for "/" would recurse without end.
    if (absolute && IsEmpty())
        CString::operator=("/");
    return *this;
}

CZRPath CZRPath::Append(const char* part)
{
    CString rest(part);
    int skip = 0;
    while (skip < rest.GetLength() && IsSeparator(rest.GetAt(skip)))
        ++skip;
    rest = rest.Mid(skip);
    if (rest.IsEmpty())
        return *this;
    // The part has lost its leading separators by now, so appending "/usr" to an empty path gives
    // the relative "usr". The root has its own case because the plain join would give "//usr".
    if (IsEmpty())
        CString::operator=(rest);
    else if (*this == "/")
        CString::operator=(CString("/") + rest);
    else
        CString::operator=(*this + "/" + rest);
    Normalize();
    return *this;
}

CZRPath CZRPath::AppendExtension(const char* extension)
{
    CString rest(extension);
    rest.TrimLeft('.');
    CString::operator=(*this + "." + rest);
    Normalize();
    return *this;
}

CZRPath CZRPath::GetDirectory() const
{
    CString directory;
    // For "/a/b" the folder arrives as "/a/" and the constructor trims it to "/a"; for "/b" and
    // for "/" itself it stays "/".
    SplitPath(*this, nullptr, &directory, nullptr, nullptr);
    return CZRPath(directory);
}

CString CZRPath::GetFileName() const
{
    return Mid(NameStart(*this));
}

CString CZRPath::GetFileTitle() const
{
    const int start = NameStart(*this);
    const int dot = ExtensionDot(*this);
    return dot < 0 ? Mid(start) : Mid(start, dot - start);
}

CString CZRPath::GetExtension() const
{
    const int dot = ExtensionDot(*this);
    return dot < 0 ? CString() : Mid(dot + 1);
}

CZRPath CZRPath::GetFullPath() const
{
    if (IsEmpty())
        return CZRPath();
    std::string buffer(kMaxPathBytes, '\0');
    const DWORD length = GetFullPathName(GetString(), kMaxPathBytes, buffer.data(), nullptr);
    // A result as large as the buffer or larger is the size needed, not a length written, so it
    // counts as failure just like 0.
    if (length == 0 || length >= kMaxPathBytes)
        return CZRPath();
    buffer.resize(length);
    return CZRPath(buffer);
}

bool CZRPath::IsDirectory() const
{
    // The "::" is needed: inside the class the plain name finds the member, which takes no
    // argument.
    return ::IsDirectory(GetString());
}

bool CZRPath::IsFile() const
{
    return ::IsFile(GetString());
}

bool CZRPath::EnsureDirectory() const
{
    return ::EnsureDirectory(GetString());
}

bool CZRPath::FileExists(const char* path)
{
    return ::IsFile(path);
}

bool CZRPath::DeleteFile(const char* path)
{
    return ::DeleteFileEx(path, false);
}

void SplitPath(const char* path, CString* drive, CString* directory, CString* name, CString* extension)
{
    const CString text(path);
    int start = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (IsSeparator(text.GetAt(i)))
            start = i + 1;
    }
    int dot = text.ReverseFind('.');
    // Same rule as ExtensionDot, but the dot stays with the extension: "/x/a.b.c" gives "/x/",
    // "a.b" and ".c". A text ending in a separator gives an empty name.
    if (dot <= start)
        dot = -1;
    if (drive != nullptr)
        drive->Empty();
    if (directory != nullptr)
        *directory = text.Left(start);
    if (name != nullptr)
        *name = dot < 0 ? text.Mid(start) : text.Mid(start, dot - start);
    if (extension != nullptr)
        *extension = dot < 0 ? CString() : text.Mid(dot);
}

CZRPath GetSystemDirectoryPath()
{
    return CZRPath("/usr/bin");
}

CString GetAllUsersProfilePath()
{
    return CString(platform::GetEnv("ALLUSERSPROFILE").value_or(std::string()));
}

CZRPath GetModuleDirectory(HMODULE module)
{
    const std::string file = platform::ModuleFileName(module);
    if (file.empty() || file.size() >= kMaxPathBytes)
        return CZRPath();
    return CZRPath(file).GetDirectory();
}

bool CZRPath::DeleteTree() const
{
    return DeleteDirectoryTree(GetString());
}

bool CZRPath::Delete(bool toRecycleBin) const
{
    return DeleteFileEx(GetString(), toRecycleBin);
}
