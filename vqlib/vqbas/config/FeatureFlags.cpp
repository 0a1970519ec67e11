/*
 * Lets three sources write the same result variable in turn, the caller's default, the registry
 * and the configuration file, so the last one that has a value wins.
 */
#include "vqlib/vqbas/config/FeatureFlags.h"

#include "vqlib/vqbas/config/RegistryKey.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

bool IsFeatureEnabled(const char* name, bool defaultValue)
{
    bool result = defaultValue;
    {
        CRegistryKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, kFeatureFlagsKey, 0))
            key.ReadBool(name, result);
    }
    CVQXMLConfig config;
    if (config.Open())
        config.GetBool(kFeatureFlagsSection, name, result);
    return result;
}

CString GetFeatureString(const char* name, const char* defaultValue)
{
    CString result(defaultValue);
    {
        CRegistryKey key;
        if (key.Open(HKEY_LOCAL_MACHINE, kFeatureFlagsKey, 0))
            key.ReadString(name, result);
    }
    CVQXMLConfig config;
    if (config.Open()) {
        // With "" as the fallback, a missing entry and an empty one look alike, and neither blanks
        // out the registry's text.
        const CString entry = config.GetString(kFeatureFlagsSection, name, "");
        if (!entry.IsEmpty())
            result = entry;
    }
    return result;
}
