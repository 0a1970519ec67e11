/*
 * Holds one record object of each kind for the settings page and passes payloads and edit
 * operations on to it by kind number. Received values come in through Decode, limits through
 * DecodeMin and DecodeMax, and Encode builds the payload from the current values. The
 * basic-settings payload also carries index masks that belong to other records: TakeMasks hands
 * them out and Encode collects them again. An unknown kind changes nothing; Encode then returns 0,
 * while the other dispatching methods still return 1.
 */
#include "vqdlm/m_gaging/gaging/records/GagingRecords.h"

#include "vqdll/lexicon/Lexicon.h"

#include <cstring>
#include <initializer_list>

namespace Gaging {

CGagingRecords::CGagingRecords()
    : m_pChannel(std::make_unique<CMsrChannel>()), m_pCalibration(std::make_unique<CCalibData>()),
      m_pLimits(std::make_unique<CFeedTolerance>()), m_pSequence(std::make_unique<CSequence>()),
      m_pBasic(std::make_unique<CBasicSettings>()), m_pIdentification(std::make_unique<CModuleIdentification>()),
      m_pDigitalSensor(std::make_unique<CDigitalSensor>()), m_pVersions(std::make_unique<CVersions>())
{
    m_pLimits->m_Kind.AddText(GetText("IS_FEED_LIMIT_TEXT"));
    m_pLimits->m_Kind.AddText(GetText("IS_TOLERANCE_LIMIT_TEXT"));
    m_pSequence->m_Matching.AddText(GetText("IS_NOT_MATCHED"));
    m_pSequence->m_Matching.AddText(GetText("IS_MATCHED"));
    m_pBasic->m_PowerOnMode.AddText(GetText("GAGING_STANDBY"));
    m_pBasic->m_PowerOnMode.AddText(GetText("GAGING_MANUAL"));
    m_pBasic->m_PowerOnMode.AddText(GetText("GAGING_AUTO"));
    m_pBasic->m_TimeBase.AddText(GetText("GAGING_100MS"));
    m_pBasic->m_TimeBase.AddText(GetText("GAGING_10MS"));
    // These texts are literals, not lexicon keys. The bytes C2 B5 are the micro sign in UTF-8, and
    // the escape ends there because m is not a hexadecimal digit.
    for (const char* unit :
         {"0.0000 mm", "0.0 \xC2\xB5m", "0.00 \xC2\xB5m", "0.00000 inch", "0.000000 inch", "0.000 minch"})
        m_pBasic->m_DisplayedUnit.AddText(unit);
    ResetAllLimits();
}

CGagingRecords::~CGagingRecords() = default;

// Names each parameter one by one, index masks included. A parameter added to one of these records
// must be added here too, or its limits are not put back with the others.
void CGagingRecords::ResetAllLimits()
{
    // The mask lives in the common base class, so the five records that have one can share a loop.
    // The basic settings are not among them, although their payload transports the masks.
    for (CConfigurableIndexes* indexes : std::initializer_list<CConfigurableIndexes*>{
             m_pChannel.get(), m_pCalibration.get(), m_pLimits.get(), m_pSequence.get(), m_pDigitalSensor.get()})
        indexes->m_IndexMask.ResetLimits();
    CMsrChannel& c = *m_pChannel;
    c.m_Number.ResetLimits();
    c.m_ProbeFactor.ResetLimits();
    c.m_SectoRate.ResetLimits();
    CCalibData& d = *m_pCalibration;
    d.m_Number.ResetLimits();
    for (CIntParameter* p : {&d.m_ZeroOffset, &d.m_Master0, &d.m_Master1, &d.m_Master2, &d.m_Master3})
        p->ResetLimits();
    CFeedTolerance& l = *m_pLimits;
    l.m_Number.ResetLimits();
    l.m_Kind.ResetLimits();
    for (CIntParameter* p : {&l.m_Limit1, &l.m_Limit2, &l.m_Limit3, &l.m_Limit4})
        p->ResetLimits();
    CSequence& s = *m_pSequence;
    for (CByteParameter* p : {&s.m_Number, &s.m_ConfigType, &s.m_Matching, &s.m_BitmapNumber, &s.m_Operation})
        p->ResetLimits();
    CBasicSettings& b = *m_pBasic;
    for (CByteParameter* p : {&b.m_ModuleNumber, &b.m_ProfibusAddress, &b.m_CanAddress, &b.m_PowerOnMode, &b.m_TimeBase,
                              &b.m_DisplayedUnit})
        p->ResetLimits();
}

// Reads four words at bytes 6, 8, 10 and 12 and stops at the first one that is incomplete; the
// masks after it keep their state. With 11 bytes, for example, the words at 6 and 8 are taken, but
// the one at 10 would need 12 bytes.
void CGagingRecords::TakeMasks(const BYTE* payload, UINT length, BYTE limit)
{
    // The first word goes to two records and is handled apart, so this table starts with the
    // second word and is read with i - 1.
    CConfigurableIndexes* const owners[] = {m_pLimits.get(), m_pSequence.get(), m_pDigitalSensor.get()};
    WORD mask = 0;
    for (int i = 0; i < 4; ++i) {
        if (!gagingwire::ReadWord(payload, length, 6 + 2 * static_cast<UINT>(i), mask))
            return;
        // A limit of 0 stores the mask itself through SetIndexMask. Otherwise only a bound of the
        // mask is set, and each value other than kMinimum counts as the maximum.
        auto take = [&](CConfigurableIndexes& record) {
            if (limit == 0)
                record.SetIndexMask(mask);
            else if (limit == kMinimum)
                record.m_IndexMask.SetMin(mask);
            else
                record.m_IndexMask.SetMax(mask);
        };
        if (i == 0) {
            take(*m_pChannel);
            take(*m_pCalibration);
        } else {
            take(*owners[i - 1]);
        }
    }
}

// The result is 1 even for a short payload or an unknown kind, so a caller cannot use it to detect
// either.
int CGagingRecords::Decode(int kind, const BYTE* payload, UINT length)
{
    switch (kind) {
    case kChannel:
        m_pChannel->Decode(payload, length);
        break;
    case kCalibration:
        m_pCalibration->Decode(payload, length);
        break;
    case kLimits:
        m_pLimits->Decode(payload, length);
        break;
    case kSequence:
        m_pSequence->Decode(payload, length);
        break;
    case kBasic:
        m_pBasic->Decode(payload, length);
        // Bytes 6 to 13 of this payload belong to the other records, so the same buffer is read a
        // second time for them.
        TakeMasks(payload, length, 0);
        break;
    default:
        break;
    }
    return 1;
}

// The kind is the plain number from 1 to 5. A sub-code such as 0x21 must have kMinimum taken off
// first, or it ends in the default case and is ignored.
int CGagingRecords::DecodeMin(int kind, const BYTE* payload, UINT length)
{
    switch (kind) {
    case kChannel:
        m_pChannel->DecodeMin(payload, length);
        break;
    case kCalibration:
        m_pCalibration->DecodeMin(payload, length);
        break;
    case kLimits:
        m_pLimits->DecodeMin(payload, length);
        break;
    case kSequence:
        m_pSequence->DecodeMin(payload, length);
        break;
    case kBasic:
        m_pBasic->DecodeMin(payload, length);
        TakeMasks(payload, length, kMinimum);
        break;
    default:
        break;
    }
    return 1;
}

// Works as DecodeMin does, with kMaximum to be taken off: sub-code 0x43 is kind 3.
int CGagingRecords::DecodeMax(int kind, const BYTE* payload, UINT length)
{
    switch (kind) {
    case kChannel:
        m_pChannel->DecodeMax(payload, length);
        break;
    case kCalibration:
        m_pCalibration->DecodeMax(payload, length);
        break;
    case kLimits:
        m_pLimits->DecodeMax(payload, length);
        break;
    case kSequence:
        m_pSequence->DecodeMax(payload, length);
        break;
    case kBasic:
        m_pBasic->DecodeMax(payload, length);
        TakeMasks(payload, length, kMaximum);
        break;
    default:
        break;
    }
    return 1;
}

// The caller provides a buffer of at least the kSize of the record's class; no length is passed to
// check it. For an unknown kind the buffer is left untouched.
UINT CGagingRecords::Encode(int kind, BYTE* out) const
{
    switch (kind) {
    case kChannel:
        m_pChannel->Encode(out);
        return CMsrChannel::kSize;
    case kCalibration:
        m_pCalibration->Encode(out);
        return CCalibData::kSize;
    case kLimits:
        m_pLimits->Encode(out);
        return CFeedTolerance::kSize;
    case kSequence:
        m_pSequence->Encode(out);
        return CSequence::kSize;
    case kBasic: {
        // Clearing comes first, so that a byte written neither by the basic record nor by the mask
        // loop goes out as zero.
        std::memset(out, 0, CBasicSettings::kSize);
        m_pBasic->Encode(out);
        // The order matches TakeMasks. The calibration mask is left out because it arrives in the
        // same word as the channel mask. The words are written after the record itself, so bytes 6
        // to 13 end up holding the masks in any case.
        const CConfigurableIndexes* const masks[] = {m_pChannel.get(), m_pLimits.get(), m_pSequence.get(),
                                                     m_pDigitalSensor.get()};
        for (int i = 0; i < 4; ++i)
            gagingwire::WriteWord(out + 6 + 2 * i, masks[i]->m_IndexMask.GetValue());
        return CBasicSettings::kSize;
    }
    default:
        return 0;
    }
}

// For the basic kind this reaches only the basic record; no call is made for the index masks that
// came with it.
int CGagingRecords::Undo(int kind)
{
    switch (kind) {
    case kChannel:
        m_pChannel->Undo();
        break;
    case kCalibration:
        m_pCalibration->Undo();
        break;
    case kLimits:
        m_pLimits->Undo();
        break;
    case kSequence:
        m_pSequence->Undo();
        break;
    case kBasic:
        m_pBasic->Undo();
        break;
    default:
        break;
    }
    return 1;
}

int CGagingRecords::Revert(int kind)
{
    switch (kind) {
    case kChannel:
        m_pChannel->Revert();
        break;
    case kCalibration:
        m_pCalibration->Revert();
        break;
    case kLimits:
        m_pLimits->Revert();
        break;
    case kSequence:
        m_pSequence->Revert();
        break;
    case kBasic:
        m_pBasic->Revert();
        break;
    default:
        break;
    }
    return 1;
}

// A sequence has no case here, so the call leaves that record as it is and still returns 1.
int CGagingRecords::MarkUnchanged(int kind)
{
    switch (kind) {
    case kChannel:
        m_pChannel->MarkUnchanged();
        break;
    case kCalibration:
        m_pCalibration->MarkUnchanged();
        break;
    case kLimits:
        m_pLimits->MarkUnchanged();
        break;
    case kBasic:
        m_pBasic->MarkUnchanged();
        break;
    default:
        break;
    }
    return 1;
}

int CGagingRecords::DecodeIdentification(const BYTE* payload, UINT length)
{
    m_pIdentification->Decode(payload, length);
    return 1;
}

int CGagingRecords::DecodeVersions(const BYTE* payload, UINT length)
{
    m_pVersions->Decode(payload, length);
    return 1;
}

// Takes the larger of two lower bounds. With channels 3 and 4 configured, a minimum of 2 gives 3
// and a minimum of 5 gives 5.
BYTE CGagingRecords::GetStartIndex() const
{
    const BYTE minimum = m_pChannel->m_Number.GetMin();
    const BYTE first = m_pChannel->FirstIndex();
    return minimum > first ? minimum : first;
}

}  // namespace Gaging
