/*
 * Locates the loader image texts in the installation and reads one of them whole into memory,
 * reporting failure by return value instead of an exception.
 */
#include "deviceconfiguration/dll/firmwareloader/LoaderImages.h"

#include "platform/core/File.h"
#include "vqlib/vqbas/config/InstallPaths.h"

namespace Flash {

CString GetLoaderImageDirectory()
{
    return GetControlDirectory() + "/firmwareloader";
}

bool ReadLoaderImage(const CString& directory, int resource, DWORD limit, std::vector<BYTE>& text)
{
    CString path;
    path.Format("%s/%d.txt", static_cast<LPCSTR>(directory), resource);
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    try {
        // Sized to the limit first because Read fills existing storage, then cut to the bytes
        // really read.
        text.resize(limit);
        const UINT got = file.Read(text.data(), static_cast<UINT>(limit));
        text.resize(got);
    } catch (CFileException* e) {
        e->Delete();
        text.clear();
        return false;
    }
    return true;
}

}  // namespace Flash
