/*
 * Translates little-endian record payloads into parameter objects and back, and steps through the
 * index numbers that a 16-bit mask marks as configured. Each record class has fixed byte offsets,
 * which Decode, the limit variants and Encode must share: Decode feeds SetReceived, the limit
 * variants SetMin or SetMax, and Encode writes the current values. A field that does not lie fully
 * within the received length is skipped and keeps its state, so a short payload updates only part
 * of a record. The edit operations are passed on to the parameters one by one.
 */
#include "vqdlm/m_gaging/gaging/records/IndexedRecords.h"

#include <cstring>
#include <initializer_list>

namespace Gaging {

namespace gagingwire {

// Leaves the value untouched and returns false unless all four bytes were received. The lowest
// byte comes first: 10 27 00 00 in hexadecimal gives 10000, and four bytes of FF give -1.
bool ReadInt(const BYTE* payload, UINT length, UINT offset, int32_t& value)
{
    if (offset + 4 > length)
        return false;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    const uint32_t raw = static_cast<uint32_t>(payload[offset]) | static_cast<uint32_t>(payload[offset + 1]) << 8 |
                         static_cast<uint32_t>(payload[offset + 2]) << 16 |
                         static_cast<uint32_t>(payload[offset + 3]) << 24;
    value = static_cast<int32_t>(raw);
    return true;
}

// Same contract as ReadInt for two bytes: 34 12 in hexadecimal gives 0x1234.
bool ReadWord(const BYTE* payload, UINT length, UINT offset, WORD& value)
{
    if (offset + 2 > length)
        return false;
    value = static_cast<WORD>(payload[offset] | payload[offset + 1] << 8);
    return true;
}

void WriteInt(BYTE* out, int32_t value)
{
    // Shifting the unsigned form gives the same bytes for negative numbers on every platform: -2
    // becomes FE FF FF FF.
    const auto raw = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(raw >> (8 * i));
}

void WriteWord(BYTE* out, WORD value)
{
    out[0] = static_cast<BYTE>(value);
    out[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace gagingwire

namespace {

// Holds for channel, calibration and limit records. In a sequence record the name starts at byte
// 2, so that class does not use this offset.
constexpr UINT kNameOffset = 1;
constexpr int kNameLength = 16;
constexpr int kTitleFirst = 4;  // characters 5 to 16

// Bytes 1-16 with every byte up to 32 as a space; false when not all were received.
bool DecodeName(const BYTE* payload, UINT length, CString& name, CString& title)
{
    // The name is taken whole or not at all: with fewer than 17 bytes both name and title keep
    // their former text.
    if (length < kNameOffset + kNameLength)
        return false;
    char text[kNameLength + 1] = {};
    for (int i = 0; i < kNameLength; ++i) {
        const BYTE b = payload[kNameOffset + i];
        // Zero bytes become spaces too, so a short name is not cut off but padded to 16
        // characters, and the title has 12. The byte is compared unsigned, so characters from 128
        // up are kept.
        text[i] = b <= 32 ? ' ' : static_cast<char>(b);
    }
    name = text;
    title = name.Mid(kTitleFirst);
    return true;
}

// The name with its zero from the offset on, at most `limit` characters.
void EncodeName(BYTE* out, const CString& name, int limit)
{
    // The closing zero comes after the copied characters, so the target needs limit + 1 bytes. A
    // name of 16 characters puts it one byte behind a 16-byte field, and callers must therefore
    // write the field that follows after the name.
    const int n = name.GetLength() < limit ? name.GetLength() : limit;
    std::memcpy(out, static_cast<const char*>(name), static_cast<size_t>(n));
    out[n] = 0;
}

// As a template this calls SetReceived of the parameter's own type, which need not be
// CByteParameter itself.
template <class P>
void ReceiveByte(P& parameter, const BYTE* payload, UINT length, UINT offset)
{
    if (offset < length)
        parameter.SetReceived(payload[offset]);
}

void ReceiveInt(CIntParameter& parameter, const BYTE* payload, UINT length, UINT offset)
{
    int32_t value = 0;
    if (gagingwire::ReadInt(payload, length, offset, value))
        parameter.SetReceived(value);
}

void ReceiveWord(CWordParameter& parameter, const BYTE* payload, UINT length, UINT offset)
{
    WORD value = 0;
    if (gagingwire::ReadWord(payload, length, offset, value))
        parameter.SetReceived(value);
}

// Limits from a minimum (isMin) or maximum record.
template <class P, class V>
void Limit(P& parameter, bool isMin, V value)
{
    if (isMin)
        parameter.SetMin(value);
    else
        parameter.SetMax(value);
}

void LimitByte(CByteParameter& parameter, bool isMin, const BYTE* payload, UINT length, UINT offset)
{
    if (offset < length)
        Limit(parameter, isMin, payload[offset]);
}

void LimitInt(CIntParameter& parameter, bool isMin, const BYTE* payload, UINT length, UINT offset)
{
    int32_t value = 0;
    if (gagingwire::ReadInt(payload, length, offset, value))
        Limit(parameter, isMin, value);
}

void LimitWord(CWordParameter& parameter, bool isMin, const BYTE* payload, UINT length, UINT offset)
{
    WORD value = 0;
    if (gagingwire::ReadWord(payload, length, offset, value))
        Limit(parameter, isMin, value);
}

}  // namespace

// --- CConfigurableIndexes ---------------------------------------------------------------------

void CConfigurableIndexes::SetIndexMask(WORD mask)
{
    // The mask is received and reverted in one step, whereas for the other fields Revert is a
    // separate call on the record.
    m_IndexMask.SetReceived(mask);
    m_IndexMask.Revert();
}

bool CConfigurableIndexes::IsIndexConfigured(int index) const
{
    // The range is tested before the shift, because shifting by a negative or too large count is
    // undefined. With mask 0x000D the indexes 0, 2 and 3 are configured.
    return index >= 0 && index < 16 && (m_IndexMask.GetValue() & (1u << index)) != 0;
}

// Searches upwards from the next index to 15 and then from 0 up to the one before the current.
// With indexes 0, 2 and 4 configured, 2 leads to 4 and 4 wraps round to 0. If no other index is
// configured the current one comes back, even when it is not configured itself.
BYTE CConfigurableIndexes::NextIndex(BYTE current) const
{
    const int c = current;
    // From 15 the first loop already starts at 0 and covers everything. A current value above 15
    // skips this loop, and the second one then finds the lowest configured index.
    for (int i = c == 15 ? 0 : c + 1; i <= 15; ++i) {
        if (IsIndexConfigured(i))
            return static_cast<BYTE>(i);
    }
    for (int i = 0; i < c && c != 0; ++i) {
        if (IsIndexConfigured(i))
            return static_cast<BYTE>(i);
    }
    return current;
}

// The mirror image of NextIndex: down to 0 first, then from 15 down to the one after the current.
// With 0, 2 and 4 configured, 4 leads to 2 and 0 wraps round to 4.
BYTE CConfigurableIndexes::PreviousIndex(BYTE current) const
{
    const int c = current;
    for (int i = c == 0 ? 15 : c - 1; i >= 0; --i) {
        if (IsIndexConfigured(i))
            return static_cast<BYTE>(i);
    }
    for (int i = 15; i > c && c < 15; --i) {
        if (IsIndexConfigured(i))
            return static_cast<BYTE>(i);
    }
    return current;
}

// An empty mask gives kNoIndex, which a caller must expect before using the result as an index.
BYTE CConfigurableIndexes::FirstIndex() const
{
    for (int i = 0; i <= 15; ++i) {
        if (IsIndexConfigured(i))
            return static_cast<BYTE>(i);
    }
    return kNoIndex;
}

// --- CMsrChannel: 0 number, 1-16 name, 17-20 probe factor, 21-22 secto rate ------------------

CMsrChannel::CMsrChannel()
{
    m_SectoRate.SetUnit("ms");
}

void CMsrChannel::Decode(const BYTE* payload, UINT length)
{
    ReceiveByte(m_Number, payload, length, 0);
    DecodeName(payload, length, m_Name, m_Title);
    ReceiveInt(m_ProbeFactor, payload, length, 17);
    ReceiveWord(m_SectoRate, payload, length, 21);
}

void CMsrChannel::DecodeMin(const BYTE* payload, UINT length)
{
    DecodeLimits(payload, length, true);
}

void CMsrChannel::DecodeMax(const BYTE* payload, UINT length)
{
    DecodeLimits(payload, length, false);
}

// The name has no limits, so bytes 1 to 16 of a limit record are not looked at.
void CMsrChannel::DecodeLimits(const BYTE* payload, UINT length, bool isMin)
{
    LimitByte(m_Number, isMin, payload, length, 0);
    LimitInt(m_ProbeFactor, isMin, payload, length, 17);
    LimitWord(m_SectoRate, isMin, payload, length, 21);
}

void CMsrChannel::Encode(BYTE* out) const
{
    std::memset(out, 0, kSize);
    out[0] = m_Number.GetValue();
    // The name must be written before the probe factor: the closing zero of a 16-character name
    // lands on byte 17, and the next line overwrites it.
    EncodeName(out + 1, m_Name, kNameLength);
    gagingwire::WriteInt(out + 17, m_ProbeFactor.GetValue());
    gagingwire::WriteWord(out + 21, m_SectoRate.GetValue());
}

void CMsrChannel::Revert()
{
    m_Number.Revert();
    m_ProbeFactor.Revert();
    m_SectoRate.Revert();
}

// The number is left out, so undoing edits does not switch to another channel. The name is plain
// text, not a parameter, and is not restored either.
void CMsrChannel::Undo()
{
    m_ProbeFactor.Undo();
    m_SectoRate.Undo();
}

void CMsrChannel::Commit()
{
    m_Number.Commit();
    m_ProbeFactor.Commit();
    m_SectoRate.Commit();
}

void CMsrChannel::MarkUnchanged()
{
    m_Number.MarkUnchanged();
    m_ProbeFactor.MarkUnchanged();
    m_SectoRate.MarkUnchanged();
}

// A different number alone does not count as a change; only the two settings do.
bool CMsrChannel::IsUnchanged() const
{
    return m_ProbeFactor.IsUnchanged() && m_SectoRate.IsUnchanged();
}

// --- CCalibData: 0 number, 1-16 name, 17-20 zero offset, 21-36 masters 0-3 --------------------

CCalibData::CCalibData() = default;

// Gives the five values in payload order, the zero offset as 0 and the masters 0 to 3 as 1 to 4.
// With 17 + 4 * i, master 2 at i = 3 lies at byte 29. The index is not checked and must stay
// within 0 to 4.
CIntParameter* CCalibData::Lengths(int i)
{
    CIntParameter* const lengths[] = {&m_ZeroOffset, &m_Master0, &m_Master1, &m_Master2, &m_Master3};
    return lengths[i];
}

void CCalibData::Decode(const BYTE* payload, UINT length)
{
    ReceiveByte(m_Number, payload, length, 0);
    DecodeName(payload, length, m_Name, m_Title);
    for (int i = 0; i <= kMasters; ++i)
        ReceiveInt(*Lengths(i), payload, length, 17 + 4 * static_cast<UINT>(i));
}

void CCalibData::DecodeMin(const BYTE* payload, UINT length)
{
    DecodeLimits(payload, length, true);
}

void CCalibData::DecodeMax(const BYTE* payload, UINT length)
{
    DecodeLimits(payload, length, false);
}

void CCalibData::DecodeLimits(const BYTE* payload, UINT length, bool isMin)
{
    LimitByte(m_Number, isMin, payload, length, 0);
    for (int i = 0; i <= kMasters; ++i)
        LimitInt(*Lengths(i), isMin, payload, length, 17 + 4 * static_cast<UINT>(i));
}

void CCalibData::Encode(BYTE* out) const
{
    std::memset(out, 0, kSize);
    out[0] = m_Number.GetValue();
    EncodeName(out + 1, m_Name, kNameLength);
    // Lengths is not const and cannot be called here, so the table is repeated; its order must
    // stay the same as there.
    const CIntParameter* const lengths[] = {&m_ZeroOffset, &m_Master0, &m_Master1, &m_Master2, &m_Master3};
    for (int i = 0; i <= kMasters; ++i)
        gagingwire::WriteInt(out + 17 + 4 * i, lengths[i]->GetValue());
}

void CCalibData::Revert()
{
    m_Number.Revert();
    for (int i = 0; i <= kMasters; ++i)
        Lengths(i)->Revert();
}

// As with the channel, the number is not undone, only the five lengths.
void CCalibData::Undo()
{
    for (int i = 0; i <= kMasters; ++i)
        Lengths(i)->Undo();
}

void CCalibData::Commit()
{
    m_Number.Commit();
    for (int i = 0; i <= kMasters; ++i)
        Lengths(i)->Commit();
}

void CCalibData::MarkUnchanged()
{
    m_Number.MarkUnchanged();
    for (int i = 0; i <= kMasters; ++i)
        Lengths(i)->MarkUnchanged();
}

bool CCalibData::IsUnchanged() const
{
    for (const CIntParameter* p : {&m_ZeroOffset, &m_Master0, &m_Master1, &m_Master2, &m_Master3}) {
        if (!p->IsUnchanged())
            return false;
    }
    return true;
}

// --- CFeedTolerance: 0 number, 1-16 name, 17 kind, 18-33 limits 1-4 ---------------------------

CFeedTolerance::CFeedTolerance() = default;

// Gives the limits in payload order for an unchecked index from 0 to 3. They start at byte 18,
// behind the kind, so the third limit at i = 2 lies at byte 26.
CIntParameter* CFeedTolerance::Limits(int i)
{
    CIntParameter* const limits[] = {&m_Limit1, &m_Limit2, &m_Limit3, &m_Limit4};
    return limits[i];
}

void CFeedTolerance::Decode(const BYTE* payload, UINT length)
{
    ReceiveByte(m_Number, payload, length, 0);
    DecodeName(payload, length, m_Name, m_Title);
    ReceiveByte(m_Kind, payload, length, 17);
    for (int i = 0; i < 4; ++i)
        ReceiveInt(*Limits(i), payload, length, 18 + 4 * static_cast<UINT>(i));
}

void CFeedTolerance::DecodeMin(const BYTE* payload, UINT length)
{
    DecodeLimits(payload, length, true);
}

void CFeedTolerance::DecodeMax(const BYTE* payload, UINT length)
{
    DecodeLimits(payload, length, false);
}

void CFeedTolerance::DecodeLimits(const BYTE* payload, UINT length, bool isMin)
{
    LimitByte(m_Number, isMin, payload, length, 0);
    LimitByte(m_Kind, isMin, payload, length, 17);
    for (int i = 0; i < 4; ++i)
        LimitInt(*Limits(i), isMin, payload, length, 18 + 4 * static_cast<UINT>(i));
}

void CFeedTolerance::Encode(BYTE* out) const
{
    std::memset(out, 0, kSize);
    out[0] = m_Number.GetValue();
    EncodeName(out + 1, m_Name, kNameLength);
    // Must follow the name, whose closing zero falls on this byte when all 16 characters are used.
    out[17] = m_Kind.GetValue();
    const CIntParameter* const limits[] = {&m_Limit1, &m_Limit2, &m_Limit3, &m_Limit4};
    for (int i = 0; i < 4; ++i)
        gagingwire::WriteInt(out + 18 + 4 * i, limits[i]->GetValue());
}

void CFeedTolerance::Revert()
{
    m_Number.Revert();
    m_Kind.Revert();
    for (int i = 0; i < 4; ++i)
        Limits(i)->Revert();
}

void CFeedTolerance::Undo()
{
    m_Kind.Undo();
    for (int i = 0; i < 4; ++i)
        Limits(i)->Undo();
}

void CFeedTolerance::Commit()
{
    m_Number.Commit();
    m_Kind.Commit();
    for (int i = 0; i < 4; ++i)
        Limits(i)->Commit();
}

void CFeedTolerance::MarkUnchanged()
{
    m_Number.MarkUnchanged();
    m_Kind.MarkUnchanged();
    for (int i = 0; i < 4; ++i)
        Limits(i)->MarkUnchanged();
}

// The kind counts as a setting here, so changing it alone makes the record changed; the number
// again does not.
bool CFeedTolerance::IsUnchanged() const
{
    return m_Kind.IsUnchanged() && m_Limit1.IsUnchanged() && m_Limit2.IsUnchanged() && m_Limit3.IsUnchanged() &&
           m_Limit4.IsUnchanged();
}

// --- CSequence: 0 number, 1 configuration type, 2-21 name, 22 matching, 23 bitmap number ------

CSequence::CSequence() = default;

void CSequence::Decode(const BYTE* payload, UINT length)
{
    ReceiveByte(m_Number, payload, length, 0);
    ReceiveByte(m_ConfigType, payload, length, 1);
    // Needs 18 bytes, and takes bytes 2 to 17. Unlike the other records the bytes are copied as
    // they are, so the name ends at its first zero byte instead of being padded with spaces, and
    // no title is derived.
    if (length >= 2 + kNameLength) {
        char text[kNameLength + 1] = {};
        std::memcpy(text, payload + 2, kNameLength);
        m_Name = text;
    }
    ReceiveByte(m_Matching, payload, length, 22);
    ReceiveByte(m_BitmapNumber, payload, length, 23);
}

void CSequence::DecodeMin(const BYTE* payload, UINT length)
{
    DecodeLimits(payload, length, true);
}

void CSequence::DecodeMax(const BYTE* payload, UINT length)
{
    DecodeLimits(payload, length, false);
}

void CSequence::DecodeLimits(const BYTE* payload, UINT length, bool isMin)
{
    LimitByte(m_Number, isMin, payload, length, 0);
    LimitByte(m_ConfigType, isMin, payload, length, 1);
    LimitByte(m_Matching, isMin, payload, length, 22);
    LimitByte(m_BitmapNumber, isMin, payload, length, 23);
}

void CSequence::Encode(BYTE* out) const
{
    std::memset(out, 0, kSize);
    out[0] = m_Number.GetValue();
    out[1] = m_ConfigType.GetValue();
    // The closing zero reaches byte 18 at most, which is still before the matching byte at 22, so
    // here the order of the writes does not matter.
    EncodeName(out + 2, m_Name, kNameLength);
    out[22] = m_Matching.GetValue();
    out[23] = m_BitmapNumber.GetValue();
}

// The operation is not included, because it comes with the state block and not with this record.
void CSequence::Revert()
{
    m_ConfigType.Revert();
    m_Number.Revert();
    m_Matching.Revert();
    m_BitmapNumber.Revert();
}

void CSequence::Undo()
{
    m_ConfigType.Undo();
    m_Matching.Undo();
    m_BitmapNumber.Undo();
    m_Operation.Undo();
}

void CSequence::Commit()
{
    m_ConfigType.Commit();
    m_Number.Commit();
    m_Matching.Commit();
    m_BitmapNumber.Commit();
    m_Operation.Commit();
}

// Number and bitmap number are not compared, so a difference in these alone leaves the sequence
// unchanged. The operation does count, although it travels in the state block.
bool CSequence::IsUnchanged() const
{
    return m_ConfigType.IsUnchanged() && m_Matching.IsUnchanged() && m_Operation.IsUnchanged();
}

// The block must have kStateBlockSize bytes, as no length is passed. All of it is kept, so that
// EncodeStateBlock can return the bytes this class does not interpret.
void CSequence::SetStateBlock(const BYTE* block)
{
    std::memcpy(m_StateBlock, block, kStateBlockSize);
    // The block counts operations from 1 and the parameter from 0, so a 3 in byte 4 is passed on
    // as 2. A 0 wraps round to 255 in the cast.
    m_Operation.SetValue(static_cast<BYTE>(block[4] - 1));
}

// Starts from the stored block and then replaces single bytes, so the copy has to come first.
// Bytes 1 and 2 go out as zero, byte 4 is the operation plus one, and the rest is as received.
// Without an earlier SetStateBlock there are no received bytes to return.
void CSequence::EncodeStateBlock(BYTE* out) const
{
    std::memcpy(out, m_StateBlock, kStateBlockSize);
    out[1] = 0;
    out[2] = 0;
    out[4] = static_cast<BYTE>(m_Operation.GetValue() + 1);
}

}  // namespace Gaging
