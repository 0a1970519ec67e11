// CMachineProtocol<ModuleStates, SetStates, CommonStates>: the protocol object of a device family
// whose requests go through three request machines (module state, sets, common), each allowing
// one request of its own at a time, over the request machinery of CProtocol. It implements the
// state base's sending for all three machines and hands every answer and every final time-out to
// the machine that sent the request, in the order module state, sets, common; an answer or
// time-out that none of them owns is the check "unhandled response!" / "unhandled timeout!"
// under the family's log ID. The module-state machine ends its own time-outs
// (PutRequestTimeoutProtocol); the other two are made idle and their failure handler reports
// eTimeout with the state the request was sent in.
//
//   class CHarrier : public CMachineProtocol<CModuleStates, CSetStates, CCommonStates> {
//       BYTE GetModuleAddress() override { return m_ModuleAddress; }
//       const char* GetLogID() override { return m_ModuleName; }
//   };
//
// The family keeps its module address, log ID and the indication chain of the telegrams that
// answer no request (PutReceivedModuleData), which differ between families.
//
// Abstract: the owner supplies SendDataToModule. Thread: the owner's thread, for every call,
// telegram and time-out.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqprt/core/Protocol.h"
#include "vqlib/vqprt/core/ProtocolLog.h"
#include "vqlib/vqprt/core/TimedOutRequest.h"

template <class ModuleStates, class SetStates, class CommonStates>
class CMachineProtocol : public ModuleStates, public SetStates, public CommonStates, public CProtocol {
public:
    int SendRequestToProtocol(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries, HWND hWnd) override
    {
        return CProtocol::SendRequest(matchType, data, length, msTimeout, retries, hWnd);
    }
    int GetRequestData(int transactionID, const BYTE** data, UINT* length) override
    {
        return CProtocol::GetRequestData(transactionID, data, length);
    }

protected:
    // The arguments go to the common machine's constructor.
    template <class... CommonArguments>
    explicit CMachineProtocol(CommonArguments... arguments) : CommonStates(arguments...)
    {
    }
    ~CMachineProtocol() override = default;

    void OnResponse(int transactionID, const BYTE* data, UINT length) override
    {
        if (ModuleStates::PutResponseFromProtocol(transactionID, data, length) != 0)
            return;
        if (SetStates::PutResponseFromProtocol(transactionID, data, length) != 0)
            return;
        if (CommonStates::PutResponseFromProtocol(transactionID, data, length) != 0)
            return;
        PROTOCOL_CHECK_LOG_ID(LogID(), "FALSE", "unhandled response!");
    }

    void OnRequestTimeout(int transactionID) override
    {
        if (ModuleStates::PutRequestTimeoutProtocol(transactionID) != 0)
            return;
        if (EndTimedOutRequest(static_cast<SetStates&>(*this), transactionID, SetStates::kIdleState,
                               SetStates::eTimeout) != 0)
            return;
        if (EndTimedOutRequest(static_cast<CommonStates&>(*this), transactionID, CommonStates::kIdleState,
                               CommonStates::eTimeout) != 0)
            return;
        PROTOCOL_CHECK_LOG_ID(LogID(), "FALSE", "unhandled timeout!");
    }

private:
    // The family's log ID (each machine's state base leads to the same one).
    const char* LogID() { return static_cast<CommonStates&>(*this).GetLogID(); }
};
