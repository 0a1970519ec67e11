/*
 * Converts the 170-byte screen-layout block to and from eight line entries, and supplies the
 * view-kind lookup and the scale unit that go with those entries. Decode and Encode use the same
 * fixed byte offsets, so a change to one needs the same change in the other. Neither checks what
 * an entry contains: an unknown kind character passes through both, and KindIndexOf is what tells
 * it apart. An entry holds its scale in raw counts, which CScaleUnit turns into shown numbers and
 * back.
 */
#include "vqdlm/m_gaging/screenlayout/ScreenLayoutBlock.h"

#include <cmath>
#include <cstring>

namespace ScreenLayout {

namespace {

// key, character, type, number, digits, alignment, scale, number max, digits max
constexpr CViewKind kKinds[kKindCount] = {
    {"EMPTY_VIEW", '0', false, false, false, false, false, -1, -1},
    {"NUMERIC_VIEW", 'N', true, true, true, false, false, 15, 5},
    {"DOUBLENUMERIC_VIEW", 'D', true, true, true, false, false, 15, 5},
    {"BARGRAPH_VIEW", 'B', true, true, false, true, true, 15, -1},
    {"TOLERANCE_VIEW", 'L', false, true, false, true, false, 15, -1},
    {"COUNTER_VIEW_C", 'C', false, true, false, true, false, 7, -1},
    {"COUNTER_VIEW_S", 'S', false, true, false, true, false, 7, -1},
    {"COUNTER_VIEW_E", 'E', false, true, false, true, false, 7, -1},
    {"COUNTER_VIEW_F", 'F', false, true, false, true, false, 7, -1},
    {"TIMER_VIEW", 'T', false, true, false, true, false, 15, -1},
    {"PORT_IN_VIEW", 'I', false, true, false, true, false, 15, -1},
    {"PORT_OUT_VIEW", 'O', false, true, false, true, false, 15, -1},
    {"FLAGS_VIEW", 'M', false, true, false, true, false, 127, -1},
    {"TEXT_VIEW", 'X', false, true, false, false, false, 31, -1},
    {"GRAPHIC_VIEW", 'G', true, true, true, true, true, 15, 255},
    {"ZERO_VIEW", 'Z', true, true, true, true, true, 15, 5},
    {"TOUCH_VIEW", 'J', false, false, false, false, false, -1, -1},
};

// Entry k starts at 2 + 21 * k, so entry 7 covers bytes 149 to 169 and ends exactly at kBlockSize.
constexpr UINT kEntriesOffset = 2;
// 0.025 µm divided by the 25400 µm of an inch.
constexpr double kInchPerCount = 9.842519685039373e-07;

}  // namespace

const CViewKind& KindAt(int index)
{
    // An index out of range, including the -1 of KindIndexOf, yields row 0, the empty view that
    // uses no fields. Row 0 must therefore stay the empty view.
    return kKinds[index >= 0 && index < kKindCount ? index : 0];
}

int KindIndexOf(char character)
{
    for (int i = 0; i < kKindCount; ++i) {
        if (kKinds[i].character == character)
            return i;
    }
    return -1;
}

bool CScreenLayoutBlock::Decode(const BYTE* data, UINT length)
{
    // This one check covers every read below, and it comes before the first assignment so that a
    // refused block leaves the old values whole.
    if (data == nullptr || length < kBlockSize)
        return false;
    m_SequenceNumber = data[0];
    m_Carried = data[1];
    for (int k = 0; k < kEntries; ++k) {
        const BYTE* e = data + kEntriesOffset + kEntrySize * static_cast<UINT>(k);
        CLayoutEntry& entry = m_Entries[k];
        entry.kind = static_cast<char>(e[0]);
        entry.varType = static_cast<char>(e[1]);
        entry.varNumber = e[2];
        // All 12 bytes may be text, so the label need not end in a zero and must be read with its
        // length.
        std::memcpy(entry.label, e + 3, kLabelLength);
        entry.digits = e[15];
        entry.alignment = e[16];
        // Least significant byte first. Each byte is widened to unsigned before the shift, because
        // shifting a promoted int by 24 could reach its sign bit.
        const uint32_t raw = static_cast<uint32_t>(e[17]) | static_cast<uint32_t>(e[18]) << 8 |
                             static_cast<uint32_t>(e[19]) << 16 | static_cast<uint32_t>(e[20]) << 24;
        entry.scale = static_cast<int32_t>(raw);
    }
    return true;
}

void CScreenLayoutBlock::Encode(BYTE* out) const
{
    out[0] = m_SequenceNumber;
    out[1] = m_Carried;
    for (int k = 0; k < kEntries; ++k) {
        BYTE* e = out + kEntriesOffset + kEntrySize * static_cast<UINT>(k);
        const CLayoutEntry& entry = m_Entries[k];
        e[0] = static_cast<BYTE>(entry.kind);
        e[1] = static_cast<BYTE>(entry.varType);
        e[2] = entry.varNumber;
        std::memcpy(e + 3, entry.label, kLabelLength);
        e[15] = entry.digits;
        e[16] = entry.alignment;
        const auto raw = static_cast<uint32_t>(entry.scale);
        for (int i = 0; i < 4; ++i)
            e[17 + i] = static_cast<BYTE>(raw >> (8 * i));
    }
}

bool CScaleUnit::SetDisplayUnit(BYTE character)
{
    switch (character) {
    case 'H':
        m_dFactor = kInchPerCount;
        m_nDecimals = 6;
        return true;
    case 'I':
        m_dFactor = kInchPerCount;
        m_nDecimals = 5;
        return true;
    case 'M':
        m_dFactor = 2.5e-05;
        m_nDecimals = 4;
        return true;
    case 'T':
        m_dFactor = 0.0009842519685039372;
        m_nDecimals = 3;
        return true;
    case 0xAB:
        m_dFactor = 0.025;
        m_nDecimals = 1;
        return true;
    case 0xAC:
        m_dFactor = 0.025;
        m_nDecimals = 2;
        return true;
    default:
        return false;
    }
}

CString CScaleUnit::Format(int32_t counts) const
{
    CString text;
    text.Format("%.*f", m_nDecimals, counts * m_dFactor);
    return text;
}

int32_t CScaleUnit::ToCounts(double shown) const
{
    const double counts = std::trunc(shown / m_dFactor + 0.5);
    // The test is negated so that NaN also lands here, giving INT32_MAX. Values beyond the range
    // are clamped, since converting them to int32_t would be undefined.
    if (!(counts >= INT32_MIN && counts <= INT32_MAX))
        return counts < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<int32_t>(counts);
}

}  // namespace ScreenLayout
