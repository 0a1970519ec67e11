// Harrier::CLimit: one limit of a Harrier channel (entry 0x20, 5 bytes: type, length, ID,
// limit, reserved) and Harrier::CEnvelope's neighbour in a channel's supervisions.
// A plain value; used by one thread at a time; belongs to its signal source or strategy.
#pragma once

#include "platform/core/Types.h"
#include "platform/core/CString.h"

namespace Harrier {

class CLimit {
public:
    static constexpr BYTE kType = 0x20;
    static constexpr UINT kSize = 5;

    explicit CLimit(const char* logID = nullptr);

    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetID() const { return m_ID; }
    BYTE GetLimit() const { return m_Limit; }
    void SetID(BYTE id) { m_ID = id; }
    void SetLimit(BYTE limit) { m_Limit = limit; }
    BYTE GetQuickMenuFlags() const { return m_QuickMenuFlags; }
    void SetQuickMenuFlags(BYTE flags) { m_QuickMenuFlags = flags; }

    // Quick menu (never sent to the module): the entry of this record in a set's quick-menu
    // string, and taking the flags back from such a string (see QuickMenu.h).
    int EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const;
    int DecodeQuickMenu(const BYTE* data, UINT size);

private:
    CString m_LogID;
    BYTE m_ID = 255;
    BYTE m_Limit = 0;
    BYTE m_QuickMenuFlags = 0;
};

}  // namespace Harrier
