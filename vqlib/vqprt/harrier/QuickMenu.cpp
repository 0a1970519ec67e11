// The quick-menu codec of the Harrier set records (see QuickMenu.h).
#include "vqlib/vqprt/harrier/QuickMenu.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"
#include "vqlib/vqprt/harrier/Set.h"

namespace Harrier {

namespace {

// Writes type, length, ID and `flagBytes` flag bytes (low first); false when `room` is short.
bool WriteEntry(BYTE* buffer, UINT room, BYTE type, BYTE id, DWORD flags, UINT flagBytes, UINT* written)
{
    // Type, length and ID count too: one flag byte makes 4, two make 5. When room is short neither
    // the buffer nor the count is touched.
    const UINT length = 3 + flagBytes;
    if (room < length)
        return false;
    buffer[0] = type;
    buffer[1] = static_cast<BYTE>(length);
    buffer[2] = id;
    // Flags 0x0205 written with two bytes become 0x05, 0x02. Bits above the written bytes are
    // dropped.
    for (UINT i = 0; i < flagBytes; ++i)
        buffer[3 + i] = static_cast<BYTE>(flags >> (8 * i));
    *written = length;
    return true;
}

// One flag byte of a found entry: present from 4 bytes of entry length on.
bool OneByteFlags(const BYTE* entry, BYTE* flags)
{
    // A null entry means that the search found nothing. The length must be tested here because
    // FindQuickMenuEntry can return an entry that declares fewer than 4 bytes.
    if (!entry || entry[1] < 4)
        return false;
    *flags = entry[3];
    return true;
}

// Two flag bytes of a found entry (low first): present from 5 bytes of entry length on.
bool TwoByteFlags(const BYTE* entry, WORD* flags)
{
    // The search returns only entries whose declared length lies within the string, so a length of
    // 5 or more makes entry[4] readable.
    if (!entry || entry[1] < 5)
        return false;
    *flags = static_cast<WORD>(entry[3] | (entry[4] << 8));
    return true;
}

// A record's own entry: `flagBytes` bytes of its flags; the check "not enough data for encode"
// when `room` is short.
int EncodeOwnEntry(const CString& logID, BYTE type, BYTE id, DWORD flags, UINT flagBytes, BYTE* buffer, UINT room,
                   UINT* written)
{
    *written = 0;
    if (!WriteEntry(buffer, room, type, id, flags, flagBytes, written)) {
        HARRIER_CHECK_LOG(logID, "FALSE", "not enough data for encode");
        return 0;
    }
    return 1;
}

// The flags of a record's own entry, taken when the entry is there with all `flagBytes` bytes.
template <class Flags>
void DecodeOwnEntry(const BYTE* data, UINT size, BYTE type, BYTE id, UINT flagBytes, Flags& flags)
{
    // The template adapts to the width of the record's flag field. A flag field is replaced as a
    // whole, so bits that the entry does not carry become 0; with no usable entry the field stays
    // as it was.
    const BYTE* entry = FindQuickMenuEntry(data, size, type, id);
    if (flagBytes == 1) {
        BYTE one = 0;
        if (OneByteFlags(entry, &one))
            flags = one;
    } else {
        WORD two = 0;
        if (TwoByteFlags(entry, &two))
            flags = two;
    }
}

// Entries are looked for only in a string of at least `minimum` bytes (4 for a supervision, 5 for
// the AE and Profibus channels); a shorter one is the warning "not enough data to decode quick
// menu".
bool EntryPossible(const CString& logID, UINT size, UINT minimum)
{
    if (size >= minimum)
        return true;
    HARRIER_LOG(PROTOCOL_LEVEL_WARNING, logID, "not enough data to decode quick menu");
    return false;
}

// A channel entry followed by its strategies; counted only when all of them fit.
template <class Channel>
UINT EncodeChannel(const Channel& channel, BYTE* buffer, UINT room)
{
    // Returning 0 makes the caller write its next entry over whatever this channel has already put
    // into the buffer, so a half-written channel never counts.
    UINT own = 0;
    if (!channel.EncodeQuickMenu(buffer, room, &own))
        return 0;
    UINT strategies = 0;
    // The qualified name is needed: the channel's own EncodeQuickMenu hides the one of its base
    // class, which writes the limits and the envelope.
    if (!channel.CSignalSource::EncodeQuickMenu(buffer + own, room - own, &strategies))
        return 0;
    return own + strategies;
}

// A channel's own entry and those of its strategies.
template <class Channel>
void DecodeChannel(Channel& channel, const BYTE* data, UINT size)
{
    channel.DecodeQuickMenu(data, size);
    channel.CSignalSource::DecodeQuickMenu(data, size);
}

}  // namespace

// Steps from entry to entry by the length bytes and returns the first match. With 8 bytes holding
// a type 0x01 entry and a type 0x20 entry of 4 bytes each, a search for 0x20 skips 4, has 4 left
// and compares the ID there. If the ID differs, the length is no longer below the bytes left and
// the result is null.
const BYTE* FindQuickMenuEntry(const BYTE* data, UINT size, BYTE type, BYTE id)
{
    if (!data)
        return nullptr;
    UINT remaining = size;
    const BYTE* entry = data;
    // Two bytes are the least that make the type and the length readable.
    while (remaining >= 2) {
        const UINT length = entry[1];
        if (entry[0] == type) {
            // Keeps the ID and the first flag byte, which is read later by the caller, inside the
            // string.
            if (length > remaining || remaining < 4)
                return nullptr;
            if (entry[2] == id)
                return entry;
        }
        // A length of 0 would repeat the same entry for ever. A length equal to the bytes left
        // marks the last entry, and a larger one would make the unsigned remainder wrap.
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
    return EncodeOwnEntry(m_LogID, kQuickMenuSetParams, m_ID, m_QuickMenuFlags, 1, buffer, room, written);
}

int CSetParams::DecodeQuickMenu(const BYTE* data, UINT size)
{
    DecodeOwnEntry(data, size, kQuickMenuSetParams, m_ID, 1, m_QuickMenuFlags);
    return 1;
}

BOOL CSetParams::GetQuickMenu(DWORD bit) const
{
    // Exactly one of the two bits may be asked for; a combination such as 3 is refused.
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
    // The other bit is preserved: flags 3 with bit 1 switched off become 2.
    m_QuickMenuFlags = on ? (m_QuickMenuFlags | bit) : (m_QuickMenuFlags & ~bit);
}

int CAE::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    return EncodeOwnEntry(m_LogID, kQuickMenuAE, m_ID, m_QuickMenuFlags, 2, buffer, room, written);
}

int CAE::DecodeQuickMenu(const BYTE* data, UINT size)
{
    DecodeOwnEntry(data, size, kQuickMenuAE, m_ID, 2, m_QuickMenuFlags);
    return 1;
}

int CVoltage::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    return EncodeOwnEntry(m_LogID, kQuickMenuVoltage, m_ID, m_QuickMenuFlags, 1, buffer, room, written);
}

int CVoltage::DecodeQuickMenu(const BYTE* data, UINT size)
{
    DecodeOwnEntry(data, size, kQuickMenuVoltage, m_ID, 1, m_QuickMenuFlags);
    return 1;
}

int CProfibus::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    return EncodeOwnEntry(m_LogID, kQuickMenuProfibus, m_ID, m_QuickMenuFlags, 2, buffer, room, written);
}

int CProfibus::DecodeQuickMenu(const BYTE* data, UINT size)
{
    DecodeOwnEntry(data, size, kQuickMenuProfibus, m_ID, 2, m_QuickMenuFlags);
    return 1;
}

int CLimit::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    return EncodeOwnEntry(m_LogID, kQuickMenuLimit, m_ID, m_QuickMenuFlags, 1, buffer, room, written);
}

int CLimit::DecodeQuickMenu(const BYTE* data, UINT size)
{
    // The search goes by type and ID alone, not by channel. Limits of two channels with the same
    // ID would therefore both take the flags of the first such entry.
    if (EntryPossible(m_LogID, size, 4))
        DecodeOwnEntry(data, size, kQuickMenuLimit, m_ID, 1, m_QuickMenuFlags);
    return 1;
}

int CEnvelope::EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const
{
    return EncodeOwnEntry(m_LogID, kQuickMenuEnvelope, m_ID, m_QuickMenuFlags, 2, buffer, room, written);
}

int CEnvelope::DecodeQuickMenu(const BYTE* data, UINT size)
{
    // Four bytes only admit the search. The flags are taken from an entry of at least 5 bytes, so
    // a shorter one changes nothing.
    if (EntryPossible(m_LogID, size, 4))
        DecodeOwnEntry(data, size, kQuickMenuEnvelope, m_ID, 2, m_QuickMenuFlags);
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
    // Appends one supervision behind those already written. An entry is counted only if it fitted,
    // so room - used cannot wrap.
    auto put = [&](const auto& supervision) {
        UINT one = 0;
        if (!supervision.EncodeQuickMenu(buffer + used, room - used, &one))
            return false;
        used += one;
        return true;
    };
    // One limit that does not fit fails the whole call with a count of 0, and EncodeChannel then
    // drops the channel's own entry as well.
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i) {
        if (!put(m_Limits[i]))
            return 0;
    }
    if (const CEnvelope* envelope = GetEnvelope()) {
        if (!put(*envelope))
            return 0;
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
    // Each supervision searches the whole string again, so the order of the entries does not
    // matter.
    for (INT_PTR i = 0; i < m_Limits.GetSize(); ++i)
        m_Limits[i].DecodeQuickMenu(data, size);
    if (CEnvelope* envelope = GetEnvelope())
        envelope->DecodeQuickMenu(data, size);
    return 1;
}

// --- The set -----------------------------------------------------------------------------------

void CSet::EncodeQuickMenu(BYTE* buffer, UINT capacity, UINT* written) const
{
    // There is no return value; the caller learns the result from the count alone, which is 0 for
    // a null buffer.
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
    // With the buffer full, the remaining channels are passed over without calling their encoders,
    // which would otherwise report a failed check for each.
    if (m_AE && used < capacity)
        used += EncodeChannel(*m_AE, buffer + used, capacity - used);
    if (m_Voltage && used < capacity)
        used += EncodeChannel(*m_Voltage, buffer + used, capacity - used);
    // A channel that does not fit adds 0 and the loop tries the next one. Entries are found by
    // type and ID, so one left out does not disturb the others.
    for (INT_PTR i = 0; i < m_Profibus.GetSize() && used < capacity; ++i)
        used += EncodeChannel(m_Profibus[i], buffer + used, capacity - used);
    *written = used;
}

int CSet::DecodeQuickMenu(const BYTE* data, UINT size)
{
    // Four bytes is the shortest entry with flags. From there on the result is 1, even if no
    // record finds its entry.
    if (!data || size < 4)
        return 0;
    if (m_SetParams)
        m_SetParams->DecodeQuickMenu(data, size);
    // A string of 4 bytes cannot hold an entry with two flag bytes, so the channel is skipped
    // together with its limits and envelope.
    if (m_AE && EntryPossible(m_LogID, size, 5))
        DecodeChannel(*m_AE, data, size);
    if (m_Voltage)
        DecodeChannel(*m_Voltage, data, size);
    for (INT_PTR i = 0; i < m_Profibus.GetSize(); ++i) {
        if (EntryPossible(m_LogID, size, 5))
            DecodeChannel(m_Profibus[i], data, size);
    }
    return 1;
}

}  // namespace Harrier
