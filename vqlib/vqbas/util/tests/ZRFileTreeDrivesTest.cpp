// Drives as mounted file systems (ZRFileTreeDrives.h): a fed mount table with network shares,
// and the live table and volume figures of this machine.
#include "vqlib/vqbas/util/ZRFileTreeDrives.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The row with shared:5 has one field more than the others before the single dash. File system
// type and source must therefore be found from the dash and not by counting columns from the
// start.
const char kMountInfo[] =
    "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
    "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "30 27 0:27 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "40 27 0:40 / /mnt/plant\\040data rw,relatime shared:5 - cifs //fileserver/plant rw,vers=3.0\n"
    "41 27 0:41 / /mnt/nfs rw,relatime - nfs4 nas01:/export/machines rw\n"
    "42 41 0:42 / /mnt/nfs/local rw,relatime - ext4 /dev/sdb1 rw\n"
    "broken line\n";

}  // namespace

TEST(ZRFileTreeDrives, MountTableFindsTheMountOfAPath)
{
    CZRMountTable table;
    ASSERT_TRUE(table.Parse(kMountInfo));
    // The last of the seven lines is malformed. It is dropped without failing the whole table, and
    // the other rows keep their order.
    ASSERT_EQ(table.Mounts().size(), 6u);
    EXPECT_EQ(table.Mounts()[3].mountPoint, "/mnt/plant data");  // escapes undone

    // The longest mount point that ends at a path separator wins: /mnt/nfs/local/x belongs to the
    // inner mount, and /mnt/plant database only shares letters with /mnt/plant data and falls back
    // to the root. The remote path is the source plus the rest of the path, with
    // nas01:/export/machines rewritten as //nas01/export/machines.
    const struct {
        const char* path;
        const char* mountPoint;
        bool network;
        const char* remote;
    } cases[] = {
        {"/mnt/plant data/cnf/cockpit.xdb", "/mnt/plant data", true, "//fileserver/plant/cnf/cockpit.xdb"},
        {"/mnt/plant data", "/mnt/plant data", true, "//fileserver/plant"},
        {"/mnt/plant database", "/", false, ""},
        {"/mnt/nfs/m1/log", "/mnt/nfs", true, "//nas01/export/machines/m1/log"},
        {"/mnt/nfs/local/x", "/mnt/nfs/local", false, ""},
        {"/home/op", "/", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ZRMount* mount = table.Find(c.path);
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(mount->mountPoint, c.mountPoint);
        EXPECT_EQ(table.IsOnNetwork(c.path), c.network);
        EXPECT_EQ(table.GetRemotePath(c.path), c.remote);
    }
    EXPECT_EQ(table.Find("relative/path"), nullptr);
    EXPECT_TRUE(CZRMountTable::IsStorageType("ext4"));
    EXPECT_FALSE(CZRMountTable::IsStorageType("proc"));
    EXPECT_FALSE(CZRMountTable::IsStorageType("tmpfs"));
    // A text without a single usable line is a failure, unlike one bad line among good ones.
    EXPECT_FALSE(table.Parse("nothing here"));
}

TEST(ZRFileTreeDrives, LiveDrivesAndVolumeFigures)
{
    CStringList roots;
    roots.AddTail("kept");
    ASSERT_TRUE(GetDriveList(roots, 1, 1));
    EXPECT_NE(roots.Find("kept"), nullptr);
    EXPECT_NE(roots.Find("/"), nullptr);
    // With both flags 0 the earlier entries are dropped, and /proc must not be listed as a drive.
    ASSERT_TRUE(GetDriveList(roots, 0, 0));
    EXPECT_EQ(roots.Find("kept"), nullptr);
    EXPECT_EQ(roots.Find("/proc"), nullptr);

    kvtest::TempDir dir;
    const uint64_t total = GetDiskTotalBytes(dir.Path().c_str());
    const uint64_t free = GetDiskFreeBytes(dir.Path().c_str());
    const uint64_t used = GetDiskUsedBytes(dir.Path().c_str());
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    EXPECT_LE(used, total);
    // The figures come from separate calls while other programs may write to the same volume, so
    // they can only agree within a tolerance, here 64 MiB.
    EXPECT_NEAR(static_cast<double>(used), static_cast<double>(total - free), 64.0 * 1024 * 1024);
    // There is no separate error result: a missing, null or empty path gives 0.
    EXPECT_EQ(GetDiskTotalBytes((dir / "missing").c_str()), 0u);
    EXPECT_EQ(GetDiskFreeBytes(nullptr), 0u);
    EXPECT_EQ(GetDiskUsedBytes(""), 0u);
}
