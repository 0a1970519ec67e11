#include "vqlib/vqprt/harrier/StateBase.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

const char* CStateBase::ReasonToString(int reason)
{
    switch (reason) {
    case eSuccess:
        return "eSuccess";
    case eIndication:
        return "eIndication";
    case eTimeout:
        return "eTimeout";
    case eError:
        return "eError";
    default:
        PROTOCOL_CHECK_FALSE("unknown Reason");
        return "unknown Reason !?!";
    }
}

}  // namespace Harrier
