#include "vqapp/cockpit/OpcItemVarTypes.h"

#include "vqdll/ncbridge/NCItems.h"
#include "vqdll/ncbridge/PreBalItems.h"

#include <cstring>

namespace {

struct OpcLinkTypes {
    const char* link;
    std::vector<VARTYPE> types;
};

// The types an OPC client item class publishes, in its own order.
template <class Item>
std::vector<VARTYPE> TypesOf()
{
    std::vector<VARTYPE> types;
    for (int i = 0; i < Item::GetNumberVarTypes(); ++i)
        types.push_back(static_cast<VARTYPE>(Item::GetVarTypeAt(i)));
    return types;
}

// Each link is offered the types of the client's item class that reads it; the screen switch is
// offered the operating mode's types and the pre-balancing warnings link the test weight's.
const OpcLinkTypes kOpcLinkTypes[] = {
    {"AccessLevel", TypesOf<CAccessRights>()},
    {"ActualSpindleSpeed", TypesOf<CActualSpindleSpeed>()},
    {"CmdSpindleSpeed", TypesOf<CCmdSpindleSpeed>()},
    {"DriveLoad", TypesOf<CSpindleDriveLoad>()},
    {"Language", TypesOf<CLanguageSelection>()},
    {"OperatingMode", TypesOf<COperatingModeItem>()},
    {"SpindleName", TypesOf<CSpindleName>()},
    {"ScreenSwitch", TypesOf<COperatingModeItem>()},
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
