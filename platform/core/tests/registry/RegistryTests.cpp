// The registry calls on a private registry file: values of every type through the file,
// size probes, enumeration, delete rules and access rights.
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace RegistryTests {

namespace {

using kvtest::ReadFile;
using kvtest::TempDir;
using namespace std::string_literals;

// Points the registry at a file of the test's own and back at the default afterwards.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetRegistryFile(m_file); }
    void TearDown() override
    {
        // Closes the handles that Create and Open collected while the test's file is still the one
        // in use. Touch closes its own handle and adds nothing to the list.
        for (HKEY key : m_open)
            RegCloseKey(key);
        platform::SetRegistryFile("");
    }

    HKEY Create(HKEY parent, const char* path, REGSAM access = KEY_ALL_ACCESS)
    {
        // EXPECT is used because a fatal assertion can only stand in a function that returns void.
        // After a failure the null handle is returned and the test goes on.
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(parent, path, 0, nullptr, 0, access, nullptr, &key, nullptr), ERROR_SUCCESS) << path;
        m_open.push_back(key);
        return key;
    }

    // Creates a key (and those above it) without keeping a handle.
    void Touch(HKEY parent, const char* path)
    {
        HKEY key = nullptr;
        // A fatal failure here leaves only this helper, not the test that called it.
        ASSERT_EQ(RegCreateKey(parent, path, &key), ERROR_SUCCESS) << path;
        RegCloseKey(key);
    }

    HKEY Open(HKEY parent, const char* path, REGSAM access)
    {
        // Unlike Create, this fails when the key is missing. The caller picks the access rights,
        // which is how tests get a read-only or write-only handle to an existing key.
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(parent, path, 0, access, &key), ERROR_SUCCESS) << path;
        m_open.push_back(key);
        return key;
    }

    // Makes the next call read the file again, as a fresh process would.
    void ReloadFromDisk() { platform::SetRegistryFile(m_file); }

    TempDir m_dir;
    std::string m_file = m_dir / "registry.reg";
    std::vector<HKEY> m_open;
};

std::vector<BYTE> Bytes(const std::string& text)
{
    // Adds no NUL of its own, so a case decides by its literal whether the text is written with an
    // ending or without one.
    return std::vector<BYTE>(text.begin(), text.end());
}

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripThroughTheFile)
{
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> written;
        std::vector<BYTE> read;  // what comes back: texts always end in their NULs
    };
    // "Text" goes in without its NUL and comes back with one; "Empty" goes in with no bytes and
    // comes back as a single NUL. "Nothing" has no text type and stays at zero bytes. An empty
    // name stands for the key's default value.
    const std::vector<Case> cases = {
        {"", REG_SZ, Bytes("default value\0"s), Bytes("default value\0"s)},
        {"Text", REG_SZ, Bytes("Grinding \"cell\" 4\\ü\r\nnext"), Bytes("Grinding \"cell\" 4\\ü\r\nnext\0"s)},
        {"Path", REG_EXPAND_SZ, Bytes("%TEMP%/x\0"s), Bytes("%TEMP%/x\0"s)},
        {"Blob", REG_BINARY, {0x00, 0xff, 0x10, 0x7f}, {0x00, 0xff, 0x10, 0x7f}},
        {"Long", REG_BINARY, std::vector<BYTE>(100, 0xab), std::vector<BYTE>(100, 0xab)},
        {"Flag", REG_DWORD, {0x01, 0x00, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x00}},
        {"Mask", REG_DWORD, {0xff, 0xff, 0xff, 0xff}, {0xff, 0xff, 0xff, 0xff}},
        {"List", REG_MULTI_SZ, Bytes("one\0two\0\0"s), Bytes("one\0two\0\0"s)},
        {"Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"Nothing", REG_NONE, {}, {}},
        {"Empty", REG_SZ, {}, {0}},
    };
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Korvel Quellmark GmbH\\FeatureFlags");
    for (const Case& c : cases) {
        ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type, c.written.data(), static_cast<DWORD>(c.written.size())),
                  ERROR_SUCCESS)
            << c.name;
    }
    // All values are written before this point, so each read below gets what the file holds. The
    // key handle is kept across the reload.
    ReloadFromDisk();
    for (const Case& c : cases) {
        DWORD type = 0;
        BYTE data[256];
        DWORD size = sizeof data;
        ASSERT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, data, &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(std::vector<BYTE>(data, data + size), c.read) << c.name;
    }

    // Checks the written form too, since a wrong form that the same code reads back would pass the
    // loop above. Quotes and backslashes are escaped, line ends become \r\n, and the bytes 01 00
    // 00 00 appear as the number 00000001, lowest byte first.
    const std::string text = ReadFile(m_file);
    for (const char* line :
         {"REGEDIT4\n", "[HKEY_LOCAL_MACHINE\\Software\\Korvel Quellmark GmbH\\FeatureFlags]\n",
          "@=\"default value\"\n", "\"Flag\"=dword:00000001\n", "\"Text\"=\"Grinding \\\"cell\\\" 4\\\\ü\\r\\nnext\"\n",
          "\"Blob\"=hex:00,ff,10,7f\n", "\"Big\"=hex(b):01,02,03,04,05,06,07,08\n", "\"Nothing\"=hex(0):\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << "missing " << line << " in\n" << text;
    }
}

TEST_F(RegistryTest, SizeProbeAndSmallBuffers)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Probe");
    // Twelve characters and a NUL make 13 bytes. The write passes 12, while the sizes reported
    // below are 13.
    const char text[] = "twelve chars";
    // Written without its NUL, as some callers do: the stored text still has one.
    ASSERT_EQ(RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 12), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // A null buffer turns the query into a size probe: it succeeds although the size passed in is
    // 0. The name also differs in case from the one stored.
    EXPECT_EQ(RegQueryValueEx(key, "text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 13u) << "sizes of texts count the NUL";

    BYTE small[5];
    size = sizeof small;
    // Five bytes are too few, so the call fails but still reports the 13 it needs. A caller can
    // allocate that much and ask again.
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 13u);
    BYTE exact[13];
    size = sizeof exact;
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(exact), text);

    size = sizeof exact;
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, exact, &size), ERROR_FILE_NOT_FOUND);
    // A null name asks for the default value, which is not found here although the key has another
    // value.
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND)
        << "no default value was set";
    // A buffer without a size is refused, because the call could not tell how much it may write.
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, EnumerationAndKeyInformation)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Enum");
    // The path gamma\deeper creates two keys, but only gamma lies directly below the enumerated
    // key. It must count once, and deeper not at all.
    for (const char* sub : {"beta", "Alpha", "gamma\\deeper", "DELTA"})
        Touch(key, sub);
    const DWORD one = 1;
    const char longest[] = "a value name of some length";
    for (const char* name : {"z-first", "a-second", longest})
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "blob", 0, REG_BINARY, Bytes(std::string(40, 'b')).data(), 40), ERROR_SUCCESS);

    std::vector<std::string> subkeys;
    char name[64];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        FILETIME written{};
        const LONG result = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, &written);
        // The end of the list has its own code, so any other failure reaches the assertion below
        // and is not mistaken for the end.
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        // On return the size is the length of the name without its NUL, although the size passed
        // in counts the whole buffer.
        EXPECT_EQ(size, std::strlen(name));
        // A FILETIME counts steps of 100 ns from the year 1601, so for any present-day time the
        // upper half is not zero.
        EXPECT_NE(written.dwHighDateTime, 0u);
        subkeys.emplace_back(name);
    }
    // The order ignores case. Sorting by byte value would put DELTA before beta.
    EXPECT_EQ(subkeys, (std::vector<std::string>{"Alpha", "beta", "DELTA", "gamma"})) << "by name, case kept";
    // "Alpha" takes five characters and a NUL, so room for three is too little.
    DWORD tiny = 3;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        DWORD type = 0;
        const LONG result = RegEnumValue(key, i, name, &size, nullptr, &type, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        values.emplace_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"z-first", "a-second", longest, "blob"})) << "in the order set";
    BYTE data[4];
    DWORD nameSize = sizeof name;
    DWORD dataSize = sizeof data;
    // Index 3 is "blob", the value set last. Its name fits but its 40 bytes do not fit into 4, and
    // the size needed is reported as in a plain query.
    EXPECT_EQ(RegEnumValue(key, 3, name, &nameSize, nullptr, nullptr, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 40u);

    DWORD subkeyCount = 0, maxSubkey = 0, valueCount = 0, maxValueName = 0, maxValue = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeyCount, &maxSubkey, nullptr, &valueCount,
                              &maxValueName, &maxValue, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeyCount, 4u);
    // Alpha, DELTA and gamma have five letters each. The NUL is not counted, and neither is the
    // six-letter deeper, which lies one level further down.
    EXPECT_EQ(maxSubkey, 5u);
    EXPECT_EQ(valueCount, 4u);
    EXPECT_EQ(maxValueName, std::strlen(longest));
    EXPECT_EQ(maxValue, 40u);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndDispositionsTellWhatHappened)
{
    DWORD disposition = 0;
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Korvel\\Mixed Case", 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &created, &disposition),
              ERROR_SUCCESS);
    m_open.push_back(created);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY again = nullptr;
    // Other case and a trailing backslash still lead to the same key, so the call reports an
    // existing key and creates none.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\korvel\\MIXED CASE\\", 0, nullptr, 0, KEY_READ, nullptr,
                             &again, &disposition),
              ERROR_SUCCESS);
    m_open.push_back(again);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // The key was created with the 64-bit flag and is looked up here with the 32-bit one. Finding
    // it shows that both flags lead to the same tree.
    HKEY opened = Open(HKEY_LOCAL_MACHINE, "software\\KORVEL", KEY_READ | KEY_WOW64_32KEY);
    char name[32];
    DWORD size = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(opened, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Mixed Case");

    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "\\Software", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
    // The address of a local variable is not a handle that the registry gave out, so both opening
    // below it and closing it have to be refused.
    int bogus = 0;
    EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(&bogus), "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&bogus)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

    HKEY legacy = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Legacy", &legacy), ERROR_SUCCESS);
    m_open.push_back(legacy);
    // Not added to m_open: it is the same handle as legacy, and TearDown would otherwise close it
    // twice.
    HKEY same = nullptr;
    EXPECT_EQ(RegOpenKey(legacy, nullptr, &same), ERROR_SUCCESS);
    EXPECT_EQ(same, legacy) << "the 16-bit form returns the key itself";
}

TEST_F(RegistryTest, DeleteRules)
{
    HKEY root = Create(HKEY_LOCAL_MACHINE, "Software\\Doomed");
    Touch(root, "Child\\Grandchild");
    HKEY child = Open(root, "Child", KEY_ALL_ACCESS);
    const DWORD value = 7;
    ASSERT_EQ(RegSetValueEx(child, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValue(child, "missing"), ERROR_FILE_NOT_FOUND);
    // The value was set as "v"; deleting ignores case as well.
    EXPECT_EQ(RegDeleteValue(child, "V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(root, "Child"), ERROR_ACCESS_DENIED) << "it has a subkey";
    // Deleting goes from the bottom up: once the grandchild is gone, the child has no subkeys and
    // the same call that was refused above succeeds.
    EXPECT_EQ(RegDeleteKey(root, "Child\\Grandchild"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(root, "Child\\Grandchild"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(root, "Child"), ERROR_SUCCESS);
    // The handle was opened before its key was deleted. It is still recognised as a handle, which
    // is why the error differs from that for an invalid one, and it can no longer bring the key
    // back.
    EXPECT_EQ(RegSetValueEx(child, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_KEY_DELETED)
        << "a handle to a deleted key";

    Touch(root, "A\\B\\C");
    HKEY readOnlyRoot = Open(HKEY_LOCAL_MACHINE, "Software\\Doomed", KEY_READ);
    // A named subkey is removed with everything below it, even through a handle opened for
    // reading. A second attempt finds nothing.
    EXPECT_EQ(RegDeleteTree(readOnlyRoot, "A"), ERROR_SUCCESS) << "the rights of the parent do not matter";
    EXPECT_EQ(RegDeleteTree(readOnlyRoot, "A"), ERROR_FILE_NOT_FOUND);

    Touch(root, "X\\Y");
    ASSERT_EQ(RegSetValueEx(root, "kept?", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
    // A null subkey means the contents of the key itself, and there the rights of the handle do
    // count.
    EXPECT_EQ(RegDeleteTree(readOnlyRoot, nullptr), ERROR_ACCESS_DENIED) << "emptying needs DELETE";
    EXPECT_EQ(RegDeleteTree(root, nullptr), ERROR_SUCCESS);
    // Both counts start at 1, so the zeros checked below must have been written by the call. The
    // query succeeding also shows that the emptied key itself remains.
    DWORD subkeys = 1, values = 1;
    ASSERT_EQ(RegQueryInfoKey(root, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 0u);
    EXPECT_EQ(values, 0u);
    // An empty path names the handle's own key, here a predefined root.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED) << "a root stays";
}

TEST_F(RegistryTest, ReadAccessRefusesChanges)
{
    Touch(HKEY_LOCAL_MACHINE, "Software\\Guarded");
    HKEY key = Open(HKEY_LOCAL_MACHINE, "Software\\Guarded", KEY_READ | KEY_WOW64_64KEY);
    const std::string before = ReadFile(m_file);
    const DWORD value = 1;
    HKEY sub = nullptr;
    EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The value does not exist, yet the answer is access denied and not file not found: the rights
    // are checked before the name is looked up.
    EXPECT_EQ(RegDeleteValue(key, "v"), ERROR_ACCESS_DENIED);
    // Asking for full access to the new key does not help; what counts is the right of the parent
    // handle to create subkeys.
    EXPECT_EQ(RegCreateKeyEx(key, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(m_file), before);

    HKEY writeOnly = Open(HKEY_LOCAL_MACHINE, "Software\\Guarded", KEY_WRITE);
    DWORD size = 0;
    // Fails for lack of the read right, although the value has not been set at this point either.
    EXPECT_EQ(RegQueryValueEx(writeOnly, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    // The same write that the read-only handle was refused, on the same key: the rights belong to
    // the handle and not to the key.
    EXPECT_EQ(RegSetValueEx(writeOnly, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
}

}  // namespace

}  // namespace RegistryTests
