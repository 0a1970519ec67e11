// Harrier::CSignalSource: the common tail of every Harrier channel record: its limits and at
// most one extended supervision (an envelope, or an entry of an unknown kind kept as bytes),
// with the checks that keep limit and envelope IDs unique within a set.
// A value (deep copy); used by one thread at a time; the base of the channel records.
#pragma once

#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqprt/harrier/Envelope.h"
#include "vqlib/vqprt/harrier/Limit.h"
#include "vqlib/vqprt/harrier/UnknownSupervision.h"

#include <memory>
#include <vector>

namespace Harrier {

class CSupervisionStrategy;

// A limit as a line of the time graph: the graph's limit line `slot` (the limit ID + 1) and its
// level in percent. Only IDs up to 10 with a level up to 99 % bring their level (`levelKnown`);
// the line of any other limit is shown at the level it already had.
struct CLimitLine {
    int slot = 0;
    int percent = 0;
    bool levelKnown = false;
};

class CSignalSource {
public:
    // The extended supervision a source holds.
    enum { eNoExtendedSupervision = 0, eEnvelopeSupervision = 1, eUnknownExtendedSupervisionType = -1 };

    explicit CSignalSource(const char* logID = nullptr);
    CSignalSource(const CSignalSource& other);
    CSignalSource& operator=(const CSignalSource& other);
    ~CSignalSource();

    // The limits, then the extended supervision; *written their sum.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    // Reads entries until `size` is used up; 1 with *consumed == size, else 0.
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    Base::CAKArray<CLimit>& GetLimitArray() { return m_Limits; }
    const Base::CAKArray<CLimit>& GetLimitArray() const { return m_Limits; }
    int GetExtendedSupervisionType() const { return m_ExtendedType; }
    // The graph lines of the limits, in the order of the limit array.
    std::vector<CLimitLine> GetLimitLines() const;

    // The envelope, made (ID 0, nodes -1) in place of any other extended supervision if absent.
    CEnvelope* CreateEnvelope();
    CEnvelope* GetEnvelope() const { return m_ExtendedType == eEnvelopeSupervision ? m_Envelope.get() : nullptr; }
    void DestroyEnvelope();
    CUnknownSupervision* CreateUnknownSupervision();
    CUnknownSupervision* GetUnknownSupervision() const
    {
        return m_ExtendedType == eUnknownExtendedSupervisionType ? m_Unknown.get() : nullptr;
    }
    void DeleteExtendedSupervison();

    // Quick menu of the limits and the envelope (see QuickMenu.h).
    int EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const;
    int DecodeQuickMenu(const BYTE* data, UINT size);
    // Equal extended supervisions and limit arrays (ID and threshold); flags do not count.
    bool operator==(const CSignalSource& other) const;

    // 1 when two limits of this source share an ID.
    int HasDuplicates() const;
    // 1 when a limit ID repeats here or in `collected`, or the envelope ID is in `collected`;
    // otherwise adds this source's limits and envelope to `collected`.
    int HasDuplicates(CSupervisionStrategy& collected) const;

protected:
    // Drops the limits and the extended supervision (a channel record without a signal-source part).
    void ClearSupervisions()
    {
        m_Limits.RemoveAll();
        DeleteExtendedSupervison();
    }

    CString m_SourceLogID;

private:
    Base::CAKArray<CLimit> m_Limits;
    int m_ExtendedType = eNoExtendedSupervision;
    std::unique_ptr<CEnvelope> m_Envelope;
    std::unique_ptr<CUnknownSupervision> m_Unknown;
};

}  // namespace Harrier
