/*
 * Converts the envelope settings between physical values and the byte layout of one entry. Encode
 * scales and limits the values through ToSteps, and Decode applies the inverse factors, so both
 * must agree on byte positions and step sizes. Each checks its input before it touches the entry
 * or the members, so a refused call changes only the reported byte count. The optional segment
 * synchronisation decides between the short and the long form.
 */
#include "vqlib/vqprt/harrier/Envelope.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>
#include <cstdint>

namespace Harrier {

namespace {

// A value in wire steps, kept inside the field's range (a value outside it is not representable
// and would otherwise wrap into an unrelated setting).
unsigned ToSteps(double value, double stepsPerUnit, double rounding, unsigned maximum)
{
    // The rounding of 0.5 gives the nearest step: 0.29 * 100 is slightly below 29 in floating
    // point and would otherwise be cut to 28. With a rounding of 0 the value is cut down, so 12.7
    // at 2 steps per unit becomes 25.
    const double steps = value * stepsPerUnit + rounding;
    // Written as a negation so that NaN also ends up as 0 and never reaches the conversion to
    // unsigned.
    if (!(steps > 0))
        return 0;
    return static_cast<unsigned>(std::min(steps, static_cast<double>(maximum)));
}

}  // namespace

CEnvelope::CEnvelope(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CEnvelope::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    *written = 0;
    if (buffer == nullptr)
        HARRIER_CHECK_LOG(m_LogID, "pData", "CEnvelope::Encode: Null pointer!");
    if (buffer == nullptr || bufferSize <= 16) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CEnvelope::Encode: buffer too small (pData=0x%X)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)));
        return 0;
    }
    // -1 is the initial value, so an envelope whose number of nodes was never set or decoded is
    // not sent.
    if (m_NumberOfNodes == -1) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "Invalid number of nodes!");
        return 0;
    }
    // Both times go out low byte first: 3.0 becomes 300 steps, sent as 0x2C, 0x01.
    const unsigned offset = ToSteps(m_HorizontalOffset, 100, 0.5, 0xFFFF);
    const unsigned responseTime = ToSteps(m_ErrorResponseTime, 100, 0.5, 0xFFFF);
    buffer[0] = kType;
    buffer[2] = m_ID;
    buffer[3] = static_cast<BYTE>(m_NumberOfNodes);
    buffer[4] = static_cast<BYTE>(ToSteps(m_UpperLimit, 2, 0, 0xFF));
    buffer[5] = static_cast<BYTE>(ToSteps(m_LowerLimit, 2, 0, 0xFF));
    buffer[6] = static_cast<BYTE>(offset & 0xFF);
    buffer[7] = static_cast<BYTE>(offset >> 8);
    buffer[8] = static_cast<BYTE>(responseTime & 0xFF);
    buffer[9] = static_cast<BYTE>(responseTime >> 8);
    buffer[10] = m_LearnAfterEachWorkpiece;
    buffer[11] = m_LearnNextWorkpiece;
    // The module measures the duration itself; what it reported is never sent back.
    buffer[12] = buffer[13] = buffer[14] = buffer[15] = 0xFF;
    buffer[16] = 0;
    UINT size = kShortSize;
    // If the buffer has no room for the long form, the short one is written and the
    // synchronisation is left out without an error. A stored -1 goes out as 0xFF.
    if (m_SegmentSynchronisation.has_value() && bufferSize >= kLongSize) {
        buffer[17] = static_cast<BYTE>(*m_SegmentSynchronisation & 0xFF);
        buffer[18] = 0;
        buffer[19] = 0;
        size = kLongSize;
    }
    // The length byte is filled last because the form is only known here.
    buffer[1] = static_cast<BYTE>(size);
    *written = size;
    return 1;
}

int CEnvelope::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr) {
        HARRIER_CHECK_LOG(m_LogID, "pData", "CEnvelope::Decode: Null pointer!");
        return 0;
    }
    if (size <= 16) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CEnvelope::Decode: not enough data (pData=0x%X)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
        return 0;
    }
    if (data[0] != kType) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CEnvelope::Decode: unknown type!");
        return 0;
    }
    const UINT length = data[1];
    // The entry may be shorter than the data supplied; *consumed then tells the caller where the
    // next entry starts. Lengths of 17 to 19 are read as the short form.
    if (length > size || length <= 16) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CEnvelope::Decode: message length > buffer size!");
        return 0;
    }
    m_ID = data[2];
    m_NumberOfNodes = data[3];
    m_UpperLimit = data[4] * 0.5;
    m_LowerLimit = data[5] * 0.5;
    // The inverse of the scaling in Encode: bytes 0x2C, 0x01 give 300, hence 3.0.
    m_HorizontalOffset = (data[6] | (data[7] << 8)) * 0.01;
    m_ErrorResponseTime = (data[8] | (data[9] << 8)) * 0.01;
    m_LearnAfterEachWorkpiece = data[10];
    m_LearnNextWorkpiece = data[11];
    // Each byte is widened before its shift, as shifting a high byte by 24 in a signed int could
    // overflow.
    m_EnvelopeDuration = static_cast<DWORD>(data[12]) | (static_cast<DWORD>(data[13]) << 8) |
                         (static_cast<DWORD>(data[14]) << 16) | (static_cast<DWORD>(data[15]) << 24);
    if (length >= kLongSize) {
        const int mode = data[17];
        if (mode <= 2) {
            m_SegmentSynchronisation = mode;
        } else {
            // An undefined mode does not refuse the entry; the other fields stay valid and -1
            // records that something was sent.
            m_SegmentSynchronisation = -1;
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "Invalid SegmentSynchronisation received");
        }
    } else {
        // Removes a mode left from an earlier entry, so that a later Encode uses the short form
        // again.
        m_SegmentSynchronisation.reset();
    }
    *consumed = length;
    return 1;
}

void CEnvelope::Log() const
{
    // Leaves before any formatting work when detail logging is off.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CEnvelope");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ID = %d", m_ID);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Number of nodes = %d", m_NumberOfNodes);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Upper limit = %f", m_UpperLimit);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Lower Limit = %f", m_LowerLimit);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Horizontal offset = %f", m_HorizontalOffset);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Error response time = %f", m_ErrorResponseTime);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Learn after each workpiece = %d", m_LearnAfterEachWorkpiece);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Learn next workpiece = %d", m_LearnNextWorkpiece);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Envelope duration = 0x%08X", static_cast<unsigned>(m_EnvelopeDuration));
    if (m_SegmentSynchronisation.has_value())
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Segment synchronisation = %d", *m_SegmentSynchronisation);
}

}  // namespace Harrier
