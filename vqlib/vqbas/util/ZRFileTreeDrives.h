// Drives and volumes on Linux. A Windows drive is a mounted volume; here its nearest meaning is a
// mounted file system that holds storage (block devices, network shares, overlay roots), named by
// its mount point ("/", "/mnt/usb"). Pseudo file systems (proc, sysfs, cgroup, tmpfs, ...) are no
// drives. A network drive is a mount of a network file system (cifs, nfs, sshfs, ...), and its
// remote name in UNC form is "//server/share".
//
// CZRMountTable is a value read from /proc/self/mountinfo (or parsed from a given text, which
// tests use); owned by whoever holds it, used by one thread at a time. The free functions read
// the table afresh on each call and may be called from any thread.
#pragma once

#include "vqlib/vqbas/util/ZRPath.h"

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

#include <cstdint>
#include <vector>

// One mounted file system.
struct ZRMount {
    CString mountPoint;  // "/", "/mnt/share"
    CString source;      // "/dev/sda1", "//srv/share", "srv:/export"
    CString type;        // "ext4", "cifs", "nfs4"
};

class CZRMountTable {
public:
    // Reads the mounts of this process; false when the table cannot be read.
    bool Read();
    // Parses the text of a mountinfo file; false when it holds no mount.
    bool Parse(const char* mountInfo);

    const std::vector<ZRMount>& Mounts() const { return m_mounts; }
    // The mount that holds an absolute path (the last-mounted of the longest matching mount
    // points); nullptr when none does.
    const ZRMount* Find(const char* absolutePath) const;
    // True when the absolute path lies on a network file system.
    bool IsOnNetwork(const char* absolutePath) const;
    // The remote name of an absolute path on a network mount ("//srv/share/dir/f"); empty when
    // the path lies on no network mount.
    CZRPath GetRemotePath(const char* absolutePath) const;

    static bool IsNetworkType(const char* type);
    // False for pseudo and memory file systems, which hold no storage.
    static bool IsStorageType(const char* type);

private:
    std::vector<ZRMount> m_mounts;  // in mount order
};

// The mount points of the storage file systems (the "drive roots"). Unless append, the list is
// emptied first; with sort, sorted naturally. False when the mount table cannot be read;
// otherwise true when the list is not empty.
bool GetDriveList(CStringList& roots, int append, int sort);

// Bytes of the volume that holds the folder: free in total (not only the caller's share), its
// whole size, and the difference. 0 when the volume cannot be queried.
uint64_t GetDiskFreeBytes(const char* directory);
uint64_t GetDiskTotalBytes(const char* directory);
uint64_t GetDiskUsedBytes(const char* directory);
