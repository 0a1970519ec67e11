/*
 * Answers from the kernel's mount table which file system holds a path, whether that is a network
 * mount and what its remote form is, and measures disk space separately. Read loads the table text
 * and hands it to Parse, which keeps the usable lines in the kernel's order. The lookups all go
 * through Find over those stored entries, so Read or Parse has to run first. GetDriveList reads a
 * fresh table on each call, while the disk size functions bypass the table and ask the file system
 * directly.
 */
#include "vqlib/vqbas/util/ZRFileTreeDrives.h"

#include "vqlib/vqbas/util/ZRString.h"

#include "platform/core/FileSystem.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// "self" gives the mounts as this process sees them; a process in another mount namespace can see
// different ones.
constexpr const char* kMountInfoFile = "/proc/self/mountinfo";
// The mount table of a machine stays far below this (bytes).
constexpr size_t kMaxMountInfoBytes = 4u << 20;

bool OneOf(std::string_view value, std::initializer_list<std::string_view> choices)
{
    for (const std::string_view choice : choices) {
        if (value == choice)
            return true;
    }
    return false;
}

// mountinfo writes blanks, tabs, newlines and backslashes of names as "\ooo" octal escapes.
std::string Unescape(std::string_view field)
{
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        // The first digit stops at 3 so that the value fits a byte: "\377" is 3*64 + 7*8 + 7 =
        // 255. A backslash without three such digits behind it is kept as plain text.
        const bool octal = field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
                           field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7';
        if (octal) {
            // "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The views point into the caller's text, which must outlive them. Splitting comes before
// unescaping, so an escaped blank in a name cannot break its field in two.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start < line.size()) {
        const size_t end = line.find(' ', start);
        const size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > start)
            fields.push_back(line.substr(start, stop - start));
        start = stop + 1;
    }
    return fields;
}

// "id parent major:minor root mountpoint options [optional...] - type source superoptions"
bool ParseLine(std::string_view line, ZRMount& mount)
{
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < 5)
        return false;
    size_t dash = 6;  // the optional fields start behind the options
    while (dash < fields.size() && fields[dash] != "-")
        ++dash;
    // The type behind the dash is required, the source is optional. This check also rejects a line
    // without a dash, where the loop ran to the end.
    if (dash + 1 >= fields.size())
        return false;
    mount.mountPoint = CString(Unescape(fields[4]));
    mount.type = CString(Unescape(fields[dash + 1]));
    mount.source = dash + 2 < fields.size() ? CString(Unescape(fields[dash + 2])) : CString();
    return !mount.mountPoint.IsEmpty() && mount.mountPoint[0] == '/';
}

// True when the mount point holds the path: equal, the root, or a prefix ending at a "/".
bool Holds(std::string_view mountPoint, std::string_view path)
{
    if (mountPoint == "/")
        return !path.empty() && path.front() == '/';
    // The character after the prefix must be a "/", so "/mnt/nas" holds "/mnt/nas/a" but not
    // "/mnt/nas2".
    return path.substr(0, mountPoint.size()) == mountPoint &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The UNC form of a network mount's source: "//srv/share" stays, "srv:/export" and
// "user@srv:/export" become "//srv/export".
std::string UncOfSource(std::string_view source)
{
    if (source.substr(0, 2) == "//")
        return std::string(source);
    const size_t colon = source.find(":/");
    if (colon == std::string_view::npos)
        return std::string(source);
    std::string_view host = source.substr(0, colon);
    // For "user@srv:/export" the host is cut to "srv"; the text behind the colon keeps its slash,
    // which gives "//srv/export".
    if (const size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    return "//" + std::string(host) + std::string(source.substr(colon + 1));
}

std::filesystem::space_info SpaceOf(const char* directory, bool& ok)
{
    std::error_code error;
    ok = false;
    if (directory == nullptr || *directory == '\0')
        return {};
    // The error_code overload reports failure without throwing. The sizes are then filled with the
    // largest value, so callers must test ok before using them.
    const std::filesystem::space_info info = std::filesystem::space(directory, error);
    ok = !error;
    return info;
}

}  // namespace

bool CZRMountTable::Read()
{
    std::string text;
    if (!platform::ReadWholeFile(kMountInfoFile, text, kMaxMountInfoBytes))
        return false;
    return Parse(text.c_str());
}

// Replaces the earlier entries, which invalidates pointers obtained from Find. Lines that cannot
// be parsed are skipped; false means that no line was usable.
bool CZRMountTable::Parse(const char* mountInfo)
{
    m_mounts.clear();
    const std::string_view text = mountInfo != nullptr ? std::string_view(mountInfo) : std::string_view();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ZRMount mount;
        if (ParseLine(text.substr(start, end - start), mount))
            m_mounts.push_back(std::move(mount));
        start = end + 1;
    }
    return !m_mounts.empty();
}

// Compares text only: links and ".." are not resolved, and a relative path finds nothing. With
// mounts on "/", "/mnt" and "/mnt/nas", the path "/mnt/nas/a" gives the last. The result points
// into the table.
const ZRMount* CZRMountTable::Find(const char* absolutePath) const
{
    if (absolutePath == nullptr)
        return nullptr;
    const std::string_view path(absolutePath);
    const ZRMount* best = nullptr;
    for (const ZRMount& mount : m_mounts) {
        // A later mount on the same or a longer point hides the earlier one.
        if (Holds(mount.mountPoint.View(), path) &&
            (best == nullptr || mount.mountPoint.GetLength() >= best->mountPoint.GetLength()))
            best = &mount;
    }
    return best;
}

bool CZRMountTable::IsOnNetwork(const char* absolutePath) const
{
    const ZRMount* mount = Find(absolutePath);
    return mount != nullptr && IsNetworkType(mount->type);
}

// With "srv:/export" mounted on "/mnt/nas", "/mnt/nas/docs/a" becomes "//srv/export/docs/a". The
// path is empty when no network mount holds the argument.
CZRPath CZRMountTable::GetRemotePath(const char* absolutePath) const
{
    const ZRMount* mount = Find(absolutePath);
    if (mount == nullptr || !IsNetworkType(mount->type) || mount->source.IsEmpty())
        return CZRPath();
    // A null path has already returned above, because Find gives null for it.
    const std::string_view path(absolutePath);
    // For the root mount nothing is cut off, since its "/" is also the slash that starts the rest.
    const size_t restStart = mount->mountPoint == "/" ? 0 : static_cast<size_t>(mount->mountPoint.GetLength());
    std::string remote = UncOfSource(mount->source.View());
    std::string_view rest = path.substr(restStart);
    if (!rest.empty() && rest.front() != '/')
        remote += '/';
    remote += rest;
    return CZRPath(remote);
}

bool CZRMountTable::IsNetworkType(const char* type)
{
    const std::string_view name = type != nullptr ? std::string_view(type) : std::string_view();
    return OneOf(name, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "9p", "fuse.sshfs",
                        "fuse.glusterfs", "fuse.rclone", "davfs", "fuse.davfs2"});
}

// Works by exclusion: an unlisted type counts as storage, and so do the network types. A null or
// empty type does not.
bool CZRMountTable::IsStorageType(const char* type)
{
    const std::string_view name = type != nullptr ? std::string_view(type) : std::string_view();
    return !name.empty() && !OneOf(name, {"proc",        "sysfs",    "devtmpfs",   "devpts",  "tmpfs",     "ramfs",
                                          "cgroup",      "cgroup2",  "mqueue",     "debugfs", "tracefs",   "securityfs",
                                          "pstore",      "bpf",      "configfs",   "fusectl", "hugetlbfs", "autofs",
                                          "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",    "selinuxfs", "squashfs"});
}

bool GetDriveList(CStringList& roots, int append, int sort)
{
    if (append == 0)
        roots.RemoveAll();
    CZRMountTable table;
    if (!table.Read())
        return false;
    for (const ZRMount& mount : table.Mounts()) {
        // The search covers entries kept by append too, so a mount point mounted over twice is
        // listed once.
        if (CZRMountTable::IsStorageType(mount.type) && roots.Find(mount.mountPoint) == nullptr)
            roots.AddTail(mount.mountPoint);
    }
    if (sort != 0)
        SortStringList(roots);
    return !roots.IsEmpty();
}

uint64_t GetDiskFreeBytes(const char* directory)
{
    bool ok = false;
    const std::filesystem::space_info info = SpaceOf(directory, ok);
    return ok ? info.free : 0;
}

uint64_t GetDiskTotalBytes(const char* directory)
{
    bool ok = false;
    const std::filesystem::space_info info = SpaceOf(directory, ok);
    return ok ? info.capacity : 0;
}

uint64_t GetDiskUsedBytes(const char* directory)
{
    bool ok = false;
    const std::filesystem::space_info info = SpaceOf(directory, ok);
    // The sizes are unsigned, so the comparison keeps the subtraction from wrapping round to a
    // huge number.
    return ok && info.capacity > info.free ? info.capacity - info.free : 0;
}
