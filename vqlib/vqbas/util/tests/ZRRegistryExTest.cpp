// Values of the current key and key trees through the registry key chain, in a private
// registry file.
#include "vqlib/vqbas/util/ZRRegistryEx.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class ZRRegistryExTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetRegistryFile(m_dir / "registry.reg"); }
    void TearDown() override { platform::SetRegistryFile(""); }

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

TEST_F(ZRRegistryExTest, WritesReadsAndDeletesValuesOfTheCurrentKey)
{
    CZRRegistryEx registry;
    EXPECT_FALSE(registry.WriteString("Name", "x"));  // nothing open
    ASSERT_TRUE(registry.Open(HKEY_CURRENT_USER, "Software\\Korvel\\Ex", KEY_ALL_ACCESS));
    EXPECT_TRUE(registry.WriteString("Name", "cockpit"));
    EXPECT_TRUE(registry.WriteValue("Raw", "abcdefgh", 5));  // five bytes, no zero

    char buffer[16] = {};
    EXPECT_TRUE(registry.ReadValue(REG_DWORD, "Name", buffer, sizeof(buffer)));  // the type is not looked at
    EXPECT_STREQ("cockpit", buffer);
    std::memset(buffer, 0, sizeof(buffer));
    EXPECT_TRUE(registry.ReadValue(REG_SZ, "Raw", buffer, sizeof(buffer)));
    EXPECT_STREQ("abcde", buffer);
    EXPECT_FALSE(registry.ReadValue(REG_SZ, "Name", buffer, 3));  // too small a buffer
    EXPECT_FALSE(registry.ReadValue(REG_SZ, "Missing", buffer, sizeof(buffer)));

    EXPECT_TRUE(registry.DeleteValue("Name"));
    EXPECT_FALSE(registry.DeleteValue("Name"));
    EXPECT_FALSE(registry.ReadValue(REG_SZ, "Name", buffer, sizeof(buffer)));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Korvel\\Ex", 0, KEY_READ, &key));
    DWORD type = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Raw", nullptr, &type, nullptr, nullptr));
    EXPECT_EQ(REG_SZ, type);
    RegCloseKey(key);
}

TEST_F(ZRRegistryExTest, DeletesAWholeKeyTree)
{
    {
        CZRRegistryEx registry;
        ASSERT_TRUE(registry.Open(HKEY_CURRENT_USER, "Software/Korvel/Tree/Sub/Leaf", KEY_ALL_ACCESS, "/"));
        ASSERT_TRUE(registry.WriteString("Value", "1"));
    }
    EXPECT_TRUE(CZRRegistryEx::DeleteKey(HKEY_CURRENT_USER, "Software/Korvel", "Tree", KEY_ALL_ACCESS, "/"));
    EXPECT_FALSE(KeyExists("Software\\Korvel\\Tree"));
    EXPECT_TRUE(KeyExists("Software\\Korvel"));

    // A sub-key that does not exist: false, and the path above it was created by the open.
    EXPECT_FALSE(CZRRegistryEx::DeleteKey(HKEY_CURRENT_USER, "Software\\New\\Path", "Missing", KEY_ALL_ACCESS));
    EXPECT_TRUE(KeyExists("Software\\New\\Path"));
    // Without the right to create, a missing path fails the open.
    EXPECT_FALSE(CZRRegistryEx::DeleteKey(HKEY_CURRENT_USER, "Software\\Absent", "Key", KEY_READ));
    EXPECT_FALSE(KeyExists("Software\\Absent"));
    // An empty sub-key name deletes nothing.
    EXPECT_FALSE(CZRRegistryEx::DeleteKey(HKEY_CURRENT_USER, "Software", "", KEY_ALL_ACCESS));
    EXPECT_TRUE(KeyExists("Software\\Korvel"));
}
