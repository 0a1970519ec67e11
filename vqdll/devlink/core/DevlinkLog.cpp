/*
 * Holds the single definition of the log pointer, null before any constructor runs.
 */
#include "vqdll/devlink/core/DevlinkLog.h"

namespace Devlink {

CLogComponent* g_pLogDevlink = nullptr;

}  // namespace Devlink
