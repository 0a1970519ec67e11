// CZRPath: the normal form, joins and the getters, on Linux paths.
#include "vqlib/vqbas/util/ZRPath.h"

#include "platform/core/Environment.h"
#include "platform/core/Library.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

// Both ways of filling a path, the constructor and assignment from text, must give the same normal
// form. Backslashes become slashes and slashes at the end are dropped, but a path of nothing but
// slashes keeps one, so "//" ends as "/" and not as empty text.
TEST(ZRPathTest, NormalFormUsesSlashesWithoutTrailingOnes)
{
    struct Case {
        const char* text;
        const char* normal;
    } cases[] = {
        {"/data/logs/", "/data/logs"}, {"\\data\\logs\\", "/data/logs"}, {"/", "/"},          {"//", "/"}, {"", ""},
        {"rel/dir//", "rel/dir"},      {"ctrl\\help", "ctrl/help"},      {"a/b\\c", "a/b/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CZRPath(c.text), c.normal);
        // Starts empty, so the normal form can only come from the assignment itself.
        CZRPath assigned;
        assigned = c.text;
        EXPECT_EQ(assigned, c.normal);
    }
}

TEST(ZRPathTest, AppendJoinsWithOneSeparatorAndStaysNormal)
{
    // Separators at the front of the part are dropped, so a part that looks absolute still lands
    // below the base: "/a" with two backslashes and "sub/x" gives "/a/sub/x". An empty base gets
    // no slash in front, which keeps "cnf" relative, and the root does not double its own slash.
    struct Case {
        const char* base;
        const char* part;
        const char* joined;
    } cases[] = {
        {"/a", "\\\\sub/x", "/a/sub/x"},
        {"/a", "", "/a"},
        {"", "cnf/", "cnf"},
        {"/", "opt", "/opt"},
        {"/root", "ctrl\\help\\", "/root/ctrl/help"},
        {"/a", "/", "/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.part);
        CZRPath path(c.base);
        // Append changes the path in place and also returns the result, so both objects are
        // compared.
        const CZRPath copy = path.Append(c.part);
        EXPECT_EQ(path, c.joined);
        EXPECT_EQ(copy, c.joined);
    }
    CZRPath file("/cnf/cockpit");
    // Dots at the front of the extension shrink to one, and the path object itself changes, as the
    // next check shows.
    EXPECT_EQ(file.AppendExtension("..xdb"), "/cnf/cockpit.xdb");
    EXPECT_EQ(file, "/cnf/cockpit.xdb");
}

TEST(ZRPathTest, GettersSplitFolderNameTitleAndExtension)
{
    // The extension starts after the last dot of the file name, so "b.tar.gz" splits into "b.tar"
    // and "gz". A dot in first place starts no extension (".profile" is all title), and a dot in a
    // folder name such as "dir.d" does not count.
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* title;
        const char* extension;
    } cases[] = {
        {"/a/b.tar.gz", "/a", "b.tar.gz", "b.tar", "gz"},
        {"/opt/korvel/cnf/cockpit.xdb", "/opt/korvel/cnf", "cockpit.xdb", "cockpit", "xdb"},
        {"/x.txt", "/", "x.txt", "x", "txt"},
        {"name", "", "name", "name", ""},
        {"/home/user/.profile", "/home/user", ".profile", ".profile", ""},
        {"/home/user/.cfg.bak", "/home/user", ".cfg.bak", ".cfg", "bak"},
        {"/dir.d/file", "/dir.d", "file", "file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CZRPath path(c.path);
        EXPECT_EQ(path.GetDirectory(), c.directory);
        EXPECT_EQ(path.GetFileName(), c.name);
        EXPECT_EQ(path.GetFileTitle(), c.title);
        EXPECT_EQ(path.GetExtension(), c.extension);
    }
    // Filled beforehand, so the empty result below proves that SplitPath writes the drive even
    // when the path has none.
    CString drive = "x";
    CString directory;
    CString name;
    CString extension;
    // Unlike the getters, SplitPath leaves the separators in its pieces: the folder ends in a
    // slash and the extension begins with its dot. Joined in order they give "/a/b/c.d" again.
    SplitPath("/a/b/c.d", &drive, &directory, &name, &extension);
    EXPECT_EQ(drive, "");
    EXPECT_EQ(directory, "/a/b/");
    EXPECT_EQ(name, "c");
    EXPECT_EQ(extension, ".d");
}

TEST(ZRPathTest, FullPathAndFileTestsWorkOnRealFiles)
{
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::WriteFile(dir / "f.txt", "x"));
    // This test never creates "sub", so the full path has to cancel "sub/.." to match the plain
    // path of the file.
    const CZRPath file((dir / "sub/../f.txt").c_str());
    EXPECT_EQ(file.GetFullPath(), CZRPath((dir / "f.txt").c_str()));
    EXPECT_TRUE(file.GetFullPath().IsFile());
    EXPECT_FALSE(file.GetFullPath().IsDirectory());
    EXPECT_TRUE(CZRPath(dir.Path()).IsDirectory());
    EXPECT_TRUE(CZRPath::FileExists((dir / "f.txt").c_str()));
    EXPECT_TRUE(CZRPath::DeleteFile((dir / "f.txt").c_str()));
    EXPECT_FALSE(CZRPath::FileExists((dir / "f.txt").c_str()));
    // Neither "new" nor "deep" exists yet, so one call has to make both levels.
    EXPECT_TRUE(CZRPath((dir / "new/deep").c_str()).EnsureDirectory());
    EXPECT_TRUE(CZRPath((dir / "new/deep").c_str()).IsDirectory());
    // An empty path stays empty and does not turn into the current folder.
    EXPECT_TRUE(CZRPath().GetFullPath().IsEmpty());
}

TEST(ZRPathTest, SystemFolders)
{
    EXPECT_EQ(GetModuleDirectory(nullptr), CZRPath(platform::ExecutableFolder()));
    {
        // The slash at the end survives here, although a CZRPath built from such text would drop
        // it.
        kvtest::ScopedEnv profile("ALLUSERSPROFILE", "/srv/shared/");
        EXPECT_EQ(GetAllUsersProfilePath(), "/srv/shared/");  // unchanged
    }
    kvtest::ScopedEnv unset("ALLUSERSPROFILE", nullptr);
    EXPECT_EQ(GetAllUsersProfilePath(), "");
    EXPECT_TRUE(GetSystemDirectoryPath().IsDirectory());
}
