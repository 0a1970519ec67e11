/*
 * Turns the module-wide payloads into parameters and display texts, and converts raw lengths to
 * and from the displayed unit. The unit functions all rest on one table lookup, so a code missing
 * from the table leads to a placeholder, zero or a failure result instead of a wrong conversion.
 * The basic settings tie payload byte i to parameter i for values, limits and encoding alike.
 * Identification and version texts go one way, from payload to text.
 */
#include "vqdlm/m_gaging/gaging/records/ModuleRecords.h"

#include <cmath>
#include <cstring>

namespace Gaging {

namespace gagingunits {

namespace {

constexpr double kMicrometrePerCount = 0.025;

struct UnitRow {
    BYTE code;
    double divisor;  // µm per shown unit
    const char* format;
    const char* word;
    int position;
};

// The last column is the place in the displayed-unit choice list, not the row's place here: the
// first row has position 4. Codes can share a divisor and differ in the decimals shown, as the two
// inch codes do.
constexpr UnitRow kUnits[] = {
    {kInch6, 25400.0, "%1.6f", "Inch", 4},        {kInch5, 25400.0, "%1.5f", "Inch", 3},
    {kMillimetre, 1000.0, "%1.4f", "mm", 0},      {kMilliInch, 25.4, "%1.3f", "mInch", 5},
    {kMicrometre1, 1.0, "%1.1f", "\xC2\xB5m", 1}, {kMicrometre2, 1.0, "%1.2f", "\xC2\xB5m", 2},
};

const UnitRow* Find(BYTE code)
{
    for (const UnitRow& row : kUnits) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

}  // namespace

bool IsKnownCode(BYTE code)
{
    return Find(code) != nullptr;
}

double ToUnit(int32_t raw, BYTE code)
{
    const UnitRow* row = Find(code);
    // For example, 1016 counts are 25.4 µm, which divided by 25.4 gives 1.0 mInch.
    return row != nullptr ? raw * kMicrometrePerCount / row->divisor : 0.0;
}

CString FormatLength(int32_t raw, BYTE code)
{
    const UnitRow* row = Find(code);
    if (row == nullptr)
        return "--";
    CString text;
    text.Format(row->format, ToUnit(raw, code));
    return text;
}

bool FromUnit(double value, BYTE code, int32_t& raw)
{
    const UnitRow* row = Find(code);
    if (row == nullptr)
        return false;
    // Inverse of ToUnit, rounded to the nearest count: 1.5 µm / 0.025 gives 60.
    const double counts = std::round(value * row->divisor / kMicrometrePerCount);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The check must come before the cast, because converting an out-of-range double to int32_t is
    // undefined. On failure raw keeps its value.
    if (!(counts >= INT32_MIN && counts <= INT32_MAX))
        return false;
    raw = static_cast<int32_t>(counts);
    return true;
}

CString UnitWord(BYTE code)
{
    const UnitRow* row = Find(code);
    return row != nullptr ? CString(row->word) : CString("--");
}

int ChoicePosition(BYTE code)
{
    const UnitRow* row = Find(code);
    return row != nullptr ? row->position : -1;
}

}  // namespace gagingunits

// --- CBasicSettings: bytes 0-5 ---------------------------------------------------------------

CBasicSettings::CBasicSettings()
{
    m_TimeBase.SetUnit("--");
}

CByteParameter* CBasicSettings::Parameter(int i)
{
    // The order is the byte order of the record, so moving an entry changes what is read from the
    // module. The index is not checked; callers keep it within 0 to 5.
    CByteParameter* const parameters[] = {&m_ModuleNumber, &m_ProfibusAddress, &m_CanAddress,
                                          &m_PowerOnMode,  &m_TimeBase,        &m_DisplayedUnit};
    return parameters[i];
}

void CBasicSettings::Decode(const BYTE* payload, UINT length)
{
    // Stops at the shorter of six bytes and the received length, so parameters beyond a short
    // payload stay untouched.
    for (UINT i = 0; i < 6 && i < length; ++i)
        Parameter(static_cast<int>(i))->SetReceived(payload[i]);
}

void CBasicSettings::DecodeMin(const BYTE* payload, UINT length)
{
    for (UINT i = 0; i < 6 && i < length; ++i)
        Parameter(static_cast<int>(i))->SetMin(payload[i]);
}

void CBasicSettings::DecodeMax(const BYTE* payload, UINT length)
{
    for (UINT i = 0; i < 6 && i < length; ++i)
        Parameter(static_cast<int>(i))->SetMax(payload[i]);
}

void CBasicSettings::Encode(BYTE* out) const
{
    // A const method cannot call the non-const Parameter(), hence this second list. Both must keep
    // the same order, or a decoded record would be written back with its bytes swapped.
    const CByteParameter* const parameters[] = {&m_ModuleNumber, &m_ProfibusAddress, &m_CanAddress,
                                                &m_PowerOnMode,  &m_TimeBase,        &m_DisplayedUnit};
    for (int i = 0; i < 6; ++i)
        out[i] = parameters[i]->GetValue();
}

void CBasicSettings::Revert()
{
    for (int i = 0; i < 6; ++i)
        Parameter(i)->Revert();
}

void CBasicSettings::Undo()
{
    for (int i = 0; i < 6; ++i)
        Parameter(i)->Undo();
}

void CBasicSettings::MarkUnchanged()
{
    for (int i = 0; i < 6; ++i)
        Parameter(i)->MarkUnchanged();
}

bool CBasicSettings::IsUnchanged() const
{
    return m_ModuleNumber.IsUnchanged() && m_ProfibusAddress.IsUnchanged() && m_CanAddress.IsUnchanged() &&
           m_PowerOnMode.IsUnchanged() && m_TimeBase.IsUnchanged() && m_DisplayedUnit.IsUnchanged();
}

// --- CModuleIdentification -------------------------------------------------------------------

void CModuleIdentification::Decode(const BYTE* payload, UINT length)
{
    if (length < kSize)
        return;
    m_ModelLetter = static_cast<char>(payload[0]);
    switch (m_ModelLetter) {
    case 'd':
        m_ModelText = "Tessel 1";
        break;
    case 'h':
        m_ModelText = "Tessel 2";
        break;
    case 'i':
        m_ModelText = "Tessel 3";
        break;
    case 'n':
        m_ModelText = "Tessel 4";
        break;
    case 'x':
        m_ModelText = "Tessel 5";
        break;
    default:
        m_ModelText = " -- unknown --";
        break;
    }
    m_Texts[Serial1].Format("%02d", payload[1]);
    m_Texts[Serial2].Format("%02d", payload[2]);
    m_Texts[Version].Format("%1d.%1d", payload[3], payload[4]);
    // This slot lies between the version and the first hex text and is blank after every full
    // decode.
    m_Texts[Empty].Empty();
    m_Texts[Hex1].Format("%02X%02X%02X", payload[5], payload[6], payload[7]);
    // Bytes 8 to 11 have the high byte first, while bytes 12 to 15 below have the low byte first.
    // The casts come before the shifts because a BYTE promotes to signed int, where shifting a
    // value of 128 or more by 24 would reach the sign bit.
    const uint32_t bigEndian = static_cast<uint32_t>(payload[8]) << 24 | static_cast<uint32_t>(payload[9]) << 16 |
                               static_cast<uint32_t>(payload[10]) << 8 | payload[11];
    m_Texts[Hex2].Format("%08x", bigEndian);
    const uint32_t littleEndian = static_cast<uint32_t>(payload[12]) | static_cast<uint32_t>(payload[13]) << 8 |
                                  static_cast<uint32_t>(payload[14]) << 16 | static_cast<uint32_t>(payload[15]) << 24;
    // The cast makes the argument match %lu on platforms where uint32_t is not unsigned long.
    // Bytes 10 27 00 00 (hex) give 10000.
    m_Texts[Decimal].Format("%lu", static_cast<unsigned long>(littleEndian));
}

// --- CVersions -------------------------------------------------------------------------------

void CVersions::Decode(const BYTE* payload, UINT length)
{
    // A short record (the page takes one of 46 payload bytes) gives the texts it holds whole;
    // the others keep their values.
    for (int i = 0; i < kTexts && static_cast<UINT>((i + 1) * kTextLength) <= length; ++i) {
        // The extra zero byte ends a text that fills all 8 bytes; a shorter one ends at its own
        // first zero.
        char text[kTextLength + 1] = {};
        std::memcpy(text, payload + i * kTextLength, kTextLength);
        m_Texts[i] = text;
    }
}

}  // namespace Gaging
