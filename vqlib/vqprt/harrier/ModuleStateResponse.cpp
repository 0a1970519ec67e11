/*
 * Decodes a module's state answer: a fixed part of flags, then a chain of messages that each carry
 * their type and length. Trend entries go through CTrendData into a list, other types are stepped
 * over by their length. The AE state is kept in the base class, which also supplies its name for
 * the log.
 */
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

CModuleStateResponse::CModuleStateResponse(const char* logID)
    : CModuleStateRequest(logID), m_LogID2(LogIDOrDefault(logID))
{
}

int CModuleStateResponse::Decode(const BYTE* data, UINT size, UINT* length)
{
    *length = 0;
    if (data == nullptr || size < kMinimumSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID2, "not enough data for Decode");
        return 0;
    }
    if (data[0] != eAEStopped && data[0] != eAEStarted) {
        m_ModuleState = eUnknown;
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID2, "could not decode AEState");
        return 0;
    }
    m_ModuleState = data[0];
    // Byte 2 holds the status in its low four bits and two flags on top: 0xC3 gives status 3,
    // envelope active 1 and UI lock 1.
    m_Status = data[2] & 0x0F;
    m_EnvelopeActive = (data[2] >> 6) & 0x01;
    m_LockUI = (data[2] >> 7) & 0x01;
    m_AESensorFailure = data[3] & 0x01;
    m_VoltageSensorFailure = (data[3] >> 1) & 0x01;
    m_StaticInterface = static_cast<WORD>(data[4] | (data[5] << 8));
    // Emptied first, so the list holds entries of this message only; those added before a later
    // failure stay in it.
    m_TrendData.RemoveAll();
    UINT position = kMinimumSize;
    // Type and length must both be there. With size 12 and one trend entry at bytes 6 to 10, byte
    // 11 is left and *length becomes 11.
    while (position + 1 < size) {
        const UINT messageLength = data[position + 1];
        // The lower limit makes every step move forward; the upper one keeps the message inside
        // the data. Comparing with size - position avoids an overflow of the sum.
        if (messageLength < 3 || messageLength > size - position) {
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID2, "Decode failed due invalid Length ");
            return 0;
        }
        if (data[position] == CTrendData::kType) {
            CTrendData entry(m_LogID2);
            UINT used = 0;
            // The entry gets exactly its own bytes.
            if (entry.Decode(data + position, messageLength, &used) == 0) {
                HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID2, "decoding TrendData failed");
                return 0;
            }
            m_TrendData.Add(entry);
            // Equal to messageLength here, since CTrendData::Decode accepts no other length.
            position += CTrendData::kSize;
        } else {
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID2, "skipping unknown MessaheType: %d", data[position]);
            position += messageLength;
        }
    }
    *length = position;
    return 1;
}

void CModuleStateResponse::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID2, "CModuleStateResponse");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID2, "ModuleState = %s", AEStateToString(m_ModuleState));
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID2, "Status = %d", m_Status);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID2, "EnvelopeActive = %d", m_EnvelopeActive);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID2, "LockUI = %d", m_LockUI);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID2, "AESensorFailure = %d", m_AESensorFailure);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID2, "VoltageSensorFailure = %d", m_VoltageSensorFailure);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID2, "StaticInterface = %d", m_StaticInterface);
    for (INT_PTR i = 0; i < m_TrendData.GetSize(); ++i)
        m_TrendData[i].Log();
}

}  // namespace Harrier
