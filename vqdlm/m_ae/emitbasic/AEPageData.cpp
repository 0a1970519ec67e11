/*
 * Translates between little-endian byte records and the parameter objects for three groups:
 * parameter sets, configuration and module settings. Decoding applies a record as minima, maxima,
 * defaults or received values, and encoding builds a record from the parameters' values. Two sets
 * exist side by side, m_current at index 0 and m_stored at index 1. Maxima have to be decoded
 * before set values, because DecodeSetValues uses the maximum of the set number and of the
 * envelope storage. The unchanged, undo, commit and revert methods loop over the parameters of one
 * group.
 */
#include "vqdlm/m_ae/emitbasic/AEPageData.h"

#include "vqdll/lexicon/Lexicon.h"

#include <array>
#include <initializer_list>

namespace EmitBasic {

namespace {

// Members carried as whole little-endian fields of the set record.
struct Field {
    int member;
    size_t offset;
    size_t bytes;
};
// Bytes 1, 18 and 19 have no row here because they are packed or converted and get code of their
// own. Decoding and EncodeSet both walk this table, so a changed row alters both directions
// together.
const Field kFields[] = {
    {1, 0, 1},   {5, 2, 1},   {6, 3, 1},   {7, 4, 1},   {8, 5, 1},   {9, 6, 1},   {10, 7, 1},  {11, 8, 1},
    {12, 9, 1},  {13, 10, 1}, {14, 11, 1}, {15, 12, 1}, {18, 13, 1}, {16, 14, 1}, {20, 15, 1}, {22, 16, 1},
    {21, 17, 1}, {26, 20, 1}, {27, 21, 1}, {28, 22, 2}, {29, 24, 2}, {30, 26, 1}, {31, 27, 1}, {32, 28, 4},
    {33, 32, 2}, {34, 34, 2}, {35, 36, 2}, {36, 38, 2}, {37, 40, 1},
};

// Members carried in bits of record byte 1.
struct Flag {
    int member;
    int shift;
    uint32_t mask;
};
// DecodeSetValues picks these rows by index, so their order matters: row 1 must stay the AE offset
// range and row 2 the voltage offset range. The shifts and masks fill bits 0 to 6 without overlap.
const Flag kFlags[] = {{2, 0, 1}, {3, 1, 3}, {17, 3, 3}, {4, 5, 1}, {19, 6, 1}};

constexpr size_t kFlagsByte = 1;
constexpr size_t kSupervisionByte = 18;
constexpr size_t kStorageByte = 19;

// Assembles a little-endian number, so bytes 0x34 0x12 give 0x1234. A null or too short record
// returns false and leaves value untouched, which lets callers skip fields that a shorter record
// does not contain.
bool Read(const BYTE* record, size_t length, size_t offset, size_t bytes, uint32_t& value)
{
    if (record == nullptr || offset + bytes > length)
        return false;
    value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
    return true;
}

// Returns null for members that are not whole fields, such as those in kFlags; Receive then does
// nothing.
const Field* FieldOf(int member)
{
    for (const Field& f : kFields) {
        if (f.member == member)
            return &f;
    }
    return nullptr;
}

void Receive(CAESet& set, int member, const BYTE* record, size_t length)
{
    // A member without a field, or one beyond the end of the record, keeps its earlier state.
    const Field* f = FieldOf(member);
    uint32_t v = 0;
    if (f != nullptr && Read(record, length, f->offset, f->bytes, v))
        AEParam::SetReceived(set.Param(member), v);
}

void ReceiveFlag(CAESet& set, const Flag& flag, uint32_t byte1)
{
    AEParam::SetReceived(set.Param(flag.member), (byte1 >> flag.shift) & flag.mask);
}

// The supervision mode of a values record's byte 18 (bits 4 and 0).
int ModeOfValues(uint32_t b)
{
    // Bit 0 wins when both bits are set, so 0x11 gives mode 1, 0x10 gives 2 and 0x00 gives 0.
    return (b & 1u) != 0 ? 1 : ((b & 0x10u) != 0 ? 2 : 0);
}

void Fill(CByteParameter& p, std::initializer_list<const char*> keys, bool translate)
{
    // Clearing first makes a repeated call replace the texts instead of appending to them, which
    // LoadTexts relies on.
    p.ClearTexts();
    for (const char* key : keys)
        p.AddText(translate ? GetText(key) : CString(key));
}

// Lets one decoding routine serve all four kinds of record: the layout is the same and only the
// property being written differs.
void ApplyLimit(CAEPageData::Limit which, const AESetParam& p, uint32_t v)
{
    switch (which) {
    case CAEPageData::kMinima:
        AEParam::SetMin(p, v);
        break;
    case CAEPageData::kMaxima:
        AEParam::SetMax(p, v);
        break;
    case CAEPageData::kDefaults:
        AEParam::SetDefault(p, v);
        break;
    case CAEPageData::kValues:
        AEParam::SetReceived(p, v);
        break;
    }
}

void ApplyByte(CAEPageData::Limit which, CByteParameter& p, uint32_t v)
{
    // The mask matters for the baud rate, whose conversion in DecodeParameters can push a bit
    // beyond the low eight.
    ApplyLimit(which, &p, v & 0xFFu);
}

}  // namespace

// --- CAEConfiguration ------------------------------------------------------------------------------

namespace {
const char* const kConfigurationKeys[CAEConfiguration::kParams] = {
    "ACTIVE_SENSOR 1",
    "ACTIVE_SENSOR 2",
    "ACTIVE_SENSOR 3",
    "ACTIVE_SENSOR 4",
    "POS_HOLD_ENABLE",
    "NEG_HOLD_ENABLE",
    "HOLD_TIME",
    "SYNC_DATA_RATE_AE",
    "ASYNC_DATA_RATE_AE",
    "SYNC_DATA_RATE_CRASH",
    "ASYNC_DATA_RATE_CRASH",
    "SYNC_DATA_RATE_VOLTAGE",
    "ASYNC_DATA_RATE_VOLTAGE",
    "SYNC_DATA_RATE_DIAG_CHANNEL",
    "ASYNC_DATA_RATE_DIAG_CHANNEL",
    "CONFIG_AE_DATA",
    "CONFIG_CRASH",
    "CONFIG_VOLTAGE",
    "CONFIG_DIAG_CHANNEL",
};
}  // namespace

// Parameters are numbered from 1 but stored from index 0. The groups follow the record layout: 1
// to 6 are single bits, 7 is a byte, 8 to 15 are half bytes and 16 to 19 are bytes again.
CAEConfiguration::CAEConfiguration()
{
    for (int n = 1; n <= kParams; ++n) {
        if (n <= 6)
            m_params[n - 1] = std::make_unique<CByteParameter>(0, 1, 1);
        else if (n == 7)
            m_params[n - 1] = std::make_unique<CByteParameter>(0, 10, 0);
        else if (n <= 15)
            m_params[n - 1] = std::make_unique<CByteParameter>(0, 20, 7);
        else
            m_params[n - 1] = std::make_unique<CByteParameter>(0, 30, 0);
    }
}

const char* CAEConfiguration::CaptionKey(int n)
{
    // Numbers outside 1 to kParams yield an empty key instead of reading past the table.
    return n >= 1 && n <= kParams ? kConfigurationKeys[n - 1] : "";
}

// --- CAEPageData -------------------------------------------------------------------------------------

CAEPageData::CAEPageData()
    : m_stored(std::make_unique<CAESet>()), m_current(std::make_unique<CAESet>()),
      m_configuration(std::make_unique<CAEConfiguration>())
{
    // Both sets get the same setup, so either one can be displayed or decoded in the same way.
    // Texts passed with false are literal and need no lexicon lookup.
    for (CAESet* set : {m_current.get(), m_stored.get()}) {
        set->m_maximumChange.SetOffset(0x8000);
        Fill(set->m_aeOffsetRange, {"0..25", "0..66", "0..150", "0..200"}, false);
        Fill(set->m_aeInput, {"S1", "S2", "S3", "S4"}, false);
        Fill(set->m_aeSmoothing, {"3", "10", "30", "100", "300"}, false);
        Fill(set->m_voltageAmplification, {"0..1", "0..2", "0..5", "0..10", "-1..+1", "-2..+2", "-5..+5", "-10..+10"},
             false);
        Fill(set->m_voltageOffsetRange, {"0..25", "0..66", "0..150", "0..200"}, false);
        Fill(set->m_crashAmplification, {"0", "5", "10", "15", "20", "25", "30", "35"}, false);
        set->m_duration.SetScale(0.01f);
    }
    m_configuration->Param(7).SetUnit(CString("0 ms"));
    LoadTexts();
}

CAEPageData::~CAEPageData() = default;

// Can be called again after construction, since each text list is cleared before it is filled and
// the scales are simply set to the same factors.
void CAEPageData::LoadTexts()
{
    for (CAESet* set : {m_current.get(), m_stored.get()}) {
        for (CByteParameter* flag : {&set->m_continuous, &set->m_aeAutoOffset, &set->m_voltageAutoOffset})
            Fill(*flag, {"FALSE", "TRUE"}, true);
        Fill(set->m_aeFrequencyRange, {"LOW_FRQ", "MIDDLE_LOW_FRQ", "MIDDLE_HIGH_FRQ", "HIGH_FRQ"}, true);
        Fill(set->m_supervision, {"NONE", "ENV_Envelope", "ID_IDSensor"}, true);
        Fill(set->m_nodes, {"--", "100", "200", "400", "800", "1600"}, false);
        for (CByteParameter* limit : {&set->m_upperLimit, &set->m_lowerLimit}) {
            Fill(*limit, {"OFF"}, true);
            limit->SetScale(0.5f);
        }
        Fill(set->m_learningPercentage, {"NO"}, true);
        Fill(set->m_learnNext, {"NO"}, true);
        set->m_duration.ClearTexts();
        set->m_duration.AddText(GetText("ENV_NotAvailable"));
        for (CWordParameter* scaled : {&set->m_horizontalOffset, &set->m_reactionTime, &set->m_startAmplitude,
                                       &set->m_maximumChange, &set->m_timeRange})
            scaled->SetScale(0.01f);
    }
    for (int n = 1; n <= 6; ++n)
        Fill(m_configuration->Param(n), {"FALSE", "TRUE"}, true);
}

// The page data keeps ownership of the returned set. Any index other than 0 or 1 gives null, which
// DecodeSetValues and EncodeSet check for.
CAESet* CAEPageData::GetSet(int index)
{
    return index == 0 ? m_current.get() : index == 1 ? m_stored.get() : nullptr;
}

// Returns true when the set number or the supervision mode differs from the stored one. False
// means either no such change or a rejected record, so it can't serve as an error code. Fields
// missing from a short record are skipped one by one.
bool CAEPageData::DecodeSetValues(int target, const BYTE* record, size_t length)
{
    uint32_t n = 0;
    if (!Read(record, length, 0, 1, n))
        return false;
    // Only the stored set checks the number, against the maximum held by the current set. With a
    // maximum of 4, numbers 1 to 4 pass while 0 and 5 are refused before anything is modified.
    if (target == 1 && (n == 0 || n > m_current->m_setNumber.GetMax()))
        return false;
    CAESet* set = GetSet(target);
    if (set == nullptr)
        return false;
    // Compared before SetReceived takes over the new number; afterwards the difference could no
    // longer be seen.
    const bool numberChanged = n != set->m_setNumber.GetStored();
    set->m_setNumber.SetReceived(static_cast<uint8_t>(n));
    uint32_t b1 = 0;
    const bool haveFlags = Read(record, length, kFlagsByte, 1, b1);
    if (haveFlags) {
        ReceiveFlag(*set, kFlags[0], b1);
        ReceiveFlag(*set, kFlags[1], b1);
        // The limit depends on the range just received, so the range flag has to be handled first.
        // The voltage offset below follows the same order.
        set->m_aeOffset.SetMax(CAESet::OffsetMaximum(set->m_aeOffsetRange.GetStored()));
        ReceiveFlag(*set, kFlags[3], b1);
    }
    for (int member = 5; member <= 15; ++member)
        Receive(*set, member, record, length);
    if (haveFlags) {
        ReceiveFlag(*set, kFlags[2], b1);
        set->m_voltageOffset.SetMax(CAESet::OffsetMaximum(set->m_voltageOffsetRange.GetStored()));
        ReceiveFlag(*set, kFlags[4], b1);
    }
    // These members are listed by hand because 17 and 19 come from the flag byte and were handled
    // just above.
    for (int member : {18, 16, 20, 22, 21})
        Receive(*set, member, record, length);
    bool result = numberChanged;
    uint32_t b18 = 0;
    if (Read(record, length, kSupervisionByte, 1, b18)) {
        // The node count sits in bits 1 to 3 and counts only in mode 1. For example, 0x07 gives
        // mode 1 and node value 3, while 0x16 gives mode 2 and node value 0.
        const int mode = ModeOfValues(b18);
        set->m_nodes.SetReceived(static_cast<uint8_t>(mode == 1 ? (b18 >> 1) & 7u : 0u));
        // The mode is compared before the next line stores it, for the same reason as the set
        // number.
        result = numberChanged || mode != set->m_supervision.GetStored();
        set->m_supervision.SetReceived(static_cast<uint8_t>(mode));
    }
    uint32_t b19 = 0;
    // The byte counts down from the maximum: with a maximum of 10, a byte of 3 is stored as 7. The
    // maximum must therefore already be decoded.
    if (Read(record, length, kStorageByte, 1, b19))
        set->m_envelopeStorage.SetReceived(static_cast<uint8_t>(set->m_envelopeStorage.GetMax() - b19));
    for (int member = 26; member <= 37; ++member)
        Receive(*set, member, record, length);
    return result;
}

// Applies one record to one property of a whole set. Values take the separate path through
// DecodeSetValues, since they need ordering and change detection that limits do not.
void CAEPageData::DecodeSetLimits(CAESet& set, Limit which, const BYTE* record, size_t length)
{
    for (const Field& f : kFields) {
        uint32_t v = 0;
        if (Read(record, length, f.offset, f.bytes, v))
            ApplyLimit(which, set.Param(f.member), v);
    }
    uint32_t b1 = 0;
    if (Read(record, length, kFlagsByte, 1, b1)) {
        for (const Flag& flag : kFlags)
            ApplyLimit(which, set.Param(flag.member), (b1 >> flag.shift) & flag.mask);
    }
    uint32_t b18 = 0;
    if (Read(record, length, kSupervisionByte, 1, b18)) {
        ApplyByte(which, set.m_nodes, (b18 >> 1) & 7u);
        const bool bit0 = (b18 & 1u) != 0;
        const bool bit4 = (b18 & 0x10u) != 0;
        if (which == kMinima)
            set.m_supervision.SetMin(0);
        else if (which == kMaxima && (bit0 || !bit4))
            set.m_supervision.SetMax(static_cast<uint8_t>(bit0 && bit4 ? 2 : bit0 ? 1 : 0));
        else if (which == kDefaults)
            set.m_supervision.SetDefault(static_cast<uint8_t>((((b18 >> 4) & 3u) + 1u) & b18));
    }
    uint32_t b19 = 0;
    // A defaults record leaves the envelope storage alone. Minima and maxima take the byte as it
    // is, without the subtraction used for values.
    if (which != kDefaults && Read(record, length, kStorageByte, 1, b19))
        ApplyByte(which, set.m_envelopeStorage, b19);
}

void CAEPageData::DecodeSetMinima(const BYTE* record, size_t length)
{
    DecodeSetLimits(*m_current, kMinima, record, length);
    DecodeSetLimits(*m_stored, kMinima, record, length);
}

void CAEPageData::DecodeSetMaxima(const BYTE* record, size_t length)
{
    for (CAESet* set : {m_current.get(), m_stored.get()}) {
        DecodeSetLimits(*set, kMaxima, record, length);
        // Units are assigned here, once the maxima have been applied, to every member except the
        // envelope storage.
        for (int member = 1; member <= CAESet::kMembers; ++member) {
            if (member != CAESet::kEnvelopeStorage)
                AEParam::SetUnit(set->Param(member), CAESet::UnitOf(member));
        }
    }
}

void CAEPageData::DecodeSetDefaults(const BYTE* record, size_t length)
{
    DecodeSetLimits(*m_current, kDefaults, record, length);
    // The stored set takes defaults only when the set number can reach 2, so the maxima have to be
    // decoded beforehand.
    if (m_current->m_setNumber.GetMax() >= 2)
        DecodeSetLimits(*m_stored, kDefaults, record, length);
}

// The caller's buffer must hold CAESet::kRecordSize bytes. An unknown index or a null buffer
// returns without writing anything.
void CAEPageData::EncodeSet(int index, BYTE* record)
{
    CAESet* set = GetSet(index);
    if (set == nullptr || record == nullptr)
        return;
    // Zeroing first gives every byte that no later step writes a defined value.
    for (size_t i = 0; i < CAESet::kRecordSize; ++i)
        record[i] = 0;
    for (const Field& f : kFields) {
        const uint32_t v = AEParam::Value(set->Param(f.member));
        for (size_t i = 0; i < f.bytes; ++i)
            record[f.offset + i] = static_cast<BYTE>(v >> (8 * i));
    }
    uint32_t b1 = 0;
    // Each value is masked before shifting, so an oversized one cannot spill into its neighbour's
    // bits.
    for (const Flag& flag : kFlags)
        b1 |= (AEParam::Value(set->Param(flag.member)) & flag.mask) << flag.shift;
    record[kFlagsByte] = static_cast<BYTE>(b1 & 0x7Fu);
    const int mode = set->Mode();
    const BYTE modeCode = mode == 1 ? 0x01 : mode == 2 ? 0x10 : 0x00;
    // Mirrors the layout read by DecodeSetValues: mode 1 with node value 3 becomes 0x01 | 0x06 =
    // 0x07.
    record[kSupervisionByte] = static_cast<BYTE>(modeCode | ((set->m_nodes.GetValue() & 7u) << 1));
    // Sent as a constant; the value held in m_envelopeStorage is not used.
    record[kStorageByte] = 0xFF;
}

bool CAEPageData::IsSetUnchanged(CAESet& set)
{
    // Starts at 2 because member 1 is the set number, and picking another number does not count as
    // an edit.
    for (int member = 2; member <= CAESet::kMembers; ++member) {
        if (!AEParam::IsUnchanged(set.Param(member)))
            return false;
    }
    return true;
}

void CAEPageData::UndoSet(CAESet& set)
{
    // The set number is kept, so undoing edits does not switch to another set.
    for (int member = 2; member <= CAESet::kMembers; ++member) {
        if (member != CAESet::kEnvelopeStorage)
            AEParam::Undo(set.Param(member));
    }
}

void CAEPageData::CommitSet(CAESet& set)
{
    // Unlike UndoSet, this includes the set number, while the envelope storage is still left out.
    for (int member = 1; member <= CAESet::kMembers; ++member) {
        if (member != CAESet::kEnvelopeStorage)
            AEParam::Commit(set.Param(member));
    }
}

void CAEPageData::RevertSet(CAESet& set)
{
    // Covers all members, including the set number and the envelope storage.
    for (int member = 1; member <= CAESet::kMembers; ++member)
        AEParam::Revert(set.Param(member));
}

void CAEPageData::LimitVoltageOffset(CAESet& set)
{
    const int range = set.m_voltageOffsetRange.GetValue();
    // An unknown range leaves both limit and value as they are, as there is no maximum to derive
    // from it.
    if (range < 0 || range > 3)
        return;
    const uint8_t max = CAESet::OffsetMaximum(range);
    set.m_voltageOffset.SetMax(max);
    // Pulls the value down only when it exceeds the new maximum: with a maximum of 66, 80 becomes
    // 66 and 50 stays.
    if (set.m_voltageOffset.GetValue() > max)
        set.m_voltageOffset.SetValue(max);
}

void CAEPageData::LimitOffsets(CAESet& set)
{
    // Works from the edited value of the range, whereas DecodeSetValues uses the stored one, so
    // the limit follows a selection before it is committed.
    const int range = set.m_aeOffsetRange.GetValue();
    if (range >= 0 && range <= 3) {
        const uint8_t max = CAESet::OffsetMaximum(range);
        set.m_aeOffset.SetMax(max);
        if (set.m_aeOffset.GetValue() > max)
            set.m_aeOffset.SetValue(max);
    }
    LimitVoltageOffset(set);
}

// --- Configuration and module settings ---------------------------------------------------------------

void CAEPageData::DecodeConfiguration(Limit which, const BYTE* record, size_t length)
{
    uint32_t v = 0;
    if (Read(record, length, 0, 1, v)) {
        for (int k = 0; k < 6; ++k)
            ApplyByte(which, m_configuration->Param(k + 1), (v >> k) & 1u);
    }
    if (Read(record, length, 2, 1, v))
        ApplyByte(which, m_configuration->Param(7), v);
    // Each of bytes 3 to 6 carries two parameters, the even-numbered one in the high half. Byte 3
    // = 0x75 gives parameter 8 the value 7 and parameter 9 the value 5.
    for (int i = 0; i < 4; ++i) {
        if (Read(record, length, 3 + static_cast<size_t>(i), 1, v)) {
            ApplyByte(which, m_configuration->Param(8 + 2 * i), v >> 4);
            ApplyByte(which, m_configuration->Param(9 + 2 * i), v & 0x0Fu);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (Read(record, length, 7 + static_cast<size_t>(i), 1, v))
            ApplyByte(which, m_configuration->Param(16 + i), v);
    }
}

// Writes bytes 0 to 10, so the buffer needs at least 11 bytes. Byte 1 carries no parameter and is
// sent as 0.
void CAEPageData::EncodeConfiguration(BYTE* record)
{
    BYTE flags = 0;
    for (int k = 0; k < 6; ++k) {
        // Bit k belongs to parameter k + 1 and is set only for a value of exactly 1.
        if (m_configuration->Param(k + 1).GetValue() == 1)
            flags = static_cast<BYTE>(flags | (1u << k));
    }
    record[0] = flags;
    record[1] = 0;
    record[2] = m_configuration->Param(7).GetValue();
    for (int i = 0; i < 4; ++i)
        record[3 + i] = static_cast<BYTE>((m_configuration->Param(8 + 2 * i).GetValue() << 4) |
                                          (m_configuration->Param(9 + 2 * i).GetValue() & 0x0Fu));
    for (int i = 0; i < 4; ++i)
        record[7 + i] = m_configuration->Param(16 + i).GetValue();
}

bool CAEPageData::IsConfigurationUnchanged()
{
    for (int n = 1; n <= CAEConfiguration::kParams; ++n) {
        if (!m_configuration->Param(n).IsUnchanged())
            return false;
    }
    return true;
}

void CAEPageData::UndoConfiguration()
{
    for (int n = 1; n <= CAEConfiguration::kParams; ++n)
        m_configuration->Param(n).Undo();
}

void CAEPageData::CommitConfiguration()
{
    for (int n = 1; n <= CAEConfiguration::kParams; ++n)
        m_configuration->Param(n).Commit();
}

void CAEPageData::RevertConfiguration()
{
    for (int n = 1; n <= CAEConfiguration::kParams; ++n)
        m_configuration->Param(n).Revert();
}

void CAEPageData::ClearConfigurationStored()
{
    for (int n = 1; n <= CAEConfiguration::kParams; ++n)
        m_configuration->Param(n).ClearStored();
}

namespace {
// Module-settings members 1 and 3..6 (member 2, the temperature threshold, does not travel).
std::array<CByteParameter*, 5> Carried(CModuleConfigParams& p)
{
    // The pointers refer to the caller's object, so changes made through them reach the settings
    // themselves.
    return {&p.m_baudRate, &p.m_testFlags, &p.m_assignedSlave, &p.m_further1, &p.m_further2};
}
}  // namespace

void CAEPageData::DecodeParameters(Limit which, const BYTE* record, size_t length)
{
    CModuleConfigParams& p = *GetParameters();
    uint32_t v = 0;
    // Rotates the byte left by one and inverts the bit that wraps round: 0x02 becomes 5 and 0x82
    // becomes 4. ApplyByte cuts off the bit shifted out at the top.
    if (Read(record, length, 0, 1, v))
        ApplyByte(which, p.m_baudRate, ((v >> 7) ^ 1u) | (v << 1));
    // This order must match bytes 2 to 5 as EncodeParameters writes them.
    CByteParameter* rest[4] = {&p.m_testFlags, &p.m_assignedSlave, &p.m_further1, &p.m_further2};
    for (size_t i = 0; i < 4; ++i) {
        if (Read(record, length, 2 + i, 1, v))
            ApplyByte(which, *rest[i], v);
    }
}

void CAEPageData::EncodeParameters(BYTE* record)
{
    CModuleConfigParams& p = *GetParameters();
    const uint32_t choice = p.m_baudRate.GetValue();
    // Exact inverse of the conversion in DecodeParameters: choice 5 gives 0x02 and choice 4 gives
    // 0x82. Byte 1 is not written and keeps whatever the caller's buffer held.
    record[0] = static_cast<BYTE>(((~choice) << 7) | (choice >> 1));
    record[2] = p.m_testFlags.GetValue();
    record[3] = p.m_assignedSlave.GetValue();
    record[4] = p.m_further1.GetValue();
    record[5] = p.m_further2.GetValue();
}

bool CAEPageData::IsParametersUnchanged()
{
    // Goes through Carried, so a change to the temperature threshold alone is not reported here,
    // and the undo, commit and revert below do not touch it either.
    for (CByteParameter* m : Carried(*GetParameters())) {
        if (!m->IsUnchanged())
            return false;
    }
    return true;
}

void CAEPageData::UndoParameters()
{
    for (CByteParameter* m : Carried(*GetParameters()))
        m->Undo();
}

void CAEPageData::CommitParameters()
{
    for (CByteParameter* m : Carried(*GetParameters()))
        m->Commit();
}

void CAEPageData::RevertParameters()
{
    for (CByteParameter* m : Carried(*GetParameters()))
        m->Revert();
}

}  // namespace EmitBasic
