// EndTimedOutRequest: how a protocol object hands a request's final time-out to the request
// machine that owns it. A machine owns the time-out when the transaction is its open one; it is
// then made idle and its failure handler gets the reason and the state the request was sent in.
//
// Thread: the owner's user-interface thread, as part of the family's protocol object.
#pragma once

// 1 when the time-out was the machine's (and is handled), 0 when it belongs to another machine.
template <class Machine>
int EndTimedOutRequest(Machine& machine, int transactionID, int idleState, int reason)
{
    if (transactionID == 0 || transactionID != machine.GetTransactionID())
        return 0;
    const int state = machine.GetState();
    machine.SetTransactionID(0);
    machine.ChangeState(idleState);
    machine.FailureHandler(reason, state);
    return 1;
}
