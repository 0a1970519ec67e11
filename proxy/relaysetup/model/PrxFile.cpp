/*
 * Moves a single string between a CString and a file through CArchive, turning the archive's
 * exceptions into FALSE.
 */
#include "proxy/relaysetup/model/PrxFile.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace RelaySetup {

BOOL ReadPrxFile(const char* path, CString& linkString)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    try {
        CArchive ar(&file, CArchive::load);
        // Read into a local first, so that a throwing read leaves linkString as it was.
        CString text;
        ar >> text;
        linkString = text;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL WritePrxFile(const char* path, const CString& linkString)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return FALSE;
    try {
        CArchive ar(&file, CArchive::store);
        ar << linkString;
        // Closing flushes the archive's buffer into the file, so it comes before file.Close() and
        // inside the try, where a failing write still becomes FALSE.
        ar.Close();
        file.Close();
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

}  // namespace RelaySetup
