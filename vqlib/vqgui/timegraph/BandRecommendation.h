// What the frequency pages recommend after a measurement: the band with the most activity (of
// four band levels) and an AE offset for it within the offset ranges the module allows.
// Threads: any; no state. Ownership: values only.
#pragma once

namespace TimeGraph {

// The band of the largest level; a tie goes to the lower band (0, 1, 2 in that order, else 3).
int ChooseRecommendedBand(const double levels[4]);

// An offset for the band's lowest sample, in the first allowed offset range that holds it.
struct COffsetRecommendation {
    bool computed = false;  // false: no range of minIndex..maxIndex gives an offset
    int rangeIndex = -1;    // 0..2: "0..25 %", "0..66 %", "0..150 %"
    int rangeMax = 0;       // 25, 66 or 150 (percent)
    double offset = 0.0;    // percent of the range, 5 below the lowest sample, clamped 0..rangeMax
};

// lowestPercent: the band's lowest sample value / 255 * 100. The "0..200 %" range (3) is never
// recommended, so minIndex 3, a minimum above the maximum or an unknown (negative) minimum
// computes nothing.
COffsetRecommendation RecommendOffset(double lowestPercent, int minIndex, int maxIndex);

// The offset label's text: "%2.0f%% (0..%d%%)" of a computed offset, "--" when none was.
const char* FormatOffset(const COffsetRecommendation& offset, char* buffer, int size);

}  // namespace TimeGraph
