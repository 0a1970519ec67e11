// Harrier::CSupervisionStrategy: the limits and envelopes of a whole set. The module sends it as
// sub-record type 0 inside its set-range records; the set encoder also uses one to collect the
// IDs of a set for its duplicate check.
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqprt/harrier/Envelope.h"
#include "vqlib/vqprt/harrier/Limit.h"

namespace Harrier {

class CSupervisionStrategy {
public:
    static constexpr BYTE kType = 0x00;

    explicit CSupervisionStrategy(const char* logID = nullptr);

    // Reads the record; 1 with *consumed its length byte, else 0. An entry that fails to decode
    // fails the whole record.
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetID() const { return m_ID; }
    Base::CAKArray<CLimit>& GetLimitArray() { return m_Limits; }
    const Base::CAKArray<CLimit>& GetLimitArray() const { return m_Limits; }
    Base::CAKArray<CEnvelope>& GetEnvelopeArray() { return m_Envelopes; }
    const Base::CAKArray<CEnvelope>& GetEnvelopeArray() const { return m_Envelopes; }
    // The first envelope that has not been given an ID (ID 0), or null.
    CEnvelope* FindEnvelopeWithoutID();

private:
    CString m_LogID;
    BYTE m_ID = 255;
    Base::CAKArray<CLimit> m_Limits;
    Base::CAKArray<CEnvelope> m_Envelopes;
};

}  // namespace Harrier
