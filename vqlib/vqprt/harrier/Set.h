// Harrier::CSet: one parameter set of a Harrier module as the set telegrams carry it (from their
// byte 4): the set number, then sub-records: set parameters (type 1), the AE channel (2), the
// voltage channel (3) and any number of Profibus channels (4). The encoder also checks that the
// limit and envelope IDs of the set are unique.
// A value (deep copy); used by one thread at a time; owns its sub-records.
#pragma once

#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqprt/harrier/AE.h"
#include "vqlib/vqprt/harrier/Profibus.h"
#include "vqlib/vqprt/harrier/SetParams.h"
#include "vqlib/vqprt/harrier/Voltage.h"

#include <memory>

namespace Harrier {

class CSet {
public:
    explicit CSet(const char* logID = nullptr);
    CSet(const CSet& other);
    CSet& operator=(const CSet& other);
    ~CSet();

    // The set number and the sub-records in the order 1, 2, 3, 4...; 0 (nothing written) when a
    // sub-record fails or an ID repeats within the set.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    // Reads a whole set; 1 with *consumed == size, else 0 (what was read before stays).
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetSet() const { return m_Set; }
    void SetSet(BYTE number) { m_Set = number; }

    CSetParams* GetSetParams() const { return m_SetParams.get(); }
    void SetSetParams(const CSetParams& params);
    void DeleteSetParams() { m_SetParams.reset(); }
    CAE* GetAE() const { return m_AE.get(); }
    CAE* CreateAE();
    void SetAE(const CAE& channel);
    void DeleteAE() { m_AE.reset(); }
    CVoltage* GetVoltage() const { return m_Voltage.get(); }
    CVoltage* CreateVoltage();
    void SetVoltage(const CVoltage& channel);
    void DeleteVoltage() { m_Voltage.reset(); }
    Base::CAKArray<CProfibus>& GetProfibusArray() { return m_Profibus; }
    const Base::CAKArray<CProfibus>& GetProfibusArray() const { return m_Profibus; }

    void Clear();
    // Deletes the first envelope that was never given an ID (AE, voltage, then Profibus
    // channels); 1 when there was one.
    int DeleteEnvelopeWithoutID();

    // The set's quick-menu string into `buffer` (at most `capacity` bytes; *written its length)
    // and the flags back from one; Decode gives 0 for a missing or shorter than 4-byte string.
    void EncodeQuickMenu(BYTE* buffer, UINT capacity, UINT* written) const;
    int DecodeQuickMenu(const BYTE* data, UINT size);
    // Equal set numbers and records; quick-menu flags do not count.
    bool IsEqual(const CSet& other) const;

private:
    BYTE m_Set = 0;
    CString m_LogID;
    std::unique_ptr<CSetParams> m_SetParams;
    std::unique_ptr<CAE> m_AE;
    std::unique_ptr<CVoltage> m_Voltage;
    Base::CAKArray<CProfibus> m_Profibus;
};

}  // namespace Harrier
