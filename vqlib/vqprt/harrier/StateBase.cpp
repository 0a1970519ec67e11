/*
 * Turns a callback reason into its text by asking MachineNames::ReasonName.
 */
#include "vqlib/vqprt/harrier/StateBase.h"

#include "vqlib/vqprt/core/MachineNames.h"

namespace Harrier {

const char* CStateBase::ReasonToString(int reason)
{
    return MachineNames::ReasonName(reason);
}

}  // namespace Harrier
