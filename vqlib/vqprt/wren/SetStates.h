// Wren::CSetStates: the parameter-set request machine of the Wren protocol (command 16). It
// reads the active set, switches to another set, writes a set and reads the minimum, default
// and maximum set values, one request at a time, and passes the module's active-set
// indications on (following their swap flag). Results reach OnSetRequest, OnMinSetValues,
// OnMaxSetValues and OnDefaultSetValues, which the owner overrides; the machine is idle again
// before the callback runs.
//
// Failure answers: an answer of exactly 6 bytes [16][module][PC][sub-code][set][code] ends the
// request with reason 3 and the warning "Set Failure Code: 0x%02X".
//
// Thread: the owner's user-interface thread, as part of Wren::CWrenProtocol.
#pragma once

#include "vqlib/vqprt/core/SetMachine.h"
#include "vqlib/vqprt/wren/Set.h"
#include "vqlib/vqprt/wren/StateBase.h"

namespace Wren {

class CSetStates : public CSetMachine<CStateBase> {
public:
    // Writes the set (its plane records get the IDs 0 and 1); 0 at once without set parameters;
    // 1 when the request was sent. (The active set and the value queries come with the shared
    // machine.)
    int SetSet(CSet& set);

    // 1 for an active-set indication of the module (delivered as OnSetRequest (1, set)).
    int PostIndicationHandler(const BYTE* data, UINT length);
    // 1 when the transaction is this machine's (and has been reported), else 0.
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length);
    // Reports a failed request of `state` with `reason` (2 or 3) to the callback of the state.
    void FailureHandler(int reason, int state);

protected:
    CSetStates() = default;
    ~CSetStates() = default;

    // The base implementations do nothing; the set lives only during the call (null for
    // reasons 2 and 3).
    virtual void OnSetRequest(int reason, const CSet* set);
    virtual void OnMinSetValues(int reason, const CSet* set);
    virtual void OnMaxSetValues(int reason, const CSet* set);
    virtual void OnDefaultSetValues(int reason, const CSet* set);

private:
    int SetResponse(const BYTE* telegram, const BYTE* data, UINT length);
    int SetQueryValuesResponse(int state, const BYTE* data, UINT length);
};

}  // namespace Wren
