#include "vqlib/vqbas/util/ZRFileTree.h"
#include "vqlib/vqbas/util/ZRTrash.h"

#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"

#include "platform/core/Environment.h"
#include "platform/core/File.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Time.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Which entries a tree operation sees: the copy, walk and size of a tree skip subfolders whose
// names begin with "." (".svn" of a working copy); deleting, emptying and moving see them all,
// so they can finish their job instead of stranding hidden folders half-way.
enum class Hidden { Skip, Include };

struct TreeEntry {
    std::string path;
    std::string name;
    bool isDirectory = false;  // a real folder (a link to one is not)
    bool isLink = false;       // a symbolic link, never followed
    uint64_t size = 0;         // bytes of a file
};

// Owns a search handle of FindFirstFile.
class SearchHandle {
public:
    explicit SearchHandle(HANDLE handle) : m_handle(handle) {}
    ~SearchHandle()
    {
        if (IsValid())
            FindClose(m_handle);
    }
    SearchHandle(const SearchHandle&) = delete;
    SearchHandle& operator=(const SearchHandle&) = delete;

    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

std::string Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool IsLink(const std::string& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::symlink;
}

bool IsDots(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Lists a folder by the tree rules. False when it cannot be listed (missing, no folder); an empty
// folder gives true and no entries. The search is closed before the entries are worked on.
bool ListTree(const std::string& folder, Hidden hidden, std::vector<TreeEntry>& entries)
{
    entries.clear();
    WIN32_FIND_DATA found{};
    SearchHandle search(FindFirstFile(Join(folder, "*").c_str(), &found));
    if (!search.IsValid())
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (IsDots(found.cFileName) || (isDirectory && found.cFileName[0] == '.' && hidden == Hidden::Skip))
            continue;
        TreeEntry entry;
        entry.name = found.cFileName;
        entry.path = Join(folder, entry.name);
        entry.isLink = IsLink(entry.path);
        entry.isDirectory = isDirectory && !entry.isLink;
        entry.size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        entries.push_back(std::move(entry));
    } while (FindNextFile(search.Get(), &found));
    return true;
}

// The path with every link resolved as far as it exists, for comparing where two paths lead.
std::filesystem::path Resolved(const char* path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        resolved = std::filesystem::path(CZRPath(path).GetFullPath().GetString());
    return resolved.lexically_normal();
}

// True when `inner` is `outer` or lies inside it: copying or moving a tree there would feed on
// its own output or delete what it just made.
bool IsSameOrInside(const char* outer, const char* inner)
{
    const std::string outerText = Resolved(outer).string();
    const std::string innerText = Resolved(inner).string();
    if (outerText.empty() || innerText.empty())
        return false;
    if (innerText == outerText)
        return true;
    const std::string prefix = outerText.back() == '/' ? outerText : outerText + "/";
    return innerText.compare(0, prefix.size(), prefix) == 0;
}

bool RefuseNesting(const char* source, const char* target)
{
    if (source == nullptr || target == nullptr || *source == '\0' || *target == '\0' ||
        IsSameOrInside(source, target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return true;
    }
    return false;
}

bool MakeTargetFolder(const std::string& target)
{
    return EnsureDirectory(target.c_str()) && IsDirectory(target.c_str());
}

// Removes a file or a link (not what a link points to).
bool DeleteEntry(const TreeEntry& entry)
{
    if (entry.isLink)
        return ::DeleteFile(entry.path.c_str()) != FALSE;
    return DeleteFileEx(entry.path.c_str(), false);
}

// Recreates a link at the target (replacing a file or link there).
bool CopyLink(const std::string& source, const std::string& target)
{
    if (GetFileAttributes(target.c_str()) != INVALID_FILE_ATTRIBUTES || IsLink(target)) {
        if (!::DeleteFile(target.c_str()))
            return false;
    }
    std::error_code error;
    std::filesystem::copy_symlink(source, target, error);
    if (error) {
        SetLastError(platform::ErrorFromErrno(error.value()));
        return false;
    }
    return true;
}

bool MoveLink(const std::string& source, const std::string& target)
{
    if (MoveFileEx(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    if (GetLastError() != ERROR_NOT_SAME_DEVICE)
        return false;
    return CopyLink(source, target) && ::DeleteFile(source.c_str());
}

bool CopyTree(const std::string& source, const std::string& target, Hidden hidden)
{
    if (!MakeTargetFolder(target))
        return false;
    std::vector<TreeEntry> entries;
    if (!ListTree(source, hidden, entries))
        return true;  // nothing to copy
    for (const TreeEntry& entry : entries) {
        const std::string to = Join(target, entry.name);
        bool copied;
        if (entry.isDirectory)
            copied = CopyTree(entry.path, to, hidden);
        else if (entry.isLink)
            copied = CopyLink(entry.path, to);
        else
            copied = CopyFileChecked(entry.path.c_str(), to.c_str(), false);
        if (!copied)
            return false;
    }
    return true;
}

bool DeleteTree(const std::string& path, ZRDirectoryEntryCallback callback = nullptr, DWORD_PTR user = 0);

// Deletes every entry of a folder, hidden ones included, asking the callback (when given) before
// each; false at the first failure or refusal.
bool DeleteEntries(const std::string& path, ZRDirectoryEntryCallback callback, DWORD_PTR user)
{
    std::vector<TreeEntry> entries;
    if (!ListTree(path, Hidden::Include, entries))
        return true;
    for (const TreeEntry& entry : entries) {
        if (callback != nullptr && callback(entry.path.c_str(), nullptr, user, entry.isDirectory ? 0 : 1) == 0)
            return false;
        const bool deleted = entry.isDirectory ? DeleteTree(entry.path, callback, user) : DeleteEntry(entry);
        if (!deleted)
            return false;
    }
    return true;
}

bool DeleteTree(const std::string& path, ZRDirectoryEntryCallback callback, DWORD_PTR user)
{
    if (IsLink(path))
        return ::DeleteFile(path.c_str()) != FALSE;  // the link goes, its target stays
    if (!DeleteEntries(path, callback, user))
        return false;
    return RemoveDirectory(path.c_str()) != FALSE;
}

// Moves a folder (or a link) into the trash; across file systems as a complete copy first,
// after which the original goes.
bool MoveTreeToTrash(const std::string& path)
{
    return MoveToTrash(path, [](const std::string& source, const std::string& target) {
        if (MoveFileEx(source.c_str(), target.c_str(), 0))
            return true;
        if (GetLastError() != ERROR_NOT_SAME_DEVICE)
            return false;
        if (IsLink(source))
            return CopyLink(source, target) && ::DeleteFile(source.c_str());
        return CopyTree(source, target, Hidden::Include) && DeleteTree(source);
    });
}

bool SameCurrentDirectory(const char* path)
{
    char current[4096];
    const DWORD length = GetCurrentDirectory(sizeof current, current);
    if (length == 0 || length >= sizeof current)
        return false;
    return Resolved(current) == Resolved(path);
}

}  // namespace

// --- files ------------------------------------------------------------------------------------

bool MoveFileReplacing(const char* source, const char* target)
{
    if (source == nullptr || target == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // One rename replaces the target, so a move that cannot be made leaves the target whole.
    return MoveFileEx(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
}

bool ClearFile(const char* path, int mustExist)
{
    if (mustExist != 0 && !IsFile(path)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    return CreateEmptyFile(path, false);
}

uint64_t GetFileLength(const char* path)
{
    CFileStatus status;
    if (path == nullptr || !CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory) != 0)
        return 0;
    return status.m_size;
}

// --- directory trees --------------------------------------------------------------------------

bool CopyDirectory(const char* source, const char* target, int failIfExists)
{
    if (failIfExists != 0 && IsDirectory(target)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    return CopyDirectoryTree(source, target);
}

bool MoveDirectory(const char* source, const char* target, int failIfExists)
{
    if (failIfExists != 0 && IsDirectory(target)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    if (RefuseNesting(source, target))
        return false;
    if (MoveFile(source, target))
        return true;  // renamed in one step
    const DWORD error = GetLastError();
    const bool otherFileSystem = error == ERROR_NOT_SAME_DEVICE;
    const bool mergeIntoTarget = error == ERROR_ALREADY_EXISTS && failIfExists == 0 && IsDirectory(target);
    if (!(otherFileSystem || mergeIntoTarget) || !IsDirectory(source)) {
        SetLastError(error);
        return false;
    }
    if (!CopyTree(source, target, Hidden::Include))
        return false;  // the source stays whole
    return DeleteTree(source);
}

bool DeleteDirectory(const char* path, int toRecycleBin)
{
    if (!IsDirectory(path))
        return true;
    if (toRecycleBin != 0)
        return MoveTreeToTrash(path);
    return DeleteTree(path);
}

bool EmptyDirectory(const char* path, int mustExist)
{
    if (mustExist != 0 && !IsDirectory(path)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return EmptyDirectoryTree(path);
}

bool CopyDirectoryTree(const char* source, const char* target)
{
    if (RefuseNesting(source, target))
        return false;
    return CopyTree(source, target, Hidden::Skip);
}

bool MoveDirectoryTree(const char* source, const char* target, ZRDirectoryEntryCallback callback, DWORD_PTR user)
{
    if (RefuseNesting(source, target) || !MakeTargetFolder(target))
        return false;
    std::vector<TreeEntry> entries;
    ListTree(source, Hidden::Include, entries);  // a source that cannot be listed has no entries
    for (const TreeEntry& entry : entries) {
        const std::string to = Join(target, entry.name);
        if (callback != nullptr && callback(entry.path.c_str(), to.c_str(), user, entry.isDirectory ? 0 : 1) == 0) {
            SetLastError(ERROR_OPERATION_ABORTED);
            return false;
        }
        bool moved;
        if (entry.isDirectory)
            moved = MoveDirectoryTree(entry.path.c_str(), to.c_str(), callback, user);
        else if (entry.isLink)
            moved = MoveLink(entry.path, to);
        else
            moved = MoveFileReplacing(entry.path.c_str(), to.c_str());
        if (!moved)
            return false;
    }
    if (SameCurrentDirectory(source))
        SetCurrentDirectory(target);
    return DeleteDirectory(source, 0);
}

bool DeleteDirectoryTree(const char* path)
{
    return DeleteDirectoryTree(path, nullptr, 0);
}

bool DeleteDirectoryTree(const char* path, ZRDirectoryEntryCallback callback, DWORD_PTR user)
{
    if (path == nullptr || *path == '\0')
        return true;
    if (!IsLink(path) && !IsDirectory(path))
        return true;  // no folder: nothing to delete
    return DeleteTree(path, callback, user);
}

bool EmptyDirectoryTree(const char* path)
{
    if (path == nullptr || *path == '\0')
        return true;
    return DeleteEntries(path, nullptr, 0);
}

uint64_t GetDirectorySize(const char* path, ZRDirectoryEntryCallback callback, DWORD_PTR user)
{
    if (path == nullptr || *path == '\0')
        return 0;
    std::vector<TreeEntry> entries;
    if (!ListTree(path, Hidden::Skip, entries))
        return 0;
    uint64_t total = 0;
    for (const TreeEntry& entry : entries) {
        if (callback != nullptr && callback(entry.path.c_str(), nullptr, user, entry.isDirectory ? 0 : 1) == 0)
            return 0;  // this folder counts nothing; the folders above go on
        if (entry.isDirectory)
            total += GetDirectorySize(entry.path.c_str(), callback, user);
        else if (!entry.isLink)
            total += entry.size;
    }
    return total;
}

bool WalkDirectory(const char* path, ZRDirectoryEntryCallback callback, DWORD_PTR user)
{
    if (path == nullptr || *path == '\0')
        return true;
    std::vector<TreeEntry> entries;
    if (!ListTree(path, Hidden::Skip, entries))
        return true;
    for (const TreeEntry& entry : entries) {
        if (callback != nullptr && callback(entry.path.c_str(), "", user, entry.isDirectory ? 0 : 1) == 0)
            return false;
        if (entry.isDirectory && !WalkDirectory(entry.path.c_str(), callback, user))
            return false;
    }
    return true;
}

// --- listings -----------------------------------------------------------------------------------

bool GetFileList(const char* pattern, CStringList& names)
{
    names.RemoveAll();
    if (pattern == nullptr || *pattern == '\0')
        return false;
    WIN32_FIND_DATA found{};
    SearchHandle search(FindFirstFile(pattern, &found));
    if (!search.IsValid())
        return false;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.AddTail(CString(found.cFileName));
    } while (FindNextFile(search.Get(), &found));
    SortStringList(names);
    return !names.IsEmpty();
}

bool ListFiles(const char* pattern, CStringList& names, int append, int sort)
{
    if (!append)
        names.RemoveAll();
    if (pattern != nullptr && *pattern != '\0') {
        WIN32_FIND_DATA found{};
        SearchHandle search(FindFirstFile(pattern, &found));
        if (search.IsValid()) {
            do {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                    names.AddTail(CString(found.cFileName));
            } while (FindNextFile(search.Get(), &found));
        }
    }
    if (sort)
        SortStringList(names);
    return !names.IsEmpty();
}

bool IsSamePath(const char* a, const char* b)
{
    return CZRPath(a) == CZRPath(b);
}
