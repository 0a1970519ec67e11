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

int CStateBase::SendMachineRequest(int matchType, BYTE* telegram, UINT length, int msTimeout, UINT retries,
                                   int* transactionID, const char* sendingText)
{
    const int id = SendRequestToProtocol(matchType, telegram, length, msTimeout, retries, nullptr);
    if (id == 0) {
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, GetLogID(), "SendRequestToProtocol failed");
        return 0;
    }
    *transactionID = id;
    HARRIER_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "%s", sendingText);
    return 1;
}

int CStateBase::RefuseCommand(const char* stateName)
{
    HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Command only possible, if no other is in progress: %s",
                stateName);
    return 0;
}

}  // namespace Harrier
