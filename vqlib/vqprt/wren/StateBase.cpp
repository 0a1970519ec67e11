/*
 * Turns a reason code into its text through the core's MachineNames.
 */
#include "vqlib/vqprt/wren/StateBase.h"

#include "vqlib/vqprt/core/MachineNames.h"

namespace Wren {

const char* CStateBase::ReasonToString(int reason)
{
    return MachineNames::ReasonName(reason);
}

}  // namespace Wren
