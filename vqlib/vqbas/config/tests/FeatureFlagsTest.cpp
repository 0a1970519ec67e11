// Feature flags: the default, the registry value and the configuration file entry, in that order.
#include "vqlib/vqbas/config/FeatureFlags.h"

#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "platform/core/Registry.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// Gives each test its own installation with a registry file inside it, so values set by one test
// are not seen by another. TearDown runs before m_install is destroyed, so by then the registry no
// longer names a file in that folder.
class FeatureFlagsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetRegistryFile(m_install.Dir() / "registry.reg"); }
    void TearDown() override { platform::SetRegistryFile(""); }

    // An ASSERT in a helper ends only the helper, not the calling test, whose own expectations
    // then run without the value.
    static void SetRegistryDWord(const char* name, DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, kFeatureFlagsKey, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void SetRegistryString(const char* name, const char* text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, kFeatureFlagsKey, &key), ERROR_SUCCESS);
        // The size of a REG_SZ value counts the terminating null: "From registry" has 13
        // characters and is stored with 14 bytes.
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                static_cast<DWORD>(std::strlen(text) + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Opens the file before setting the entry, so that saving keeps the entries of earlier calls,
    // and saves because a change in this local store would otherwise be lost on return.
    static void SetFileEntry(const char* name, const char* value)
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        ASSERT_EQ(config.SetString(kFeatureFlagsSection, name, value), 1);
        ASSERT_EQ(config.Save(), 1);
    }

    kvtest::TestInstallation m_install;
};

struct SwitchCase {
    std::optional<DWORD> registry;
    const char* file;  // nullptr: no entry
    bool defaultValue;
    bool expected;
};

TEST_F(FeatureFlagsTest, TheFileOverridesTheRegistryWhichOverridesTheDefault)
{
    // Rows five and six set file and registry against each other, and the file wins both times.
    // The "-1" rows expect true, once over a registry value of 1 and once over a default of true.
    const SwitchCase cases[] = {
        {std::nullopt, nullptr, true, true},
        {std::nullopt, nullptr, false, false},
        {1u, nullptr, false, true},
        {0u, nullptr, true, false},
        {1u, "0", true, false},
        {0u, "1", false, true},
        {1u, "-1", false, true},
        {std::nullopt, "-1", true, true},
    };
    int index = 0;
    for (const SwitchCase& c : cases) {
        // Registry values and file entries outlast their row, so each row gets its own name,
        // Switch0 to Switch7. With a shared name the last row, meant to have no registry value,
        // would find the 1 of the row before.
        const std::string name = "Switch" + std::to_string(index++);
        if (c.registry)
            SetRegistryDWord(name.c_str(), *c.registry);
        if (c.file)
            SetFileEntry(name.c_str(), c.file);
        EXPECT_EQ(IsFeatureEnabled(name.c_str(), c.defaultValue), c.expected) << name;
    }
}

TEST_F(FeatureFlagsTest, TextsComeFromTheRegistryUnlessTheFileHasANonEmptyOne)
{
    // The steps build on each other under one name: each adds or replaces one source and leaves
    // the others, so their order matters.
    EXPECT_EQ(GetFeatureString("Driver", "fallback"), "fallback");
    SetRegistryString("Driver", "From registry");
    EXPECT_EQ(GetFeatureString("Driver", "fallback"), "From registry");
    // An entry that exists but is empty does not hide the registry's text.
    SetFileEntry("Driver", "");
    EXPECT_EQ(GetFeatureString("Driver", "fallback"), "From registry");
    SetFileEntry("Driver", "From file");
    EXPECT_EQ(GetFeatureString("Driver", "fallback"), "From file");
}

}  // namespace
