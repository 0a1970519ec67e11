// The table of module types.
#include "vqlib/vqbas/ModuleType.h"

#include <cstring>

namespace {

using S = ESetTransfer;
using F = ESpecialFunctions;
using E = EEnvelopeTransfer;
using B = EMenuBack;

// Index = type number; entry 0 holds the facts of every number without a row.
// clang-format off
constexpr CModuleTypeFacts kModuleTypes[] = {
    // type              name       pages      label    funct. set  plane  hydro  option emiss. wren   sets   special        transfer         p1 tail masks  cycle  prebal gaging refuse  active envelope     curve editor         menu back                 measurement
    {ModuleType_Unknown, "UNKNOWN", "",        nullptr, false, 0,   false, false, false, false, false, true,  F::kNone,      S::kPlain,       0, 8,   false, false, false, false, false, false, E::kNone,     nullptr, B::kNone, false},
    {ModuleType_ZUV,     "ZUV",     "ZUV",     "M",     true,  23,  true,  false, true,  false, false, true,  F::kBalancer,  S::kPlain,       2, 8,   false, false, true,  false, false, false, E::kNone,     nullptr, B::kNone, false},
    {ModuleType_DUZ,     "DUZ",     "DUZ",     "H",     true,  25,  true,  true,  false, false, false, true,  F::kBalancer,  S::kPlain,       2, 8,   false, false, true,  false, false, false, E::kNone,     nullptr, B::kNone, false},
    {ModuleType_AE,      "AE",      "AE",      "AE",    true,  19,  false, false, false, true,  false, true,  F::kEmission,  S::kEmission,    3, 8,   true,  false, false, false, false, false, E::kEmission, "curveeditor.dll", B::kNone, true},
    {ModuleType_VUVERI,  "VUVERI",  "VUVERI",  "G",     true,  0,   false, false, false, false, false, false, F::kNone,      S::kImage,       0, 8,   false, false, false, true,  false, false, E::kNone,     nullptr, B::kNone, false},
    {ModuleType_TEMP,    "TEMP",    "TMP",     "T",     true,  0,   false, false, false, false, false, true,  F::kNone,      S::kPlain,       2, 8,   false, false, false, false, false, false, E::kNone,     nullptr, B::kNone, false},
    {ModuleType_DA,      "DA",      "DA",      nullptr, false, 0,   false, false, false, false, false, true,  F::kNone,      S::kPlain,       0, 8,   false, false, false, false, false, false, E::kNone,     nullptr, B::kNone, false},
    {ModuleType_HARRIER, "HARRIER", "HARRIER", "VQ",    true,  0,   false, false, false, false, false, true,  F::kNone,      S::kHarrier,     0, 0,   false, false, false, false, true,  true,  E::kHarrier,  "curveeditorx.dll", B::kMenuAndLanguagePage, false},
    {ModuleType_PALOMIR, "PALOMIR", "PALOMIR", "S",     false, 0,   false, false, false, false, false, true,  F::kNone,      S::kPlain,       0, 8,   false, false, false, false, false, false, E::kNone,     nullptr, B::kNone, false},
    {ModuleType_ZAZ,     "ZAZ",     "ZAZ",     "P",     true,  0,   false, false, false, false, true,  true,  F::kNone,      S::kPreBalancer, 4, 10,  false, false, true,  false, false, true,  E::kNone,     nullptr, B::kMenuPage, false},
    {ModuleType_Q5,      "Q5",      "Q5",      nullptr, false, 0,   false, false, false, false, false, true,  F::kNone,      S::kPlain,       0, 8,   false, true,  false, false, false, false, E::kNone,     nullptr, B::kNone, false},
};
// clang-format on

}  // namespace

const CModuleTypeFacts& GetModuleTypeFacts(int moduleType)
{
    if (moduleType < ModuleType_ZUV || moduleType > ModuleType_Q5)
        return kModuleTypes[ModuleType_Unknown];
    return kModuleTypes[static_cast<size_t>(moduleType)];
}

CString GetModuleTypeName(int moduleType)
{
    if (moduleType < ModuleType_ZUV || moduleType > ModuleType_Q5)
        return CString(kModuleTypes[ModuleType_Unknown].name);
    return CString(kModuleTypes[static_cast<size_t>(moduleType)].name);
}

int GetModuleTypeFromName(CString name)
{
    for (int type = ModuleType_ZUV; type <= ModuleType_Q5; ++type) {
        if (std::strcmp(name.GetString(), kModuleTypes[static_cast<size_t>(type)].name) == 0)
            return type;
    }
    return ModuleType_Unknown;
}
