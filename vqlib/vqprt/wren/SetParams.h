// Wren::CSetParams: the set-parameter block (type 1) of a Wren parameter set: which planes are
// measured and how (Mode), which plane drives the analog speed output and its scaling, the set's
// name and whether the two planes are exchanged (Swap). Wire form, 7 + n bytes:
//
//   byte 0  1 (type)           byte 4  mode code: Mode 0-4 as is; 5 = Mode 3 with Swap,
//   byte 1  block length 7 + n         6 = Mode 4 with Swap
//   byte 2  0                  byte 5  AnalogScaling code
//   byte 3  bit 0 AnalogOutput byte 6  n, the name's length (at most 32 are sent)
//                              7..     the name, no terminator
//
// A value class; any thread; owns its fields.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Wren {

class CSetParams {
public:
    static constexpr BYTE kType = 1;
    static constexpr UINT kHeaderSize = 7;     // bytes before the name
    static constexpr int kMaxNameLength = 32;  // characters sent of a longer name

    enum AnalogOutput { ePlane1AnalogRPMOutput = 0, ePlane2AnalogRPMOutput = 1 };
    enum Mode { eNothing = 0, ePlane1 = 1, ePlane2 = 2, eBothIndependent = 3, eTwoPlane = 4, eUndefinedMode = 255 };
    static constexpr int kUndefinedScaling = 255;  // scaling codes are 0 (1000 per volt) to 7 (8000 per volt)

    explicit CSetParams(const char* logID = nullptr);

    // Writes the block; 1 with *written 7 + n, else 0 with *written 0.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    // Reads a block; 1 with *consumed its block length, else 0.
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    void Log() const;
    // 1 when analog output, mode, scaling, swap and name (case-sensitive) are equal, else 0.
    int IsEqual(const CSetParams& other) const;

    const char* GetLogID() const { return m_LogID; }
    int GetAnalogOutput() const { return m_AnalogOutput; }
    void SetAnalogOutput(int output) { m_AnalogOutput = output; }
    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    int GetAnalogScaling() const { return m_AnalogScaling; }
    void SetAnalogScaling(int scaling) { m_AnalogScaling = scaling; }
    const CString& GetSetName() const { return m_SetName; }
    void SetSetName(const char* name) { m_SetName = name; }
    BOOL GetSwap() const { return m_Swap; }
    void SetSwap(BOOL swap) { m_Swap = swap; }

    // "Plane1AnalogRPMOutput", "Plane2AnalogRPMOutput"; anything else the check "impossible"
    // (with the box) and "invalid".
    static const char* AnalogOutputToString(int output);
    static const char* ModeToString(int mode);
    static const char* ScalingToString(int scaling);

private:
    CString m_LogID;
    int m_AnalogOutput = ePlane1AnalogRPMOutput;
    int m_Mode = eUndefinedMode;
    int m_AnalogScaling = kUndefinedScaling;
    CString m_SetName;
    BOOL m_Swap = FALSE;
};

}  // namespace Wren
