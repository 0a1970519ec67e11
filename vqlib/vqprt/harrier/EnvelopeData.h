// Harrier::CEnvelopeData: the envelope of one set and envelope supervision as a Harrier module
// stores it: its duration (10 ms units), up to 2048 samples (lower and upper value, 0..200) and
// up to 1024 synchronisation points. Encodes and decodes the blocks of the envelope telegrams,
// computes the expanded envelope that pages draw (one value per 10 ms, at most 5000, widened by
// the supervision's tolerances and horizontal offset) and writes edits of it back.
// A value (copy takes the envelope, not the expansion); used by one thread at a time; its
// buffers are allocated once, at construction.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <vector>

namespace Harrier {

// One envelope sample: the lower and the upper value.
struct SEnvelopeSample {
    BYTE lower;
    BYTE upper;
};

class CEnvelopeData {
public:
    static constexpr DWORD kMaxSamples = 2048;
    static constexpr DWORD m_ExpandedSampleBufferSize = 5000;
    static constexpr DWORD kMaxSynchronisationPoints = 1024;
    static constexpr UINT kBufferSize = 4096;
    static constexpr UINT kBlockDataSize = 256;
    static constexpr UINT kFirstHeaderSize = 13;
    static constexpr UINT kHeaderSize = 3;
    static constexpr UINT kMaxBlockSize = kFirstHeaderSize + kBlockDataSize;
    static constexpr BYTE kNoValue = 250;

    explicit CEnvelopeData(const char* logID = nullptr);
    CEnvelopeData(const CEnvelopeData& other);
    CEnvelopeData& operator=(const CEnvelopeData& other);
    ~CEnvelopeData();

    // Block `block` of the transfer; block 0 builds the transfer image and must come first.
    int Encode(UINT block, BYTE* buffer, UINT bufferSize, UINT* written, int* lastBlock);
    // Appends one received block; block 0 starts over. On the last block the envelope is taken
    // from the image and checked.
    int Decode(const BYTE* data, UINT size, UINT* consumed, int* lastBlock, UINT* block);
    void Log() const;
    void Clear();

    BYTE GetSet() const { return m_Set; }
    void SetSet(BYTE set) { m_Set = set; }
    BYTE GetID() const { return m_ID; }
    void SetID(BYTE id) { m_ID = id; }
    DWORD GetNumberSamples() const { return m_NumberSamples; }
    DWORD GetNumberExpandedSamples() const { return m_nNumberExpandedSamples; }
    DWORD GetEnvelopeDuration() const { return m_EnvelopeDuration; }
    void SetEnvelopeDuration(DWORD duration) { m_EnvelopeDuration = duration; }
    DWORD GetNumberOfSynchronisationPoints() const { return m_NumberSynchronisationPoints; }
    WORD GetSyncPointFactor() const;
    static BYTE GetMaxSampleValue() { return 200; }

    void GetEnvelope(const SEnvelopeSample** samples, DWORD* count) const;
    // Takes `count` samples; 0 (nothing changed) for more than 2048.
    int SetEnvelope(const SEnvelopeSample* samples, DWORD count);
    SEnvelopeSample GetSampleAt(DWORD index) const;
    int CheckSamples(DWORD count) const;

    void GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const;
    // Computes the expanded envelope for the supervision's horizontal offset (s) and limits (%).
    void GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count, double horizontalOffset, double lowerLimit,
                             double upperLimit);
    SEnvelopeSample GetExpandedSampleAt(DWORD index) const;
    SEnvelopeSample GetScaledSampleAt(DWORD expandedIndex) const;
    void ModifyUpperExpandedEnvelope(DWORD first, const BYTE* values, DWORD count, double horizontalOffset,
                                     double upperLimit, double lowerLimit);
    void ModifyLowerExpandedEnvelope(DWORD first, const BYTE* values, DWORD count, double horizontalOffset,
                                     double upperLimit, double lowerLimit);

    void GetSynchronisationPoints(const DWORD** points, DWORD* count) const;
    DWORD GetSynchronisationPointAt(DWORD index) const;
    void SetSynchronisationPoints(const DWORD* positions, DWORD count);
    void SetSynchronisationPoints(const WORD* reduced, DWORD count);

private:
    UINT ImageLength(DWORD samples, DWORD points) const;
    bool TakeImage();
    DWORD WindowHalfWidth(double horizontalOffset) const;
    // The index of the sample an expanded index falls on (may be at or past the end).
    DWORD ScaledIndex(DWORD expandedIndex) const;

    CString m_LogID;
    BYTE m_Set = 0;
    BYTE m_ID = 255;
    DWORD m_EnvelopeDuration = 0;
    DWORD m_NumberSamples = 0;
    DWORD m_nNumberExpandedSamples = 0;
    std::vector<SEnvelopeSample> m_Samples;
    std::vector<SEnvelopeSample> m_Expanded;
    DWORD m_NumberSynchronisationPoints = 0;
    std::vector<DWORD> m_SyncPoints;
    UINT m_RawLength = 0;
    bool m_ImageBuilt = false;
    std::vector<BYTE> m_Transfer;
};

}  // namespace Harrier
