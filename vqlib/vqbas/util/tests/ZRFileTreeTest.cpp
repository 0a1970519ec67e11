// Files and directory trees (ZRFileTree.h) on real trees in a private folder: copy, move, delete,
// empty, size, walk and listings, with the hidden folders, symbolic links and nesting that used
// to lead such operations astray.
#include "vqlib/vqbas/util/ZRFileTree.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include "platform/core/LastError.h"
#include "platform/testing/TempDir.h"
#include "ZRUtilTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using zrtest::Exists;

// Every entry below a folder as "relative path" ("sub/" for folders), links not followed.
std::set<std::string> Listing(const std::string& root)
{
    // A set makes the comparison independent of the order in which the file system returns the
    // entries.
    std::set<std::string> entries;
    // The iterator below would throw for a missing folder. A missing and an empty folder both give
    // an empty set, so tests that care about the difference also ask Exists.
    if (!fs::exists(root))
        return entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string relative = fs::relative(entry.path(), root).string();
        // is_directory() looks through a link, so the second condition is needed to list a link to
        // a folder as a plain entry without the slash.
        if (entry.is_directory() && !entry.is_symlink())
            relative += "/";
        entries.insert(relative);
    }
    return entries;
}

// a.txt (1 byte), .profile (2), sub/b.txt (3), sub/deep/c.txt (4), .svn/entries (5)
void MakeTree(const std::string& root)
{
    fs::create_directories(root + "/sub/deep");
    fs::create_directories(root + "/.svn");
    // The sizes 1 to 5 are all different, so a sum shows which files were counted: the whole tree
    // has 15 bytes, and 10 without the .svn folder.
    ASSERT_TRUE(kvtest::WriteFile(root + "/a.txt", "1"));
    ASSERT_TRUE(kvtest::WriteFile(root + "/.profile", "22"));
    ASSERT_TRUE(kvtest::WriteFile(root + "/sub/b.txt", "333"));
    ASSERT_TRUE(kvtest::WriteFile(root + "/sub/deep/c.txt", "4444"));
    ASSERT_TRUE(kvtest::WriteFile(root + "/.svn/entries", "55555"));
}

const std::set<std::string> kWholeTree = {".profile", ".svn/",     ".svn/entries", "a.txt",
                                          "sub/",     "sub/b.txt", "sub/deep/",    "sub/deep/c.txt"};

// A folder on another file system than the temporary folder, when the machine has one.
class OtherFileSystemDir {
public:
    // Different device numbers mean that a plain rename between the two folders cannot work, which
    // is what the cross-device test needs. If /dev/shm is missing, lies on the same device or
    // refuses the new folder, the path stays empty and the caller has to check for that.
    explicit OtherFileSystemDir(const std::string& near)
    {
        struct stat nearStat {};
        struct stat shmStat {};
        if (::stat(near.c_str(), &nearStat) != 0 || ::stat("/dev/shm", &shmStat) != 0 ||
            nearStat.st_dev == shmStat.st_dev)
            return;
        // mkdtemp writes the final name over the six X in place, so it needs the string's own
        // writable buffer. The result is kept only if the folder was really made.
        std::string pattern = "/dev/shm/kvtest-zr-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~OtherFileSystemDir()
    {
        // The overload with an error code does not throw for a file system error, which matters in
        // a destructor.
        std::error_code error;
        if (!m_path.empty())
            fs::remove_all(m_path, error);
    }
    // The object owns the folder on disk. A copy would remove it a second time, or while the other
    // object still uses it.
    OtherFileSystemDir(const OtherFileSystemDir&) = delete;
    OtherFileSystemDir& operator=(const OtherFileSystemDir&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Travels through the user argument of the tree functions as an integer made from its address, so
// the log must live until the call has returned.
struct WalkLog {
    std::vector<std::string> seen;  // "F path" or "D path"
    std::string stopAt;             // a callback for this path answers 0
};

// The callback handed to the walk, delete, size and move functions. It notes the entry before it
// decides, so a refused entry is still in the log. The answer 0 refuses the entry and 1 goes on;
// an empty stopAt equals no path and so refuses nothing.
int Record(const char* path, const char* second, DWORD_PTR user, int isFile)
{
    auto* log = reinterpret_cast<WalkLog*>(user);
    std::string line = std::string(isFile ? "F " : "D ") + path;
    // Only operations with a target pass a second path. The others give null or an empty string,
    // and their lines stay without an arrow.
    if (second != nullptr && *second != '\0')
        line += std::string(" -> ") + second;
    log->seen.push_back(line);
    return log->stopAt == path ? 0 : 1;
}

}  // namespace

TEST(ZRFileTree, CopySkipsHiddenFoldersAndOverwritesFiles)
{
    kvtest::TempDir dir;
    MakeTree(dir / "src");
    fs::create_directories(dir / "dst");
    // The old content is longer than the new one byte, so a copy that wrote over the start without
    // cutting the file would be noticed.
    ASSERT_TRUE(kvtest::WriteFile(dir / "dst/a.txt", "old content"));

    // The last argument 1 refuses an existing target before a file is touched, while 0 copies into
    // it.
    EXPECT_FALSE(CopyDirectory((dir / "src").c_str(), (dir / "dst").c_str(), 1));  // target exists
    EXPECT_EQ(kvtest::ReadFile(dir / "dst/a.txt"), "old content");
    EXPECT_TRUE(CopyDirectory((dir / "src").c_str(), (dir / "dst").c_str(), 0));
    // Only hidden folders are skipped. The hidden file .profile stays in the expected set and must
    // be copied.
    std::set<std::string> expected = kWholeTree;
    expected.erase(".svn/");
    expected.erase(".svn/entries");
    EXPECT_EQ(Listing(dir / "dst"), expected);
    EXPECT_EQ(kvtest::ReadFile(dir / "dst/a.txt"), "1");
    EXPECT_EQ(kvtest::ReadFile(dir / "dst/sub/deep/c.txt"), "4444");

    // A missing source gives an empty, created target.
    EXPECT_TRUE(CopyDirectoryTree((dir / "missing").c_str(), (dir / "new/empty").c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "new/empty"));
    EXPECT_TRUE(fs::is_empty(dir / "new/empty"));
}

TEST(ZRFileTree, CopyOrMoveIntoItselfIsRefused)
{
    kvtest::TempDir dir;
    MakeTree(dir / "src");
    // The target lies inside the source. A copy that started anyway could find its own output as
    // it descends and copy that again.
    const std::string inside = dir / "src/sub/copy";
    EXPECT_FALSE(CopyDirectoryTree((dir / "src").c_str(), inside.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(Exists(inside));
    // The trailing slash must not hide that both paths name the same folder.
    EXPECT_FALSE(CopyDirectoryTree((dir / "src").c_str(), (dir / "src/").c_str()));
    EXPECT_FALSE(MoveDirectory((dir / "src").c_str(), inside.c_str(), 0));
    EXPECT_FALSE(MoveDirectoryTree((dir / "src").c_str(), (dir / "src").c_str(), nullptr, 0));
    EXPECT_EQ(Listing(dir / "src"), kWholeTree);  // nothing was touched
}

TEST(ZRFileTree, MoveDirectoryRenamesMergesAndCrossesFileSystems)
{
    kvtest::TempDir dir;
    MakeTree(dir / "src");
    // The target does not exist yet, so the 1 does no harm. Unlike a copy, a move takes the hidden
    // .svn folder along, as the listing shows.
    EXPECT_TRUE(MoveDirectory((dir / "src").c_str(), (dir / "moved").c_str(), 1));
    EXPECT_FALSE(Exists(dir / "src"));
    EXPECT_EQ(Listing(dir / "moved"), kWholeTree);

    // Onto an existing folder: refused with failIfExists, merged without it.
    MakeTree(dir / "again");
    // A file that the target lacks makes the two trees different: it must still be in the source
    // after the refused move, and in the target after the merge.
    ASSERT_TRUE(kvtest::WriteFile(dir / "again/extra.txt", "x"));
    EXPECT_FALSE(MoveDirectory((dir / "again").c_str(), (dir / "moved").c_str(), 1));
    EXPECT_TRUE(Exists(dir / "again/extra.txt"));
    // All other files exist on both sides, so the merge has to replace them and still remove the
    // source completely.
    EXPECT_TRUE(MoveDirectory((dir / "again").c_str(), (dir / "moved").c_str(), 0));
    EXPECT_FALSE(Exists(dir / "again"));
    std::set<std::string> merged = kWholeTree;
    merged.insert("extra.txt");
    EXPECT_EQ(Listing(dir / "moved"), merged);

    OtherFileSystemDir other(dir.Path());
    // The skip leaves the test function at once. The renaming and merging above has been checked
    // by then.
    if (other.Path().empty())
        GTEST_SKIP() << "no second file system for the cross-device move";
    EXPECT_TRUE(MoveDirectory((dir / "moved").c_str(), (other.Path() + "/there").c_str(), 1));
    EXPECT_FALSE(Exists(dir / "moved"));
    EXPECT_EQ(Listing(other.Path() + "/there"), merged);  // hidden folders travel too
    // Between file systems the data has to be copied, so the content is compared as well as the
    // names.
    EXPECT_EQ(kvtest::ReadFile(other.Path() + "/there/.svn/entries"), "55555");
}

TEST(ZRFileTree, DeleteRemovesWholeTreesButNeverFollowsLinks)
{
    kvtest::TempDir dir;
    EXPECT_TRUE(DeleteDirectory((dir / "missing").c_str(), 0));
    ASSERT_TRUE(kvtest::WriteFile(dir / "file.txt", "x"));
    // True does not mean that something was deleted: a missing path and a plain file both give it,
    // and the file stays.
    EXPECT_TRUE(DeleteDirectory((dir / "file.txt").c_str(), 0));
    EXPECT_TRUE(Exists(dir / "file.txt"));  // not a folder: left alone

    MakeTree(dir / "outside");
    MakeTree(dir / "tree");
    // One link to a folder and one to a file, both leading out of the tree. Deletion has to remove
    // the links themselves; if it followed them, the files of the outside folder would be gone,
    // which the listing below would show.
    fs::create_directory_symlink(dir / "outside", dir / "tree/sub/link-to-outside");
    fs::create_symlink(dir / "outside/a.txt", dir / "tree/file-link");
    EXPECT_TRUE(DeleteDirectory((dir / "tree").c_str(), 0));
    EXPECT_FALSE(Exists(dir / "tree"));  // hidden .svn included
    EXPECT_EQ(Listing(dir / "outside"), kWholeTree);

    // A link given as the folder itself goes as a link.
    fs::create_directory_symlink(dir / "outside", dir / "top-link");
    // The same rule holds for the path that is passed in: the link is removed and the folder it
    // leads to keeps its whole content.
    EXPECT_TRUE(DeleteDirectory((dir / "top-link").c_str(), 0));
    EXPECT_FALSE(Exists(dir / "top-link"));
    EXPECT_EQ(Listing(dir / "outside"), kWholeTree);
}

TEST(ZRFileTree, DeleteToTheTrashKeepsATreeRestorable)
{
    kvtest::TempDir dir;
    // Redirects the trash into the private folder, as the paths below expect.
    kvtest::ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    MakeTree(dir / "tree");
    EXPECT_TRUE(DeleteDirectory((dir / "tree").c_str(), 1));
    EXPECT_FALSE(Exists(dir / "tree"));
    EXPECT_EQ(Listing(dir / "data/Trash/files/tree"), kWholeTree);
    const std::string info = kvtest::ReadFile(dir / "data/Trash/info/tree.trashinfo");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test that leaves the date itself open.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + dir.Path() + "/tree\nDeletionDate=", 0), 0u) << info;

    MakeTree(dir / "tree");  // a second one of the same name gets its own place
    EXPECT_TRUE(DeleteDirectory((dir / "tree").c_str(), 1));
    EXPECT_EQ(Listing(dir / "data/Trash/files/tree.2"), kWholeTree);
}

TEST(ZRFileTree, EmptyKeepsTheFolder)
{
    kvtest::TempDir dir;
    // The mustExist argument decides only the result for a missing folder: 1 gives false and 0
    // gives true. The two trees have different names so that the last row does not start with a
    // folder that the row before it has emptied.
    const struct {
        const char* name;
        bool create;
        int mustExist;
        bool result;
    } cases[] = {
        {"missing", false, 1, false}, {"missing", false, 0, true}, {"tree", true, 1, true}, {"tree2", true, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.create)
            MakeTree(dir / c.name);
        EXPECT_EQ(EmptyDirectory((dir / c.name).c_str(), c.mustExist), c.result);
        if (c.create) {
            EXPECT_TRUE(fs::is_directory(dir / c.name));
            EXPECT_TRUE(fs::is_empty(dir / c.name));
        }
    }
}

TEST(ZRFileTree, SizeCountsFilesOfAllLevels)
{
    kvtest::TempDir dir;
    fs::create_directories(dir / "t/sub");
    ASSERT_TRUE(kvtest::WriteFile(dir / "t/one", "1"));
    ASSERT_TRUE(kvtest::WriteFile(dir / "t/two", "22"));
    ASSERT_TRUE(kvtest::WriteFile(dir / "t/sub/three", "333"));
    // 1 + 2 bytes on the top level and 3 in the subfolder.
    EXPECT_EQ(GetDirectorySize((dir / "t").c_str()), 6u);
    fs::create_symlink(dir / "t/sub/three", dir / "t/link");      // a link counts nothing
    // This link leads back to its own ancestor, so a walk that followed it would go round in
    // circles. The sum has to stay 6.
    fs::create_directory_symlink(dir / "t", dir / "t/sub/loop");  // and leads nowhere
    EXPECT_EQ(GetDirectorySize((dir / "t").c_str()), 6u);
    EXPECT_EQ(GetDirectorySize((dir / "missing").c_str()), 0u);
    EXPECT_EQ(GetFileLength((dir / "t/two").c_str()), 2u);
    EXPECT_EQ(GetFileLength((dir / "missing").c_str()), 0u);
    // A folder and a missing file both give 0, the same as a file without content, so the length
    // alone cannot tell them apart.
    EXPECT_EQ(GetFileLength((dir / "t").c_str()), 0u);
}

TEST(ZRFileTree, WalkReportsFoldersBeforeTheirContentAndStopsOnRequest)
{
    kvtest::TempDir dir;
    MakeTree(dir / "w");
    WalkLog log;
    EXPECT_TRUE(WalkDirectory((dir / "w").c_str(), Record, reinterpret_cast<DWORD_PTR>(&log)));
    const std::string w = dir / "w";
    // By name within each folder; the hidden folder .svn is not walked.
    const std::vector<std::string> expected = {"F " + w + "/.profile", "F " + w + "/a.txt",
                                               "D " + w + "/sub",      "F " + w + "/sub/b.txt",
                                               "D " + w + "/sub/deep", "F " + w + "/sub/deep/c.txt"};
    // A vector is compared, so the order counts: each folder is reported directly before its own
    // content, and the names within a folder are sorted.
    EXPECT_EQ(log.seen, expected);

    WalkLog stopping;
    // By name .profile comes first, so one logged entry proves that nothing was reported after the
    // refusal.
    stopping.stopAt = w + "/.profile";
    EXPECT_FALSE(WalkDirectory(w.c_str(), Record, reinterpret_cast<DWORD_PTR>(&stopping)));
    EXPECT_EQ(stopping.seen.size(), 1u);
    // A missing folder counts as a completed walk without entries, and a null callback is accepted
    // too. False is left for a walk that was stopped.
    EXPECT_TRUE(WalkDirectory((dir / "missing").c_str(), Record, reinterpret_cast<DWORD_PTR>(&stopping)));
    EXPECT_TRUE(WalkDirectory(w.c_str(), nullptr, 0));
}

TEST(ZRFileTree, MoveTreeAsksBeforeEachEntryAndFollowsTheCurrentFolder)
{
    kvtest::TempDir dir;
    MakeTree(dir / "src");
    const std::string source = dir / "src";
    const std::string target = dir / "dst";
    WalkLog abort;
    // By name .profile comes before a.txt, so this run is ended after a part of the tree has
    // moved. The second move below thus meets a target that is already there, and has to complete
    // it to the whole tree.
    abort.stopAt = dir / "src/a.txt";
    EXPECT_FALSE(MoveDirectoryTree(source.c_str(), target.c_str(), Record, reinterpret_cast<DWORD_PTR>(&abort)));
    EXPECT_TRUE(Exists(dir / "src/a.txt"));  // entries before it were moved, it was not

    const fs::path saved = fs::current_path();
    // The process now stands inside the folder that is about to be moved away. The move has to
    // take the current folder along, because asking for the current path fails once that folder
    // has been removed.
    fs::current_path(dir / "src");
    WalkLog log;
    const bool moved = MoveDirectoryTree(source.c_str(), target.c_str(), Record, reinterpret_cast<DWORD_PTR>(&log));
    const fs::path current = fs::current_path();
    // Put back before the results are checked, since the current folder belongs to the whole
    // process and would otherwise lie in a folder that is removed with the test.
    fs::current_path(saved);
    EXPECT_TRUE(moved);
    // The system reports the current folder with links resolved, so the expected path has to be
    // resolved as well.
    EXPECT_EQ(current, fs::canonical(dir / "dst"));
    EXPECT_FALSE(Exists(dir / "src"));
    EXPECT_EQ(Listing(dir / "dst"), kWholeTree);
    const std::string entry = "F " + (dir / "src/sub/b.txt") + " -> " + (dir / "dst/sub/b.txt");
    EXPECT_NE(std::find(log.seen.begin(), log.seen.end(), entry), log.seen.end());
}

TEST(ZRFileTree, MoveFileReplacingNeverLosesTheTarget)
{
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::WriteFile(dir / "new", "new"));
    ASSERT_TRUE(kvtest::WriteFile(dir / "target", "old"));
    EXPECT_TRUE(MoveFileReplacing((dir / "new").c_str(), (dir / "target").c_str()));
    EXPECT_EQ(kvtest::ReadFile(dir / "target"), "new");
    EXPECT_FALSE(Exists(dir / "new"));

    // The source is missing, so the move fails. A version that removed the target before moving
    // would already have lost it at this point.
    EXPECT_FALSE(MoveFileReplacing((dir / "missing").c_str(), (dir / "target").c_str()));
    EXPECT_EQ(kvtest::ReadFile(dir / "target"), "new");  // a failed move keeps it
    // Source and target are the same file. This has to succeed with the content kept, whereas
    // removing the target first would remove the source too.
    EXPECT_TRUE(MoveFileReplacing((dir / "target").c_str(), (dir / "target").c_str()));
    EXPECT_EQ(kvtest::ReadFile(dir / "target"), "new");

    fs::create_directory(dir / "folder");
    ASSERT_TRUE(kvtest::WriteFile(dir / "file", "x"));
    // A folder is not replaced by a file: the move is refused and the folder stays.
    EXPECT_FALSE(MoveFileReplacing((dir / "file").c_str(), (dir / "folder").c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST(ZRFileTree, ClearFileAndListings)
{
    kvtest::TempDir dir;
    // With 1 as the second argument the file must exist already and is not created; with 0 a
    // missing file is no error.
    EXPECT_FALSE(ClearFile((dir / "none").c_str(), 1));
    EXPECT_FALSE(Exists(dir / "none"));
    EXPECT_TRUE(ClearFile((dir / "none").c_str(), 0));
    EXPECT_EQ(GetFileLength((dir / "none").c_str()), 0u);
    ASSERT_TRUE(kvtest::WriteFile(dir / "full", "content"));
    EXPECT_TRUE(ClearFile((dir / "full").c_str(), 1));
    EXPECT_EQ(kvtest::ReadFile(dir / "full"), "");

    for (const char* name : {"b10.htm", "b2.htm", "A.htm", "x.txt"})
        ASSERT_TRUE(kvtest::WriteFile(dir / name, "x"));
    // The name fits the pattern *.htm, but it is a folder and so must not appear in the listing.
    fs::create_directory(dir / "dir.htm");
    CStringList names;
    names.AddTail("stale");
    EXPECT_TRUE(GetFileList((dir / "*.htm").c_str(), names));
    std::vector<std::string> listed;
    // GetNext returns the current entry and moves pos on, so the loop header has no step of its
    // own.
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;)
        listed.emplace_back(names.GetNext(pos).GetString());
    // Sorted with digits read as numbers, so b2 comes before b10, and the stale entry is gone.
    EXPECT_EQ(listed, (std::vector<std::string>{"A.htm", "b2.htm", "b10.htm"}));
    // Finding no file gives false and still empties the list, which held three names before this
    // call.
    EXPECT_FALSE(GetFileList((dir / "dir.*").c_str(), names));  // only a folder matches
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_FALSE(GetFileList((dir / "*.none").c_str(), names));

    // A trailing separator is ignored and a backslash counts as a slash, but upper and lower case
    // stay different. Two empty paths are the same.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } paths[] = {{"/a/b/", "/a/b", true}, {"\\a\\b", "/a/b", true}, {"/a/B", "/a/b", false}, {"", "", true}};
    for (const auto& c : paths) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(IsSamePath(c.a, c.b), c.same);
    }
}

// The tree deletion with and without its callback: what stops it, what stays deleted.
TEST(ZRFileTree, DeleteDirectoryTreeAsksBeforeEachEntryAndStopsAtTheFirstFailure)
{
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::WriteFile(dir / "file.txt", "x"));
    EXPECT_TRUE(DeleteDirectoryTree((dir / "file.txt").c_str()));  // no folder: nothing done
    EXPECT_TRUE(Exists(dir / "file.txt"));
    EXPECT_TRUE(DeleteDirectoryTree((dir / "missing").c_str()));
    EXPECT_TRUE(CZRPath((dir / "file.txt").c_str()).DeleteTree());
    EXPECT_TRUE(Exists(dir / "file.txt"));

    // Each callback sees a folder (kind 0) before its contents, with no second path.
    MakeTree(dir / "asked");
    WalkLog log;
    EXPECT_TRUE(DeleteDirectoryTree((dir / "asked").c_str(), Record, reinterpret_cast<DWORD_PTR>(&log)));
    EXPECT_FALSE(Exists(dir / "asked"));
    const std::string a = dir / "asked";
    const std::set<std::string> order = {
        "F " + a + "/.profile", "D " + a + "/.svn",      "F " + a + "/.svn/entries", "F " + a + "/a.txt",
        "D " + a + "/sub",      "F " + a + "/sub/b.txt", "D " + a + "/sub/deep",     "F " + a + "/sub/deep/c.txt"};
    EXPECT_EQ(std::set<std::string>(log.seen.begin(), log.seen.end()), order);
    // A set hides repeated entries, so the count is compared too: each of the eight entries was
    // asked about exactly once.
    EXPECT_EQ(log.seen.size(), order.size());
    // Returns an iterator into the log. Iterators of a vector can be compared by position, and the
    // set comparison above has already shown that both entries are present.
    const auto at = [&](const std::string& line) { return std::find(log.seen.begin(), log.seen.end(), line); };
    EXPECT_LT(at("D " + a + "/sub"), at("F " + a + "/sub/b.txt"));

    // What is left follows from the order by name. Inside sub, b.txt comes before deep: refusing
    // deep finds b.txt already deleted, while refusing b.txt leaves deep and its file untouched. A
    // failure also keeps the folders above it, as sub is still there in all three rows.
    const struct {
        const char* name;
        const char* stopAt;    // the callback refuses this entry ("" none)
        const char* readOnly;  // this file loses its write bits ("" none)
        std::set<std::string> left;
    } cases[] = {
        {"refused-folder", "sub/deep", "", {"sub/", "sub/deep/", "sub/deep/c.txt"}},
        {"refused-file", "sub/b.txt", "", {"sub/", "sub/b.txt", "sub/deep/", "sub/deep/c.txt"}},
        {"read-only", "", "sub/b.txt", {"sub/", "sub/b.txt", "sub/deep/", "sub/deep/c.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = dir / c.name;
        MakeTree(root);
        // On POSIX, removing a file needs write access to its folder and not to the file, so the
        // system itself would allow this deletion. The expected failure depends on the deletion
        // looking at the write bits of the file.
        if (*c.readOnly != '\0')
            fs::permissions(root + "/" + c.readOnly,
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        WalkLog stopping;
        if (*c.stopAt != '\0')
            stopping.stopAt = root + "/" + c.stopAt;
        // The folder is listed by name, so .profile, .svn and a.txt go before sub stops the walk.
        EXPECT_FALSE(DeleteDirectoryTree(root.c_str(), *c.stopAt != '\0' ? Record : nullptr,
                                         reinterpret_cast<DWORD_PTR>(&stopping)));
        EXPECT_EQ(Listing(root), c.left);
    }
}

TEST(ZRFileTree, SizeWithACallbackThatRefusesCountsThatFolderAsZero)
{
    kvtest::TempDir dir;
    MakeTree(dir / "s");  // .svn is not walked: a.txt 1 + .profile 2 + sub/b.txt 3 + sub/deep/c.txt 4
    const std::string s = dir / "s";
    // A folder whose walk is refused counts 0, including what was already added for it. Refusing
    // c.txt voids only deep: 1 + 2 + 3 = 6. Refusing deep ends the walk of sub, so its 3 bytes for
    // b.txt are lost too and 1 + 2 = 3 remain. Refusing a.txt ends the top folder, and the 2 bytes
    // of .profile go with it.
    const struct {
        const char* stopAt;
        uint64_t size;
    } cases[] = {
        {"", 10},
        {"/sub/deep/c.txt", 6},  // deep counts 0, sub keeps b.txt
        {"/sub/deep", 3},        // sub ends its walk when deep is refused (b.txt came before it)
        {"/a.txt", 0},           // the top folder itself is ended
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        WalkLog log;
        // For the row without a refusal stopAt has to stay empty; joining s with an empty string
        // would give the path of the top folder.
        log.stopAt = *c.stopAt != '\0' ? s + c.stopAt : "";
        EXPECT_EQ(GetDirectorySize(s.c_str(), Record, reinterpret_cast<DWORD_PTR>(&log)), c.size);
    }
    WalkLog all;
    GetDirectorySize(s.c_str(), Record, reinterpret_cast<DWORD_PTR>(&all));
    // The callback is told about folders as well, although only files add to the size.
    EXPECT_NE(std::find(all.seen.begin(), all.seen.end(), "D " + s + "/sub"), all.seen.end());
}

TEST(ZRFileTree, ListFilesAppendsSortsAndIgnoresFolders)
{
    kvtest::TempDir dir;
    fs::create_directories(dir / "only-folders/a");
    fs::create_directories(dir / "only-folders/b");
    CStringList names;
    names.AddTail("stale");
    // Matches that are all folders count as no match: the result is false, and with the third
    // argument 0 the old entry is removed as well.
    EXPECT_FALSE(ListFiles((dir.Path() + "/only-folders/*").c_str(), names, 0, 1));
    EXPECT_TRUE(names.IsEmpty());

    fs::create_directories(dir / "files/sub");
    for (const char* name : {"f10.txt", "f2.txt", "f1.txt"})
        ASSERT_TRUE(kvtest::WriteFile(dir / "files" + "/" + name, "x"));
    const auto texts = [](const CStringList& list) {
        std::vector<std::string> out;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            out.emplace_back(list.GetNext(pos).GetString());
        return out;
    };
    names.AddTail("kept");
    EXPECT_TRUE(ListFiles((dir.Path() + "/files/*").c_str(), names, 1, 1));
    // The third argument 1 keeps the earlier entry and the fourth sorts. The names found are added
    // to the list, yet the old entry stands last, so the sort covers the whole list and not just
    // the new names. The folder sub is left out.
    EXPECT_EQ(texts(names), (std::vector<std::string>{"f1.txt", "f2.txt", "f10.txt", "kept"}));
    EXPECT_TRUE(ListFiles((dir.Path() + "/files/*").c_str(), names, 0, 0));
    // Without sorting the order is up to the file system, so the test sorts its own copy. This is
    // a plain text sort, which puts f10.txt before f2.txt.
    std::vector<std::string> unsorted = texts(names);
    std::sort(unsorted.begin(), unsorted.end());
    EXPECT_EQ(unsorted, (std::vector<std::string>{"f1.txt", "f10.txt", "f2.txt"}));
    EXPECT_FALSE(ListFiles((dir.Path() + "/missing/*").c_str(), names, 0, 1));
}

TEST(ZRFileTree, PathDeleteRemovesAFileOrMovesItToTheTrash)
{
    kvtest::TempDir dir;
    // Trashed files land below this folder, where the content check further down looks for them.
    kvtest::ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    ASSERT_TRUE(kvtest::WriteFile(dir / "gone.txt", "1"));
    ASSERT_TRUE(kvtest::WriteFile(dir / "trashed.txt", "22"));
    // The flag chooses between removing the file for good and moving it to the trash. Both ways
    // the file is gone from its place, so only the check in the trash folder tells them apart.
    EXPECT_TRUE(CZRPath((dir / "gone.txt").c_str()).Delete(false));
    EXPECT_TRUE(CZRPath((dir / "trashed.txt").c_str()).Delete(true));
    EXPECT_FALSE(Exists(dir / "gone.txt"));
    EXPECT_FALSE(Exists(dir / "trashed.txt"));
    EXPECT_EQ(kvtest::ReadFile(dir / "data/Trash/files/trashed.txt"), "22");
    MakeTree(dir / "tree");
    EXPECT_TRUE(CZRPath((dir / "tree").c_str()).DeleteTree());
    EXPECT_FALSE(Exists(dir / "tree"));
}
