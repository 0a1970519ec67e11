#include "vqlib/vqprt/tarvos/statemachine/StateBase.h"

#include "vqlib/vqprt/core/ProtocolLog.h"

namespace Tarvos {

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

}  // namespace Tarvos
