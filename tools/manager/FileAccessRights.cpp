#include "tools/manager/FileAccessRights.h"

#include "vqlib/vqbas/config/InstallPaths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kGrantFileMode = 0660;
constexpr mode_t kGrantFolderMode = 0770;

}  // namespace

bool GrantFullAccess(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    struct stat entry {};
    if (::lstat(path, &entry) != 0 || S_ISLNK(entry.st_mode))
        return false;
    const bool folder = S_ISDIR(entry.st_mode);
    int applied = 0;
    // The read-only attribute goes first, the other bits stay as they are for this step.
    if ((entry.st_mode & S_IWUSR) == 0)
        ::chmod(path, (entry.st_mode & 07777) | S_IWUSR);
    if (::chmod(path, folder ? kGrantFolderMode : kGrantFileMode) == 0)
        ++applied;
    ++applied;  // no audit list on this system: nothing to apply
    struct stat root {};
    const CString rootPath = GetRootDirectoryPath();
    if (!rootPath.IsEmpty() && ::stat(rootPath.GetString(), &root) == 0) {
        if (entry.st_uid == root.st_uid || ::lchown(path, root.st_uid, static_cast<gid_t>(-1)) == 0)
            ++applied;
        if (entry.st_gid == root.st_gid || ::lchown(path, static_cast<uid_t>(-1), root.st_gid) == 0)
            ++applied;
    }
    return applied == 4;
}

int GrantFullAccessCallback(const char* path, const char* /*second*/, DWORD_PTR user, int /*isFile*/)
{
    if (user == 0)
        return 0;
    GrantFullAccess(path);
    return 1;
}
