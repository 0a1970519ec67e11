/*
 * Defines the log component pointer of the library, null before any static constructor runs.
 */
#include "vqdll/devlink/DevlinkLog.h"

namespace Devlink {

CLogComponent* g_pLogDevlink = nullptr;

}  // namespace Devlink
