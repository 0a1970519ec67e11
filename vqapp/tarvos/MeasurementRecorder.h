// CMeasurementRecorder: the last measurement block of an acoustic-emission module and the
// channel masks the container set per module. The control hands it the samples of a
// command-28 telegram once it has checked the sender (a known acoustic-emission module whose
// mask asks for channel 0); the container reads the block's samples one by one or all at once
// into an array of VARIANTs of its own. Only the block's samples and the array are checked
// here; which module may be asked is the control's check.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/com/OleTypes.h"
#include "platform/core/Types.h"

// The last measurement block of an acoustic-emission module.
inline constexpr int kMeasurementSamples = 1024;
inline constexpr int kMeasurementModules = 100;  // bus addresses 0..99 have a channel mask
struct CMeasurementBlock {
    int address = 0;
    int moduleType = 0;
    int channel = 0;  // always 0
    int position = 0;
    int sampleCount = 0;  // at most kMeasurementSamples
    int samples[kMeasurementSamples] = {};
};

class CMeasurementRecorder {
public:
    // GetMeasurementData's answers about the block.
    static constexpr LONG kSampleBadIndex = 252;
    static constexpr LONG kSampleNoValue = 251;
    // GetMeasurementDataSamples' answers about the argument.
    static constexpr LONG kSamplesNoArgument = -4;
    static constexpr LONG kSamplesNoArray = -5;
    static constexpr LONG kSamplesWrongShape = -6;
    static constexpr LONG kSamplesTooLong = -7;

    // The block of `count` sample bytes of the module at `address`, at `position`, replaces the
    // last one; more than kMeasurementSamples are cut, the rest of the block is zero.
    void Record(int address, int moduleType, int position, const BYTE* samples, int count);
    const CMeasurementBlock& Block() const { return m_block; }
    // A block the bus cannot bring, for the benchmark.
    void SetBlock(const CMeasurementBlock& block) { m_block = block; }

    // Sample `index` of the block into *value: 0, kSampleBadIndex outside the block,
    // kSampleNoValue without a pointer.
    LONG Sample(LONG index, LONG* value) const;
    // The block's samples into the array `samples` holds (directly or by reference, a VARIANT
    // referring to another followed once), from its first element, as VT_I4; what an element
    // owned is freed. 0, or kSamplesNoArgument, kSamplesNoArray, kSamplesWrongShape (not one
    // dimension of VARIANTs), kSamplesTooLong (more elements than samples). A failed lock of the
    // array throws COleException with its code.
    LONG CopySamples(VARIANT* samples) const;

    // The channels reported with NewMeasurementData for a module at 0..99 (0 elsewhere).
    int ChannelMask(int address) const;
    // False, storing nothing, for an address outside 0..99.
    bool SetChannelMask(int address, int mask);
    // Whether the mask of `address` asks for channel 0, the only channel a block has.
    bool WantsBlocksOf(int address) const { return (ChannelMask(address) & 1) != 0; }

private:
    CMeasurementBlock m_block;                     // the last measurement block
    int m_channelMasks[kMeasurementModules] = {};  // by address
};
