// Harrier::CSetRange: the minimum, default or maximum values of a Harrier set as the set-range
// answers carry them (command 0x10 with a range selector): a set record whose type-0 sub-record
// holds the supervision strategy; only received.
// A value (deep copy; the log ID stays the target's own); used by one thread at a time; owns its
// sub-records.
#pragma once

#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqprt/harrier/AE.h"
#include "vqlib/vqprt/harrier/Profibus.h"
#include "vqlib/vqprt/harrier/SetParams.h"
#include "vqlib/vqprt/harrier/SupervisionStrategy.h"
#include "vqlib/vqprt/harrier/Voltage.h"

#include <memory>

namespace Harrier {

class CSetRange {
public:
    explicit CSetRange(const char* logID = nullptr);
    CSetRange(const CSetRange& other);
    CSetRange& operator=(const CSetRange& other);
    ~CSetRange();

    // Reads a whole record; 1 with *consumed == size, else 0 (what was read before stays).
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;
    void Clear();

    BYTE GetSet() const { return m_Set; }
    CSetParams* GetSetParams() const { return m_SetParams.get(); }
    CAE* GetAE() const { return m_AE.get(); }
    CVoltage* GetVoltage() const { return m_Voltage.get(); }
    Base::CAKArray<CProfibus>& GetProfibusArray() { return m_Profibus; }
    const Base::CAKArray<CProfibus>& GetProfibusArray() const { return m_Profibus; }
    CSupervisionStrategy* GetSupervisionStrategy() const { return m_SupervisionStrategy.get(); }

    void SetSetParams(const CSetParams& params);
    void SetAE(const CAE& channel);
    void SetVoltage(const CVoltage& channel);
    void SetSupervisionStrategy(const CSupervisionStrategy& strategy);
    void SetProfibusArray(const Base::CAKArray<CProfibus>& channels) { m_Profibus = channels; }

    // The first limit or envelope of the supervision strategy with that ID, copied to `found`;
    // 0 when the record has no supervision strategy or no such entry.
    int FindLimit(BYTE id, CLimit& found) const;
    int FindEnvelope(BYTE id, CEnvelope& found) const;

private:
    BYTE m_Set = 0;
    CString m_LogID;
    std::unique_ptr<CSetParams> m_SetParams;
    std::unique_ptr<CAE> m_AE;
    std::unique_ptr<CVoltage> m_Voltage;
    Base::CAKArray<CProfibus> m_Profibus;
    std::unique_ptr<CSupervisionStrategy> m_SupervisionStrategy;
};

}  // namespace Harrier
