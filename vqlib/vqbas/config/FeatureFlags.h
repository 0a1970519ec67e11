// Feature flags: named switches that the maker's registry key and the configuration file turn
// on or off. Each caller names its switch and gives its own default; the registry value
// (HKEY_LOCAL_MACHINE\Software\Korvel Quellmark GmbH\FeatureFlags) overrides the default, and an
// entry of the same name in section "system_4700" of cockpit.xdb overrides both. Nothing is
// cached: every call reads again. Callable from any thread.
#pragma once

#include "platform/core/CString.h"

inline constexpr char kFeatureFlagsKey[] = "Software\\Korvel Quellmark GmbH\\FeatureFlags";
inline constexpr char kFeatureFlagsSection[] = "system_4700";

// An on/off switch; an entry "-1" in the configuration file leaves the registry's word.
bool IsFeatureEnabled(const char* name, bool defaultValue);
// A text switch; an empty entry in the configuration file leaves the registry's text.
CString GetFeatureString(const char* name, const char* defaultValue);
