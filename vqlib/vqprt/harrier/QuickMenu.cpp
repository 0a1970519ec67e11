// The quick-menu codec of the Harrier set records (see QuickMenu.h).
#include "vqlib/vqprt/harrier/QuickMenu.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"
#include "vqlib/vqprt/harrier/Set.h"

namespace Harrier {

namespace {

// Writes type, length, ID and `flagBytes` flag bytes (low first); false when `room` is short.
bool WriteEntry(BYTE* buffer, UINT room, BYTE type, BYTE id, DWORD flags, UINT flagBytes, UINT* written)
{
    const UINT length = 3 + flagBytes;
    if (room < length)
        return false;
    buffer[0] = type;
    buffer[1] = static_cast<BYTE>(length);
    buffer[2] = id;
    for (UINT i = 0; i < flagBytes; ++i)
        buffer[3 + i] = static_cast<BYTE>(flags >> (8 * i));
    *written = length;
    return true;
}

// One flag byte of a found entry: present from 4 bytes of entry length on.
bool OneByteFlags(const BYTE* entry, BYTE* flags)
{
    if (!entry || entry[1] < 4)
        return false;
    *flags = entry[3];
    return true;
}

// Two flag bytes of a found entry (low first): present from 5 bytes of entry length on.
bool TwoByteFlags(const BYTE* entry, WORD* flags)
{
    if (!entry || entry[1] < 5)
        return false;
    *flags = static_cast<WORD>(entry[3] | (entry[4] << 8));
    return true;
}

// A channel entry followed by its strategies; counted only when all of them fit.
template <class Channel>
UINT EncodeChannel(const Channel& channel, BYTE* buffer, UINT room)
{
    UINT own = 0;
    if (!channel.EncodeQuickMenu(buffer, room, &own))
        return 0;
    UINT strategies = 0;
    if (!channel.CSignalSource::EncodeQuickMenu(buffer + own, room - own, &strategies))
        return 0;
    return own + strategies;
}

}  // namespace

const BYTE* FindQuickMenuEntry(const BYTE* data, UINT size, BYTE type, BYTE id)
{
    if (!data)
        return nullptr;
    UINT remaining = size;
    const BYTE* entry = data;
    while (remaining >= 2) {
        const UINT length = entry[1];
        if (entry[0] == type) {
            if (length > remaining || remaining < 4)
                return nullptr;
            if (entry[2] == id)
                return entry;
        }
        if (length == 0 || length >= remaining)
            return nullptr;
        entry += length;
        remaining -= length;
    }
    return nullptr;
}

// --- Records ---------------------------------------------------------------------------------

int CSetParams::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    *written = 0;
    if (!WriteEntry(buffer, room, kQuickMenuSetParams, m_ID, m_QuickMenuFlags, 1, written)) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "not enough data for encode");
        return 0;
    }
    return 1;
}

int CSetParams::DecodeQuickMenu(const BYTE* data, UINT size)
{
    BYTE flags = 0;
    if (OneByteFlags(FindQuickMenuEntry(data, size, kQuickMenuSetParams, m_ID), &flags))
        m_QuickMenuFlags = flags;
    return 1;
}

BOOL CSetParams::GetQuickMenu(DWORD bit) const
{
    if (bit != 1 && bit != 2) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "Invalid Parameter");
        return FALSE;
    }
    return (m_QuickMenuFlags & bit) ? TRUE : FALSE;
}

void CSetParams::SetQuickMenu(DWORD bit, BOOL on)
{
    if (bit != 1 && bit != 2) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "Invalid Parameter");
        return;
    }
    m_QuickMenuFlags = on ? (m_QuickMenuFlags | bit) : (m_QuickMenuFlags & ~bit);
}

int CAE::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    *written = 0;
    if (!WriteEntry(buffer, room, kQuickMenuAE, m_ID, m_QuickMenuFlags, 2, written)) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "not enough data for encode");
        return 0;
    }
    return 1;
}

int CAE::DecodeQuickMenu(const BYTE* data, UINT size)
{
    WORD flags = 0;
    if (TwoByteFlags(FindQuickMenuEntry(data, size, kQuickMenuAE, m_ID), &flags))
        m_QuickMenuFlags = flags;
    return 1;
}

int CVoltage::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    *written = 0;
    if (!WriteEntry(buffer, room, kQuickMenuVoltage, m_ID, m_QuickMenuFlags, 1, written)) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "not enough data for encode");
        return 0;
    }
    return 1;
}

int CVoltage::DecodeQuickMenu(const BYTE* data, UINT size)
{
    BYTE flags = 0;
    if (OneByteFlags(FindQuickMenuEntry(data, size, kQuickMenuVoltage, m_ID), &flags))
        m_QuickMenuFlags = flags;
    return 1;
}

int CProfibus::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    *written = 0;
    if (!WriteEntry(buffer, room, kQuickMenuProfibus, m_ID, m_QuickMenuFlags, 2, written)) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "not enough data for encode");
        return 0;
    }
    return 1;
}

int CProfibus::DecodeQuickMenu(const BYTE* data, UINT size)
{
    WORD flags = 0;
    if (TwoByteFlags(FindQuickMenuEntry(data, size, kQuickMenuProfibus, m_ID), &flags))
        m_QuickMenuFlags = flags;
    return 1;
}

int CLimit::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    *written = 0;
    if (!WriteEntry(buffer, room, kQuickMenuLimit, m_ID, m_QuickMenuFlags, 1, written)) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "not enough data for encode");
        return 0;
    }
    return 1;
}

int CLimit::DecodeQuickMenu(const BYTE* data, UINT size)
{
    BYTE flags = 0;
    if (size < 4) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data to decode quick menu");
        return 1;
    }
    if (OneByteFlags(FindQuickMenuEntry(data, size, kQuickMenuLimit, m_ID), &flags))
        m_QuickMenuFlags = flags;
    return 1;
}

int CEnvelope::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    *written = 0;
    if (!WriteEntry(buffer, room, kQuickMenuEnvelope, m_ID, m_QuickMenuFlags, 2, written)) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "not enough data for encode");
        return 0;
    }
    return 1;
}

int CEnvelope::DecodeQuickMenu(const BYTE* data, UINT size)
{
    WORD flags = 0;
    if (size < 4) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data to decode quick menu");
        return 1;
    }
    if (TwoByteFlags(FindQuickMenuEntry(data, size, kQuickMenuEnvelope, m_ID), &flags))
        m_QuickMenuFlags = flags;
    return 1;
}

int CSignalSource::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    *written = 0;
    if (!buffer) {
        HARRIER_CHECK_LOG(m_SourceLogID, "pData", "CSignalSource::Encode: Null pointer!");
        return 0;
    }
    UINT used = 0;
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i) {
        UINT one = 0;
        if (!m_Limits[i].EncodeQuickMenu(buffer + used, room - used, &one))
            return 0;
        used += one;
    }
    if (const CEnvelope* envelope = GetEnvelope()) {
        UINT one = 0;
        if (!envelope->EncodeQuickMenu(buffer + used, room - used, &one))
            return 0;
        used += one;
    }
    *written = used;
    return 1;
}

int CSignalSource::DecodeQuickMenu(const BYTE* data, UINT size)
{
    if (!data) {
        HARRIER_CHECK_LOG(m_SourceLogID, "pData", "CSignalSource::Decode: Null pointer!");
        HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "CSignalSource::DecodeQuickMenu: pData=0x%X, nSize=%d!", 0u,
                          static_cast<int>(size));
        return 0;
    }
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i)
        m_Limits[i].DecodeQuickMenu(data, size);
    if (CEnvelope* envelope = GetEnvelope())
        envelope->DecodeQuickMenu(data, size);
    return 1;
}

// --- The set -----------------------------------------------------------------------------------

void CSet::EncodeQuickMenu(BYTE* buffer, UINT capacity, UINT* written) const
{
    if (written)
        *written = 0;
    if (!buffer || !written)
        return;
    UINT used = 0;
    if (m_SetParams) {
        UINT one = 0;
        if (m_SetParams->EncodeQuickMenu(buffer, capacity, &one))
            used += one;
    }
    if (m_AE && used < capacity)
        used += EncodeChannel(*m_AE, buffer + used, capacity - used);
    if (m_Voltage && used < capacity)
        used += EncodeChannel(*m_Voltage, buffer + used, capacity - used);
    for (INT_PTR i = 0; i < m_Profibus.GetSize() && used < capacity; ++i)
        used += EncodeChannel(m_Profibus[i], buffer + used, capacity - used);
    *written = used;
}

int CSet::DecodeQuickMenu(const BYTE* data, UINT size)
{
    if (!data || size < 4)
        return 0;
    if (m_SetParams)
        m_SetParams->DecodeQuickMenu(data, size);
    if (m_AE) {
        if (size < 5) {
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data to decode quick menu");
        } else {
            m_AE->DecodeQuickMenu(data, size);
            m_AE->CSignalSource::DecodeQuickMenu(data, size);
        }
    }
    if (m_Voltage) {
        m_Voltage->DecodeQuickMenu(data, size);
        m_Voltage->CSignalSource::DecodeQuickMenu(data, size);
    }
    for (INT_PTR i = 0; i < m_Profibus.GetSize(); ++i) {
        if (size < 5) {
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data to decode quick menu");
            continue;
        }
        m_Profibus[i].DecodeQuickMenu(data, size);
        m_Profibus[i].CSignalSource::DecodeQuickMenu(data, size);
    }
    return 1;
}

}  // namespace Harrier
