/*
 * Maps the 1-based member numbers of a parameter set to its typed descriptors and their caption
 * and unit texts, and gives callers one set of operations for byte, word and double-word
 * parameters. CAESet::Param turns a number into a variant holding a pointer into the set; the
 * AEParam functions take that variant and run the same-named descriptor call through Visit,
 * carrying values as 32-bit numbers. The variant owns nothing, so it is usable only while its set
 * exists. The text table is indexed by the same numbers, so its row order must follow the Member
 * enumeration.
 */
#include "vqdlm/m_ae/emitbasic/AESet.h"

namespace EmitBasic {

namespace {

struct MemberRow {
    // Language-text key, not the text shown to the user; member 24 has empty strings for both key
    // and unit but still needs its row, or members 25 to 37 would shift by one.
    const char* caption;
    const char* unit;
};

// Members 1..37: caption key and unit.
const MemberRow kRows[CAESet::kMembers] = {
    {"SET_NUMBER", "--"},
    {"CONTINUOUS_MSRMNT", "--"},
    {"AE_OFFSET_RANGE", "%"},
    {"AE_AUTOOFFSET", "--"},
    {"MEASUREMENT_TIME", "s"},
    {"AE_INPUT", "--"},
    {"AE_SIGNAL_SMOOTHING", "Hz"},
    {"AE_FRQ_RANGE", "--"},
    {"AE_AMPLIFICATION", "dB"},
    {"AE_OFFSET", "%"},
    {"AE_LIMIT1", "%"},
    {"AE_LIMIT2", "%"},
    {"AE_LIMIT3", "%"},
    {"AE_LIMIT4", "%"},
    {"VOLTAGE_AMPLIFICATION", "V"},
    {"VOLTAGE_LIMIT", "%"},
    {"VOLTAGE_OFFSETRANGE", "%"},
    {"VOLTAGE_OFFSET", "%"},
    {"VOLTAGE_AUTOOFFSET", "--"},
    {"CRASH_AMPLIFICATION", "dB"},
    {"CRASH_LIMIT", "%"},
    {"CRASH_OFFSET", "%"},
    {"ENV_ID_AdditionalSupervision", "--"},
    {"", ""},
    {"ENV_NumberOfNodes", "--"},
    {"ENV_UpperLimit", "%"},
    {"ENV_LowerLimit", "%"},
    {"ENV_HorizontalOffset", "s"},
    {"ENV_ErrorReactionTime", "s"},
    {"ENV_LearningPercentage", "%"},
    {"ENV_LearnNextProcess", "--"},
    {"ENV_Duration", "s"},
    {"IDS_MinimumArea", "%"},
    {"IDS_MaximumArea", "%"},
    {"IDS_StartAmplitude", "%"},
    {"IDS_MaximumChange", "%"},
    {"IDS_TimeRange", "s"},
};

// The generic callable is instantiated for each of the three pointer types, and std::visit demands
// the same return type from all of them. That is why the callers below cast to uint32_t or return
// a dummy 0. A const variant still allows changes, because only the pointer is const and not the
// parameter it points to.
template <class F>
auto Visit(const AESetParam& p, F f)
{
    return std::visit([&](auto* param) { return f(*param); }, p);
}

}  // namespace

CAESet::CAESet() = default;

// The switch is the one place that ties a number to a field and its width, so a new member needs a
// case here, an enumerator and a table row. Byte() and Word() in the header call std::get on this
// result and throw std::bad_variant_access when the width differs, for example Byte(28) on the
// word-wide horizontal offset.
AESetParam CAESet::Param(int n)
{
    switch (n) {
    case kSetNumber:
        return &m_setNumber;
    case kContinuous:
        return &m_continuous;
    case kAEOffsetRange:
        return &m_aeOffsetRange;
    case kAEAutoOffset:
        return &m_aeAutoOffset;
    case kMeasurementTime:
        return &m_measurementTime;
    case kAEInput:
        return &m_aeInput;
    case kAESmoothing:
        return &m_aeSmoothing;
    case kAEFrequencyRange:
        return &m_aeFrequencyRange;
    case kAEAmplification:
        return &m_aeAmplification;
    case kAEOffset:
        return &m_aeOffset;
    // Only the first limit has an enumerator, so the four are written as numbers; member 13 gives
    // m_aeLimit[2].
    case 11:
    case 12:
    case 13:
    case 14:
        return &m_aeLimit[n - 11];
    case kVoltageAmplification:
        return &m_voltageAmplification;
    case kVoltageLimit:
        return &m_voltageLimit;
    case kVoltageOffsetRange:
        return &m_voltageOffsetRange;
    case kVoltageOffset:
        return &m_voltageOffset;
    case kVoltageAutoOffset:
        return &m_voltageAutoOffset;
    case kCrashAmplification:
        return &m_crashAmplification;
    case kCrashLimit:
        return &m_crashLimit;
    case kCrashOffset:
        return &m_crashOffset;
    case kSupervision:
        return &m_supervision;
    case kEnvelopeStorage:
        return &m_envelopeStorage;
    case kNodes:
        return &m_nodes;
    case kUpperLimit:
        return &m_upperLimit;
    case kLowerLimit:
        return &m_lowerLimit;
    case kHorizontalOffset:
        return &m_horizontalOffset;
    case kReactionTime:
        return &m_reactionTime;
    case kLearningPercentage:
        return &m_learningPercentage;
    case kLearnNext:
        return &m_learnNext;
    case kDuration:
        return &m_duration;
    case kMinimumArea:
        return &m_minimumArea;
    case kMaximumArea:
        return &m_maximumArea;
    case kStartAmplitude:
        return &m_startAmplitude;
    case kMaximumChange:
        return &m_maximumChange;
    // Member 37, the time range, has no case of its own and is served here.
    default:
        return &m_timeRange;
    }
}

// Numbers outside 1 to 37 give an empty string, so the result can be used without a null check.
const char* CAESet::CaptionKey(int n)
{
    return n >= 1 && n <= kMembers ? kRows[n - 1].caption : "";
}

const char* CAESet::UnitOf(int n)
{
    return n >= 1 && n <= kMembers ? kRows[n - 1].unit : "";
}

// The offset's upper bound follows from the chosen range: index 2 gives 150, while -1 or 4 falls
// back to 25, the same bound as index 0.
uint8_t CAESet::OffsetMaximum(int rangeIndex)
{
    static const uint8_t kMaxima[4] = {25, 66, 150, 200};
    return rangeIndex >= 0 && rangeIndex < 4 ? kMaxima[rangeIndex] : 25;
}

namespace AEParam {

// Widening to 32 bits gives the three widths a common result type and loses nothing, as the widest
// parameter is a double word.
uint32_t Value(const AESetParam& p)
{
    return Visit(p, [](auto& q) { return static_cast<uint32_t>(q.GetValue()); });
}
uint32_t Stored(const AESetParam& p)
{
    return Visit(p, [](auto& q) { return static_cast<uint32_t>(q.GetStored()); });
}
uint32_t Min(const AESetParam& p)
{
    return Visit(p, [](auto& q) { return static_cast<uint32_t>(q.GetMin()); });
}
uint32_t Max(const AESetParam& p)
{
    return Visit(p, [](auto& q) { return static_cast<uint32_t>(q.GetMax()); });
}
float Scale(const AESetParam& p)
{
    return Visit(p, [](auto& q) { return q.GetScale(); });
}
uint32_t Offset(const AESetParam& p)
{
    return Visit(p, [](auto& q) { return static_cast<uint32_t>(q.GetOffset()); });
}

// Generates a setter that narrows the 32-bit number to the parameter's own value type, taken from
// GetValue with reference and const removed. The cast does no range check: for an 8-bit type 300
// would arrive as 44, so callers must pass a number that fits.
#define KV_AE_SETTER(Name, Call)                                                                                       \
    void Name(const AESetParam& p, uint32_t v)                                                                         \
    {                                                                                                                  \
        Visit(p, [v](auto& q) {                                                                                        \
            using T = std::remove_reference_t<decltype(q.GetValue())>;                                                 \
            q.Call(static_cast<std::remove_const_t<T>>(v));                                                            \
            return 0;                                                                                                  \
        });                                                                                                            \
    }
KV_AE_SETTER(SetReceived, SetReceived)
KV_AE_SETTER(SetValue, SetValue)
KV_AE_SETTER(SetMin, SetMin)
KV_AE_SETTER(SetMax, SetMax)
KV_AE_SETTER(SetDefault, SetDefault)
KV_AE_SETTER(Increment, Increment)
KV_AE_SETTER(Decrement, Decrement)
#undef KV_AE_SETTER

void SetUnit(const AESetParam& p, const char* unit)
{
    Visit(p, [unit](auto& q) { return q.SetUnit(CString(unit)); });
}
bool IsUnchanged(const AESetParam& p)
{
    return Visit(p, [](auto& q) { return q.IsUnchanged(); });
}
// The result of the descriptor's Undo is cast only to satisfy std::visit and is then dropped;
// Revert below does the same.
void Undo(const AESetParam& p)
{
    Visit(p, [](auto& q) { return static_cast<uint32_t>(q.Undo()); });
}
void Commit(const AESetParam& p)
{
    Visit(p, [](auto& q) {
        q.Commit();
        return 0;
    });
}
void Revert(const AESetParam& p)
{
    Visit(p, [](auto& q) { return static_cast<uint32_t>(q.Revert()); });
}
CString FormatValue(const AESetParam& p, bool numeric)
{
    return Visit(p, [numeric](auto& q) { return q.FormatValue(numeric); });
}
CString FormatMin(const AESetParam& p, bool numeric)
{
    return Visit(p, [numeric](auto& q) { return q.FormatMin(numeric); });
}
CString FormatMax(const AESetParam& p, bool numeric)
{
    return Visit(p, [numeric](auto& q) { return q.FormatMax(numeric); });
}
CString FormatDefault(const AESetParam& p, bool numeric)
{
    return Visit(p, [numeric](auto& q) { return q.FormatDefault(numeric); });
}
// Takes no numeric switch, unlike the other Format functions, and passes false for every width.
CString FormatRange(const AESetParam& p)
{
    return Visit(p, [](auto& q) { return q.FormatRange(false); });
}
CString Unit(const AESetParam& p)
{
    return Visit(p, [](auto& q) { return q.GetUnit(); });
}

}  // namespace AEParam

}  // namespace EmitBasic
