// Harrier::CSetStates: the request machine of a Harrier module's parameter sets (command 0x10):
// reads and writes a set, asks for and switches the active set, and asks for the minimum,
// default and maximum set values (sub-codes 125, 126, 127). Reports the module's active-set
// indications (sub-code 2) whatever the state. One request at a time; the machine is idle again
// before a callback runs.
// Thread: the owner's thread, as part of Harrier::CHarrier.
#pragma once

#include "vqlib/vqprt/core/SetMachine.h"
#include "vqlib/vqprt/harrier/ModuleRecords.h"
#include "vqlib/vqprt/harrier/Set.h"
#include "vqlib/vqprt/harrier/StateBase.h"

namespace Harrier {

class CSetStates : public CSetMachine<CStateBase> {
public:
    // Each returns 1 when the request was sent, 0 when busy, not encodable or not sent. (The
    // active set and the value queries come with the shared machine.)
    int QuerySet(BYTE setNumber);
    int SetSet(const CSet& set);

    // 1 when the telegram was the module's active-set indication and decoded, else 0.
    int PostIndicationHandler(const BYTE* data, UINT length);
    // 1 when the transaction is this machine's (and has been reported), else 0.
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length);
    // Reports a failed request of `state` with `reason` to the callback of the state.
    void FailureHandler(int reason, int state);

protected:
    CSetStates() = default;
    ~CSetStates() = default;

    // Records live only during the call; null for eTimeout and eError.
    virtual void OnSetRequest(int reason, const CSet* set);
    virtual void OnMinSetValues(int reason, const CSetRange* range);
    virtual void OnMaxSetValues(int reason, const CSetRange* range);
    virtual void OnDefaultSetValues(int reason, const CSetRange* range);

private:
    // Answer handlers: d from the telegram's byte 4 on, n bytes; 1 when reported.
    int SetResponse(const BYTE* d, UINT n);
    int RangeResponse(int state, const BYTE* d, UINT n);
    // The callback of a value query in `state`.
    void DeliverValues(int state, int reason, const CSetRange* range);
};

}  // namespace Harrier
