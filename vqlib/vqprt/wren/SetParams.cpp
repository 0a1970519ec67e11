/*
 * Converts the set-parameter block between its wire bytes and CSetParams, and gives its codes
 * names for the log. The wire has no field of its own for Swap: Encode folds Mode and Swap into
 * one code and Decode splits it again, so the two must change together. Encode writes the length
 * byte last, and 0xFF stays there when it gives up partway. Decode stores fields as it goes, so a
 * block refused for its name length has already changed the others.
 */
#include "vqlib/vqprt/wren/SetParams.h"

#include "vqlib/vqprt/wren/WrenLog.h"

#include <algorithm>

namespace Wren {

namespace {

// Mode codes of the wire form that also carry Swap.
constexpr BYTE kBothIndependentSwapped = 5;
// Like the 5 above, this lies beyond eTwoPlane (4), so it cannot be mistaken for an unswapped
// mode.
constexpr BYTE kTwoPlaneSwapped = 6;

}  // namespace

// The mode starts out undefined, so Encode returns 0 until SetMode is called.
CSetParams::CSetParams(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CSetParams::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    if (written != nullptr)
        *written = 0;
    // The block size follows the shortened name: 40 characters are cut to 32 and give 39 bytes,
    // and an empty name gives 7.
    const int nameLength = std::min(m_SetName.GetLength(), kMaxNameLength);
    const UINT size = kHeaderSize + static_cast<UINT>(nameLength);
    if (buffer == nullptr || bufferSize < size) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "CSetParams::Encode: buffer too small (pData=0x%X)!",
                       static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)));
        return 0;
    }
    buffer[0] = kType;
    buffer[1] = 0xFF;  // until the block is complete
    buffer[2] = 0;
    // The setter takes any int, so the value is checked here before it is narrowed to a byte.
    if (m_AnalogOutput != ePlane1AnalogRPMOutput && m_AnalogOutput != ePlane2AnalogRPMOutput) {
        WREN_CHECK_BOX(m_LogID, "FALSE", "impossible");
        return 0;
    }
    buffer[3] = static_cast<BYTE>(m_AnalogOutput);
    // This is the state of a new object or of one that received an unknown code, so it is refused
    // without raising a check.
    if (m_Mode == eUndefinedMode)
        return 0;
    // A mode the module does not know is never sent (the module would take it as undefined).
    if (m_Mode < eNothing || m_Mode > eTwoPlane) {
        WREN_CHECK_LOG(m_LogID, "m_Mode <= eTwoPlane", "impossible");
        return 0;
    }
    if (m_Swap) {
        // Only the two modes that measure both planes can exchange them; any other mode with
        // Swap has no code, so the block is not sent.
        if (m_Mode == eBothIndependent) {
            buffer[4] = kBothIndependentSwapped;
        } else if (m_Mode == eTwoPlane) {
            buffer[4] = kTwoPlaneSwapped;
        } else {
            WREN_CHECK_BOX(m_LogID, "FALSE", "impossible");
            return 0;
        }
    } else {
        buffer[4] = static_cast<BYTE>(m_Mode);
    }
    // An undefined scaling does not stop the block as an undefined mode does: 255 goes out as
    // 0xFF, and Decode turns that back into 255.
    buffer[5] = static_cast<BYTE>(m_AnalogScaling);
    buffer[6] = static_cast<BYTE>(nameLength);
    std::copy_n(m_SetName.GetString(), nameLength, buffer + kHeaderSize);
    // The block is complete, so the real length replaces 0xFF; for the name "AB" it is 9. The name
    // limit keeps it at 39 or less, which fits the byte.
    buffer[1] = static_cast<BYTE>(size);
    if (written != nullptr)
        *written = size;
    return 1;
}

int CSetParams::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr) {
        WREN_CHECK_LOG(m_LogID, "pData", "CSetParams::Decode: Null pointer!");
        return 0;
    }
    // Five bytes reach just as far as the mode code at index 4; the fields behind it have their
    // own check below.
    if (length < 5) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "CSetParams::Decode: not enough data (pData=0x%X)!",
                       static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
        return 0;
    }
    if (data[0] != kType) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "CSetParams::Decode: unknown type!");
        return 0;
    }
    const UINT blockLength = data[1];
    // The declared length may not pass the end of the data, because the name is later bounded by
    // this length alone.
    if (blockLength > length || blockLength < 5 || data[2] != 0) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "CSetParams::Decode: invalid message length!");
        return 0;
    }
    // A block too short to hold the scaling and the name length cannot hold a name either; its
    // bytes 5 and 6 are not read (they may lie behind the data).
    if (blockLength < kHeaderSize)
        return 0;
    // Masking leaves 0 or 1, the two values that Encode accepts.
    m_AnalogOutput = data[3] & 0x01;
    // Cleared first, so that a flag from an earlier block does not survive a code without Swap.
    m_Swap = FALSE;
    switch (data[4]) {
    case eNothing:
    case ePlane1:
    case ePlane2:
    case eBothIndependent:
    case eTwoPlane:
        m_Mode = data[4];
        break;
    // Code 5 becomes Mode 3 with Swap set, and Encode turns that pair back into 5.
    case kBothIndependentSwapped:
        m_Mode = eBothIndependent;
        m_Swap = TRUE;
        break;
    case kTwoPlaneSwapped:
        m_Mode = eTwoPlane;
        m_Swap = TRUE;
        break;
    // An unknown code does not reject the block: the scaling and the name are still read, and the
    // mode is left undefined.
    default:
        m_Mode = eUndefinedMode;
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "undefined mode");
        break;
    }
    if (data[5] <= 7) {
        m_AnalogScaling = data[5];
    } else {
        m_AnalogScaling = kUndefinedScaling;
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "Undefined scaling received: 0x%02X", data[5]);
    }
    const UINT nameLength = data[6];
    // The name must fit inside the block: a block length of 12 allows at most 5 characters. Spare
    // bytes behind a shorter name are accepted and skipped, since the whole block length is
    // reported as consumed.
    if (blockLength < nameLength + kHeaderSize)
        return 0;
    // The length is passed along because the name has no terminator. A received name may be longer
    // than the 32 characters that Encode sends.
    m_SetName = CString(reinterpret_cast<const char*>(data + kHeaderSize), static_cast<int>(nameLength));
    if (consumed != nullptr)
        *consumed = blockLength;
    return 1;
}

const char* CSetParams::AnalogOutputToString(int output)
{
    switch (output) {
    case ePlane1AnalogRPMOutput:
        return "Plane1AnalogRPMOutput";
    case ePlane2AnalogRPMOutput:
        return "Plane2AnalogRPMOutput";
    default:
        PROTOCOL_CHECK_FALSE("impossible");
        return "invalid";
    }
}

const char* CSetParams::ModeToString(int mode)
{
    switch (mode) {
    case eNothing:
        return "Nothing";
    case ePlane1:
        return "Plane1";
    case ePlane2:
        return "Plane2";
    case eBothIndependent:
        return "BothIndependent";
    case eTwoPlane:
        return "TwoPlane";
    case eUndefinedMode:
        return "UndefinedMode";
    // An unknown mode just gets a text, whereas AnalogOutputToString raises a check first.
    default:
        return "invalid mode";
    }
}

const char* CSetParams::ScalingToString(int scaling)
{
    static const char* const kTexts[] = {"1000PerVolt", "2000PerVolt", "3000PerVolt", "4000PerVolt",
                                         "5000PerVolt", "6000PerVolt", "7000PerVolt", "8000PerVolt"};
    // The code is the table index, so 4 gives "5000PerVolt" and the undefined 255 falls through to
    // the last text.
    return scaling >= 0 && scaling <= 7 ? kTexts[scaling] : "UndefinedScaling";
}

int CSetParams::IsEqual(const CSetParams& other) const
{
    // The full names are compared, so two names that differ only after character 32 are unequal
    // even though Encode sends the same bytes for both. The log ID does not count.
    return m_AnalogOutput == other.m_AnalogOutput && m_Mode == other.m_Mode &&
                   m_AnalogScaling == other.m_AnalogScaling && m_Swap == other.m_Swap && m_SetName == other.m_SetName
               ? 1
               : 0;
}

void CSetParams::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSetParams");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "AnalogOutput: %s", AnalogOutputToString(m_AnalogOutput));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Mode: %s", ModeToString(m_Mode));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "AnalogScaling: %s", ScalingToString(m_AnalogScaling));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SetName: %s", m_SetName.GetString());
    // Mode and Swap are logged apart, so a block received with code 6 shows as TwoPlane with Swap
    // 1.
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Swap: %d", m_Swap);
}

}  // namespace Wren
