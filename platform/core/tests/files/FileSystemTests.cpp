// File and folder functions, directory searches, AtomicWriteFile and FileLock on real files.
#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/testing/TestPrivileges.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace FileSystemTests {

namespace {

using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;
using namespace std::chrono_literals;

// Every entry of the folder, files, folders and dot names alike, without "." and "..". Sorted,
// because directory_iterator promises no order and the tests compare whole lists. A left-over
// temporary or lock file therefore shows up as an extra name.
std::vector<std::string> NamesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Restores the current folder of the process when the test ends.
class ScopedCurrentDirectory {
public:
    // Declare it after the TempDir whose folder the test enters: it is then destroyed first, and
    // the process has left the folder before the TempDir goes away.
    ScopedCurrentDirectory() : m_saved(std::filesystem::current_path()) {}
    ~ScopedCurrentDirectory() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

TEST(FileSystemTest, CreateAndRemoveDirectory)
{
    TempDir dir;
    const std::string folder = dir / "made";
    ASSERT_TRUE(CreateDirectory(folder.c_str(), nullptr));
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0007u, 0u) << "not open to every user";

    // One row for each refused call. The lambdas capture nothing, so they convert to the plain
    // function pointer and take their path from the row.
    struct Failure {
        const char* what;
        BOOL (*call)(const std::string&);
        std::string path;
        DWORD error;
    };
    // The file serves three rows: it makes the folder non-empty, it stands as a non-folder in the
    // middle of a path, and it is a file given to RemoveDirectory.
    ASSERT_TRUE(WriteFile(dir / "made/file.txt", "x"));
    // A missing last name is ERROR_FILE_NOT_FOUND; a missing or non-folder name on the way to it
    // is ERROR_PATH_NOT_FOUND.
    const Failure failures[] = {
        {"create existing", [](const std::string& p) { return CreateDirectory(p.c_str(), nullptr); }, folder,
         ERROR_ALREADY_EXISTS},
        {"create below missing", [](const std::string& p) { return CreateDirectory(p.c_str(), nullptr); },
         dir / "missing/child", ERROR_PATH_NOT_FOUND},
        {"create below a file", [](const std::string& p) { return CreateDirectory(p.c_str(), nullptr); },
         dir / "made/file.txt/child", ERROR_PATH_NOT_FOUND},
        {"remove non-empty", [](const std::string& p) { return RemoveDirectory(p.c_str()); }, folder,
         ERROR_DIR_NOT_EMPTY},
        {"remove a file", [](const std::string& p) { return RemoveDirectory(p.c_str()); }, dir / "made/file.txt",
         ERROR_DIRECTORY},
        {"remove missing", [](const std::string& p) { return RemoveDirectory(p.c_str()); }, dir / "missing",
         ERROR_FILE_NOT_FOUND},
    };
    for (const Failure& f : failures) {
        // Cleared before each call, so that a code left by the row before cannot pass for this
        // one.
        SetLastError(0);
        EXPECT_FALSE(f.call(f.path)) << f.what;
        EXPECT_EQ(GetLastError(), f.error) << f.what;
    }
    // The folder must be empty before RemoveDirectory accepts it, so the file goes first.
    ASSERT_TRUE(DeleteFile((dir / "made/file.txt").c_str()));
    EXPECT_TRUE(RemoveDirectory(folder.c_str()));
    EXPECT_EQ(GetFileAttributes(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FileSystemTest, ReadOnlyFolderRefusesNewEntries)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectory((dir / "locked").c_str(), nullptr));
    ASSERT_TRUE(WriteFile(dir / "source.txt", "x"));
    // The order matters: everything is created first, then handed to the ordinary user, then the
    // folder is made read-only, and only then does the test change user. Permission bits do not
    // hold back a privileged user, so without the change both calls could succeed; where it is
    // impossible the test is skipped.
    ASSERT_TRUE(kvtest::HandToUnprivilegedUser(dir.Path()));
    ASSERT_TRUE(SetFileAttributes((dir / "locked").c_str(), FILE_ATTRIBUTE_READONLY));
    kvtest::ScopedUnprivileged user;
    if (!user.Active())
        GTEST_SKIP() << "cannot act as an ordinary user";
    EXPECT_FALSE(CreateDirectory((dir / "locked/child").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(CopyFile((dir / "source.txt").c_str(), (dir / "locked/copy").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(FileSystemTest, DeleteFileFollowsWindowsRules)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "plain.txt", "x"));
    ASSERT_TRUE(WriteFile(dir / "readonly.txt", "x"));
    ASSERT_TRUE(SetFileAttributes((dir / "readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CreateDirectory((dir / "folder").c_str(), nullptr));
    struct Case {
        std::string path;
        bool deleted;
        DWORD error;
    };
    // The rows run in order and depend on it: the first deletes plain.txt, so the second finds the
    // same path missing.
    const Case cases[] = {
        {dir / "plain.txt", true, ERROR_SUCCESS},
        {dir / "plain.txt", false, ERROR_FILE_NOT_FOUND},
        {dir / "missing/plain.txt", false, ERROR_PATH_NOT_FOUND},
        {dir / "readonly.txt", false, ERROR_ACCESS_DENIED},
        {dir / "folder", false, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeleteFile(c.path.c_str()) != FALSE, c.deleted) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    EXPECT_EQ(GetFileAttributes((dir / "readonly.txt").c_str()), FILE_ATTRIBUTE_READONLY);
}

TEST(FileSystemTest, MoveAndCopy)
{
    TempDir dir;
    const std::string a = dir / "a.txt";
    const std::string b = dir / "b.txt";
    ASSERT_TRUE(WriteFile(a, "alpha"));
    ASSERT_TRUE(WriteFile(b, "beta"));

    // Without the replace flag an existing target is refused and both files stay; the second move,
    // with the flag, puts "alpha" into b.txt and takes a.txt away.
    EXPECT_FALSE(MoveFile(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadFile(b), "beta");
    EXPECT_TRUE(MoveFileEx(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(ReadFile(b), "alpha");
    EXPECT_EQ(GetFileAttributes(a.c_str()), INVALID_FILE_ATTRIBUTES);
    // a.txt went with the move above, so this is the case of a missing source.
    EXPECT_FALSE(MoveFile(a.c_str(), (dir / "c.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    ASSERT_TRUE(CreateDirectory((dir / "folder").c_str(), nullptr));
    ASSERT_TRUE(WriteFile(dir / "folder/inner.txt", "in"));
    EXPECT_TRUE(MoveFile((dir / "folder").c_str(), (dir / "renamed").c_str())) << "folders move too";
    EXPECT_EQ(ReadFile(dir / "renamed/inner.txt"), "in");
    // MOVEFILE_REPLACE_EXISTING covers files only; a folder in the target's place gives
    // ERROR_ACCESS_DENIED even so.
    EXPECT_FALSE(MoveFileEx(b.c_str(), (dir / "renamed").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "a folder is never replaced";

    // CopyFile keeps the bytes, the permission bits and the last-write time.
    const std::string source = dir / "source.bin";
    ASSERT_TRUE(WriteFile(source, std::string(300000, 'q')));
    // 0604 lets others read but not the group, a pattern a usual umask does not produce, so the
    // copy can have it only by taking it over. chmod, unlike the creation of a file, ignores the
    // umask.
    ASSERT_EQ(::chmod(source.c_str(), 0604), 0);
    // The first entry is the access time, the second the last-write time. They differ, so a copy
    // that mixed them up would be noticed; the comparison below is in whole seconds.
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    ASSERT_TRUE(CopyFile(source.c_str(), (dir / "copy.bin").c_str(), TRUE));
    struct stat st;
    ASSERT_EQ(::stat((dir / "copy.bin").c_str(), &st), 0);
    EXPECT_EQ(ReadFile(dir / "copy.bin"), ReadFile(source));
    EXPECT_EQ(st.st_mode & 0777u, 0604u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);

    // TRUE means fail if the target exists. The code is ERROR_FILE_EXISTS here, while MoveFile
    // reports ERROR_ALREADY_EXISTS for the same situation.
    EXPECT_FALSE(CopyFile(b.c_str(), (dir / "copy.bin").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadFile(dir / "copy.bin"), ReadFile(source)) << "left alone";
    EXPECT_TRUE(CopyFile(b.c_str(), (dir / "copy.bin").c_str(), FALSE));
    EXPECT_EQ(ReadFile(dir / "copy.bin"), "alpha");
    EXPECT_FALSE(CopyFile((dir / "missing").c_str(), (dir / "x").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileSystemTest, AttributesOfFilesAndFolders)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "plain.txt", "12345"));
    ASSERT_TRUE(WriteFile(dir / ".hidden", ""));
    ASSERT_TRUE(CreateDirectory((dir / "folder").c_str(), nullptr));
    struct Case {
        std::string path;
        DWORD attributes;
        DWORD error;
    };
    // FILE_ATTRIBUTE_NORMAL stands alone, for a file with no other attribute. Hidden follows from
    // the leading dot of the name, and a trailing '/' on a folder changes nothing.
    const Case cases[] = {
        {dir / "plain.txt", FILE_ATTRIBUTE_NORMAL, ERROR_SUCCESS},
        {dir / ".hidden", FILE_ATTRIBUTE_HIDDEN, ERROR_SUCCESS},
        {dir / "folder", FILE_ATTRIBUTE_DIRECTORY, ERROR_SUCCESS},
        {dir / "folder/", FILE_ATTRIBUTE_DIRECTORY, ERROR_SUCCESS},
        {dir / "missing", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {dir / "missing/x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileAttributes(c.path.c_str()), c.attributes) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }

    const std::string plain = dir / "plain.txt";
    // The archive bit has no counterpart here: it is accepted, but only FILE_ATTRIBUTE_READONLY
    // reads back, which rests on the write bits of the owner, the group and others all being off.
    ASSERT_TRUE(SetFileAttributes(plain.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributes(plain.c_str()), FILE_ATTRIBUTE_READONLY);
    struct stat st;
    ASSERT_EQ(::stat(plain.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222u, 0u) << "no one may write";
    ASSERT_TRUE(SetFileAttributes(plain.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(plain.c_str()), FILE_ATTRIBUTE_NORMAL);

    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesEx(plain.c_str(), GetFileExInfoStandard, &data));
    ASSERT_EQ(::stat(plain.c_str(), &st), 0);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    // CTime turns the FILETIME into seconds since 1970, the unit of st_mtim.tv_sec, so fractions
    // of a second are not compared.
    EXPECT_EQ(CTime(data.ftLastWriteTime).GetTime(), st.st_mtim.tv_sec);
    EXPECT_FALSE(SetFileAttributes((dir / "missing").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST(FileSystemTest, BufferSizesFollowTheWindowsProtocol)
{
    TempDir dir;
    // Declared after `dir`, so the old current folder is back before the temporary one is removed.
    ScopedCurrentDirectory restore;
    ASSERT_TRUE(SetCurrentDirectory(dir.Path().c_str()));
    char small[4];
    // A buffer that is too small gives the size needed with the NUL; a call that succeeds gives
    // the length without it. For a path of 7 characters that is 8 and then 7.
    const DWORD needed = GetCurrentDirectory(sizeof small, small);
    EXPECT_EQ(needed, dir.Path().size() + 1) << "size needed with the NUL";
    std::vector<char> buffer(needed);
    EXPECT_EQ(GetCurrentDirectory(needed, buffer.data()), needed - 1);
    EXPECT_EQ(std::string(buffer.data()), dir.Path());
    EXPECT_FALSE(SetCurrentDirectory((dir / "missing").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    kvtest::ScopedEnv tmp("TMPDIR", dir.Path().c_str());
    char path[MAX_PATH];
    // The result ends in '/', which TMPDIR lacks here, so its length is one more than the
    // folder's. The call with room for only two characters, further down, counts that '/' and the
    // NUL: two more.
    EXPECT_EQ(GetTempPath(sizeof path, path), dir.Path().size() + 1);
    EXPECT_EQ(std::string(path), dir.Path() + "/");
    EXPECT_EQ(GetTempPath(2, path), dir.Path().size() + 2);

    struct FullCase {
        const char* input;
        std::string full;
        const char* filePart;  // nullptr: none
    };
    // The path is worked out from its text alone: neither "a" nor "b" exists. ".." at the root
    // stays at the root, double slashes become one, and a path that ends in '/' has no file part,
    // so the pointer must be null.
    const FullCase fullCases[] = {
        {"a/./b/../c.txt", dir / "a/c.txt", "c.txt"},
        {"/x//y/", "/x/y/", nullptr},
        {"/../..", "/", nullptr},
        {"name", dir / "name", "name"},
    };
    for (const FullCase& c : fullCases) {
        char full[512];
        LPSTR filePart = nullptr;
        EXPECT_EQ(GetFullPathName(c.input, sizeof full, full, &filePart), c.full.size()) << c.input;
        EXPECT_EQ(std::string(full), c.full);
        if (c.filePart)
            EXPECT_STREQ(filePart, c.filePart);
        else
            EXPECT_EQ(filePart, nullptr);
    }
}

TEST(FileSystemTest, TempFileNames)
{
    TempDir dir;
    char name[MAX_PATH];
    // Only the first three characters of the prefix are used, so "kvtemp" gives names that start
    // with "kvt". The number 0 asks for a free number and creates the file, which is why the
    // second call has to come to another one.
    const UINT first = GetTempFileName(dir.Path().c_str(), "kvtemp", 0, name);
    ASSERT_NE(first, 0u);
    // Copied, because the next calls write into the same buffer.
    const std::string created = name;
    EXPECT_EQ(created.rfind(dir / "kvt", 0), 0u) << created;
    EXPECT_EQ(created.substr(created.size() - 4), ".tmp");
    EXPECT_EQ(GetFileAttributes(created.c_str()), FILE_ATTRIBUTE_NORMAL) << "created empty";
    const UINT second = GetTempFileName(dir.Path().c_str(), "kvtemp", 0, name);
    EXPECT_NE(second, first);
    EXPECT_NE(std::string(name), created);

    // A number other than 0 is used as given, in upper-case hexadecimal: 0x1f2e becomes "1F2E". No
    // file is created and no check is made for one.
    EXPECT_EQ(GetTempFileName(dir.Path().c_str(), "ab", 0x1f2e, name), 0x1f2eu);
    EXPECT_EQ(std::string(name), dir / "ab1F2E.tmp");
    EXPECT_EQ(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES) << "only the name is formed";
    EXPECT_EQ(GetTempFileName((dir / "missing").c_str(), "x", 0, name), 0u);
}

class FindTest : public ::testing::Test {
protected:
    // Each file holds its own name as content, so that its size can be checked against the name's
    // length. "é.txt" counts six bytes, as é takes two in UTF-8.
    void SetUp() override
    {
        for (const char* file : {"a.txt", "b.TXT", "ab.txt", "abc", "readme", "data.tar.gz", ".hidden", "é.txt"})
            ASSERT_TRUE(WriteFile(m_dir / file, file));
        ASSERT_TRUE(CreateDirectory((m_dir / "sub").c_str(), nullptr));
    }

    // Collects the names in the order the search gives them, unsorted, so the tests check that
    // order too. A pattern without a match gives an empty list. FindFirstFile already delivers the
    // first entry, hence the loop that tests at its end.
    std::vector<std::string> Find(const std::string& pattern)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATA data;
        HANDLE search = FindFirstFile((m_dir / pattern).c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names.emplace_back(data.cFileName);
        while (FindNextFile(search, &data));
        // Tells a search that ran out from one that broke off, and is read before FindClose, which
        // could change the last error.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    TempDir m_dir;
};

TEST_F(FindTest, WildcardsMatchCaseSensitivelyAndDotStarMatchesEverything)
{
    using Names = std::vector<std::string>;
    const Names all = {".",     "..",          ".hidden", "a.txt", "ab.txt", "abc",
                       "b.TXT", "data.tar.gz", "readme",  "sub",   "é.txt"};
    struct Case {
        const char* pattern;
        Names expected;
    };
    // "*.*" also takes names without a dot, and "readme.*" takes "readme". Otherwise a dot counts
    // as an ordinary character: '?' matches it in "a.txt" for "a?*". A '?' is one character and
    // not one byte, as "é.txt" for "?.txt" shows.
    const Case cases[] = {
        {"*", all},
        {"*.*", all},
        {"*.txt", {"a.txt", "ab.txt", "é.txt"}},
        {"*.TXT", {"b.TXT"}},
        {"?.txt", {"a.txt", "é.txt"}},
        {"a?*", {"a.txt", "ab.txt", "abc"}},
        {"ab?", {"abc"}},
        {"readme.*", {"readme"}},
        {"data.*", {"data.tar.gz"}},
        {"*.gz", {"data.tar.gz"}},
        {"*a*e*", {"readme"}},
        {".*", {".", "..", ".hidden"}},
        {"abc", {"abc"}},
        {"sub", {"sub"}},
        {"nothing*", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(c.pattern), c.expected) << c.pattern;
}

TEST_F(FindTest, FailuresOfASearch)
{
    WIN32_FIND_DATA data;
    EXPECT_EQ(FindFirstFile((m_dir / "nothing*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFile((m_dir / "missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(FindFirstFile((m_dir / "missing").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The address of a plain int is no search handle; both calls must notice that and not use it
    // as one.
    int notAHandle = 0;
    EXPECT_FALSE(FindNextFile(&notAHandle, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindClose(&notAHandle));
}

TEST_F(FindTest, CFileFindReportsTheLastEntryAfterFindNextFileSaysNoMore)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((m_dir / "*").c_str()));
    EXPECT_EQ(std::string(finder.GetRoot()), m_dir.Path());
    std::vector<std::string> files;
    std::vector<std::string> folders;
    BOOL more = TRUE;
    // FindFile only starts the search; an entry can be asked about after FindNextFile. That call
    // returns FALSE together with the last entry, so the body must still handle it: the eleven
    // entries here (eight files, "sub", "." and "..") take eleven passes, the last with `more`
    // already FALSE.
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const std::string path(finder.GetFilePath());
        EXPECT_EQ(path, m_dir / std::string(finder.GetFileName()));
        (finder.IsDirectory() ? folders : files).emplace_back(finder.GetFileName());
        if (finder.IsDirectory())
            continue;
        EXPECT_EQ(finder.GetLength(), std::string(finder.GetFileName()).size()) << "each file holds its name";
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        CTime written;
        ASSERT_TRUE(finder.GetLastWriteTime(written));
        EXPECT_EQ(written.GetTime(), st.st_mtim.tv_sec);
        EXPECT_EQ(finder.IsHidden() != FALSE, std::string(finder.GetFileName()) == ".hidden");
    }
    EXPECT_EQ(std::string(finder.GetFileName()), "é.txt") << "the last entry stays valid";
    EXPECT_EQ(std::string(finder.GetFileTitle()), "é");
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(folders, std::vector<std::string>{"sub"});
    EXPECT_EQ(files.size(), 8u);

    // Close ends the search, and the same object can then start another; a pattern that matches
    // nothing makes FindFile itself fail.
    finder.Close();
    EXPECT_FALSE(finder.FindFile((m_dir / "*.none").c_str()));
}

TEST_F(FindTest, CFileFindRelativeToTheCurrentFolder)
{
    ScopedCurrentDirectory restore;
    ASSERT_TRUE(SetCurrentDirectory(m_dir.Path().c_str()));
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("*.gz"));
    // With a single match the first FindNextFile already says FALSE, and the entry is valid all
    // the same. Its path is absolute although the pattern was relative.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(std::string(finder.GetFilePath()), m_dir / "data.tar.gz");
    EXPECT_TRUE(finder.FindFile());
    EXPECT_EQ(std::string(finder.GetRoot()), m_dir.Path());
}

TEST(AtomicWriteFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir / "settings.ini";
    ASSERT_TRUE(platform::AtomicWriteFile(path, "old", 0604));
    ASSERT_TRUE(platform::AtomicWriteFile(path, "new content"));
    EXPECT_EQ(ReadFile(path), "new content");
    // The list includes dot names, so a temporary file left beside the target would fail the
    // comparison.
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"settings.ini"});

    // A path that ends in '/' names no file to replace.
    const platform::FileResult onFolder = platform::AtomicWriteFile(dir.Path() + "/", "x");
    EXPECT_FALSE(onFolder);
    const platform::FileResult missing = platform::AtomicWriteFile(dir / "missing/x.ini", "x");
    EXPECT_EQ(missing.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// The mode argument is for a new file; a file that exists keeps who may read and write it.
TEST(AtomicWriteFileTest, AnExistingFileKeepsItsPermissions)
{
    TempDir dir;
    // Gives 0 when the file is missing, as `st` starts zeroed, which matches none of the modes
    // expected below.
    auto modeOf = [](const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777u;
    };
    const std::string path = dir / "cockpit.xdb";
    ASSERT_TRUE(platform::AtomicWriteFile(path, "first", 0604));
    EXPECT_EQ(modeOf(path), 0604u);
    // Each mode is set by hand and must survive two saves with other wishes. For 0640 the first
    // save asks for the very mode the file has, so only the second, with 0666, tells anything.
    for (const unsigned mode : {0600u, 0644u, 0640u}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(platform::AtomicWriteFile(path, "again", 0640));
        EXPECT_EQ(modeOf(path), mode);
        ASSERT_TRUE(platform::AtomicWriteFile(path, "and again", 0666));
        EXPECT_EQ(modeOf(path), mode);
    }
}

// A save killed between writing its temporary file and renaming it leaves the file behind; the
// next save of the same file removes it once it is older than any running save could be.
TEST(AtomicWriteFileTest, TemporariesLeftByKilledSavesAreRemovedByTheNextSave)
{
    TempDir dir;
    const std::string path = dir / "settings.ini";
    // Creates a file in the folder and sets its access and last-write times back by `age`, so the
    // test need not wait for a file to grow old.
    auto plant = [&](const std::string& name, std::chrono::seconds age) {
        EXPECT_TRUE(WriteFile(dir / name, std::string(4096, 'x')));
        const timespec then{::time(nullptr) - static_cast<time_t>(age.count()), 0};
        const timespec times[2] = {then, then};
        EXPECT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
    };
    // Five seconds beyond the limit, so that cutting the times to whole seconds cannot bring a
    // file back under it.
    const auto stale = platform::kStaleTemporaryAge + 5s;
    plant(".settings.ini.tmp-Ab3xYz", stale);       // left by a killed save of this file
    plant(".settings.ini.tmp-Qq9Rr0", 0s);          // a save that may be running now
    plant(".other.ini.tmp-Ab3xYz", stale);          // another file's
    // Old enough, but its ending has eleven characters where the names above have six; a file that
    // merely resembles a temporary must stay.
    plant(".settings.ini.tmp-toolongname", stale);  // not a name AtomicWriteFile makes
    ASSERT_TRUE(platform::AtomicWriteFile(path, "saved"));
    const std::vector<std::string> names = NamesIn(dir.Path());
    EXPECT_EQ(std::count(names.begin(), names.end(), ".settings.ini.tmp-Qq9Rr0"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".other.ini.tmp-Ab3xYz"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".settings.ini.tmp-toolongname"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".settings.ini.tmp-Ab3xYz"), 0);
}

TEST(AtomicWriteFileTest, AFailedWriteKeepsTheOldContent)
{
    TempDir dir;
    const std::string path = dir / "settings.ini";
    ASSERT_TRUE(WriteFile(path, "old"));

    // The file-size limit makes the write stop half-way, as a full disk would, and says so.
    kvtest::ChildProcess child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for the whole process, which is why this runs in a child. SIGXFSZ would
        // end the process by default; ignored, it lets the write fail with EFBIG instead. The text
        // is 1048576 bytes long, 256 times the limit.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        const platform::FileResult result = platform::AtomicWriteFile(path, std::string(1 << 20, 'n'));
        if (result)
            return 1;
        // The exit code tells what went wrong: 1 the save claimed success, 2 the limit could not
        // be set, 3 it failed with another error.
        return result.error == ERROR_DISK_FULL ? 0 : 3;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(10s), 0);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"settings.ini"});

    // A folder the writer may not change.
    ASSERT_TRUE(kvtest::HandToUnprivilegedUser(dir.Path()));
    // Mode 0500 takes away the right to create or rename entries in the folder. The file's own
    // permissions do not help, since the new content arrives under a temporary name beside it.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
    {
        kvtest::ScopedUnprivileged user;
        if (!user.Active())
            GTEST_SKIP() << "cannot act as an ordinary user";
        EXPECT_EQ(platform::AtomicWriteFile(path, "new").error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"settings.ini"});
}

// Every way a write runs out of room reads as a full disk, not as a broken device.
TEST(AtomicWriteFileTest, RunningOutOfRoomIsADiskFull)
{
    // No space left, a quota used up and a file-size limit reached; the last is what the limited
    // child process above runs into.
    for (const int err : {ENOSPC, EDQUOT, EFBIG}) {
        EXPECT_EQ(platform::ErrorFromErrno(err), static_cast<DWORD>(ERROR_DISK_FULL)) << err;
        EXPECT_EQ(platform::ErrorText(platform::ErrorFromErrno(err)), "There is not enough space on the disk.");
    }
}

// A named pipe (or any other special file) planted where a reader of the layer expects its file
// is refused at once: opening it to read would wait for a writer for ever. Each reader runs in
// a child process, so a reader that does wait fails the test instead of hanging it.
TEST(NamedPipeTest, ReadersRefuseANamedPipeAtTheirFilesPlace)
{
    TempDir dir;
    const std::string pipe = dir / "planted";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The readers capture `pipe`, so they need std::function where a plain function pointer would
    // not do.
    struct Case {
        const char* reader;
        std::function<bool()> refuses;
    } cases[] = {
        {"ReadWholeFile (configuration store, log settings, text files)",
         [&] {
             std::string bytes;
             return platform::ReadWholeFile(pipe, bytes).error == static_cast<DWORD>(ERROR_ACCESS_DENIED);
         }},
        {"INI lookup",
         [&] {
             char value[16] = {};
             GetPrivateProfileString("s", "k", "default", value, sizeof value, pipe.c_str());
             // The caller gets its default value and can learn the reason only from the last
             // error, so both are checked.
             return GetLastError() == ERROR_ACCESS_DENIED && std::string(value) == "default";
         }},
        {"INI change",
         [&] {
             return !WritePrivateProfileString("s", "k", "v", pipe.c_str()) && GetLastError() == ERROR_ACCESS_DENIED;
         }},
        {"registry",
         [&] {
             // This redirects the registry of the whole process; in the child it does not touch
             // the other tests.
             platform::SetRegistryFile(pipe);
             HKEY key = nullptr;
             return RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key) == ERROR_ACCESS_DENIED &&
                    platform::RegistryLastLoadError().find("not a regular file") != std::string::npos;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        // Exit code 0 means the reader refused the pipe. A reader stuck in open never exits, and
        // the limited Wait below turns that into a failure.
        kvtest::ChildProcess child([&] { return c.refuses() ? 0 : 1; });
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(10s), 0);
    }
    struct stat st;
    ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // nothing replaced it
}

TEST(FileLockTest, ExclusiveExcludesEveryOtherHolderAndSharedHoldersShare)
{
    TempDir dir;
    const std::string file = dir / "data.ini";
    platform::FileLock exclusive;
    // The lock is taken on a companion, ".data.ini.lock", so data.ini need not exist, and in this
    // test it never does.
    ASSERT_TRUE(exclusive.LockCompanion(file, platform::FileLock::Mode::Exclusive, 1s));
    EXPECT_EQ(platform::FileLock::CompanionPath(file), dir / ".data.ini.lock");

    platform::FileLock second;
    // Checks that the call used its whole timeout before it gave up. The steady clock is not moved
    // by changes of the system time.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(second.LockCompanion(file, platform::FileLock::Mode::Shared, 50ms).error,
              static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
    EXPECT_FALSE(second.IsLocked());

    exclusive.Unlock();
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{}) << "the exclusive holder removes the lock file";

    platform::FileLock shared1;
    platform::FileLock shared2;
    // Both shared locks are held at once in the same process, so the lock belongs to the FileLock
    // object and not to the process; the exclusive request must fail while either is held.
    ASSERT_TRUE(shared1.LockCompanion(file, platform::FileLock::Mode::Shared, 1s));
    EXPECT_TRUE(shared2.LockCompanion(file, platform::FileLock::Mode::Shared, 1s));
    EXPECT_FALSE(second.LockCompanion(file, platform::FileLock::Mode::Exclusive, 20ms));
}

TEST(FileLockTest, AnotherProcessWaitsUntilTheHolderUnlocks)
{
    TempDir dir;
    const std::string file = dir / "data.ini";
    // Both pipes are made before the child starts, so that the two processes share them: `locked`
    // tells the parent that the lock is held, `release` tells the child to finish.
    kvtest::SignalPipe locked;
    kvtest::SignalPipe release;
    kvtest::ChildProcess child([&] {
        platform::FileLock lock;
        if (!lock.LockCompanion(file, platform::FileLock::Mode::Exclusive, 5s))
            return 1;
        locked.Send();
        if (!release.Receive(10s))
            return 2;
        return 0;  // unlocks as the process ends
    });
    ASSERT_TRUE(child.Started());
    // Waiting for this signal makes sure the lock is really held in the child when the 30 ms
    // attempt below is made; otherwise the parent might win it.
    ASSERT_TRUE(locked.Receive(10s));

    platform::FileLock lock;
    EXPECT_EQ(lock.LockCompanion(file, platform::FileLock::Mode::Exclusive, 30ms).error,
              static_cast<DWORD>(ERROR_TIMEOUT));
    release.Send();
    EXPECT_TRUE(lock.LockCompanion(file, platform::FileLock::Mode::Exclusive, 10s));
    EXPECT_EQ(child.Wait(10s), 0);

    // Locking a file itself: it must exist, and it is never removed.
    ASSERT_TRUE(WriteFile(file, "x"));
    // `lock` still holds the companion of the same file. That is a separate file, so locking
    // data.ini itself does not conflict with it.
    platform::FileLock onFile;
    ASSERT_TRUE(onFile.LockFile(file, platform::FileLock::Mode::Exclusive, 1s));
    onFile.Unlock();
    EXPECT_EQ(ReadFile(file), "x");
    EXPECT_EQ(onFile.LockFile(dir / "missing", platform::FileLock::Mode::Shared, 1s).error,
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(NameCaseTest, FoldingCoversAsciiAndOtherLetters)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // The names are UTF-8, where ü and Ü are two bytes each, so folding bytes as ASCII would not
    // find them equal. A name that is only the beginning of the other is different, and two empty
    // names are equal.
    const Case cases[] = {
        {"Software", "SOFTWARE", true}, {"Schlüssel", "SCHLÜSSEL", true},
        {"Ärger", "ärger", true},       {"abc", "abd", false},
        {"abc", "ab", false},           {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::NamesEqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace

}  // namespace FileSystemTests
