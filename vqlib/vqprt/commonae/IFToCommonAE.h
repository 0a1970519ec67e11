// CommonAE::CIFToCommonAE: what a device wrapper of the acoustic-emission layer reports to its
// owner: telegrams to put on the bus unchanged, and the end of each request (reasons
// AEReason). Implemented by CCommonAE; called on the owner's thread, inside the wrapper's
// telegram handling or a request time-out.
#pragma once

#include "platform/core/Types.h"

namespace CommonAE {

class CCommonEnvelope;

class CIFToCommonAE {
public:
    virtual ~CIFToCommonAE() = default;

    virtual void OnSendDataToModule(const BYTE* telegram, UINT length) = 0;
    virtual void OnSetRange(int reason, BYTE lowestSet, BYTE highestSet) = 0;
    virtual void OnActiveSetRequest(int reason, BYTE set) = 0;
    // The envelope (may be null) stays valid as long as the wrapper exists.
    virtual void OnDeleteEnvelopeRequest(int reason, CCommonEnvelope* envelope) = 0;
    // The envelope (may be null) is valid until the wrapper's next request.
    virtual void OnEnvelopeReceived(int reason, CCommonEnvelope* envelope) = 0;
    virtual void OnEnvelopeSent(int reason) = 0;
};

}  // namespace CommonAE
