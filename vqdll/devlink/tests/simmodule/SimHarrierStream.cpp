/*
 * Builds sample tables and turns stream rows into telegrams. The free functions produce raw sample
 * bytes that a row can carry; SetRows takes the rows and starts a state for each, and NextBlocks
 * walks rows and states by the same index, appending one telegram per row and moving that row's
 * table position and counter on for the next call.
 */
#include "SimHarrierStream.h"

#include <algorithm>

namespace simmodule {

namespace {

constexpr BYTE kHarrierStreamDiagnosis = 0x1F;

}  // namespace

Bytes HarrierExtendedSamples(size_t count, size_t teachFrom, size_t teachTo, int secondMarker, int firstMarker)
{
    Bytes samples;
    samples.reserve(4 * count);
    for (size_t i = 0; i < count; ++i) {
        // A triangle of 120 samples: phase 0 gives 20, phase 60 gives 80, phase 119 gives 21. The
        // limits thus stay within 5 to 95 and fit a byte.
        const int phase = static_cast<int>(i % 120);
        const int value = 20 + (phase < 60 ? phase : 120 - phase);
        BYTE state = HarrierSampleBits::kLimitsValid;
        if (i >= teachFrom && i < teachTo)
            state |= HarrierSampleBits::kTeachIn;
        if (static_cast<int>(i) == secondMarker)
            state |= HarrierSampleBits::kSecondMarker;
        if (static_cast<int>(i) == firstMarker)
            state |= HarrierSampleBits::kFirstMarker;
        samples.insert(samples.end(),
                       {static_cast<BYTE>(value), static_cast<BYTE>(value - 15), static_cast<BYTE>(value + 15), state});
    }
    return samples;
}

Bytes HarrierPlainSamples(size_t count)
{
    Bytes samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<BYTE>(10 + i % 81);
    return samples;
}

Bytes HarrierBandSamples(const std::array<Bytes, 4>& levels)
{
    size_t count = 0;
    for (const Bytes& band : levels)
        count = std::max(count, band.size());
    Bytes samples;
    samples.reserve(4 * count);
    for (size_t i = 0; i < count; ++i) {
        // Bands are interleaved, one byte each per sample. A shorter table starts again, an empty
        // one gives 0.
        for (const Bytes& band : levels)
            samples.push_back(band.empty() ? BYTE(0) : band[i % band.size()]);
    }
    return samples;
}

void CSimHarrierStream::SetRows(std::vector<HarrierStreamRow> rows)
{
    m_rows = std::move(rows);
    // Fresh states restart every row at its first sample with counter 1.
    m_states.assign(m_rows.size(), RowState{});
}

void CSimHarrierStream::NextBlocks(BYTE module, BYTE receiver, std::vector<Bytes>& due)
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const HarrierStreamRow& row = m_rows[r];
        RowState& state = m_states[r];
        const size_t sampleSize = std::max<size_t>(row.sampleSize, 1);
        // Trailing bytes short of a whole sample are not sent: 10 bytes at size 4 make 2 samples.
        const size_t tableSamples = row.samples.size() / sampleSize;
        Bytes telegram{row.command, module, receiver};
        if (row.command != kHarrierStreamDiagnosis)
            telegram.insert(telegram.end(), {row.id, row.subType});
        telegram.insert(telegram.end(),
                        {static_cast<BYTE>(state.counter & 0xFF), static_cast<BYTE>(state.counter >> 8)});
        for (size_t s = 0; s < row.samplesPerBlock && tableSamples > 0; ++s) {
            const auto first = row.samples.begin() + static_cast<std::ptrdiff_t>(state.nextSample * sampleSize);
            telegram.insert(telegram.end(), first, first + static_cast<std::ptrdiff_t>(sampleSize));
            state.nextSample = (state.nextSample + 1) % tableSamples;
        }
        due.push_back(std::move(telegram));
        // The counter of the next block: the samples sent, and the gap when one is due.
        int next = state.counter + static_cast<int>(tableSamples > 0 ? row.samplesPerBlock : 0);
        ++state.blocks;
        if (row.gapEvery > 0 && state.blocks % row.gapEvery == 0)
            next += row.gap;
        // The sum is kept in an int until the wrap: 59995 plus 10 samples gives 5.
        state.counter = static_cast<WORD>(next % kCounterWrap);
    }
}

}  // namespace simmodule
