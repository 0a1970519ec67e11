/*
 * Opens ODBC connections through CDatabase and turns a CDBException into a result of 0. For an
 * Access file, Open reports the installed drivers, asks the virtual SelectDriver for one, builds
 * the connect string and hands it to hlpOpenEx, which does the actual opening. Derived classes
 * follow the steps through the empty hooks. The flag for the driver report is shared by all
 * objects, so a report made through one object silences it for the others.
 */
#include "vqlib/vqbas/util/odbc/ZRDatabase.h"

#include "vqlib/vqbas/util/odbc/ZROdbcDrivers.h"

namespace {

// Set at the first open whose driver listing succeeded; shared by all objects of this copy.
bool g_bDriverNamesReported = false;

// Size of the buffer an exception's message is fetched into, in characters.
constexpr UINT kExceptionMessageChars = 1024;

}  // namespace

// --- CZRDatabase ------------------------------------------------------------------------------

CZRDatabase::~CZRDatabase()
{
    if (m_hdbc != SQL_NULL_HDBC)
        Close();
}

void CZRDatabase::hlpOpenExOnFail(const char* /*message*/) {}

int CZRDatabase::hlpOpenEx(const char* connect, DWORD options, int reserved)
{
    // Stored before the attempt, so both members describe it even when it fails.
    m_dwOpenOptions = options;
    m_nOpenParam = reserved;
    try {
        return OpenEx(connect, options) ? 1 : 0;
    } catch (CDBException* e) {
        char message[kExceptionMessageChars] = {};
        if (e->GetErrorMessage(message, kExceptionMessageChars))
            hlpOpenExOnFail(message);
        // The exception is a heap object caught by pointer and must be deleted here; its message
        // was copied into the local buffer first.
        e->Delete();
        return 0;
    }
}

// --- CZRMDBDatabase ---------------------------------------------------------------------------

int CZRMDBDatabase::Open(const char* path, DWORD mode, int reserved, const char* user, const char* password)
{
    // A failed listing leaves the flag clear, so the next Open tries again. The filters' results
    // are ignored: with no Access driver installed the hook still runs, with an empty list.
    if (!g_bDriverNamesReported) {
        CStringList drivers;
        if (GetInstalledOdbcDrivers(drivers)) {
            FilterDriverNames(drivers, "*.mdb");
            FilterDriverNames(drivers, "Access");
            OnDriverNamesFetched(drivers);
            g_bDriverNamesReported = true;
        }
    }

    // A failed listing is not an error here: SelectDriver then gets an empty list, and the default
    // choice does not use it anyway.
    CStringList installed;
    GetInstalledOdbcDrivers(installed);
    const CString driver = SelectDriver(installed);
    if (driver.IsEmpty())
        return 0;
    OnDriverSelected(driver);

    // The braces keep a driver name with special characters in one piece, such as "Microsoft
    // Access Driver (*.mdb, *.accdb)".
    CString connect;
    if (user != nullptr && password != nullptr)
        connect.Format("ODBC;DBQ=%s;UID=%s;PWD=%s;DRIVER={%s}", path != nullptr ? path : "", user, password,
                       driver.GetString());
    else
        connect.Format("ODBC;DBQ=%s;DRIVER={%s}", path != nullptr ? path : "", driver.GetString());

    DWORD options = CDatabase::noOdbcDialog;
    // Mode 243 is 0xF3 and contains bit 0x2, so it opens for writing; 0xF1 does not.
    if ((mode & kModeWrite) == 0)
        options |= CDatabase::openReadOnly;
    return hlpOpenEx(connect, options, reserved);
}

CString CZRMDBDatabase::SelectDriver(const CStringList& /*installed*/)
{
    return SelectDefaultDriver();
}

void CZRMDBDatabase::OnDriverNamesFetched(const CStringList& /*drivers*/) {}

void CZRMDBDatabase::OnDriverSelected(const char* /*driver*/) {}

CString CZRMDBDatabase::SelectDefaultDriver()
{
    CStringList drivers;
    if (!GetInstalledOdbcDrivers(drivers))
        return CString();
    // Both filters narrow the same list in place, so a name must match both, and GetHead below is
    // reached only with a name left.
    if (!FilterDriverNames(drivers, "*.mdb") || !FilterDriverNames(drivers, "Access"))
        return CString();
    return drivers.GetHead();
}

bool CZRMDBDatabase::DriverNamesReported()
{
    return g_bDriverNamesReported;
}

void CZRMDBDatabase::ResetDriverNamesReported()
{
    g_bDriverNamesReported = false;
}
