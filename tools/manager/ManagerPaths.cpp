#include "tools/manager/ManagerPaths.h"

#include "vqlib/vqbas/util/ZRPath.h"

namespace {

CString ManagerBackupFile(int64_t timeStamp, const char* name)
{
    CZRPath path(GetBackupDirectory(timeStamp));
    return path.Append(name);
}

}  // namespace

CString GetBackupLanguageSetCenterPath(int64_t timeStamp)
{
    return ManagerBackupFile(timeStamp, "LanguageSetCenter.mdb");
}

CString GetBackupLanguageSetGagingPath(int64_t timeStamp)
{
    return ManagerBackupFile(timeStamp, "LanguageSetGaging.mdb");
}

CString GetBackupPBConfigPath(int64_t timeStamp)
{
    return ManagerBackupFile(timeStamp, "PBConfig.mdb");
}

CString GetBackupSysConfigPath(int64_t timeStamp)
{
    return ManagerBackupFile(timeStamp, "SysConfig.mdb");
}

CString GetBackupXmlConfigPath(int64_t timeStamp)
{
    return ManagerBackupFile(timeStamp, "cockpit.xdb");
}

bool DeleteRootDirValue(CZRRegistryEx& registry)
{
    return registry.IsOpen() && registry.DeleteValue(kManagerRootDirValueName);
}
