// CSimGroupStream: the 0x1F telegrams of a simulated Osprey module, groups of four bytes after a
// counter (little-endian, counting groups modulo 60000, the number of the telegram's first group).
// While the module is in its set-up mode (the last data transmission request, a 12-byte
// configuration write, carried mode byte '1') each group holds one level per frequency band
// (LOW, MIDDLE_LOW, MIDDLE_HIGH, HIGH), taken in turn from a table per band; otherwise a group
// is an envelope sample: value, lower and upper envelope value and flag byte, taken in turn from
// a table of samples.
//
// Pure data; not locked: its owner (CSimOsprey) guards it. Owned by that owner.
#pragma once

#include "SimDevices.h"

#include <array>

namespace simmodule {

class CSimGroupStream {
public:
    static constexpr BYTE kCommand = 0x1F;
    static constexpr unsigned kCounterModulus = 60000;
    static constexpr BYTE kSetupMode = '1';

    struct EnvelopeSample {
        BYTE value;
        BYTE lower;
        BYTE upper;
        BYTE flags;
    };

    CSimGroupStream();

    // The next telegram from `module` to receiver 0 with `groups` groups; advances the counter.
    Bytes Next(BYTE module, size_t groups);

    // The mode byte of the last data transmission request ('1' set-up: band levels).
    void SetMode(BYTE mode) { m_bandForm = mode == kSetupMode; }
    bool IsBandForm() const { return m_bandForm; }
    // The levels band `band` (0..3) cycles through.
    void SetBandLevels(size_t band, const Bytes& levels);
    // The envelope samples the envelope form cycles through.
    void SetEnvelopeSamples(const std::vector<EnvelopeSample>& samples);
    unsigned Counter() const { return m_counter; }
    void SetCounter(unsigned counter) { m_counter = counter % kCounterModulus; }

private:
    unsigned m_counter = 0;
    bool m_bandForm = false;
    std::array<Bytes, 4> m_bands;
    std::array<size_t, 4> m_bandNext{};
    std::vector<EnvelopeSample> m_envelope;
    size_t m_envelopeNext = 0;
};

}  // namespace simmodule
