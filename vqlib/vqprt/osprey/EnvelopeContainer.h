// Osprey::CEnvelopeContainer: one set of an Osprey acoustic-emission module with its envelope.
// It keeps three records by index (0 the module's minimum record, 1 its maximum record, 2 the
// set itself), the set parameters that matter for the envelope (measurement time, duration,
// horizontal offset, upper and lower limit) per index, the envelope as the module stores it (a
// lower and an upper limit per sample, 0..200) and the expanded envelope the operator sees and
// edits (the envelope widened by the horizontal offset and the limits).
//
// Set record (the payload of a command-0x10 telegram from telegram byte 4 on):
//   0        set number (minimum/maximum record: lowest/highest set number of the module)
//   2        measurement time
//   18       bit 0: envelope on
//   20, 21   upper and lower limit in 0.5 % steps
//   22..23   horizontal offset in 0.01 steps, little-endian
//   28..31   envelope duration, little-endian
//   41       transfer flags: bits 0..3 block number, bit 6 sent by the PC, bit 7 last block
//   42..     samples: lower limit byte, upper limit byte
// A record travels in blocks of at most 256 sample bytes; they are collected in (and sent from)
// the 4096-byte transfer buffer, which holds at most 2027 samples behind the 42-byte header.
//
// A value (copying takes parameters, curves and records, not a transfer in progress); used by one
// thread at a time; owned by the protocol object or the envelope wrapper that holds it.
#pragma once

#include "platform/core/Types.h"

#include <vector>

namespace Osprey {

// One envelope sample: the lower and the upper limit (0..200).
struct SEnvelopeSample {
    BYTE lower;
    BYTE upper;
};

class CEnvelopeContainer {
public:
    // Record indices.
    enum EIndex : int { eMinimum = 0, eMaximum = 1, eSet = 2, eIndexCount = 3 };

    static constexpr UINT kTransferBufferSize = 4096;  // bytes, header and samples
    static constexpr UINT kHeaderSize = 42;            // bytes 0..41
    static constexpr UINT kShortRecordSize = 41;       // header without transfer flags
    static constexpr UINT kTransferFlagsOffset = 41;
    static constexpr DWORD kMaxSamples = (kTransferBufferSize - kHeaderSize) / 2;  // 2027
    static constexpr BYTE kTransferFlagsFromPC = 0x40;
    static constexpr BYTE kTransferFlagsLastBlock = 0x80;
    static constexpr BYTE kTransferFlagsBlockMask = 0x0F;
    // Decode: the transfer failed.
    static constexpr BYTE kDecodeFailed = 255;

    CEnvelopeContainer();
    CEnvelopeContainer(const CEnvelopeContainer& other);
    CEnvelopeContainer& operator=(const CEnvelopeContainer& other);
    ~CEnvelopeContainer();

    // --- Records ---------------------------------------------------------------------------------
    // Takes one received record (minimum or maximum) or one block of the set. Result: 0 complete,
    // kDecodeFailed failed, else the number of the next block to request (the same number again
    // when the block did not fit into the transfer buffer).
    BYTE Decode(BYTE set, int index, const BYTE* record, UINT length);
    // Takes a whole set record from an envelope file (at most kTransferBufferSize bytes): 1/0.
    int DecodeXML(BYTE set, const BYTE* record, UINT length);
    // Writes the next block of the set into `destination` (record header, transfer flags, sample
    // bytes); `first` starts a new transfer. Returns the bytes written, 0 for nothing (parameters
    // not valid, capacity of 40 or less, transfer already complete). `lastBlock` is 1 with the
    // last block.
    UINT Encode(int* lastBlock, BYTE* destination, UINT capacity, int first);

    // --- Envelope and parameters -----------------------------------------------------------------
    // Stores a new envelope of `count` samples for `set`; 0 while any index lacks valid
    // parameters and for more than kMaxSamples samples.
    int SetData(BYTE set, const SEnvelopeSample* samples, DWORD count);
    // Stores and checks the parameters of an index (the set's values must lie between the
    // minimum's and the maximum's once all three are valid): 1/0.
    int SetParams(int index, int measurementTime, DWORD duration, double horizontalOffset, double lowerLimit,
                  double upperLimit);
    // Operator changes of one parameter within the minimum and maximum: 1/0.
    int ChangeHorizontalOffset(double value, int index);
    int ChangeUpperLimit(double value, int index);
    int ChangeLowerLimit(double value, int index);
    // Operator edit of the expanded envelope: mode 0 upper limits, 1 lower limits, from sample
    // `first` on; the envelope follows. 1/0.
    int ChangeEnvelope(int mode, DWORD first, const BYTE* values, DWORD count);
    // Switches the envelope off (1) or on (0).
    void Disable(int flag);
    void ResetChangedFlags();
    int GetParamsChanged() const { return m_ParamsChanged; }
    int GetEnvelopeChanged() const { return m_EnvelopeChanged; }

    void GetEnvelope(const SEnvelopeSample** samples, WORD* count) const;
    void GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const;
    // The pair of a sample; a pair of zeros at and beyond the number of samples.
    const SEnvelopeSample& GetSampleAt(DWORD sample) const;
    const SEnvelopeSample& GetExpandedSampleAt(DWORD sample) const;

    BYTE GetSetNumber() const { return m_SetNumber; }
    // Sets the set number; with `alsoByte0` also the record's byte 0.
    void SetSetNumber(BYTE set, int alsoByte0 = 0);
    void SetSetNumberFromByte0();
    BYTE GetByte0SetNumber() const { return m_Byte0Set; }
    int IsDisabled() const { return m_Disabled; }
    WORD GetNumberSamples() const { return m_NumberSamples; }

    // Per index (a value of 0 for an index out of range).
    int GetMeasurementTime(int index) const;
    DWORD GetEnvelopeDuration(int index) const;
    const double& GetHorizontalOffset(int index) const;
    const double& GetUpperLimit(int index) const;
    const double& GetLowerLimit(int index) const;
    // The limits of the set in sample units.
    int GetUpperLimitInSamples() const;
    int GetLowerLimitInSamples() const;
    static BYTE GetMaxSampleValue() { return 200; }
    // All three indices hold valid parameters.
    int IsValid() const;
    int IsIndexValid(int index) const;

    // Store one value of an index and check the set's value of that field against minimum and
    // maximum (old value back on failure); no test of the valid flags, no recomputation. 1/0.
    int SetMeasurementTime(int index, int value);
    int SetEnvelopeDuration(int index, DWORD value);
    int SetHorizontalOffset(int index, double value);
    int SetUpperLimit(int index, double value);
    int SetLowerLimit(int index, double value);

    // Repairs samples whose upper limit lies below the lower limit (0 and 200).
    void CheckEnvelope();
    // The expanded envelope from the envelope.
    void CalculateEnvelope();
    // Logs samples [first, first + count) of the expanded envelope; count 0: up to the end.
    void LogExpandedEnvelope(DWORD first, DWORD count) const;

private:
    struct SParams {
        int valid = 0;
        int measurementTime = 0;
        DWORD duration = 0;
        double horizontalOffset = 0;
        double upperLimit = 0;
        double lowerLimit = 0;
    };
    enum EField { eMeasurementField, eDurationField, eHorizontalField, eUpperField, eLowerField };

    static bool IsIndex(int index) { return index >= eMinimum && index < eIndexCount; }
    // The set's value of the field lies within minimum and maximum (inclusive).
    bool FieldInRange(EField field) const;
    // Stores `params`' value of `field` at `index`, checks it, restores on failure.
    bool StoreField(int index, EField field, const SParams& params);
    // The parameters a record carries (record at least kShortRecordSize bytes).
    static SParams ParamsOf(const BYTE* record);
    BYTE DecodeSetBlock(BYTE set, const BYTE* record, UINT length);
    void CreateTransferBuffer();
    // Envelope from sample bytes (lower, upper pairs), count at most kMaxSamples.
    int SetDataBytes(BYTE set, const BYTE* bytes, DWORD count);
    // Half window of the expansion in samples (at least 1, at most N).
    DWORD WindowHalfWidth() const;
    // Tolerances in sample units; `zeroIsFull` counts a limit of 0 as 100 %.
    int UpperTolerance(bool zeroIsFull) const;
    int LowerTolerance(bool zeroIsFull) const;

    std::vector<BYTE> m_RawRecord[eIndexCount];  // index 2: the transfer buffer (empty: none)
    SParams m_Params[eIndexCount];
    int m_ParamsChanged = 0;
    int m_EnvelopeChanged = 0;
    BYTE m_SetNumber = 0;
    BYTE m_Byte0Set = 0;  // record byte 0 as last decoded
    WORD m_NumberSamples = 0;
    std::vector<SEnvelopeSample> m_Envelope;
    std::vector<SEnvelopeSample> m_ExpandedEnvelope;
    int m_Disabled = 0;
    UINT m_TransferPosition = 0;  // next byte of the transfer buffer to fill or send
    UINT m_TransferLength = 0;    // 42 + 2N once a record is complete
    BYTE m_BlockCounter = 0;      // next block expected or to send; kDecodeFailed after a failure
    bool m_Sending = false;       // an encoded transfer has started and its last block not gone
};

}  // namespace Osprey
