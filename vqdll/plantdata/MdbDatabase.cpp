/*
 * Chooses the ODBC driver for Access files and logs each stage of that choice. SelectDriver gets
 * the installed driver names and returns one of them, or an empty string when none fits. It
 * compares them with the list from BuildPreferredList and falls back to filtering by name parts
 * when no preferred driver is installed. Feature flags decide the strategy, can put one more name
 * in front, and turn extra log output on.
 */
#include "vqdll/plantdata/MdbDatabase.h"

#include "vqdll/plantdata/PlantdataLog.h"
#include "vqlib/vqbas/config/FeatureFlags.h"
#include "vqlib/vqbas/LogBlock.h"
#include "vqlib/vqbas/util/odbc/ZROdbcDrivers.h"

namespace {

// True when pattern occurs anywhere in name, ignoring case. "Access Driver (*.mdb)" is not found
// in "Microsoft Access Driver (*.mdb, *.accdb)", because a comma follows "*.mdb" there instead of
// the bracket.
bool Matches(const CString& name, const CString& pattern)
{
    CString lowName(name);
    CString lowPattern(pattern);
    lowName.MakeLower();
    lowPattern.MakeLower();
    return lowName.Find(lowPattern) >= 0;
}

void LogNames(const CStringList& names)
{
    CLogBlock block(g_pLogDirectSQL);
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        const CString& name = names.GetNext(pos);
        DIRECTSQL_LOG(LOGLEVEL_DEBUG, "%s", name.GetString());
    }
}

}  // namespace

void MdbDatabase::hlpOpenExOnFail(const char* message)
{
    DIRECTSQL_LOGFUNC(LOGLEVEL_ERROR, "failed to open db due to exception: %s", message);
}

void MdbDatabase::OnDriverNamesFetched(const CStringList& drivers)
{
    DIRECTSQL_LOGFUNC(LOGLEVEL_DEBUG, "available odbc drivers:");
    LogNames(drivers);
}

void MdbDatabase::OnDriverSelected(const char* driver)
{
    DIRECTSQL_LOGFUNC(LOGLEVEL_DEBUG, "selected odbc driver: %s", driver);
}

CStringList MdbDatabase::BuildPreferredList()
{
    CStringList preferred;
    // An unset flag yields an empty string, which is left out so that it cannot act as a search
    // pattern.
    const CString configured = GetFeatureString("OdbcDriverSelection_Driver", "");
    if (!configured.IsEmpty())
        preferred.AddTail(configured);
    for (const char* name : kPreferredDrivers)
        preferred.AddTail(CString(name));
    return preferred;
}

CString MdbDatabase::SelectDriver(const CStringList& installed)
{
    DIRECTSQL_LOGFUNC(LOGLEVEL_DEBUG, "selecting an odbc driver for opening *.mdb database files");
    CLogBlock block(g_pLogDirectSQL);

    if (!IsFeatureEnabled("OdbcDriverSelection_UsePreferredDriverList", true)) {
        DIRECTSQL_LOG(LOGLEVEL_DEBUG,
                      "Using existing selection strategy (first driver which contains the string \"Access\")");
        return SelectDefaultDriver();
    }
    DIRECTSQL_LOG(LOGLEVEL_DEBUG, "Using new selection strategy (defined order of preferred drivers)");
    if (installed.IsEmpty()) {
        DIRECTSQL_LOG(LOGLEVEL_ERROR, "No ODBC driver found.");
        return CString();
    }

    const CStringList preferred = BuildPreferredList();
    if (IsFeatureEnabled("OdbcDriverSelection_LogPreferredDrivers", false))
        LogNames(preferred);

    // For each preferred name, the first installed driver that matches it.
    CStringList matching;
    // The outer loop runs over the preferences, so their order decides and not the order of
    // installation. What is collected is the installed name, since a preferred entry may be only a
    // part of it.
    for (POSITION p = preferred.GetHeadPosition(); p != nullptr;) {
        const CString& wanted = preferred.GetNext(p);
        for (POSITION i = installed.GetHeadPosition(); i != nullptr;) {
            const CString& name = installed.GetNext(i);
            if (Matches(name, wanted)) {
                matching.AddTail(name);
                break;
            }
        }
    }

    if (matching.IsEmpty()) {
        DIRECTSQL_LOG(LOGLEVEL_WARNING,
                      "No preferred driver found. Falling back to filter for \"*.mdb\" and \"Access\"");
        // The fallback starts from a copy of the whole installed list; both filters work on that
        // same list, so a driver has to pass both.
        matching.AddTail(&installed);
        if (!FilterDriverNames(matching, "*.mdb") || !FilterDriverNames(matching, "Access")) {
            DIRECTSQL_LOG(LOGLEVEL_ERROR, "Still no ODBC driver found.");
            return CString();
        }
    }

    if (IsFeatureEnabled("OdbcDriverSelection_LogMatchingDrivers", false)) {
        DIRECTSQL_LOG(LOGLEVEL_DEBUG, "The following odbc drivers have been found (first one will be selected):");
        LogNames(matching);
    }
    // The list has a head here: an empty one went through the fallback, which returns early when a
    // filter reports nothing.
    const CString selected = matching.GetHead();
    DIRECTSQL_LOG(LOGLEVEL_DEBUG, "Selected ODBC driver: \"%s\"", selected.GetString());
    return selected;
}
