// The table of module types.
#include "vqlib/vqbas/ModuleType.h"

#include <cstring>
#include <iterator>

namespace {

// The rows (kModuleTypes), written by the build from module-types.txt beside this file.
#include "ModuleTypeRows.inc"

// Every row stands at the index of its type number.
constexpr bool RowsStandAtTheirType()
{
    for (size_t index = 0; index < std::size(kModuleTypes); ++index) {
        if (kModuleTypes[index].type != static_cast<int>(index))
            return false;
    }
    return true;
}
static_assert(RowsStandAtTheirType(), "a row of the module-type table stands at another index than its type");

// A type number with a row of its own; row 0 stands for every other number.
bool HasRow(int moduleType)
{
    return moduleType > ModuleType_Unknown && static_cast<size_t>(moduleType) < std::size(kModuleTypes);
}

}  // namespace

const CModuleTypeFacts& GetModuleTypeFacts(int moduleType)
{
    if (!HasRow(moduleType))
        return kModuleTypes[ModuleType_Unknown];
    return kModuleTypes[static_cast<size_t>(moduleType)];
}

CString GetModuleTypeName(int moduleType)
{
    return CString(GetModuleTypeFacts(moduleType).name);
}

int GetModuleTypeFromName(CString name)
{
    for (size_t type = ModuleType_Unknown + 1; type < std::size(kModuleTypes); ++type) {
        if (std::strcmp(name.GetString(), kModuleTypes[type].name) == 0)
            return static_cast<int>(type);
    }
    return ModuleType_Unknown;
}
