/*
 * Deletes one registry value, asking for it only while the key chain is open.
 */
#include "tools/manager/ManagerPaths.h"

bool DeleteRootDirValue(CZRRegistryEx& registry)
{
    return registry.IsOpen() && registry.DeleteValue(kManagerRootDirValueName);
}
