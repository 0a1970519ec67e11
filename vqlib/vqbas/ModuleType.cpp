// Module type numbers and their names.
#include "vqlib/vqbas/ModuleType.h"

#include <array>
#include <cstring>

namespace {

// Index = type number; entry 0 is the name of every number without a table entry.
constexpr std::array<const char*, 11> kModuleTypeNames = {
    "UNKNOWN", "ZUV", "DUZ", "AE", "VUVERI", "TEMP", "DA", "HARRIER", "PALOMIR", "ZAZ", "Q5",
};

}  // namespace

CString GetModuleTypeName(int moduleType)
{
    if (moduleType < ModuleType_ZUV || moduleType > ModuleType_Q5)
        return CString(kModuleTypeNames[ModuleType_Unknown]);
    return CString(kModuleTypeNames[static_cast<size_t>(moduleType)]);
}

int GetModuleTypeFromName(CString name)
{
    for (int type = ModuleType_ZUV; type <= ModuleType_Q5; ++type) {
        if (std::strcmp(name.GetString(), kModuleTypeNames[static_cast<size_t>(type)]) == 0)
            return type;
    }
    return ModuleType_Unknown;
}
