/*
 * Turns the ODBC installer's block of driver names into a string list and narrows such a list by a
 * name fragment. A listing prepares the installation's configuration first, so that the installer
 * reads the right registry.
 */
#include "vqlib/vqbas/util/odbc/ZROdbcDrivers.h"

#include "platform/odbc/Odbc.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <cstring>

namespace {

// The installer's list is written into a buffer of this many bytes.
constexpr WORD kDriverListBytes = 8191;

}  // namespace

void PrepareInstallationOdbc()
{
    platform::PrepareOdbcConfiguration(GetConfigDirectory().GetString());
}

bool GetInstalledOdbcDrivers(CStringList& drivers)
{
    PrepareInstallationOdbc();
    const platform::OdbcInstalledDriversFunction list = platform::GetOdbcInstalledDriversFunction();
    if (list == nullptr)
        return false;
    // The zeroed extra byte beyond the size told to the installer ends the scan even when the
    // block is full.
    char buffer[kDriverListBytes + 1] = {};
    WORD written = 0;
    if (!list(buffer, kDriverListBytes, &written))
        return false;
    // Emptied only after the installer has answered, so a failure leaves the caller's list as it
    // was.
    drivers.RemoveAll();
    // Names end with a NUL byte each; an empty name ends the list.
    for (const char* name = buffer; *name != '\0' && name < buffer + kDriverListBytes; name += std::strlen(name) + 1)
        drivers.AddTail(CString(name));
    return !drivers.IsEmpty();
}

bool FilterDriverNames(CStringList& drivers, const char* pattern)
{
    CString lowered(pattern != nullptr ? pattern : "");
    lowered.MakeLower();
    POSITION pos = drivers.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext moves pos on before the element may be removed, so the walk survives RemoveAt.
        const POSITION current = pos;
        CString name = drivers.GetNext(pos);
        name.MakeLower();
        if (name.Find(lowered) < 0)
            drivers.RemoveAt(current);
    }
    return !drivers.IsEmpty();
}
