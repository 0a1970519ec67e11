// CommonAE::CHarrierWrapper: the Harrier module behind the device-neutral requests. It drives
// the Harrier protocol object and joins its set and envelope machines into the neutral
// sequences (state, then telegrams):
//   set range      1  minimum values (set 125), maximum values (127)       -> OnSetRange
//   envelope read  3  [minimum, maximum while the range is unknown], the set,
//                     the envelope data blocks                             -> OnEnvelopeReceived
//   envelope write 4  [envelope data blocks when there are samples], the set -> OnEnvelopeSent
//   active set     5  active-set query                                     -> OnActiveSetRequest
//   delete         6  delete the envelope data, the set, [the set without the
//                     supervision left without an envelope]                -> OnDeleteEnvelopeRequest
// Every failure is reported as AEError; the state is 0 again before each callback.
// Owned by its CCommonAE; used on the owner's thread.
#pragma once

#include "vqlib/vqprt/commonae/CommonEnvelope.h"
#include "vqlib/vqprt/commonae/IFToWrapper.h"

#include "vqlib/vqprt/harrier/Harrier.h"

namespace CommonAE {

class CIFToCommonAE;

class CHarrierWrapper : public CIFToWrapper, public Harrier::CHarrier {
public:
    explicit CHarrierWrapper(CIFToCommonAE* owner);
    ~CHarrierWrapper() override;

    // Names the protocol object "env<address>".
    void AttachToModule(HWND timerWindow, BYTE moduleAddress) override;
    BYTE GetAttachedModuleAddress() override { return GetModuleAddress(); }
    int PutReceivedModuleData(const BYTE* telegram, UINT length) override;
    int GetAESetState() override { return m_AESetState; }
    int SetRangeRequest() override;
    int ActiveSetRequest() override;
    int DeleteEnvelopeRequest(BYTE set) override;
    int EnvelopeRequest(BYTE set) override;
    // Needs a Harrier envelope (type 2) whose set holds an envelope supervision.
    int SendEnvelopeRequest(const CCommonEnvelope& envelope) override;

protected:
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnMinSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnMaxSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnSetRequest(int reason, const Harrier::CSet* set) override;
    void OnQueryEnvelopeData(int reason, int moduleFailureCode, const Harrier::CEnvelopeData* envelopeData) override;
    void OnSetEnvelopeData(int reason, int moduleFailureCode) override;

private:
    // 1 in state 0; otherwise logs "<request>() failed due invalid state".
    bool Idle(const char* request);
    // State 0, then the failure callback of `state`.
    void ReportFailure(int state);
    // The range failed (minimum or maximum values): by state.
    void RangeFailed();

    int m_AESetState = 0;
    BYTE m_AffectedSet = 0;
    Harrier::CSetRange m_MinimumSetValues;
    Harrier::CSetRange m_MaximumSetValues;
    Harrier::CSet m_Set;
    CIFToCommonAE* m_pOwner;
    CCommonEnvelope m_TransferEnvelope;
    CCommonEnvelope m_DeleteEnvelope;
    int m_DeletePending = 0;
};

}  // namespace CommonAE
