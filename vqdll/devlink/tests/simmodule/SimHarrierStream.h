// CSimHarrierStream: the data blocks that a simulated Harrier module streams, as rows of a table.
// A row is one kind of block (command 0x1C-0x1F, block ID and sub-type byte): the samples it
// cycles through (bytes per sample: 1 for a plain value, 4 for an extended sample or four band
// levels), how many samples go into one block, and the gaps: after every n-th block the module's
// sample counter runs on by a number of samples that never went out. The counter counts samples
// and wraps at 60000, as the module's does.
//
// The tables the data pages are tested with come with it: extended acoustic-emission samples
// (value, lower and upper envelope limit, state bits with a teach-in run and marker bits), plain
// values, and band levels built from one table per band.
//
// Thread: no lock of its own; CSimHarrier calls it under its lock. Owner: CSimHarrier.
#pragma once

#include "SimDevices.h"

#include <array>
#include <vector>

namespace simmodule {

struct HarrierStreamRow {
    BYTE command = 0x1C;
    BYTE id = 0;
    BYTE subType = 0;       // 0 plain, 1 extended, 2 crash (0x1F carries neither ID nor sub-type)
    size_t sampleSize = 1;  // bytes per sample
    Bytes samples;          // the table, sampleSize bytes a sample, sent over and over
    size_t samplesPerBlock = 1;
    int gapEvery = 0;  // after every gapEvery-th block the counter skips `gap` samples; 0 never
    WORD gap = 0;
};

// The state bits of an extended sample.
namespace HarrierSampleBits {
inline constexpr BYTE kFirstMarker = 0x01;
inline constexpr BYTE kSecondMarker = 0x04;
inline constexpr BYTE kTeachIn = 0x10;
inline constexpr BYTE kLimitsValid = 0x20;
}  // namespace HarrierSampleBits

// `count` extended samples: the value rises from 20 to 80 and falls back, the band is the value
// 15 below and above; samples [teachFrom, teachTo) carry the teach-in bit, sample `secondMarker`
// the second marker and sample `firstMarker` the first (-1: none).
Bytes HarrierExtendedSamples(size_t count, size_t teachFrom, size_t teachTo, int secondMarker, int firstMarker);
// `count` plain values rising from 10 by one and starting again at 10 after 90.
Bytes HarrierPlainSamples(size_t count);
// Four-level samples: sample i holds levels[b][i % levels[b].size()] for band b = 0..3 (low,
// middle-low, middle-high, high); as many samples as the longest band table.
Bytes HarrierBandSamples(const std::array<Bytes, 4>& levels);

class CSimHarrierStream {
public:
    static constexpr int kCounterWrap = 60000;

    void SetRows(std::vector<HarrierStreamRow> rows);
    bool Empty() const { return m_rows.empty(); }
    // One block of every row, in row order, from `module` to `receiver`.
    void NextBlocks(BYTE module, BYTE receiver, std::vector<Bytes>& due);

private:
    struct RowState {
        size_t nextSample = 0;
        WORD counter = 1;  // 0 would read as "no block yet" on the page
        int blocks = 0;
    };
    std::vector<HarrierStreamRow> m_rows;
    std::vector<RowState> m_states;
};

}  // namespace simmodule
