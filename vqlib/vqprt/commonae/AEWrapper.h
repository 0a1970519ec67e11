// CommonAE::CAEWrapper: the Osprey module behind the device-neutral requests: the Osprey
// protocol object, whose operations already are the neutral ones; its telegrams go to the
// owner's OnSendDataToModule and its results to the owner's callbacks, envelopes as
// CCommonEnvelope of type 3.
// Owned by its CCommonAE; used on the owner's thread (the protocol also locks itself).
#pragma once

#include "vqlib/vqprt/commonae/CommonEnvelope.h"
#include "vqlib/vqprt/commonae/IFToWrapper.h"

#include "vqlib/vqprt/osprey/AEProtocol.h"

namespace CommonAE {

class CIFToCommonAE;

class CAEWrapper : public CIFToWrapper, public Osprey::CAEProtocol {
public:
    explicit CAEWrapper(CIFToCommonAE* owner);
    ~CAEWrapper() override;

    void AttachToModule(HWND timerWindow, BYTE moduleAddress) override;
    BYTE GetAttachedModuleAddress() override { return Osprey::CAEProtocol::GetAttachedModuleAddress(); }
    int PutReceivedModuleData(const BYTE* telegram, UINT length) override;
    int GetAESetState() override { return Osprey::CAEProtocol::GetAESetState(); }
    int SetRangeRequest() override { return Osprey::CAEProtocol::SetRangeRequest(); }
    int ActiveSetRequest() override { return Osprey::CAEProtocol::ActiveSetRequest(); }
    int DeleteEnvelopeRequest(BYTE set) override { return Osprey::CAEProtocol::DeleteEnvelopeRequest(set); }
    int EnvelopeRequest(BYTE set) override { return Osprey::CAEProtocol::EnvelopeRequest(set); }
    // Needs an Osprey envelope (type 3) with its implementation.
    int SendEnvelopeRequest(const CCommonEnvelope& envelope) override;

protected:
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnSetRange(int reason, BYTE minimumSet, BYTE maximumSet) override;
    void OnActiveSetRequest(int reason, BYTE set) override;
    void OnDeleteEnvelopeRequest(int reason, Osprey::CEnvelopeContainer* envelope) override;
    void OnEnvelopeReceived(int reason, Osprey::CEnvelopeContainer* envelope) override;
    void OnEnvelopeSent(int reason) override;

private:
    // The container copied into the transfer envelope, or null.
    CCommonEnvelope* Transfer(Osprey::CEnvelopeContainer* envelope, bool* usable);

    CIFToCommonAE* m_pOwner;
    CCommonEnvelope m_TransferEnvelope;
};

}  // namespace CommonAE
