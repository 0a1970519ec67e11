// The balancers' parameter set: construction, the record layout, units, choice texts, codecs.
#include "vqdlm/pageframe/balancerset/BalancerSet.h"

#include "vqdll/lexicon/Lexicon.h"

#include <initializer_list>

namespace BalancerSet {

namespace {

// Where parameter n (1..20) lies in the record: offset, width in bytes, and for the nibble fields
// the shift (0 low nibble, 4 high nibble; -1 a whole field).
struct SetField {
    size_t offset;
    size_t width;
    int nibble;
};
// Rows follow the parameter number, not the offset: parameter 16 lies at byte 22 and 17 at byte
// 21. Parameters 9 and 19 share byte 13, and 12 and 20 share byte 16, each pair as low and high
// nibble.
constexpr SetField kSetFields[CBalancerSet::kParams] = {
    {0, 1, -1},  {1, 1, -1},  {2, 2, -1},  {4, 1, -1},  {5, 2, -1}, {7, 2, -1},  {9, 2, -1},
    {11, 2, -1}, {13, 1, 0},  {14, 1, -1}, {15, 1, -1}, {16, 1, 0}, {17, 2, -1}, {19, 1, -1},
    {20, 1, -1}, {22, 1, -1}, {21, 1, -1}, {23, 1, -1}, {13, 1, 4}, {16, 1, 4},
};

const char* const kSetKeys[CBalancerSet::kParams] = {
    "SET_NUMBER",
    "RPM_INPUT",
    "INTERNAL_RPM",
    "SENSOR_ADAPTATION",
    "UNBALANCE_LIMIT_1",
    "UNBALANCE_LIMIT_2",
    "RPM_LIMIT_1",
    "RPM_LIMIT_2",
    "RPM_OUTPUT_SCALING",
    "UNBALANCE_OFFSET",
    "TURN_OFF_THRESHOLD",
    "BALANCING_STRATEGY",
    "MAXIMUM_BALANCING_TIME",
    "REACTION_INTENSITY",
    "DUZ_IMPULSE_DURATION",
    "DUZ_NUMBER_OF_MEASUREMENTS",
    "DUZ_SETTLE_TIME",
    "SAMPLE_AND_HOLD_SETTING",
    "TWO_PLANE_ABILITIES_ENABLED",
    "",
};

const char* const kSetUnits[CBalancerSet::kParams] = {
    "-",
    "-",
    "RPM",
    "-",
    "MICROMETER_PER_SEC",
    "MICROMETER_PER_SEC",
    "RPM",
    "RPM",
    "RPM_PER_V",
    "MICROMETER_PER_SEC",
    "MICROMETER_PER_SEC",
    "-",
    "s",
    "-",
    "s",
    "s",
    "s",
    "-",
    "-",
    "%",
};

bool IsParameter(int n)
{
    return n >= 1 && n <= CBalancerSet::kParams;
}

// Units that are texts of the language library rather than signs.
bool IsUnitKey(const char* unit)
{
    // Two or more characters make a key, so RPM is looked up while s, % and - are shown as they
    // stand. Testing the first character first keeps the second read inside an empty text.
    return unit[0] != '\0' && unit[1] != '\0';
}

template <class P>
void Take(P& p, unsigned value, Limit which)
{
    // The raw number is converted to the parameter's own value type; GetValue stands inside
    // decltype, so it is not called.
    const auto v = static_cast<decltype(p.GetValue())>(value);
    switch (which) {
    case Limit::kValue:
        p.SetReceived(v);
        break;
    case Limit::kMinimum:
        p.SetMin(v);
        break;
    case Limit::kMaximum:
        p.SetMax(v);
        break;
    default:
        p.SetDefault(v);
        break;
    }
}

void AddTexts(CByteParameter& p, std::initializer_list<CString> texts)
{
    // Clearing first lets a list be filled again, as after a change of language, without doubling
    // its texts.
    p.ClearTexts();
    for (const CString& text : texts)
        p.AddText(text);
}

CString Fixed(double value)
{
    CString text;
    text.Format("%1.2f", value);
    return text;
}

}  // namespace

CBalancerSet::CBalancerSet()
{
    // Only the two-plane flag knows its limits before the module's limit records arrive.
    m_twoPlane.ResetLimits();
}

const char* CBalancerSet::Key(int n)
{
    return IsParameter(n) ? kSetKeys[n - 1] : "";
}

bool RecordHolds(int n, size_t length)
{
    // The number is checked before it indexes the table, and the field must fit whole: parameter
    // 13 at offset 17 with 2 bytes needs a length of at least 19.
    return IsParameter(n) && kSetFields[n - 1].offset + kSetFields[n - 1].width <= length;
}

size_t FieldOffset(int n)
{
    return IsParameter(n) ? kSetFields[n - 1].offset : 0;
}

size_t FieldWidth(int n)
{
    return IsParameter(n) ? kSetFields[n - 1].width : 0;
}

void Decode(CBalancerSet& set, Limit which, const BYTE* data, size_t length)
{
    if (data == nullptr)
        return;
    set.ForEach([&](auto& p, int n) {
        if (!RecordHolds(n, length))
            return;  // the field did not arrive: it keeps its value
        const SetField& f = kSetFields[n - 1];
        // Words arrive low byte first: 0x2C at byte 17 and 0x01 at byte 18 give 0x012C, a maximum
        // balancing time of 300.
        unsigned value =
            f.width == 2 ? static_cast<unsigned>(data[f.offset] | (data[f.offset + 1] << 8)) : data[f.offset];
        // Byte 13 holding 0x12 gives 2 for parameter 9 and 1 for parameter 19. The shift needs no
        // mask because the nibble fields are one byte wide.
        if (f.nibble == 0)
            value &= 0x0F;
        else if (f.nibble == 4)
            value >>= 4;
        Take(p, value, which);
    });
}

bool PutField(int n, unsigned value, BYTE* record, size_t length)
{
    if (!RecordHolds(n, length))
        return false;
    const SetField& f = kSetFields[n - 1];
    // A nibble is merged into the byte already there: 0x57 becomes 0x52 when parameter 9 is set to
    // 2, and 0x17 when parameter 19 is set to 1. Value bits that do not fit the field are dropped.
    BYTE& first = record[f.offset];
    if (f.nibble == 0)
        first = static_cast<BYTE>((first & 0xF0) | (value & 0x0F));
    else if (f.nibble == 4)
        first = static_cast<BYTE>((first & 0x0F) | ((value << 4) & 0xF0));
    else
        first = static_cast<BYTE>(value & 0xFF);
    if (f.width == 2)
        record[f.offset + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
    return true;
}

void Encode(CBalancerSet& set, BYTE* out, size_t length)
{
    // PutField refuses a field that does not fit whole, so the low byte of a word cut off by the
    // length, such as byte 5 when the length is 6, and bytes past the 24th keep this 0.
    for (size_t i = 0; i < length; ++i)
        out[i] = 0;
    set.ForEach([out, length](auto& p, int n) { PutField(n, p.GetValue(), out, length); });
}

void TakeUnits(CBalancerSet& set)
{
    set.ForEach([](auto& p, int n) {
        const char* unit = kSetUnits[n - 1];
        p.SetUnit(IsUnitKey(unit) ? GetText(unit) : CString(unit));
    });
}

void FillChoiceTexts(CBalancerSet& set, bool languageOnly, const CString& no, const CString& yes)
{
    AddTexts(set.m_rpmInput, {GetText("INTERNAL"), "1:1", "1:2", "1:4"});
    AddTexts(set.m_balancingStrategy, {GetText("MINIMIZATION"), GetText("STANDARD")});
    AddTexts(set.m_sampleAndHold, {"0", GetText("FINE"), GetText("MIDDLE"), GetText("ROUGH")});
    AddTexts(set.m_twoPlane, {no, yes});
    // The lists above are rebuilt whole, signs included, since AddTexts clears them; those below
    // hold no language text and keep what an earlier full call put there.
    if (languageOnly)
        return;
    AddTexts(set.m_sensorAdaptation, {":6", ":3", ":2", ":1", "5:6", "5:3", "5:2", "5:1"});
    AddTexts(set.m_rpmOutputScaling, {"1000", "2000", "3000"});
    AddTexts(set.m_reactionIntensity, {"*0", "*0.5", "*1", "*1.5", "*2", "*2.5", "*3", "*3.5", "*4", "*4.5", "*5"});
    set.m_impulseDuration.ClearTexts();
    for (int i = 0; i <= 20; ++i)
        set.m_impulseDuration.AddText(Fixed(0.5 * i));
    set.m_numberOfMeasurements.ClearTexts();
    // The list is uneven: 0.05, then 0.10 to 1.00 in tenths, then 1.50 to 10.00 in halves. The
    // last loop starts at 3 because 0.5 * 2 would repeat 1.00. That makes 1 + 10 + 18 = 29 texts,
    // matching the built-in range 0 to 28.
    set.m_numberOfMeasurements.AddText("0.05");
    for (int d = 1; d <= 10; ++d)
        set.m_numberOfMeasurements.AddText(Fixed(0.1 * d));
    for (int d = 3; d <= 20; ++d)
        set.m_numberOfMeasurements.AddText(Fixed(0.5 * d));
    set.m_settleTime.ClearTexts();
    // 51 texts from 0.00 to 1.00, so number 50, the built-in maximum, falls on 1.00.
    for (int i = 0; i <= 50; ++i)
        set.m_settleTime.AddText(Fixed(0.02 * i));
    AddTexts(set.m_parameter20, {"--"});
}

}  // namespace BalancerSet
