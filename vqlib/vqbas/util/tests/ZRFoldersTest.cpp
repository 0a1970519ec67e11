// Paths, folders and generated names (ZRFolders.h): path texts as tables, and the operations
// that touch the disk in a private folder.
#include "vqlib/vqbas/util/ZRFolders.h"

#include "platform/core/Time.h"
#include "platform/testing/TempDir.h"
#include "ZRUtilTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using zrtest::Exists;

// True when the text has the shape: 'A' stands for a capital letter, 'X' for an upper-case hex
// digit, every other character for itself.
bool HasShape(const std::string& text, const std::string& shape)
{
    // Equal lengths make shape[i] a valid index throughout the loop.
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A literal 'A' or 'X' cannot be demanded by a shape. In "logXXXX" the lower-case letters
        // match themselves and four hex digits follow; in "00000005-AAA" the digits and the dash
        // are exact.
        const bool ok = shape[i] == 'A'   ? (c >= 'A' && c <= 'Z')
                        : shape[i] == 'X' ? ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
                                          : c == shape[i];
        if (!ok)
            return false;
    }
    return true;
}

bool IsUpperHexShape(const std::string& text)
{
    // The shape gets as many 'X' as the text has characters, so length is left open. The empty
    // text needs its own test because it would match an empty shape.
    return !text.empty() && HasShape(text, std::string(text.size(), 'X'));
}

// Counts files and folders alike, but not the contents of subfolders. A missing folder makes the
// iterator throw.
size_t CountEntries(const std::string& folder)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

// Restores the current folder of the process when the test ends.
class ScopedCurrentFolder {
public:
    // The folder is captured on construction, so the object must exist before the test changes the
    // current folder.
    ScopedCurrentFolder() : m_saved(std::filesystem::current_path()) {}
    ~ScopedCurrentFolder() { std::filesystem::current_path(m_saved); }
    // A copy would set the saved folder a second time when it ends, perhaps after a later change.
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::filesystem::path m_saved;
};

}  // namespace

TEST(ZRFolders, PathOperations)
{
    // The rows show that the new extension may come with or without its dot, that just the last
    // one is replaced ("b.tar.gz" becomes "b.tar.bz2"), that an empty one removes the dot too, and
    // that backslashes turn into slashes.
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } extensions[] = {
        {"/a/b.txt", "log", "/a/b.log"},         {"b", "log", "b.log"},
        {"/a/b.tar.gz", ".bz2", "/a/b.tar.bz2"}, {"/a/b.txt", "", "/a/b"},
        {"c:\\d\\e.ini", "xdb", "c:/d/e.xdb"},
    };
    for (const auto& c : extensions) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MakePathWithExtension(c.path, c.extension), c.expected);
    }
    const CZRPath base("/opt/korvel");
    EXPECT_EQ(AppendedPath(base, "cnf/cockpit.xdb"), "/opt/korvel/cnf/cockpit.xdb");
    EXPECT_EQ(base, "/opt/korvel");  // unchanged
    EXPECT_EQ(GetNormalizedPath("a\\b\\"), "a/b");
    EXPECT_EQ(GetPathDrive("/dir/f.txt"), "");
    // Without a drive the leading slash still goes, so the result is relative; a path that is
    // already relative comes back unchanged.
    EXPECT_EQ(GetPathWithoutDrive("/dir/f.txt"), "dir/f.txt");
    EXPECT_EQ(GetPathWithoutDrive("dir/f.txt"), "dir/f.txt");

    // Two leading slashes of either kind make a network path, but the server name needs a share
    // behind it: "//srv" gives none. A scheme counts as network as well, without a server name, up
    // to a length limit: nine letters before "://" pass, ten do not.
    const struct {
        const char* path;
        bool network;
        const char* server;
    } networks[] = {
        {"\\\\srv\\share\\x", true, "srv"}, {"//srv/share", true, "srv"}, {"//srv", true, ""},
        {"http://srv/x", true, ""},         {"abcdefghi://x", true, ""},  {"abcdefghij://x", false, ""},
        {"/srv/share", false, ""},          {"C:\\x", false, ""},         {"", false, ""},
    };
    for (const auto& c : networks) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsNetworkPath(c.path), c.network);
        EXPECT_EQ(GetServerName(c.path), c.server);
    }
}

TEST(ZRFolders, PathTextTests)
{
    // A single letter counts as a drive, a digit or two letters do not. A colon after one leading
    // letter must end the text or be followed by a separator, so "C:x" is refused, while "ab:c"
    // passes as a path. File names are stricter than paths: the rows with a separator or a colon
    // are no valid names.
    const struct {
        const char* text;
        bool drive;
        bool validPath;
        bool validName;
    } cases[] = {
        {"c", true, true, true},
        {"C:", true, true, false},
        {"C:\\", true, true, false},
        {"C:\\dir", true, true, false},
        {"C:\\dir\\f.txt", true, true, false},
        {"AB", false, true, true},
        {"1:", false, true, false},
        {"a*b", false, false, false},
        {":x", false, false, false},
        {"ab:c", false, true, false},
        {"C:x", false, false, false},
        {":", false, false, false},
        {"", false, false, false},
        {"\\", false, true, false},
        {"/opt/k\"x", false, false, false},
        {"a.txt", false, true, true},
        {"a/b", false, true, false},
        {"a|b", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsDrivePath(c.text), c.drive);
        EXPECT_EQ(IsValidPath(c.text), c.validPath);
        EXPECT_EQ(IsValidFileName(c.text), c.validName);
    }
}

TEST(ZRFolders, DeleteFilesTakesOnlyMatchingFiles)
{
    kvtest::TempDir dir;
    for (const char* name : {"a.log", "b.log", "keep.txt"})
        ASSERT_TRUE(kvtest::WriteFile(dir / name, "x"));
    // The folder's name matches the pattern too, so its survival shows that matching by name is
    // not enough to be deleted.
    std::filesystem::create_directory(dir / "folder.log");
    EXPECT_TRUE(DeleteFiles(dir.Path().c_str(), "*.log", 0));
    EXPECT_FALSE(Exists(dir / "a.log"));
    EXPECT_FALSE(Exists(dir / "b.log"));
    EXPECT_TRUE(Exists(dir / "keep.txt"));
    EXPECT_TRUE(Exists(dir / "folder.log"));
    EXPECT_TRUE(DeleteFiles(dir.Path().c_str(), "*.none", 0));  // nothing matched

    // A file that cannot be deleted (read-only, as the platform refuses it) stops with false.
    ASSERT_TRUE(kvtest::WriteFile(dir / "locked.dat", "x"));
    // This replaces the whole mode, leaving no write bit. POSIX itself asks for write permission
    // on the folder, not on the file, so the refusal has to come from a look at the file's own
    // mode.
    std::filesystem::permissions(dir / "locked.dat", std::filesystem::perms::owner_read);
    // Together with the "*.none" call this fixes the meaning of the result: false reports a failed
    // deletion, not an empty match.
    EXPECT_FALSE(DeleteFiles(dir.Path().c_str(), "*.dat", 0));
    EXPECT_TRUE(Exists(dir / "locked.dat"));
}

TEST(ZRFolders, StandardFolders)
{
    kvtest::TempDir dir;
    // The variable is set with a trailing slash to show that the returned path drops it.
    kvtest::ScopedEnv tmp("TMPDIR", (dir / "tmp/").c_str());
    EXPECT_EQ(GetTempDirectoryPath(), dir / "tmp");
    EXPECT_EQ(GetWindowsDirectoryPath(), "");

    kvtest::ScopedEnv home("HOME", (dir / "home").c_str());
    // A null value unsets the variable. With XDG_CONFIG_HOME unset the settings folder falls back
    // to ".config" under HOME, whereas XDG_DATA_HOME is set and is used directly.
    kvtest::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    kvtest::ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
    // These must be unset for the fallbacks to show, since a value inherited from the surrounding
    // environment could win over HOME.
    kvtest::ScopedEnv profile("USERPROFILE", nullptr);
    kvtest::ScopedEnv appData("APPDATA", nullptr);
    kvtest::ScopedEnv winDir("WINDIR", nullptr);
    EXPECT_EQ(GetUserProfilePath(), dir / "home");
    EXPECT_EQ(GetAppDataPath(), dir / "home/.config");
    EXPECT_EQ(GetWinDirPath(), "");
    {
        // The inner block limits the override: at its end the variable is unset again, which the
        // CSIDL_PROFILE row below depends on.
        kvtest::ScopedEnv windowsProfile("USERPROFILE", "/profiles/op");
        EXPECT_EQ(GetUserProfilePath(), "/profiles/op");  // a set variable wins
    }
    // The create flag is combined with one id to show that it does not alter the path. An id
    // without a folder here, such as 0x7F, yields an empty text instead of an error.
    const struct {
        int csidl;
        std::string expected;
    } folders[] = {
        {CSIDL_PROFILE, dir / "home"},
        {CSIDL_DESKTOP, dir / "home/Desktop"},
        {CSIDL_PERSONAL | CSIDL_FLAG_CREATE, dir / "home/Documents"},
        {CSIDL_APPDATA, dir / "home/.config"},
        {CSIDL_LOCAL_APPDATA, dir / "data"},
        {CSIDL_PROGRAMS, dir / "data/applications"},
        {CSIDL_COMMON_PROGRAMS, "/usr/share/applications"},
        {CSIDL_PROGRAM_FILES, "/opt"},
        {CSIDL_WINDOWS, ""},
        {0x7F, ""},
    };
    for (const auto& c : folders) {
        SCOPED_TRACE(c.csidl);
        EXPECT_EQ(GetSpecialFolderPath(c.csidl), c.expected.c_str());
    }
    // The test itself never makes this folder, so its absence shows that neither the lookups nor
    // the create flag did.
    EXPECT_FALSE(Exists(dir / "home"));  // nothing is created

    const CZRPath program = GetExecutablePath();
    EXPECT_TRUE(std::filesystem::is_regular_file(program.GetString()));
    // A null module stands for the running program, so name, title and extension must be pieces of
    // the executable path.
    EXPECT_EQ(GetModuleName(nullptr), program.GetFileName());
    EXPECT_EQ(GetModuleTitle(nullptr), program.GetFileTitle());
    EXPECT_EQ(GetModuleExtension(nullptr), program.GetExtension());

    // Declared after dir and therefore destroyed before it, so the process has left the temporary
    // folder by the time dir goes away.
    ScopedCurrentFolder restore;
    EXPECT_TRUE(SetCurrentDirectoryPath(dir.Path().c_str()));
    // The system reports the current folder with symbolic links resolved; without canonical the
    // comparison would fail wherever the temporary folder lies behind a link.
    EXPECT_EQ(GetCurrentDirectoryPath(), CZRPath(std::filesystem::canonical(dir.Path()).string()));
    EXPECT_FALSE(SetCurrentDirectoryPath((dir / "missing").c_str()));
    EXPECT_FALSE(IsNetworkDrive(dir.Path().c_str()));
    EXPECT_EQ(GetUNCPath((dir / "x/").c_str()), dir / "x");  // a local path stays itself
}

TEST(ZRFolders, GeneratedNames)
{
    // Five seconds after the epoch falls on day 0 of the year, second 5 of the day. The stamp is
    // three digits of day and five of second, "000" and "00005"; the flag 1 puts the year 1970 in
    // front.
    const platform::ScopedFixedTime clock(platform::WallClock::time_point(std::chrono::seconds(5)));
    EXPECT_EQ(MakeTimeStampNameNow(0), "00000005");
    EXPECT_EQ(MakeTimeStampNameNow(1), "197000000005");
    const std::string random = MakeRandomTimeStampName(1, 0).GetString();
    EXPECT_TRUE(HasShape(random, "00000005-AAA")) << random;
    // 86400 seconds are one whole day, so the day field becomes "001" and the second field returns
    // to "00000". Here the time is passed in, and the fixed clock plays no part.
    EXPECT_TRUE(HasShape(MakeRandomTimeStampName(86400, 0, 1).GetString(), "197000100000AAA"));
    EXPECT_TRUE(HasShape(MakeRandomLetters().GetString(), "AAA"));
    const std::string guid = MakeGuidName(0).GetString();
    EXPECT_TRUE(IsUpperHexShape(guid) && guid.size() >= 30) << guid;

    {
        kvtest::ScopedEnv zone("TZ", "UTC");
        // The C library keeps the zone it has read, so a changed TZ needs tzset. In a zone west of
        // UTC, time 0 would format as 1969/12/31.
        tzset();
        EXPECT_EQ(MakeFormattedTimeName(0, "%Y/%m/%d"), "1970/01/01");
        // Without a time argument the fixed clock is used, hence second 05.
        EXPECT_EQ(MakeFormattedTimeName("%H-%M-%S"), "00-00-05");
        EXPECT_EQ(MakeFormattedTimeName(0, nullptr), "");
        EXPECT_EQ(MakeFormattedTimeName(0, ""), "");
        EXPECT_EQ(MakeFormattedTimeName(0, std::string(200, 'x').c_str()), "");  // does not fit
    }
    // The block's end has put TZ back; this second call makes the C library follow, so later tests
    // do not run in UTC.
    tzset();
}

TEST(ZRFolders, TempFileNamesReserveOneFileEach)
{
    kvtest::TempDir dir;
    // Pointing the temporary folder at the private one makes the entry count below exact.
    kvtest::ScopedEnv tmp("TMPDIR", dir.Path().c_str());
    const std::string first = MakeTempFileName("log").GetString();
    const std::string second = MakeTempFileName("log").GetString();
    EXPECT_TRUE(HasShape(first, "logXXXX")) << first;
    EXPECT_NE(first, second);
    EXPECT_EQ(CountEntries(dir.Path()), 2u);
    // The name and its file share the digits but not the prefix: for "log1A2B" the reserved file
    // is "TMP1A2B.tmp". Taking the text from index 3 strips "log", so this works for a
    // three-letter prefix.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / ("TMP" + first.substr(3) + ".tmp")));
    EXPECT_EQ(std::filesystem::file_size(dir / ("TMP" + second.substr(3) + ".tmp")), 0u);
}
