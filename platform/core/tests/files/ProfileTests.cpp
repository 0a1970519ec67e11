// INI profile functions on real files: lookups, writes that keep everything else, and files
// that are missing, unreadable or damaged.
#include "platform/core/FileSystem.h"
#include "platform/core/Profile.h"
#include "platform/testing/TestPrivileges.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace ProfileTests {

namespace {

using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Sample file with the awkward cases the lookups below depend on: trailing blanks, matching and
// mismatched quotes, a line without '=', a key given twice in different case, a section that
// occurs twice, and a header with blanks inside and outside its brackets. Its CRLF line ends
// matter too: the write tests compare whole file contents, so lines added by a write must end the
// same way.
const char* const kSample = "; settings of the grinding cell\r\n"
                            "[General]\r\n"
                            "Name = Grinder 4  \r\n"
                            "Quoted=\"  spaced  \"\r\n"
                            "Single='x'\r\n"
                            "Mismatch=\"abc'\r\n"
                            "Empty=\r\n"
                            "NoEquals\r\n"
                            "Number=42abc\r\n"
                            "Negative=-17\r\n"
                            "Huge=99999999999\r\n"
                            "dup=first\r\n"
                            "DUP=second\r\n"
                            "[general]\r\n"
                            "Late=hidden by the first section\r\n"
                            "[Ünïcode]\r\n"
                            "Schlüssel=Wert\r\n"
                            "  [ Other ]  \r\n"
                            "Key=Value\r\n";

// A list of names from a double-NUL buffer, "|"-joined for easy comparison.
std::string ListText(const char* buffer, DWORD length)
{
    // Built from pointer and length, so the NULs between the names are copied as well; the pointer
    // alone would stop after the first name.
    std::string text(buffer, length);
    for (char& c : text) {
        if (c == '\0')
            c = '|';
    }
    return text;
}

// The tests of this fixture change or read a file of their own, so neither their order nor a
// failed write in one affects the next.
class ProfileTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a file
    // that was not written.
    void SetUp() override { ASSERT_TRUE(WriteFile(m_file, kSample)); }

    TempDir m_dir;
    // Its initializer uses m_dir, so it must stay declared after it: members are initialized in
    // the order of declaration.
    std::string m_file = m_dir / "cell.ini";
};

TEST_F(ProfileTest, LookUpStrings)
{
    // One lookup and its three results: the text, the returned length without the closing NUL, and
    // the last error. Section and key must not be null here, because the trace message below
    // builds a std::string from the section and appends the key.
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        DWORD size;
        std::string expected;
        DWORD returned;
        DWORD error;
    };
    // The rows fix several rules. Blanks around names and letter case are ignored, also for
    // non-ASCII letters. Only a matching pair of quotes is taken off, so "  spaced  " keeps its
    // blanks and gives 10 characters. The first of two equal keys wins, and so does the first of
    // two equal sections, which is why Late gets its default. A default loses its trailing blanks
    // only. A cut is reported as ERROR_MORE_DATA even when the default was used: "fallback" in 4
    // bytes gives "fal" and 3.
    const Case cases[] = {
        {"General", "Name", "d", 64, "Grinder 4", 9, ERROR_SUCCESS},
        {"GENERAL", "name", "d", 64, "Grinder 4", 9, ERROR_SUCCESS},
        {" General ", " Name\t", "d", 64, "Grinder 4", 9, ERROR_SUCCESS},
        {"General", "Quoted", "d", 64, "  spaced  ", 10, ERROR_SUCCESS},
        {"General", "Single", "d", 64, "x", 1, ERROR_SUCCESS},
        {"General", "Mismatch", "d", 64, "\"abc'", 5, ERROR_SUCCESS},
        {"General", "Empty", "default", 64, "", 0, ERROR_SUCCESS},
        {"General", "NoEquals", "default", 64, "", 0, ERROR_SUCCESS},
        {"General", "dup", "d", 64, "first", 5, ERROR_SUCCESS},
        {"General", "Late", "not in the first", 64, "not in the first", 16, ERROR_FILE_NOT_FOUND},
        {"ÜNÏCODE", "SCHLÜSSEL", "d", 64, "Wert", 4, ERROR_SUCCESS},
        {"Other", "KEY", "d", 64, "Value", 5, ERROR_SUCCESS},
        {"General", "Missing", "  fallback \t ", 64, "  fallback", 10, ERROR_FILE_NOT_FOUND},
        {"Missing", "Name", nullptr, 64, "", 0, ERROR_FILE_NOT_FOUND},
        {"General", "Name", "d", 5, "Grin", 4, ERROR_MORE_DATA},
        {"General", "Missing", "fallback", 4, "fal", 3, ERROR_MORE_DATA},
        {"General", "Name", "d", 1, "", 0, ERROR_MORE_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " size " + std::to_string(c.size));
        // Filled with '#', so a missing closing NUL shows up as extra characters in the
        // comparison.
        std::vector<char> buffer(c.size, '#');
        // A leftover value that no row expects: a successful lookup has to set ERROR_SUCCESS
        // itself instead of leaving the last error alone.
        SetLastError(12345);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer.data(), c.size, m_file.c_str()),
                  c.returned);
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(ProfileTest, ListsOfSectionsKeysAndEntries)
{
    struct Case {
        const char* what;
        const char* section;
        DWORD size;
        std::string expected;  // the returned bytes, '|' for NUL
        DWORD returned;
    };
    // Lengths count bytes, with the NUL after each complete name. The sections take 8 + 10 + 6 =
    // 24, since Ü and ï are two bytes each in UTF-8. With 12 bytes the list is cut to size - 2 =
    // 10, leaving room for two NULs: "General", its NUL and the two bytes of Ü. The second
    // [general] and the second dup are not listed again.
    const Case cases[] = {
        {"sections", nullptr, 256, "General|Ünïcode|Other|", 24},
        {"sections cut", nullptr, 12, "General|Ü", 10},
        {"keys", "General", 256, "Name|Quoted|Single|Mismatch|Empty|NoEquals|Number|Negative|Huge|dup|", 68},
        {"keys cut", "other", 4, "Ke", 2},
        {"keys of a missing section", "Missing", 16, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> buffer(c.size, '#');
        // A null key asks for the key names, and a null section for the section names. The default
        // "ignored" must not turn up, even for a section that does not exist.
        const DWORD returned =
            GetPrivateProfileString(c.section, nullptr, "ignored", buffer.data(), c.size, m_file.c_str());
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(ListText(buffer.data(), returned), c.expected);
        // Two NULs end the list: the last name's and one more (both after a cut name).
        const size_t doubleNul = ListText(buffer.data(), c.size).find("||");
        // After a complete list the pair begins with the last name's own NUL, which is counted:
        // for 24 bytes it is found at 23. After a cut name neither NUL is counted, so for 10 bytes
        // it is found at 10. The '#' filling keeps the search from finding zeros that the call did
        // not write.
        EXPECT_TRUE(doubleNul == returned || doubleNul + 1 == returned) << doubleNul;
    }

    char buffer[256];
    // Returns whole "key=value" entries, not just names, and finds the section although its header
    // is written "  [ Other ]  ".
    const DWORD length = GetPrivateProfileSection("other", buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(ListText(buffer, length), "Key=Value|");
    const DWORD names = GetPrivateProfileSectionNames(buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(ListText(buffer, names), "General|Ünïcode|Other|");
}

TEST_F(ProfileTest, LookUpNumbers)
{
    struct Case {
        const char* key;
        INT defaultValue;
        INT expected;
    };
    // Digits are read up to the first other character, so "42abc" gives 42. Text that does not
    // start with a number gives 0, not the default; the default is for a missing key or an empty
    // value. A number too big for INT stops at 2147483647.
    const Case cases[] = {
        {"Number", 5, 42},   {"Negative", 5, -17}, {"Name", 5, 0},          {"Empty", 5, 5},
        {"Missing", -3, -3}, {"Single", 7, 0},     {"Huge", 0, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<INT>(GetPrivateProfileInt("General", c.key, c.defaultValue, m_file.c_str())), c.expected)
            << c.key;
}

TEST_F(ProfileTest, WritesChangeOnlyTheLinesConcerned)
{
    // The deletion of the whole section further down takes this entry with it, so the new value
    // does not appear in the expected text.
    ASSERT_TRUE(WritePrivateProfileString("general", "NAME", "Grinder 5", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Other", "Added", "1", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("New Section", "Key", "v", m_file.c_str()));
    // A null value deletes the key but leaves its section header in place; a null key, as in the
    // next call, deletes the whole section.
    ASSERT_TRUE(WritePrivateProfileString("Ünïcode", "Schlüssel", nullptr, m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("general", nullptr, nullptr, m_file.c_str()));

    std::string expected = kSample;
    // Replaces the first place where the text occurs. The assertion leaves only the lambda, but it
    // still records a failure if an earlier edit removed the text that a later one looks for.
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    // Both [General] and [general] are the same section: deleting it removes both.
    replace(expected.substr(expected.find("[General]"), expected.find("[Ünïcode]") - expected.find("[General]")), "");
    replace("Schlüssel=Wert\r\n", "");
    replace("Key=Value\r\n", "Key=Value\r\nAdded=1\r\n");
    // A new section goes to the end of the file and takes over the CRLF line ends already used
    // there.
    expected += "[New Section]\r\nKey=v\r\n";
    EXPECT_EQ(ReadFile(m_file), expected);

    // A value written and read back; an unchanged write leaves the file alone.
    ASSERT_TRUE(WritePrivateProfileString("Other", "Key", "Changed", m_file.c_str()));
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileString("Other", "Key", "", buffer, sizeof buffer, m_file.c_str()), 7u);
    // The inode number tells whether the name still leads to the same file. Writing the value
    // already there and deleting a key that does not exist must both succeed without putting a new
    // file in its place.
    struct stat before;
    ASSERT_EQ(::stat(m_file.c_str(), &before), 0);
    ASSERT_TRUE(WritePrivateProfileString("Other", "Key", "Changed", m_file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Other", "Missing", nullptr, m_file.c_str()));
    struct stat after;
    ASSERT_EQ(::stat(m_file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not rewritten";
}

TEST_F(ProfileTest, WriteSectionReplacesItsEntries)
{
    // The literal's own closing NUL follows the written one, which gives the double NUL that ends
    // the list.
    ASSERT_TRUE(WritePrivateProfileSection("Other", "A=1\0B=2\0", m_file.c_str()));
    char buffer[64];
    const DWORD length = GetPrivateProfileSection("Other", buffer, sizeof buffer, m_file.c_str());
    EXPECT_EQ(ListText(buffer, length), "A=1|B=2|");
    // The header line keeps its blanks, because only the entries below it are replaced.
    EXPECT_EQ(ReadFile(m_file).substr(ReadFile(m_file).find("  [ Other ]")), "  [ Other ]  \r\nA=1\r\nB=2\r\n");
}

TEST_F(ProfileTest, RefusesTextThatWouldBreakTheFile)
{
    const std::string before = ReadFile(m_file);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each of these would read back as something else. "A]" would end the header early, a line
    // break would start a new line, "k=x" would be read as key k, and the last part of "v\r\n[B]"
    // would open a section of its own.
    const Case cases[] = {
        {"A]", "k", "v"}, {"A\nB", "k", "v"}, {"A", "k=x", "v"}, {"A", "k", "v\r\n[B]"}, {"", "k", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, m_file.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // Compares the whole content, so a refused write must not have changed a single byte.
    EXPECT_EQ(ReadFile(m_file), before);
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, m_file.c_str())) << "flush";
}

TEST(ProfileFileTest, MissingFileReadsDefaultsAndIsCreatedByAWrite)
{
    TempDir dir;
    const std::string file = dir / "new.ini";
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("S", "K", "dflt", buffer, sizeof buffer, file.c_str()), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 9, file.c_str()), 9u);

    // Deleting from a file that does not exist succeeds and must not create it; only a write with
    // a value does.
    EXPECT_TRUE(WritePrivateProfileString("S", "K", nullptr, file.c_str())) << "nothing to delete";
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "V", file.c_str()));
    // With no earlier lines to follow, a new file gets plain LF line ends.
    EXPECT_EQ(ReadFile(file), "[S]\nK=V\n");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Leaves only the permission bits beyond 0640 and expects none: 0600 passes, while 0644 leaves
    // 0004 and fails. Narrower modes are accepted because the umask may take bits away.
    EXPECT_EQ(st.st_mode & ~0640u & 0777u, 0u);
    // The file is created on demand but its folder is not, and the error tells this case from a
    // missing file.
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "V", (dir / "missing/new.ini").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Sets the file's access and modification times to an hour ago, as a file written long before.
void AgeFile(const std::string& file)
{
    struct timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    // The assertion returns from this helper only, so a caller goes on with its test after the
    // failure is recorded.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Lookups after a change of the file see the change, however it came: whatever a lookup keeps of an
// earlier reading must not outlive the file it read.
TEST(ProfileFileTest, LookupsSeeEveryChangeOfTheFile)
{
    struct Change {
        const char* what;
        bool aged;  // the file was written long before the first lookup
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the path as their argument.
        void (*change)(const std::string& file);
    };
    // In nearly every row the size stays the same, so size alone cannot reveal the change. The
    // file that is not aged is rewritten so soon that its time stamps may not tell the two
    // versions apart either.
    const Change changes[] = {
        {"rewritten in place at once, same size", false,
         [](const std::string& file) { WriteFile(file, "[S]\nK=2\n"); }},
        {"an old file rewritten in place, same size", true,
         [](const std::string& file) { WriteFile(file, "[S]\nK=2\n"); }},
        {"an old file written through the profile", true,
         [](const std::string& file) { WritePrivateProfileString("S", "K", "2", file.c_str()); }},
        {"an old file written by another process", true,
         [](const std::string& file) {
             const std::string other = file + ".new";
             WriteFile(other, "[S]\nK=2\n");
             // The replacement is aged too, so it has the same size and about the same
             // modification time as the file it displaces.
             AgeFile(other);
             std::filesystem::rename(other, file);
         }},
        {"an old file removed", true, [](const std::string& file) { std::filesystem::remove(file); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        TempDir dir;
        const std::string file = dir / "settings.ini";
        ASSERT_TRUE(WriteFile(file, "[S]\nK=1\n"));
        if (change.aged)
            AgeFile(file);
        // The second lookup is the one that may be answered from what the first one kept.
        for (int lookup = 0; lookup < 2; ++lookup)
            EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, file.c_str()), 1u);
        change.change(file);
        // The changed files hold K=2; after a removal the lookup falls back to its default of 0.
        const UINT expected = std::filesystem::exists(file) ? 2u : 0u;
        EXPECT_EQ(GetPrivateProfileInt("S", "K", 0, file.c_str()), expected);
        char names[16];
        // The one section name S and its NUL make 2; a removed file has no names.
        EXPECT_EQ(GetPrivateProfileSectionNames(names, sizeof names, file.c_str()), expected != 0 ? 2u : 0u);
    }
}

// Files written long before (the test tree's sources) are the ones whose readings a lookup may keep:
// a name that comes to stand for another such file is read anew.
TEST(ProfileFileTest, ANameTurnedToAnotherOldFileIsReadAnew)
{
    const std::string seeds = kvtest::SourcePath("platform/core/fuzz/profile-seeds");
    TempDir dir;
    const std::string link = dir / "settings.ini";
    // Goes back to the first target at the end, so a reading kept from the first round must not be
    // mixed up with the second file either.
    for (const char* target : {"small.ini", "sample.ini", "small.ini"}) {
        SCOPED_TRACE(target);
        // Creating a link fails if the name exists. In the first round there is nothing to remove,
        // which is not an error.
        std::filesystem::remove(link);
        std::filesystem::create_symlink(seeds + "/" + target, link);
        const std::string direct = seeds + "/" + target;
        for (int lookup = 0; lookup < 2; ++lookup) {
            char viaLink[256] = {};
            char viaTarget[256] = {};
            const DWORD length = GetPrivateProfileSectionNames(viaLink, sizeof viaLink, link.c_str());
            // The direct path serves as the reference, so the test does not depend on what the
            // seed files contain.
            ASSERT_EQ(length, GetPrivateProfileSectionNames(viaTarget, sizeof viaTarget, direct.c_str()));
            EXPECT_EQ(std::string(viaLink, length), std::string(viaTarget, length));
        }
    }
    // Gone before the folder is cleared, which would open up what a link in it leads to.
    std::filesystem::remove(link);
}

TEST(ProfileFileTest, BareFileNameIsInTheCurrentFolder)
{
    TempDir dir;
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // The result is kept and checked only after the old folder is restored. An assertion here
    // would leave the test with the process still inside a folder that is about to be deleted.
    const BOOL written = WritePrivateProfileString("S", "K", "here", "bare.ini");
    std::filesystem::current_path(saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadFile(dir / "bare.ini"), "[S]\nK=here\n");
}

TEST(ProfileFileTest, UnreadableFileGivesDefaultsAndIsNeverOverwritten)
{
    TempDir dir;
    const std::string file = dir / "secret.ini";
    ASSERT_TRUE(WriteFile(file, "[S]\nK=real\n"));
    ASSERT_TRUE(kvtest::HandToUnprivilegedUser(dir.Path()));
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);  // writable but not readable
    {
        // Permission bits do not stop root, so the refusals below can only be seen as an ordinary
        // user.
        kvtest::ScopedUnprivileged user;
        if (!user.Active())
            GTEST_SKIP() << "cannot act as an ordinary user";
        char buffer[16];
        EXPECT_EQ(GetPrivateProfileString("S", "K", "dflt", buffer, sizeof buffer, file.c_str()), 4u);
        EXPECT_STREQ(buffer, "dflt");
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        // Writing one key means keeping all the others, which is impossible when the old content
        // cannot be read; the call has to refuse although the mode allows writing.
        EXPECT_FALSE(WritePrivateProfileString("S", "Other", "x", file.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

        // Only a file's owner or root may change its mode, so the user acting here has to own it.
        // Renaming a new file over this one would need rights on the folder only, so the file's
        // own mode has to be respected explicitly.
        ASSERT_EQ(::chmod(file.c_str(), 0400), 0);  // readable but not writable
        EXPECT_EQ(GetPrivateProfileString("S", "K", "dflt", buffer, sizeof buffer, file.c_str()), 4u);
        EXPECT_STREQ(buffer, "real");
        EXPECT_FALSE(WritePrivateProfileString("S", "K", "x", file.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    // Read after the block, when `user` has been destroyed, so this check does not run with the
    // ordinary user's rights.
    EXPECT_EQ(ReadFile(file), "[S]\nK=real\n");
    const auto entries =
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "no temporary or lock file left";
}

TEST(ProfileFileTest, DamagedFileIsReadAsFarAsPossibleAndKeptByWrites)
{
    TempDir dir;
    const std::string file = dir / "damaged.ini";
    // 131 is odd, so 256 steps in a row give every byte value once; the 4096 bytes hold each of
    // them 16 times, line breaks, brackets and NULs included.
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 131) % 256));
    // A single line of 3 MiB, for readers that assume a limit on line length.
    const std::string longLine(3 << 20, 'L');
    // The s suffix keeps the NUL bytes inside the literals; as plain C strings they would end at
    // the first one.
    const std::string content =
        garbage + "\n[Good]\nKey=Va\0lue\nNul\0Key=1\n"s + longLine + "\n[Good2]\nOther=ok\0\0\xff"s;
    ASSERT_TRUE(WriteFile(file, content));

    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString("Good", "Key", "", buffer, sizeof buffer, file.c_str()), 2u);
    EXPECT_STREQ(buffer, "Va") << "a value ends at a NUL byte";
    EXPECT_EQ(GetPrivateProfileString("Good2", "Other", "", buffer, sizeof buffer, file.c_str()), 2u);
    EXPECT_STREQ(buffer, "ok");

    ASSERT_TRUE(WritePrivateProfileString("Good", "Added", "yes", file.c_str()));
    const std::string after = ReadFile(file);
    // The new key follows the section's last entry: the long line, a key without '='.
    const std::string expectedPrefix = garbage + "\n[Good]\nKey=Va\0lue\nNul\0Key=1\n"s + longLine + "\n";
    EXPECT_EQ(after.size(), content.size() + std::string("Added=yes\n").size());
    EXPECT_EQ(after.substr(0, expectedPrefix.size()), expectedPrefix);
    // The rest of the file, with its NULs and the 0xFF byte, must follow the new line unchanged.
    EXPECT_EQ(after.substr(expectedPrefix.size()), "Added=yes\n" + content.substr(expectedPrefix.size()));
}

TEST(ProfileFileTest, WritersInTwoProcessesAndTwoThreadsKeepEachOthersKeys)
{
    TempDir dir;
    const std::string file = dir / "shared.ini";
    constexpr int kKeys = 40;
    // Stops at the first failed write and returns 1, which serves as the exit code in the child
    // and as the result in the thread.
    auto writeKeys = [&](const std::string& prefix) {
        for (int i = 0; i < kKeys; ++i) {
            if (!WritePrivateProfileString("Shared", (prefix + std::to_string(i)).c_str(), "1", file.c_str()))
                return 1;
        }
        return 0;
    };
    kvtest::ChildProcess child([&] { return writeKeys("child"); });
    // Checked before the thread exists: leaving the test with a thread that was not joined would
    // end the whole process. The parent's own writes are checked with EXPECT for the same reason.
    ASSERT_TRUE(child.Started());
    int threadResult = -1;
    std::thread thread([&] { threadResult = writeKeys("thread"); });
    EXPECT_EQ(writeKeys("parent"), 0);
    // The join also makes threadResult readable without a lock; -1 would mean that the thread
    // never stored a result.
    thread.join();
    EXPECT_EQ(threadResult, 0);
    EXPECT_EQ(child.Wait(30s), 0);

    for (const char* prefix : {"child", "thread", "parent"}) {
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = prefix + std::to_string(i);
            // All 120 keys must be there. A writer that put back a copy read before another's
            // write would lose that key, and it would read as 0.
            EXPECT_EQ(GetPrivateProfileInt("Shared", key.c_str(), 0, file.c_str()), 1u) << key;
        }
    }
}

}  // namespace

}  // namespace ProfileTests
