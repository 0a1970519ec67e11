// The manager's log component "cockpitmanager".
#include "tools/manager/ManagerLog.h"

namespace Manager {

CLogComponent* g_pLogManager = nullptr;

namespace {

CLogComponent g_ManagerComponent("cockpitmanager", &g_pLogManager);

}  // namespace

}  // namespace Manager
