#include "vqapp/cockpit/OpcItemVarTypes.h"

#include "vqdll/ncbridge/PreBalItems.h"

#include <cstring>

namespace {

// VARTYPE numbers of the OLE Automation variants the NC items use.
constexpr VARTYPE kVtI2 = 2, kVtI4 = 3, kVtR4 = 4, kVtR8 = 5, kVtBstr = 8, kVtI1 = 16, kVtUi1 = 17, kVtUi2 = 18,
                  kVtUi4 = 19;

struct OpcLinkTypes {
    const char* link;
    std::vector<VARTYPE> types;
};

const std::vector<VARTYPE> kOpcIntegerTypes = {kVtBstr, kVtI1, kVtI2, kVtI4, kVtUi1, kVtUi2, kVtUi4};
const std::vector<VARTYPE> kOpcSpeedTypes = {kVtBstr, kVtI2, kVtI4, kVtR4, kVtR8, kVtUi2, kVtUi4};
// The types an OPC client item class publishes, in its own order.
template <class Item>
std::vector<VARTYPE> TypesOf()
{
    std::vector<VARTYPE> types;
    for (int i = 0; i < Item::GetNumberVarTypes(); ++i)
        types.push_back(static_cast<VARTYPE>(Item::GetVarTypeAt(i)));
    return types;
}

// Access level, language and operating mode (also the screen switch, which the settings read
// like an operating mode) take the integer types; the pre-balancing warnings link is offered
// the test-weight item's types. The pre-balancing links' types come from the client's items.
const OpcLinkTypes kOpcLinkTypes[] = {
    {"AccessLevel", kOpcIntegerTypes},
    {"ActualSpindleSpeed", kOpcSpeedTypes},
    {"CmdSpindleSpeed", kOpcSpeedTypes},
    {"DriveLoad", {kVtBstr, kVtI1, kVtI2, kVtI4, kVtR4, kVtR8, kVtUi1, kVtUi2, kVtUi4}},
    {"Language", kOpcIntegerTypes},
    {"OperatingMode", kOpcIntegerTypes},
    {"SpindleName", {kVtBstr}},
    {"ScreenSwitch", kOpcIntegerTypes},
    {"trimpageInterfaceToNCWarnings", TypesOf<CPreBalInterfaceFromNcTestWeight>()},
    {"trimpageInterfaceToNC", TypesOf<CPreBalInterfaceToNC>()},
    {"trimpageInterfaceFromNC", TypesOf<CPreBalInterfaceFromNC>()},
    {"trimpageInterfaceFromNcTestWeight", TypesOf<CPreBalInterfaceFromNcTestWeight>()},
    {"trimpageInterfaceFromNcTargetUnbalance", TypesOf<CPreBalInterfaceFromNcTargetUnbalance>()},
    {"trimpageInterfaceFromNcRotationDirection", TypesOf<CPreBalInterfaceFromNcRotationDirection>()},
};

}  // namespace

std::vector<VARTYPE> OpcItemVarTypes(const CString& linkName)
{
    for (const OpcLinkTypes& row : kOpcLinkTypes) {
        if (std::strcmp(row.link, linkName.GetString()) == 0)
            return row.types;
    }
    return {};
}
