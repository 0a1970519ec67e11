// The registry's file: where it lives, files that are missing, damaged or unreadable, text
// written by hand, and several writers (threads and processes) at once.
#include "platform/core/FileSystem.h"
#include "platform/core/Registry.h"
#include "platform/testing/TestPrivileges.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace RegistryStoreTests {

namespace {

using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;
using namespace std::chrono_literals;
using namespace std::string_literals;

// "x\\x\\...": `levels` key names.
std::string Nested(char name, size_t levels)
{
    std::string path;
    for (size_t i = 0; i < levels; ++i) {
        // The separator goes between names only: Nested('k', 3) gives k\k\k, and zero levels give
        // an empty path. A leading backslash would make the path invalid for the registry calls.
        if (i > 0)
            path += '\\';
        path += name;
    }
    return path;
}

// Gives each test a folder and a registry file path of its own. The static helpers open, use and
// close a key within one call, so no handle is left over when a test switches files or starts a
// child process.
class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetRegistryFile(m_file); }
    // An empty path drops the process-wide setting, so later tests in the same process do not
    // inherit a path into this test's folder. The location then comes from the environment or the
    // default again.
    void TearDown() override { platform::SetRegistryFile(""); }

    // Creates the key and those above it if needed, then sets the value. It is static so that
    // threads and child processes can call it without the fixture object.
    static LONG SetDword(const char* path, const char* name, DWORD value)
    {
        HKEY key = nullptr;
        LONG result = RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (result != ERROR_SUCCESS)
            return result;
        result = RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        // The result of the write is what the caller gets; the close must not replace it, or a
        // refused write would look like a success.
        RegCloseKey(key);
        return result;
    }

    // The value, or the error code negated.
    static long long GetDword(const char* path, const char* name)
    {
        // The wide return type keeps values and errors apart: 0xffffffff comes back as 4294967295,
        // while a failure is negative. A missing key and a missing value both give
        // -ERROR_FILE_NOT_FOUND.
        HKEY key = nullptr;
        LONG result = RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
        if (result != ERROR_SUCCESS)
            return -result;
        DWORD value = 0;
        DWORD size = sizeof value;
        result = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS ? static_cast<long long>(value) : -result;
    }

    size_t EntriesInFolder() const
    {
        // Counts only what lies directly in the test's folder. With the registry file in place the
        // count is 1, so a leftover lock or temporary file beside it shows up as 2 or more.
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(m_dir.Path()), std::filesystem::directory_iterator()));
    }

    TempDir m_dir;
    // Must stay below m_dir: members are initialised in the order of their declaration, and this
    // path is built from the folder.
    std::string m_file = m_dir / "registry.reg";
};

TEST_F(RegistryFileTest, MissingFileIsAnEmptyRegistryCreatedPrivatelyOnTheFirstWrite)
{
    // Neither config nor korvel exists yet, so the first write has to create both folders as well
    // as the file.
    const std::string file = m_dir / "config/korvel/registry.reg";
    platform::SetRegistryFile(file);
    EXPECT_EQ(GetDword("Software\\Korvel", "v"), -ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "config")) << "reads create nothing";

    ASSERT_EQ(SetDword("Software\\Korvel", "v", 5), ERROR_SUCCESS);
    EXPECT_EQ(GetDword("Software\\Korvel", "v"), 5);
    struct stat st;
    ASSERT_EQ(::stat((m_dir / "config").c_str(), &st), 0);
    // The mask drops the file type bits that stat also reports and leaves the permissions: the
    // owner alone may enter the folder or, below, read and write the file.
    EXPECT_EQ(st.st_mode & 0777u, 0700u);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0600u);
    // Pins the whole text: header, blank line, section, the number as eight hex digits, and a
    // blank line after the section. Software has no section of its own because the longer path
    // implies it.
    EXPECT_EQ(ReadFile(file), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Korvel]\n\"v\"=dword:00000005\n\n");
}

TEST_F(RegistryFileTest, LocationComesFromTheProcessSettingTheEnvironmentOrTheDefault)
{
    // The fixture has already set a path, and a set path wins over the environment. It must be
    // cleared before the variables can have an effect.
    platform::SetRegistryFile("");
    {
        kvtest::ScopedEnv file("KV_REGISTRY_FILE", (m_dir / "env.reg").c_str());
        EXPECT_EQ(platform::RegistryFilePath(), m_dir / "env.reg");
        // Both sources name a file here, so this shows which wins: set.reg is used although
        // KV_REGISTRY_FILE still says env.reg.
        platform::SetRegistryFile(m_dir / "set.reg");
        EXPECT_EQ(platform::RegistryFilePath(), m_dir / "set.reg");
        platform::SetRegistryFile("");
    }
    kvtest::ScopedEnv noFile("KV_REGISTRY_FILE", nullptr);
    // HOME and XDG_CONFIG_HOME both point into the test's folder, so the expected paths do not
    // depend on the account that runs the test. XDG_CONFIG_HOME is used first; without it the path
    // goes through .config under HOME.
    kvtest::ScopedEnv home("HOME", m_dir.Path().c_str());
    {
        kvtest::ScopedEnv config("XDG_CONFIG_HOME", (m_dir / "xdg").c_str());
        EXPECT_EQ(platform::RegistryFilePath(), m_dir / "xdg/korvel/registry.reg");
    }
    kvtest::ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(platform::RegistryFilePath(), m_dir / ".config/korvel/registry.reg");
}

TEST_F(RegistryFileTest, DamagedFileFailsEveryCallAndIsNeverOverwritten)
{
    struct Case {
        const char* what;
        std::string content;
        const char* where;  // expected in the load error
    };
    const Case cases[] = {
        {"no header", "not a registry\n", "line 1:"},
        {"bad dword", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n\"v\"=dword:xyz\n", "line 4:"},
        {"value before key", "REGEDIT4\r\n\"v\"=\"x\"\r\n", "line 2:"},
        {"unknown root", "REGEDIT4\n[HKEY_NOWHERE\\x]\n", "line 2:"},
        {"unterminated text", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\x]\n\"v\"=\"open\n", "line 3:"},
        {"hex list cut off", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\x]\n\"v\"=hex:01,02,\\\n", "line 3:"},
        {"binary garbage",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0garbage\xff\xfe"s,
         "line 1:"},
        {"key 513 levels deep", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\" + Nested('k', 513) + "]\n", "line 2:"},
        {"key 60 000 levels deep", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + Nested('k', 60000) + "]\n", "line 3:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaced as an editor does, so the store notices even within one clock tick.
        ASSERT_TRUE(platform::AtomicWriteFile(m_file, c.content));
        HKEY key = nullptr;
        const DWORD one = 1;
        DWORD size = 0;
        char name[32];
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_BADDB);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BADDB));
        EXPECT_EQ(
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADDB);
        // Root handles need no opening, so these calls reach the load of the file by themselves,
        // although every attempt to open a key has just failed.
        EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
                  ERROR_BADDB);
        EXPECT_EQ(RegQueryValueEx(HKEY_LOCAL_MACHINE, "v", nullptr, nullptr, nullptr, &size), ERROR_BADDB);
        size = sizeof name;
        // HKEY_CURRENT_USER appears in none of the damaged files, yet it fails too: the damage
        // counts for the whole registry and not just for the section it is in.
        EXPECT_EQ(RegEnumKeyEx(HKEY_CURRENT_USER, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_BADDB);
        EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "x"), ERROR_BADDB);

        // The error text has to name both the file and the line, so that someone who edited the
        // file by hand can find the mistake.
        const std::string error = platform::RegistryLastLoadError();
        EXPECT_NE(error.find(m_file), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_EQ(ReadFile(m_file), c.content) << "byte for byte";
        EXPECT_EQ(EntriesInFolder(), 1u) << "no lock or temporary file";
    }

    // Once the file is repaired, it is used again.
    ASSERT_TRUE(platform::AtomicWriteFile(m_file, "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Fixed]\n\"v\"=dword:00000003\n"));
    // No SetRegistryFile call comes before this read, so the store has to notice the replaced file
    // by itself. A load that succeeds also clears the error text, as the next check shows.
    EXPECT_EQ(GetDword("Fixed", "v"), 3);
    EXPECT_EQ(platform::RegistryLastLoadError(), "");
}

TEST_F(RegistryFileTest, UnreadableFileFailsEveryCallAndIsNeverOverwritten)
{
    ASSERT_EQ(SetDword("Software\\Korvel", "v", 1), ERROR_SUCCESS);
    // Taken while the file is still readable by its owner; it is compared at the end, once the
    // ordinary user's rights are no longer in force.
    const std::string content = ReadFile(m_file);
    // A privileged user can read a file whatever its mode, so the refusals below can only be
    // tested as an ordinary user who owns the folder.
    ASSERT_TRUE(kvtest::HandToUnprivilegedUser(m_dir.Path()));
    // Mode 0200 lets the owner write but not read. If the store took an unreadable file for an
    // empty one, the next write could replace its contents.
    ASSERT_EQ(::chmod(m_file.c_str(), 0200), 0);
    // A change of permissions within one clock tick is invisible to the store's stat check:
    // look afresh, as a process that starts now would.
    platform::SetRegistryFile(m_file);
    {
        kvtest::ScopedUnprivileged user;
        if (!user.Active())
            GTEST_SKIP() << "cannot act as an ordinary user";
        EXPECT_EQ(GetDword("Software\\Korvel", "v"), -ERROR_ACCESS_DENIED);
        EXPECT_EQ(SetDword("Software\\Korvel", "v", 2), ERROR_ACCESS_DENIED);
        EXPECT_NE(platform::RegistryLastLoadError().find("Access is denied"), std::string::npos);

        ASSERT_EQ(::chmod(m_file.c_str(), 0400), 0);  // readable, not writable
        platform::SetRegistryFile(m_file);
        EXPECT_EQ(GetDword("Software\\Korvel", "v"), 1);
        EXPECT_EQ(SetDword("Software\\Korvel", "v", 2), ERROR_ACCESS_DENIED);
        // The refused write must not linger in memory either: the value is still 1 and not 2.
        EXPECT_EQ(GetDword("Software\\Korvel", "v"), 1);
    }
    EXPECT_EQ(ReadFile(m_file), content);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(RegistryFileTest, ReadsTextWrittenByHand)
{
    // Mixes what an editor or a person may leave behind: a byte order mark, CRLF line ends, a
    // comment, a dword of one digit, a hex list over two lines, spaces around the default value,
    // and one key given twice in different case.
    const std::string text = "\xEF\xBB\xBFREGEDIT4\r\n"
                             "; written by hand\r\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel Quellmark GmbH\\FeatureFlags]\r\n"
                             "\"UseNewDefaultGeometry\"=dword:1\r\n"
                             "\"List\"=hex(7):6f,6e,65,00,\\\r\n"
                             "    74,77,6f,00,00\r\n"
                             "  @ = \"default\"\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Korvel]\r\n"
                             "\"Text\"=\"first\"\r\n"
                             "[hkey_local_machine\\software\\korvel quellmark gmbh\\featureflags]\r\n"
                             "\"Second\"=dword:00000002\r\n"
                             "\"USENEWDEFAULTGEOMETRY\"=dword:00000007\r\n";
    ASSERT_TRUE(WriteFile(m_file, text));
    const char* flags = "Software\\Korvel Quellmark GmbH\\FeatureFlags";
    // The first section sets 1 and the later one, spelled in lower case, sets 7. Both names match
    // regardless of case, so 7 is what remains.
    EXPECT_EQ(GetDword(flags, "usenewdefaultgeometry"), 7) << "a value given again replaces the first";
    EXPECT_EQ(GetDword(flags, "Second"), 2) << "sections of one key merge";

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, flags, 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE data[32];
    DWORD size = sizeof data;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueEx(key, "List", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_MULTI_SZ);
    // The list continues on the next line: 6f 6e 65 00 and 74 77 6f 00 00 make nine bytes. The
    // explicit size and the s suffix keep the comparison from stopping at the first NUL.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "one\0two\0\0"s);
    // The size is both input and output. After the query above it holds 9, so it must be set back
    // to the room in the buffer.
    size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(key, "", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(data), "default");
    // The replaced value keeps its place and the name it was first given.
    std::vector<std::string> names;
    char name[64];
    for (DWORD i = 0;; ++i) {
        // Reset in each round, because the call overwrites it with the length of the name found,
        // and a short name would leave too little room for a longer one.
        DWORD nameSize = sizeof name;
        if (RegEnumValue(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"UseNewDefaultGeometry", "List", "", "Second"}));
    RegCloseKey(key);
}

TEST_F(RegistryFileTest, KeysOnTheWayToASectionAreImpliedAndReadBack)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "A\\B\\C", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(SetDword("A\\D", "v", 2), ERROR_SUCCESS);
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "r", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_SUCCESS);
    // HKEY_CURRENT_USER comes first although it was written last. A and A\B get no section, since
    // the sections below imply them, but the empty key C needs one or it would be lost.
    EXPECT_EQ(ReadFile(m_file), "REGEDIT4\n\n"
                                "[HKEY_CURRENT_USER]\n\"r\"=dword:00000001\n\n"
                                "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n\n"
                                "[HKEY_LOCAL_MACHINE\\A\\D]\n\"v\"=dword:00000002\n\n");

    platform::SetRegistryFile(m_file);  // read again, as a fresh process would
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::string> subkeys;
    char name[16];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name);
    }
    RegCloseKey(key);
    // A was never written as a section, so finding it with both subkeys shows that reading
    // rebuilds the keys on the way.
    EXPECT_EQ(subkeys, (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(GetDword("A\\B\\C", "v"), -ERROR_FILE_NOT_FOUND) << "the empty key is there";
    EXPECT_EQ(GetDword("A\\D", "v"), 2);
}

// A path of 512 one-letter names is 1023 characters long. With a section for every level, the
// paths alone would add up to 512 * 512 = 262144 characters, far above the size limit checked at
// the end.
TEST_F(RegistryFileTest, KeysNestAtMost512LevelsBelowTheirRoot)
{
    struct Case {
        char name;
        size_t baseLevels;  // of the key the path is taken from (0: the root)
        size_t levels;      // of the path below it
        LONG created;
        LONG opened;  // a key too deep to exist is not found
    };
    // The depth counts from the root and not from the handle: 500 + 12 = 512 is allowed, 500 + 13
    // = 513 is refused. Each case has a letter of its own, so no case finds keys that another one
    // created.
    const Case cases[] = {
        {'a', 0, 512, ERROR_SUCCESS, ERROR_SUCCESS},
        {'b', 0, 513, ERROR_INVALID_PARAMETER, ERROR_FILE_NOT_FOUND},
        {'c', 0, 60000, ERROR_INVALID_PARAMETER, ERROR_FILE_NOT_FOUND},
        {'d', 500, 12, ERROR_SUCCESS, ERROR_SUCCESS},
        {'e', 500, 13, ERROR_INVALID_PARAMETER, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.name) + ": " + std::to_string(c.levels) + " levels below " +
                     std::to_string(c.baseLevels));
        HKEY base = HKEY_LOCAL_MACHINE;
        if (c.baseLevels > 0) {
            ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, Nested(c.name, c.baseLevels).c_str(), &base), ERROR_SUCCESS);
        }
        const std::string path = Nested(c.name, c.levels);
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(base, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), c.created);
        if (c.created == ERROR_SUCCESS)
            RegCloseKey(key);
        else
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.created));
        platform::SetRegistryFile(m_file);  // read again, as a fresh process would
        // The base handle was opened before the reload and is used again here, so handles have to
        // stay usable when the file is read anew.
        EXPECT_EQ(RegOpenKeyEx(base, path.c_str(), 0, KEY_READ, &key), c.opened);
        if (c.opened == ERROR_SUCCESS)
            RegCloseKey(key);
        // In the cases without a base key this closes the predefined root, which is allowed and
        // leaves the root usable for the next case.
        RegCloseKey(base);
    }
    // One section per deepest key: the file grows with the length of the paths, not with
    // their square (two paths of about 1 KiB each).
    EXPECT_LT(std::filesystem::file_size(m_file), 4096u);
}

TEST_F(RegistryFileTest, AChangeTheFileCouldNotHoldIsRefusedAndTheStoreStaysAsItWas)
{
    ASSERT_EQ(SetDword("Software\\Korvel", "v", 1), ERROR_SUCCESS);
    const std::string before = ReadFile(m_file);
    // Written as hex, 22 MiB of data take 66 MiB of text: more than the store reads.
    const std::vector<BYTE> big(22u << 20, 0x5a);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Korvel", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(key, "big", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())),
              ERROR_REGISTRY_QUOTA_LIMIT);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_REGISTRY_QUOTA_LIMIT));
    EXPECT_NE(platform::ErrorText(ERROR_REGISTRY_QUOTA_LIMIT).find("maximum size"), std::string::npos);
    DWORD size = 0;
    // With no data buffer the call only asks for the size. Not finding the value shows that the
    // refused change is gone from memory as well as from the file.
    EXPECT_EQ(RegQueryValueEx(key, "big", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_EQ(ReadFile(m_file), before) << "byte for byte";
    EXPECT_EQ(EntriesInFolder(), 1u) << "no lock or temporary file";

    ASSERT_EQ(SetDword("Software\\Korvel", "w", 2), ERROR_SUCCESS) << "later changes are kept";
    // Forces a fresh read, so both values are known to come from the file and not from the tree in
    // memory.
    platform::SetRegistryFile(m_file);
    EXPECT_EQ(GetDword("Software\\Korvel", "v"), 1);
    EXPECT_EQ(GetDword("Software\\Korvel", "w"), 2);
}

TEST_F(RegistryFileTest, ChangesOfAnotherProcessAreSeenAndKept)
{
    ASSERT_EQ(SetDword("Software\\Shared", "parent", 1), ERROR_SUCCESS);
    EXPECT_EQ(GetDword("Software\\Shared", "parent"), 1);  // the tree is now in memory

    // The child reports through its exit code, 0 for success, because it cannot use the test's
    // assertions to tell the parent. Its write changes the file behind the parent's loaded tree.
    kvtest::ChildProcess child([] { return SetDword("Software\\Shared", "child", 2) == ERROR_SUCCESS ? 0 : 1; });
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.Wait(10s), 0);

    EXPECT_EQ(GetDword("Software\\Shared", "child"), 2) << "read again after the file changed";
    // The parent changes another value of the same key. If it wrote out an old tree, the child's
    // value would vanish.
    ASSERT_EQ(SetDword("Software\\Shared", "parent", 3), ERROR_SUCCESS);
    EXPECT_NE(ReadFile(m_file).find("\"child\"=dword:00000002"), std::string::npos) << "not lost by our write";
}

TEST_F(RegistryFileTest, WritersInThreadsAndProcessesKeepEachOthersValues)
{
    constexpr int kValues = 30;
    // Stops at the first failure. The same result serves as the child's exit code and as the
    // threads' return value.
    auto writeValues = [](const std::string& prefix) {
        for (int i = 0; i < kValues; ++i) {
            const std::string name = prefix + std::to_string(i);
            if (SetDword("Software\\Busy", name.c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS)
                return 1;
        }
        return 0;
    };
    // Started before the threads, so that the child is not split off from a process in which
    // another thread may hold a lock.
    kvtest::ChildProcess child([&] { return writeValues("child"); });
    ASSERT_TRUE(child.Started());
    // -1 is neither result of writeValues, so a thread that never stored its result would fail the
    // checks below. Each thread writes only its own variable, which is read after the join.
    int first = -1;
    int second = -1;
    std::thread a([&] { first = writeValues("a"); });
    std::thread b([&] { second = writeValues("b"); });
    a.join();
    b.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(child.Wait(30s), 0);

    // Three writers with 30 values each leave 90 values under one key. If one writer saved a tree
    // read before another's change, a value would be missing here and show up as a negative error
    // code.
    for (const char* prefix : {"child", "a", "b"}) {
        for (int i = 0; i < kValues; ++i) {
            const std::string name = prefix + std::to_string(i);
            EXPECT_EQ(GetDword("Software\\Busy", name.c_str()), i) << name;
        }
    }
    EXPECT_EQ(EntriesInFolder(), 1u) << "no lock or temporary file left";
}

}  // namespace

}  // namespace RegistryStoreTests
