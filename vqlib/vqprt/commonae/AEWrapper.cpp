/*
 * Joins the Osprey protocol object to the owner of the device-neutral layer. Requests go down into
 * the protocol base class; telegrams and results come back through its virtual callbacks and are
 * passed to the owner. Envelopes change type on the way: a neutral one is unwrapped before
 * sending, and a received container is copied into a single transfer envelope that each envelope
 * callback reuses.
 */
#include "vqlib/vqprt/commonae/AEWrapper.h"

#include "vqlib/vqprt/commonae/AEEnvelopeWrapper.h"
#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/CommonAELog.h"
#include "vqlib/vqprt/commonae/IFToCommonAE.h"

namespace CommonAE {

// The layer reports the Osprey protocol's reasons and states unchanged.
static_assert(static_cast<int>(AESuccess) == Osprey::AESuccess && static_cast<int>(AETimeout) == Osprey::AETimeout &&
              static_cast<int>(AEError) == Osprey::AEError && static_cast<int>(AEIndication) == Osprey::AEIndication &&
              static_cast<int>(AESuccessButValuesChanged) == Osprey::AESuccessButValuesChanged);
// GetAESetState returns the protocol's number without translation, so the two sets of states have
// to agree.
static_assert(static_cast<int>(AESet_DeleteEnvelopeRequest_Delete) == Osprey::AESet_DeleteEnvelopeRequest_Delete);

// The transfer envelope is created with type 3 so that Transfer finds an Osprey container in it.
// The owner is only pointed to and must outlive this object.
CAEWrapper::CAEWrapper(CIFToCommonAE* owner) : m_pOwner(owner), m_TransferEnvelope(CommonAEEnums::AE) {}

CAEWrapper::~CAEWrapper() = default;

void CAEWrapper::AttachToModule(HWND timerWindow, BYTE moduleAddress)
{
    AttachToAEModule(timerWindow, moduleAddress);
}

int CAEWrapper::PutReceivedModuleData(const BYTE* telegram, UINT length)
{
    return Osprey::CAEProtocol::PutReceivedModuleData(telegram, length);
}

int CAEWrapper::SendEnvelopeRequest(const CCommonEnvelope& envelope)
{
    // Null for an envelope of another type, such as a Harrier one (type 2); the request is then
    // refused with 0 and the protocol is not called.
    const CAEEnvelopeWrapper* container = envelope.GetAEEnvelope();
    if (container == nullptr) {
        COMMONAE_ASSERT("wrong");
        return 0;
    }
    return Osprey::CAEProtocol::SendEnvelopeRequest(*container);
}

int CAEWrapper::SendDataToModule(const BYTE* data, UINT length)
{
    // The 1 returned below is fixed and does not depend on what the owner does with the telegram.
    m_pOwner->OnSendDataToModule(data, length);
    return 1;
}

void CAEWrapper::OnSetRange(int reason, BYTE minimumSet, BYTE maximumSet)
{
    m_pOwner->OnSetRange(reason, minimumSet, maximumSet);
}

void CAEWrapper::OnActiveSetRequest(int reason, BYTE set)
{
    m_pOwner->OnActiveSetRequest(reason, set);
}

// Two kinds of null must be told apart. If the protocol gives no envelope, usable stays true and
// the owner is called with null; if the transfer envelope has no Osprey container, usable is false
// and the callback is dropped.
CCommonEnvelope* CAEWrapper::Transfer(Osprey::CEnvelopeContainer* envelope, bool* usable)
{
    *usable = true;
    CAEEnvelopeWrapper* target = m_TransferEnvelope.GetAEEnvelope();
    if (target == nullptr) {
        COMMONAE_ASSERT("impossible");
        *usable = false;
        return nullptr;
    }
    if (envelope == nullptr)
        return nullptr;
    // The cast selects the container's own assignment, as the source is a plain container and not
    // a wrapper. The next transfer overwrites this copy, so an owner that needs the envelope for
    // longer must copy it.
    static_cast<Osprey::CEnvelopeContainer&>(*target) = *envelope;
    return &m_TransferEnvelope;
}

void CAEWrapper::OnDeleteEnvelopeRequest(int reason, Osprey::CEnvelopeContainer* envelope)
{
    bool usable = false;
    CCommonEnvelope* transfer = Transfer(envelope, &usable);
    if (usable)
        m_pOwner->OnDeleteEnvelopeRequest(reason, transfer);
}

void CAEWrapper::OnEnvelopeReceived(int reason, Osprey::CEnvelopeContainer* envelope)
{
    bool usable = false;
    CCommonEnvelope* transfer = Transfer(envelope, &usable);
    if (usable)
        m_pOwner->OnEnvelopeReceived(reason, transfer);
}

void CAEWrapper::OnEnvelopeSent(int reason)
{
    m_pOwner->OnEnvelopeSent(reason);
}

}  // namespace CommonAE
