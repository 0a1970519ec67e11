// CSimSampleStream: the sample telegrams of a simulated acoustic-emission module. Each of the
// three channels (0x1C AE, 0x1D crash, 0x1E voltage) has its own running sample counter, which
// counts samples modulo 60000 and travels little-endian in the two bytes after the receiver
// address; the sample bytes follow. A telegram's counter is the number of its first sample.
//
// Samples are a constant level per channel, or a ramp (counter + index) for a level of -1.
// Switches: the next telegrams of every channel skip a number of counter values (a gap), and
// the next telegrams can be cut short (fewer data bytes than a counter needs).
//
// Pure data; not locked: its owner (CSimOsprey) guards it. Owned by that owner.
#pragma once

#include "SimDevices.h"

#include <array>

namespace simmodule {

class CSimSampleStream {
public:
    static constexpr BYTE kFirstCommand = 0x1C;  // AE; crash and voltage follow
    static constexpr size_t kChannels = 3;
    static constexpr unsigned kCounterModulus = 60000;
    static constexpr int kRamp = -1;

    // The next telegram of channel `channel` (0..2) from `module` to receiver 0 with `samples`
    // samples; advances that channel's counter.
    Bytes Next(BYTE module, size_t channel, size_t samples);
    // One telegram of every channel (a skip or a short telegram applies to each).
    std::vector<Bytes> NextOfEach(BYTE module, size_t samples);
    // A telegram of channel `channel` carrying exactly `samples`.
    Bytes With(BYTE module, size_t channel, const Bytes& samples);

    // The level of channel `channel`: 0..255, or kRamp.
    void SetLevel(size_t channel, int level);
    // The next telegram of each channel starts `count` counter values later.
    void SkipCounterValues(unsigned count) { m_skip.fill(count); }
    // The next `telegrams` telegrams (of any channel) carry only `dataBytes` data bytes (0 or 1: no full counter).
    void SendShort(int telegrams, size_t dataBytes);
    // The counter the next telegram of `channel` carries (before a pending skip).
    unsigned Counter(size_t channel) const { return m_counter[channel]; }
    void SetCounter(size_t channel, unsigned counter) { m_counter[channel] = counter % kCounterModulus; }

private:
    std::array<unsigned, kChannels> m_counter{};
    std::array<int, kChannels> m_level{kRamp, kRamp, kRamp};
    std::array<unsigned, kChannels> m_skip{};  // counter values the next telegram skips
    int m_shortTelegrams = 0;
    size_t m_shortBytes = 0;
};

}  // namespace simmodule
