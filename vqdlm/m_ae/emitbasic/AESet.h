// CAESet: the page's picture of one Osprey parameter set, 37 typed descriptors in the order of
// the module's set record (members 1..37), with their built-in ranges, units, scales and choice
// texts; and the offset-range table that bounds the AE and voltage offsets. The set record
// codec lives in CAEPageData.
// Thread: the page's GUI thread. Owner: the page data (CAEPageData), which holds two sets.
#pragma once

#include "vqlib/vqgui/gridctrl/Parameter.h"

#include <cstdint>
#include <variant>

namespace EmitBasic {

// One member of a set, whatever its width.
using AESetParam = std::variant<CByteParameter*, CWordParameter*, CDWordParameter*>;

class CAESet {
public:
    static constexpr int kMembers = 37;
    static constexpr size_t kRecordSize = 41;

    // Member numbers of the set record (1-based, as the record table counts them).
    enum Member {
        kSetNumber = 1,
        kContinuous = 2,
        kAEOffsetRange = 3,
        kAEAutoOffset = 4,
        kMeasurementTime = 5,
        kAEInput = 6,
        kAESmoothing = 7,
        kAEFrequencyRange = 8,
        kAEAmplification = 9,
        kAEOffset = 10,
        kAELimit1 = 11,
        kVoltageAmplification = 15,
        kVoltageLimit = 16,
        kVoltageOffsetRange = 17,
        kVoltageOffset = 18,
        kVoltageAutoOffset = 19,
        kCrashAmplification = 20,
        kCrashLimit = 21,
        kCrashOffset = 22,
        kSupervision = 23,
        kEnvelopeStorage = 24,
        kNodes = 25,
        kUpperLimit = 26,
        kLowerLimit = 27,
        kHorizontalOffset = 28,
        kReactionTime = 29,
        kLearningPercentage = 30,
        kLearnNext = 31,
        kDuration = 32,
        kMinimumArea = 33,
        kMaximumArea = 34,
        kStartAmplitude = 35,
        kMaximumChange = 36,
        kTimeRange = 37,
    };

    CAESet();
    virtual ~CAESet() = default;
    CAESet(const CAESet&) = delete;
    CAESet& operator=(const CAESet&) = delete;

    // Member n (1..37).
    AESetParam Param(int n);
    CByteParameter& Byte(int n) { return *std::get<CByteParameter*>(Param(n)); }
    CWordParameter& Word(int n) { return *std::get<CWordParameter*>(Param(n)); }
    // The language-text key of member n's caption (empty for the envelope storage level).
    static const char* CaptionKey(int n);
    // The unit that member n gets with the module's maxima.
    static const char* UnitOf(int n);
    // The supervision mode (member 23): 0 none, 1 envelope, 2 area supervision.
    int Mode() const { return m_supervision.GetValue(); }

    // The maximum of an offset for its range index (0..3); 25 for any other index.
    static uint8_t OffsetMaximum(int rangeIndex);

    CByteParameter m_setNumber{1, 16, 1};
    CByteParameter m_continuous{0, 1, 1};
    CByteParameter m_aeOffsetRange{0, 3, 1};
    CByteParameter m_aeAutoOffset{0, 1, 1};
    CByteParameter m_measurementTime{1, 90, 10};
    CByteParameter m_aeInput{0, 3, 0};
    CByteParameter m_aeSmoothing{0, 4, 2};
    CByteParameter m_aeFrequencyRange{0, 3, 1};
    CByteParameter m_aeAmplification{0, 80, 20};
    CByteParameter m_aeOffset{0, 200, 0};
    CByteParameter m_aeLimit[4] = {{0, 100, 20}, {0, 100, 40}, {0, 100, 60}, {0, 100, 80}};
    CByteParameter m_voltageAmplification{0, 20, 0};
    CByteParameter m_voltageLimit{0, 100, 50};
    CByteParameter m_voltageOffsetRange{0, 3, 1};
    CByteParameter m_voltageOffset{0, 25, 0};
    CByteParameter m_voltageAutoOffset{0, 1, 1};
    CByteParameter m_crashAmplification{0, 20, 20};
    CByteParameter m_crashLimit{0, 100, 50};
    CByteParameter m_crashOffset{0, 25, 0};
    CByteParameter m_supervision{0, 2, 0};
    CByteParameter m_envelopeStorage{0, 255, 0};
    CByteParameter m_nodes{1, 5, 1};
    CByteParameter m_upperLimit{0, 199, 10};
    CByteParameter m_lowerLimit{0, 199, 10};
    CWordParameter m_horizontalOffset{0, 3000, 5};
    CWordParameter m_reactionTime{0, 3000, 3000};
    CByteParameter m_learningPercentage{0, 100, 0};
    CByteParameter m_learnNext{0, 100, 0};
    CDWordParameter m_duration{0, 65535, 0};
    CWordParameter m_minimumArea{0, 1000, 50};
    CWordParameter m_maximumArea{0, 1000, 150};
    CWordParameter m_startAmplitude{0, 1000, 50};
    CWordParameter m_maximumChange{22768, 42767, 22968};
    CWordParameter m_timeRange{0, 2000, 30};
};

// Operations on a member of any width (values travel as 32-bit numbers).
namespace AEParam {
uint32_t Value(const AESetParam& p);
uint32_t Stored(const AESetParam& p);
uint32_t Min(const AESetParam& p);
uint32_t Max(const AESetParam& p);
void SetReceived(const AESetParam& p, uint32_t v);
void SetValue(const AESetParam& p, uint32_t v);
void SetMin(const AESetParam& p, uint32_t v);
void SetMax(const AESetParam& p, uint32_t v);
void SetDefault(const AESetParam& p, uint32_t v);
void SetUnit(const AESetParam& p, const char* unit);
void Increment(const AESetParam& p, uint32_t step);
void Decrement(const AESetParam& p, uint32_t step);
bool IsUnchanged(const AESetParam& p);
void Undo(const AESetParam& p);
void Commit(const AESetParam& p);
void Revert(const AESetParam& p);
float Scale(const AESetParam& p);
uint32_t Offset(const AESetParam& p);
CString FormatValue(const AESetParam& p, bool numeric);
CString FormatMin(const AESetParam& p, bool numeric);
CString FormatMax(const AESetParam& p, bool numeric);
CString FormatDefault(const AESetParam& p, bool numeric);
CString FormatRange(const AESetParam& p);
CString Unit(const AESetParam& p);
}  // namespace AEParam

}  // namespace EmitBasic
