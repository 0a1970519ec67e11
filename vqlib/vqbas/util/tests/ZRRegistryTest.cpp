// The registry key chain through the file-backed registry of a private file.
#include "vqlib/vqbas/util/ZRRegistry.h"

#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Gives each test a registry of its own: googletest builds a new fixture per test, and SetUp
// points the process-wide registry at a file in that fixture's temporary folder. TearDown moves
// away from the file while the folder still exists, since m_dir is destroyed only with the
// fixture.
class ZRRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetRegistryFile(m_dir / "registry.reg"); }
    void TearDown() override { platform::SetRegistryFile(""); }

    // Looks through the plain registry calls and not through CZRRegistry, so the class under test
    // does not vouch for itself. Opening a key never creates it, so the probe leaves the registry
    // as it was.
    static bool KeyExists(const char* path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    kvtest::TempDir m_dir;
};

TEST_F(ZRRegistryTest, OpenWithCreateRightsMakesEveryLevelAndDropsEmptyParts)
{
    // All three spellings name the same key. Empty parts from leading, doubled or trailing
    // backslashes are dropped, and blanks around a part are cut off.
    for (const char* path : {"Software\\Korvel\\Test", "\\Software\\\\Korvel\\Test\\", " Software \\ Korvel\\Test"}) {
        SCOPED_TRACE(path);
        CZRRegistry registry;
        EXPECT_TRUE(registry.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS));
        EXPECT_TRUE(registry.IsOpen());
        // An open object refuses another Open, even for the same path, so each spelling gets an
        // object of its own.
        EXPECT_FALSE(registry.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS));  // open already
    }
    EXPECT_TRUE(KeyExists("Software\\Korvel\\Test"));
}

TEST_F(ZRRegistryTest, ReadOnlyLookupOfAMissingKeyCreatesNothing)
{
    CZRRegistry registry;
    // KEY_READ does not include the right to create, so the walk fails at the first missing level
    // and leaves no part of the path behind.
    EXPECT_FALSE(registry.Open(HKEY_CURRENT_USER, "Software\\Missing\\Deeper", KEY_READ));
    EXPECT_FALSE(registry.IsOpen());
    EXPECT_FALSE(KeyExists("Software\\Missing"));
    // A failed open leaves the object ready for the next one.
    EXPECT_TRUE(registry.Open(HKEY_CURRENT_USER, "Software\\Made", KEY_WRITE | KEY_READ));
}

TEST_F(ZRRegistryTest, ReadStringReadsTheValueOrLeavesTheOutput)
{
    // The values are written with the plain registry calls, so this test depends only on the
    // reading side of the class.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Values", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const char text[] = "/opt/korvel/ctrl/tarvos.ocx";
    // The null name addresses the default value of the key, and the size includes the closing zero
    // of the text.
    ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    // In little-endian order the bytes are 41 42 43 00, so the zero in the top byte ends the text.
    // ReadString does not reject the value for its type.
    const DWORD number = 0x00434241;  // "ABC" read as text
    ASSERT_EQ(RegSetValueEx(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
              ERROR_SUCCESS);
    RegCloseKey(key);

    CZRRegistry registry;
    ASSERT_TRUE(registry.Open(HKEY_CURRENT_USER, "Software\\Values", KEY_READ));
    CString value = "before";
    EXPECT_TRUE(registry.ReadString(nullptr, value));
    EXPECT_EQ(value, text);
    EXPECT_TRUE(registry.ReadString("Number", value));
    EXPECT_EQ(value, "ABC");
    // Set back to a known text, so a failed read that touched the output would show.
    value = "before";
    EXPECT_FALSE(registry.ReadString("Missing", value));
    EXPECT_EQ(value, "before");
    registry.Close();
    EXPECT_FALSE(registry.IsOpen());
    EXPECT_FALSE(registry.ReadString(nullptr, value));
}

TEST_F(ZRRegistryTest, EmptyPathMakesTheRootCurrent)
{
    CZRRegistry registry;
    // Without any part to walk, the root key itself becomes current and the object counts as open.
    EXPECT_TRUE(registry.Open(HKEY_CURRENT_USER, "", KEY_READ));
    EXPECT_TRUE(registry.IsOpen());
    registry.Close();  // closes nothing: the root is not part of the chain
    // A path of separators alone has no parts either, so it acts like the empty one. That it opens
    // also shows that Close made the object ready again, although it had no key to close.
    EXPECT_TRUE(registry.Open(HKEY_CURRENT_USER, "\\\\", KEY_READ));
}

TEST_F(ZRRegistryTest, WritesTypedValuesAndStringsWithTheirZero)
{
    {
        CZRRegistry registry;
        const DWORD start = 2;
        // Writing needs a current key, so before Open it fails and does not fall back to some
        // root.
        EXPECT_FALSE(registry.WriteValue(REG_DWORD, "Start", &start, sizeof start));  // nothing open
        ASSERT_TRUE(registry.Open(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\FalconProxyService",
                                  KEY_ALL_ACCESS));
        EXPECT_TRUE(registry.WriteValue(REG_DWORD, "Start", &start, sizeof start));
        EXPECT_TRUE(registry.WriteString("DisplayName", "Falcon proxy"));
        EXPECT_TRUE(registry.WriteString("Empty", nullptr));
    }
    // The object that wrote the values is gone by now; the plain calls check what it left in the
    // registry, with type and size.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\FalconProxyService", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    ASSERT_EQ(RegQueryValueEx(key, "Start", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 2u);
    char text[64] = {};
    // The size goes in as the room available and comes back as the bytes stored. After the first
    // query it holds 4, too little for the next value, so it has to be set again.
    size = sizeof text;
    ASSERT_EQ(RegQueryValueEx(key, "DisplayName", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(text, "Falcon proxy");
    EXPECT_EQ(size, 13u);  // the text and its zero
    RegCloseKey(key);

    // The rights asked for in Open decide: the same key took writes above, but opened with
    // KEY_READ it refuses them.
    CZRRegistry readOnly;
    ASSERT_TRUE(readOnly.Open(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\FalconProxyService", KEY_READ));
    EXPECT_FALSE(readOnly.WriteString("DisplayName", "other"));
}
