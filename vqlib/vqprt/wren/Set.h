// Wren::CSet: one parameter set of the Wren pre-balancer as command 16 carries it (from byte 4
// of the telegram): the set number, then blocks until the data ends, each starting with its
// type: one set-parameter block (type 1, CSetParams) and up to two plane blocks (type 2,
// CPlane, IDs 0 and 1).
//
// Which plane is "plane 1" depends on the set parameters' Swap: GetPlane1 is the block with
// ID 1 when Swap is set and the block with ID 0 otherwise.
//
// Owns its set parameters and planes; any thread. A copy takes the log ID, the number and copies of
// the parts the source has; a part the source lacks is dropped in the target.
#pragma once

#include "vqlib/vqprt/wren/Plane.h"
#include "vqlib/vqprt/wren/SetParams.h"

#include <memory>

namespace Wren {

class CSet {
public:
    explicit CSet(const char* logID = nullptr);
    ~CSet();
    CSet(const CSet& other);
    CSet& operator=(const CSet& other);

    // Reads a set; 1 with *consumed the whole length, else 0. Present blocks are dropped first.
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    // Writes what a set write carries behind its sub-code: the set number, the set-parameter
    // block, then the plane blocks (their IDs set to 0 and 1 first). 0 when the set has no set
    // parameters or a block cannot be encoded.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* written);
    void Log() const;
    // 1 when the numbers differ, when a part (set parameters, plane 1, plane 2) is present in one
    // set only, or when a part present in both is not equal; else 0.
    int IsDifferent(const CSet& other) const;

    const char* GetLogID() const { return m_LogID; }
    BYTE GetSetNumber() const { return m_SetNumber; }
    void SetSetNumber(BYTE number) { m_SetNumber = number; }

    // The set parameters: created with defaults when absent / null when absent / dropped.
    CSetParams* GetSetParams();
    CSetParams* FindSetParams() const { return m_SetParams.get(); }
    void DeleteSetParams() { m_SetParams.reset(); }
    // The plane blocks by ID (0 or 1), the same three ways.
    CPlane* GetFirstPlane();
    CPlane* GetSecondPlane();
    CPlane* FindFirstPlane() const { return m_FirstPlane.get(); }
    CPlane* FindSecondPlane() const { return m_SecondPlane.get(); }
    void DeleteFirstPlane() { m_FirstPlane.reset(); }
    void DeleteSecondPlane() { m_SecondPlane.reset(); }

    // Plane 1 and plane 2 as the set parameters' Swap says (may be null). Without set
    // parameters the check "no set params!" (with the box) and the unswapped planes.
    CPlane* GetPlane1() const;
    CPlane* GetPlane2() const;

private:
    CString m_LogID;
    BYTE m_SetNumber = 255;
    std::unique_ptr<CSetParams> m_SetParams;
    std::unique_ptr<CPlane> m_FirstPlane;
    std::unique_ptr<CPlane> m_SecondPlane;
};

}  // namespace Wren
