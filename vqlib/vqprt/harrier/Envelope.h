// Harrier::CEnvelope: the envelope supervision of a Harrier channel (entry 0x21, 17 bytes, or 20
// with the segment synchronisation): tolerances in 0.5 % steps, offset and error response time
// in 10 ms steps, learning options and the envelope duration the module reports.
// A plain value; used by one thread at a time; belongs to its signal source or strategy.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <optional>

namespace Harrier {

class CEnvelope {
public:
    static constexpr BYTE kType = 0x21;
    static constexpr UINT kShortSize = 17;
    static constexpr UINT kLongSize = 20;

    explicit CEnvelope(const char* logID = nullptr);

    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetID() const { return m_ID; }
    void SetID(BYTE id) { m_ID = id; }
    int GetNumberOfNodes() const { return m_NumberOfNodes; }
    void SetNumberOfNodes(int code) { m_NumberOfNodes = code; }
    double GetUpperLimit() const { return m_UpperLimit; }
    void SetUpperLimit(double percent) { m_UpperLimit = percent; }
    double GetLowerLimit() const { return m_LowerLimit; }
    void SetLowerLimit(double percent) { m_LowerLimit = percent; }
    double GetHorizontalOffset() const { return m_HorizontalOffset; }
    void SetHorizontalOffset(double seconds) { m_HorizontalOffset = seconds; }
    double GetErrorResponseTime() const { return m_ErrorResponseTime; }
    void SetErrorResponseTime(double seconds) { m_ErrorResponseTime = seconds; }
    BYTE GetLearnAfterEachWorkpiece() const { return m_LearnAfterEachWorkpiece; }
    void SetLearnAfterEachWorkpiece(BYTE percent) { m_LearnAfterEachWorkpiece = percent; }
    BYTE GetLearnNextWorkpiece() const { return m_LearnNextWorkpiece; }
    void SetLearnNextWorkpiece(BYTE on) { m_LearnNextWorkpiece = on; }
    DWORD GetEnvelopeDuration() const { return m_EnvelopeDuration; }
    // Absent when the entry carried none; -1 when the module sent a value it does not define.
    std::optional<int> GetSegmentSynchronisation() const { return m_SegmentSynchronisation; }
    void SetSegmentSynchronisation(std::optional<int> mode) { m_SegmentSynchronisation = mode; }
    WORD GetQuickMenuFlags() const { return m_QuickMenuFlags; }
    void SetQuickMenuFlags(WORD flags) { m_QuickMenuFlags = flags; }

    // Quick menu (never sent to the module): the entry of this record in a set's quick-menu
    // string, and taking the flags back from such a string (see QuickMenu.h).
    int EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const;
    int DecodeQuickMenu(const BYTE* data, UINT size);
    // Equal envelopes: limits, offset and reaction time within 0.0001, the rest exactly.
    bool IsEqual(const CEnvelope& other) const;

private:
    CString m_LogID;
    BYTE m_ID = 0;
    int m_NumberOfNodes = -1;
    double m_UpperLimit = 0;
    double m_LowerLimit = 0;
    double m_HorizontalOffset = 0;
    double m_ErrorResponseTime = 0;
    BYTE m_LearnAfterEachWorkpiece = 0;
    BYTE m_LearnNextWorkpiece = 0;
    DWORD m_EnvelopeDuration = 0;
    std::optional<int> m_SegmentSynchronisation;
    WORD m_QuickMenuFlags = 0;
};

}  // namespace Harrier
