/*
 * Runs the requests of the owner against a Harrier module, one at a time, as a chain of queries
 * and answers. A request function checks that the wrapper is idle, sends the first query and notes
 * the request in m_AESetState; the On functions then use that state to send the next query or to
 * report the result. Reading goes through range, set and envelope data, writing through envelope
 * data and set. The state returns to idle before the owner is told, so the owner finds the wrapper
 * free for a new request inside its callback.
 */
#include "vqlib/vqprt/commonae/HarrierWrapper.h"

#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/CommonAELog.h"
#include "vqlib/vqprt/commonae/HarrierEnvelopeWrapper.h"
#include "vqlib/vqprt/commonae/IFToCommonAE.h"

#include "platform/core/CString.h"
#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace CommonAE {

namespace {

// A state stands for a whole request, not for a single query, and stays the same while the steps
// of its chain follow each other.
constexpr int kIdle = AESet_Idle;
constexpr int kRange = AESet_MinimumRequest;
constexpr int kRead = AESet_GetEnvelopeRequest;
constexpr int kWrite = AESet_SetEnvelopeRequest;
constexpr int kActiveSet = AESet_ActiveSetRequest;
constexpr int kDelete = AESet_DeleteEnvelopeRequest_GetSet;

// The envelope of a range record's supervision strategy, or null.
const Harrier::CEnvelope* RangeEnvelope(const Harrier::CSetRange& range)
{
    // The first envelope of the strategy is taken; further ones are not looked at.
    const Harrier::CSupervisionStrategy* strategy = range.GetSupervisionStrategy();
    if (strategy == nullptr || strategy->GetEnvelopeArray().GetSize() == 0)
        return nullptr;
    return &strategy->GetEnvelopeArray()[0];
}

}  // namespace

// The owner is called without a null check, so it must be valid for as long as requests or answers
// can occur. Both envelopes are created with the Harrier type, which the read and delete paths
// build on.
CHarrierWrapper::CHarrierWrapper(CIFToCommonAE* owner)
    : Harrier::CHarrier("HarrierWrapper"), m_pOwner(owner), m_TransferEnvelope(CommonAEEnums::Harrier),
      m_DeleteEnvelope(CommonAEEnums::Harrier)
{
}

CHarrierWrapper::~CHarrierWrapper() = default;

void CHarrierWrapper::AttachToModule(HWND timerWindow, BYTE moduleAddress)
{
    // Address 5 gives the name env5, set before the base class attaches.
    CString name;
    name.Format("env%d", moduleAddress);
    SetModuleName(name);
    Harrier::CHarrier::AttachToModule(timerWindow, moduleAddress);
}

int CHarrierWrapper::PutReceivedModuleData(const BYTE* telegram, UINT length)
{
    return Harrier::CHarrier::PutReceivedModuleData(telegram, length);
}

// Reports success in every case: handing the data to the owner counts as sent.
int CHarrierWrapper::SendDataToModule(const BYTE* data, UINT length)
{
    m_pOwner->OnSendDataToModule(data, length);
    return 1;
}

bool CHarrierWrapper::Idle(const char* request)
{
    if (m_AESetState == kIdle)
        return true;
    HARRIER_LOG(PROTOCOL_LEVEL_ERROR, GetLogID(), "%s() failed due invalid state", request);
    return false;
}

// The minimum is asked first and OnMinSetValues goes on to the maximum. The state is entered after
// the query was accepted, so a refused one leaves the wrapper idle.
int CHarrierWrapper::SetRangeRequest()
{
    if (!Idle("SetRangeRequest") || QueryMinSetValues() == 0)
        return 0;
    m_AESetState = kRange;
    return 1;
}

int CHarrierWrapper::ActiveSetRequest()
{
    if (!Idle("ActiveSetRequest") || QueryActiveSet() == 0)
        return 0;
    m_AESetState = kActiveSet;
    return 1;
}

int CHarrierWrapper::EnvelopeRequest(BYTE set)
{
    if (!Idle("EnvelopeRequest"))
        return 0;
    m_AffectedSet = set;
    // A maximum set number of 0 means the range has not been read yet. The first read therefore
    // takes the way through minimum and maximum values; later ones start directly with the set.
    const bool rangeKnown = m_MaximumSetValues.GetSet() != 0;
    if ((rangeKnown ? QuerySet(set) : QueryMinSetValues()) == 0)
        return 0;
    m_AESetState = kRead;
    return 1;
}

// Deletes in steps: the envelope data goes first, then the set is read, freed of its envelope and
// written back if that changed it.
int CHarrierWrapper::DeleteEnvelopeRequest(BYTE set)
{
    if (!Idle("DeleteEnvelopeRequest"))
        return 0;
    m_AffectedSet = set;
    if (DeleteEnvelopeData(set) == 0)
        return 0;
    m_DeleteEnvelope.SetSetNumber(set, 0);
    // Stays 0 until the module has confirmed the deletion and the set has been queried.
    m_DeletePending = 0;
    m_AESetState = kDelete;
    return 1;
}

int CHarrierWrapper::SendEnvelopeRequest(const CCommonEnvelope& envelope)
{
    if (!Idle("SendEnvelopeRequest"))
        return 0;
    if (envelope.GetType() != CommonAEEnums::Harrier) {
        COMMONAE_ASSERT("invalid EnvelopeType");
        return 0;
    }
    const CHarrierEnvelopeWrapper* source = envelope.GetHarrierEnvelope();
    if (source == nullptr)
        return 0;
    if (source->FindEnvelope() == nullptr) {
        COMMONAE_ASSERT("no envelope configured in set");
        return 0;
    }
    // With samples the data goes first and OnSetEnvelopeData sends the set afterwards; without
    // samples the set alone is sent.
    const bool withSamples = source->GetEnvelopeData().GetNumberSamples() != 0;
    const int sent = withSamples ? SetEnvelopeData(source->GetEnvelopeData()) : SetSet(source->GetSet());
    if (sent == 0)
        return 0;
    m_AESetState = kWrite;
    // Kept because the set is sent from here later, when the caller's envelope may be gone.
    m_TransferEnvelope = envelope;
    return 1;
}

// The state comes by value, so callers can pass m_AESetState although it is reset first.
void CHarrierWrapper::ReportFailure(int state)
{
    m_AESetState = kIdle;
    switch (state) {
    case kRange:
        m_pOwner->OnSetRange(AEError, 0, 0);
        break;
    case kRead:
        m_pOwner->OnEnvelopeReceived(AEError, nullptr);
        break;
    case kWrite:
        m_pOwner->OnEnvelopeSent(AEError);
        break;
    case kActiveSet:
        m_pOwner->OnActiveSetRequest(AEError, 0);
        break;
    case kDelete:
        m_pOwner->OnDeleteEnvelopeRequest(AEError, nullptr);
        break;
    default:
        break;
    }
}

// Range values are queried for a range request and for a first read, so a failure has to be
// reported for whichever is running.
void CHarrierWrapper::RangeFailed()
{
    if (m_AESetState == kRange || m_AESetState == kRead)
        ReportFailure(m_AESetState);
    else
        COMMONAE_ASSERT("invalid state");
}

// A refused query for the maximum falls through to the same failure as a bad answer.
void CHarrierWrapper::OnMinSetValues(int reason, const Harrier::CSetRange* range)
{
    if (reason == Harrier::CStateBase::eSuccess && range != nullptr) {
        m_MinimumSetValues = *range;
        if (QueryMaxSetValues() != 0)
            return;
    }
    RangeFailed();
}

void CHarrierWrapper::OnMaxSetValues(int reason, const Harrier::CSetRange* range)
{
    if (reason == Harrier::CStateBase::eSuccess && range != nullptr) {
        m_MaximumSetValues = *range;
        if (m_AESetState == kRange) {
            m_AESetState = kIdle;
            m_pOwner->OnSetRange(AESuccess, m_MinimumSetValues.GetSet(), m_MaximumSetValues.GetSet());
            return;
        }
        // A read continues with the set that EnvelopeRequest noted.
        if (m_AESetState == kRead && QuerySet(m_AffectedSet) != 0)
            return;
    }
    RangeFailed();
}

void CHarrierWrapper::OnSetRequest(int reason, const Harrier::CSet* set)
{
    // Indications of the module (a set changed at the machine) are not answers of this wrapper.
    if (reason == Harrier::CStateBase::eIndication || m_AESetState == kIdle)
        return;
    if (reason != Harrier::CStateBase::eSuccess || set == nullptr) {
        ReportFailure(m_AESetState);
        return;
    }
    m_Set = *set;
    switch (m_AESetState) {
    case kRead:
        // A different set number is reported, but the read goes on with the set that arrived.
        if (m_AffectedSet != m_Set.GetSet())
            COMMONAE_CHECK_FAILED("m_AffectedSet == m_Set.GetSet()", "impossible");
        if (QueryEnvelopeData(m_Set.GetSet()) != 0)
            return;
        break;
    case kWrite:
        m_AESetState = kIdle;
        m_pOwner->OnEnvelopeSent(AESuccess);
        return;
    case kActiveSet:
        m_AESetState = kIdle;
        m_pOwner->OnActiveSetRequest(AESuccess, m_Set.GetSet());
        return;
    case kDelete:
        // The first answer brings the set to be cleaned. If an envelope was removed, the set is
        // written back and the flag cleared, so that the answer to the write ends the request; if
        // nothing was removed, the request is finished at once.
        if (m_DeletePending == 1 && m_Set.DeleteEnvelopeWithoutID() != 0) {
            if (SetSet(m_Set) != 0) {
                m_DeletePending = 0;
                return;
            }
            break;
        }
        m_AESetState = kIdle;
        m_pOwner->OnDeleteEnvelopeRequest(AESuccess, &m_DeleteEnvelope);
        return;
    default:
        return;
    }
    ReportFailure(m_AESetState);
}

// Last step of a read: joins the range records, the set kept by OnSetRequest and the data of this
// answer in the transfer envelope.
void CHarrierWrapper::OnQueryEnvelopeData(int reason, int, const Harrier::CEnvelopeData* envelopeData)
{
    m_AESetState = kIdle;
    if (reason != Harrier::CStateBase::eSuccess || envelopeData == nullptr) {
        m_pOwner->OnEnvelopeReceived(AEError, nullptr);
        return;
    }
    CHarrierEnvelopeWrapper* target = m_TransferEnvelope.GetHarrierEnvelope();
    if (target == nullptr)
        return;
    const Harrier::CEnvelope* minimum = RangeEnvelope(m_MinimumSetValues);
    const Harrier::CEnvelope* maximum = RangeEnvelope(m_MaximumSetValues);
    // Both range records must have an envelope, otherwise the read fails although the data
    // arrived.
    if (minimum == nullptr || maximum == nullptr) {
        COMMONAE_ASSERT("failed");
        m_pOwner->OnEnvelopeReceived(AEError, nullptr);
        return;
    }
    target->SetValid(1);
    target->ResetChangedFlags();
    target->GetMinimumEnvelope() = *minimum;
    target->GetMaximumEnvelope() = *maximum;
    target->GetSet() = m_Set;
    target->GetEnvelopeData() = *envelopeData;
    // Comes after set and data are in place, as it needs both.
    target->CalculateExpandedEnvelope();
    // The owner gets a pointer to a member that the next read or send overwrites, so it must copy
    // what it wants to keep.
    m_pOwner->OnEnvelopeReceived(AESuccess, &m_TransferEnvelope);
}

// Confirms written as well as deleted envelope data; the state decides whether the set is now sent
// or queried.
void CHarrierWrapper::OnSetEnvelopeData(int reason, int)
{
    const bool success = reason == Harrier::CStateBase::eSuccess;
    switch (m_AESetState) {
    case kWrite:
        if (success && SetSet(m_TransferEnvelope.GetHarrierEnvelope()->GetSet()) != 0)
            return;
        ReportFailure(kWrite);
        return;
    case kDelete:
        if (success && QuerySet(m_AffectedSet) != 0) {
            m_DeletePending = 1;
            return;
        }
        ReportFailure(kDelete);
        return;
    default:
        COMMONAE_ASSERT("invalid state");
        return;
    }
}

}  // namespace CommonAE
