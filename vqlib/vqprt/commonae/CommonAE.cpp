/*
 * Routes each request to the one device wrapper that fits the current device type and receives the
 * results as callbacks. Requests made without a wrapper are reported and answered with a neutral
 * value. The envelope requests also store their set number, which is added to the received and
 * sent results before these reach the overridable forms.
 */
#include "vqlib/vqprt/commonae/CommonAE.h"

#include "vqlib/vqprt/commonae/AEWrapper.h"
#include "vqlib/vqprt/commonae/CommonAELog.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"
#include "vqlib/vqprt/commonae/HarrierWrapper.h"

namespace CommonAE {

CCommonAE::CCommonAE(int deviceType) : m_DeviceType(deviceType), m_pWrapper(CreateWrapper(deviceType)) {}

CCommonAE::~CCommonAE() = default;

std::unique_ptr<CIFToWrapper> CCommonAE::CreateWrapper(int deviceType)
{
    switch (deviceType) {
    case CommonAEEnums::Harrier:
        return std::make_unique<CHarrierWrapper>(this);
    case CommonAEEnums::AE:
        return std::make_unique<CAEWrapper>(this);
    default:
        COMMONAE_ASSERT("invalid type");
        return nullptr;
    }
}

// Reports a missing wrapper but still returns null, so each caller has to test the result.
CIFToWrapper* CCommonAE::Checked(const char* operation)
{
    if (!m_pWrapper)
        COMMONAE_ASSERT("impossible (CommonAE::CCommonAE::%s)", operation);
    return m_pWrapper.get();
}

void CCommonAE::AttachToModule(HWND timerWindow, BYTE moduleAddress, int deviceType)
{
    // With an unchanged type the existing wrapper is kept and only attached again. For example, an
    // object built with type 3 and attached with 2 swaps its Osprey wrapper for a Harrier one;
    // attaching with 2 again keeps that one.
    if (deviceType != m_DeviceType) {
        m_DeviceType = deviceType;
        // Destroys the old wrapper first. Assignment alone would build the new one while the old
        // one still exists, and both would point to this owner.
        m_pWrapper.reset();
        m_pWrapper = CreateWrapper(deviceType);
    }
    if (CIFToWrapper* wrapper = Checked("AttachToModule"))
        wrapper->AttachToModule(timerWindow, moduleAddress);
}

BYTE CCommonAE::GetAttachedModuleAddress()
{
    // Does without Checked, so asking for the address before a valid attach is not reported.
    return m_pWrapper ? m_pWrapper->GetAttachedModuleAddress() : 255;
}

// Maps 2 to 0 and 3 to 1, while 0 and 1 stay as they are. It works from the stored type alone and
// so needs no wrapper.
int CCommonAE::GetInvalidType() const
{
    switch (m_DeviceType) {
    case CommonAEEnums::InvalidHarrier:
    case CommonAEEnums::Harrier:
        return CommonAEEnums::InvalidHarrier;
    case CommonAEEnums::InvalidAE:
    case CommonAEEnums::AE:
        return CommonAEEnums::InvalidAE;
    default:
        COMMONAE_ASSERT("impossible");
        return CommonAEEnums::InvalidHarrier;
    }
}

int CCommonAE::PutReceivedModuleData(const BYTE* telegram, UINT length)
{
    CIFToWrapper* wrapper = Checked("PutReceivedModuleData");
    return wrapper != nullptr ? wrapper->PutReceivedModuleData(telegram, length) : 0;
}

int CCommonAE::GetAESetState()
{
    CIFToWrapper* wrapper = Checked("GetAESetState");
    return wrapper != nullptr ? wrapper->GetAESetState() : AESet_Idle;
}

int CCommonAE::SetRangeRequest()
{
    CIFToWrapper* wrapper = Checked("SetRangeRequest");
    return wrapper != nullptr ? wrapper->SetRangeRequest() : 0;
}

int CCommonAE::ActiveSetRequest()
{
    CIFToWrapper* wrapper = Checked("ActiveSetRequest");
    return wrapper != nullptr ? wrapper->ActiveSetRequest() : 0;
}

int CCommonAE::DeleteEnvelopeRequest(BYTE set)
{
    // Stored before the wrapper is called, so that a callback raised during the call already finds
    // the number of this request.
    m_Set = set;
    CIFToWrapper* wrapper = Checked("DeleteEnvelopeRequest");
    return wrapper != nullptr ? wrapper->DeleteEnvelopeRequest(set) : 0;
}

int CCommonAE::EnvelopeRequest(BYTE set)
{
    m_Set = set;
    CIFToWrapper* wrapper = Checked("EnvelopeRequest");
    return wrapper != nullptr ? wrapper->EnvelopeRequest(set) : 0;
}

int CCommonAE::SendEnvelopeRequest(const CCommonEnvelope& envelope)
{
    // An envelope without an implementation gives set 0 here.
    m_Set = envelope.GetSetNumber();
    CIFToWrapper* wrapper = Checked("SendEnvelopeRequest");
    return wrapper != nullptr ? wrapper->SendEnvelopeRequest(envelope) : 0;
}

void CCommonAE::OnSetRange(int, BYTE, BYTE) {}

void CCommonAE::OnActiveSetRequest(int, BYTE) {}

void CCommonAE::OnDeleteEnvelopeRequest(int, CCommonEnvelope*) {}

// Carries the wrapper's result to the form with the set number. A class that overrides this form
// cuts that path and no longer gets the other one called.
void CCommonAE::OnEnvelopeReceived(int reason, CCommonEnvelope* envelope)
{
    OnEnvelopeReceived(reason, m_Set, envelope);
}

void CCommonAE::OnEnvelopeSent(int reason)
{
    OnEnvelopeSent(reason, m_Set);
}

void CCommonAE::OnEnvelopeReceived(int, BYTE, CCommonEnvelope*) {}

void CCommonAE::OnEnvelopeSent(int, BYTE) {}

}  // namespace CommonAE
