/*
 * Decodes a type-0 record into an ID and two lists, limits and envelopes, and can search and log
 * them. Decode checks the three leading bytes (type, length, ID), then walks the entries up to the
 * length byte, handing the known types to CLimit or CEnvelope and skipping others by their own
 * length. FindEnvelopeWithoutID and Log work on whatever the last Decode, or a caller using the
 * array getters, left there.
 */
#include "vqlib/vqprt/harrier/SupervisionStrategy.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <cstdint>

namespace Harrier {

CSupervisionStrategy::CSupervisionStrategy(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CSupervisionStrategy::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr) {
        HARRIER_CHECK_LOG(m_LogID, "pData", "CSupervisionStrategy::Decode: Null pointer!");
        return 0;
    }
    if (size < 3) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSupervisionStrategy::Decode: not enough data (pData=0x%X)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
        return 0;
    }
    if (data[0] != kType) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSupervisionStrategy::Decode: unknown type!");
        return 0;
    }
    const UINT length = data[1];
    // The length byte covers the whole record with its 3 leading bytes, so 3 means no entries;
    // bytes behind it are left to the caller.
    if (length > size || length < 3) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSupervisionStrategy::Decode: invalid message length!");
        return 0;
    }
    m_ID = data[2];
    // Emptied only after the header checks: a refused header keeps the old content, while a
    // failure further on leaves the new ID and the entries added so far.
    m_Limits.RemoveAll();
    m_Envelopes.RemoveAll();
    UINT position = 3;
    while (position < length) {
        const BYTE* entry = data + position;
        const UINT left = length - position;
        UINT used = 0;
        if (entry[0] == CLimit::kType) {
            CLimit limit(m_LogID);
            if (limit.Decode(entry, left, &used) != 0)
                m_Limits.Add(limit);
        } else if (entry[0] == CEnvelope::kType) {
            CEnvelope envelope(m_LogID);
            if (envelope.Decode(entry, left, &used) != 0)
                m_Envelopes.Add(envelope);
        } else if (left >= 2 && entry[1] != 0 && entry[1] <= left) {
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "Don't know, how to decode telegrams from type '%d'!",
                        entry[0]);
            // With 6 bytes left and a length byte of 4, position moves on by 4 and the last 2 are
            // read as the next entry.
            used = entry[1];
        }
        if (used == 0) {
            // A limit or envelope that does not decode, or an entry without a usable length:
            // the record cannot be walked any further.
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CSupervisionStrategy::Decode Invalid telegramm received");
            PROTOCOL_LOG_DUMP(PROTOCOL_LEVEL_WARNING, data, length, "CSupervisionStrategy");
            return 0;
        }
        position += used;
    }
    *consumed = length;
    return 1;
}

// The result points into m_Envelopes, so writing through it changes this record.
CEnvelope* CSupervisionStrategy::FindEnvelopeWithoutID()
{
    for (INT_PTR i = 0; i < m_Envelopes.GetSize(); ++i) {
        if (m_Envelopes[i].GetID() == 0)
            return &m_Envelopes[i];
    }
    return nullptr;
}

void CSupervisionStrategy::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSupervisionStrategy");
    CLogBlockScope block(Base::g_pLogProtocols);
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i)
        m_Limits[i].Log();
    for (INT_PTR i = 0; i < m_Envelopes.GetSize(); ++i)
        m_Envelopes[i].Log();
}

}  // namespace Harrier
