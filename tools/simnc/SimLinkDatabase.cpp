/*
 * Holds the fixed table of link columns, type texts and item paths, and writes rows of it into the
 * selected connection of the machine database. Each cell is read first and written only when its
 * path comes back empty. The first failure ends the walk through a flag rather than a return, so
 * that a failed run also reaches the Release that matches the AddRef.
 */
#include "tools/simnc/SimLinkDatabase.h"

#include "platform/opc/simnc/SimNc.h"
#include "vqdll/plantdata/OpcDatabase.h"

namespace simnc {

const std::vector<SimDatabaseLink>& SimDatabaseLinks()
{
    // The types are those the simulated NC holds where the item class accepts them; the language
    // is the NC's language code as text ("uk"), which no integer type can carry.
    static const std::vector<SimDatabaseLink> kLinks = {
        {"AccessLevel", "UI2", kPathAccessLevel},
        {"Language", "BSTR", kPathLanguage},
        {"OperatingMode", "UI2", kPathOperatingMode},
        {"DriveLoad", "R8", kPathDriveLoad},
        {"ActualSpindleSpeed", "R8", kPathActualSpeed},
        {"CmdSpindleSpeed", "R8", kPathCommandSpeed},
        {"SpindleName", "BSTR", kPathSpindleName},
        {"ScreenSwitch", "I4", kPathScreenSwitch},
        {"trimpageInterfaceToNC", "BSTR", kPathPreBalToNC},
        {"trimpageInterfaceFromNC", "I4", kPathPreBalFromNC},
        {"trimpageInterfaceFromNcTestWeight", "UI4", kPathPreBalTestWeight},
        {"trimpageInterfaceFromNcTargetUnbalance", "UI4", kPathPreBalTargetUnbalance},
        {"trimpageInterfaceToNCWarnings", "UI4", kPathPreBalToNCWarnings},
        {"trimpageInterfaceFromNcRotationDirection", "UI4", kPathPreBalRotationDirection},
    };
    return kLinks;
}

bool SimLinkDatabase(std::vector<std::string>* filled, std::string* error)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef("simnc");
    const CString connection = opc.GetSelectedConnectionName();
    bool ok = true;
    if (connection.IsEmpty()) {
        *error = "no OPC connection is selected";
        ok = false;
    }
    for (const SimDatabaseLink& link : SimDatabaseLinks()) {
        if (!ok)
            break;
        CString path;
        CString type;
        // Only the path decides whether the cell counts as empty; the type read with it is not
        // looked at.
        if (!opc.GetOpcLinkDescription(connection.GetString(), link.column, path, type)) {
            *error = std::string("the link ") + link.column + " of " + connection.GetString() + " cannot be read";
            ok = false;
        } else if (path.IsEmpty()) {
            // The path goes before the type here, the other way round from the fields of
            // SimDatabaseLink; both are plain text, so a swap would still compile.
            if (!opc.SetOpcLinkDescription(connection.GetString(), link.column, link.path, link.type)) {
                *error =
                    std::string("the link ") + link.column + " of " + connection.GetString() + " cannot be written";
                ok = false;
            } else if (filled != nullptr) {
                // filled may be null, error may not, as it is written through unchecked. Columns
                // filled before a later failure stay listed.
                filled->push_back(link.column);
            }
        }
    }
    opc.Release("simnc");
    return ok;
}

}  // namespace simnc
