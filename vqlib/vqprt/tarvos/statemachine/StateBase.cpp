/*
 * Gets the reason names for log lines from the protocol core's MachineNames.
 */
#include "vqlib/vqprt/tarvos/statemachine/StateBase.h"

#include "vqlib/vqprt/core/MachineNames.h"

namespace Tarvos {

const char* CStateBase::ReasonToString(int reason)
{
    return MachineNames::ReasonName(reason);
}

}  // namespace Tarvos
