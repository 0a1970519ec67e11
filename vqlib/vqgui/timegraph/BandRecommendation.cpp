/*
 * Picks one of four bands by level, then derives an offset from a band's lowest sample and formats
 * it for display. The functions share no state: the caller passes a COffsetRecommendation from
 * RecommendOffset to FormatOffset.
 */
#include "vqlib/vqgui/timegraph/BandRecommendation.h"

#include <cstdio>

namespace TimeGraph {

int ChooseRecommendedBand(const double levels[4])
{
    double best = levels[0] > levels[1] ? levels[0] : levels[1];
    if (!(best > levels[2]))
        best = levels[2];
    if (!(best > levels[3]))
        best = levels[3];
    for (int band = 0; band < 3; ++band) {
        // The exact comparison is reliable because best is a copy of one of the levels.
        if (levels[band] == best)
            return band;
    }
    return 3;
}

COffsetRecommendation RecommendOffset(double lowestPercent, int minIndex, int maxIndex)
{
    COffsetRecommendation r;
    for (int i = minIndex; i >= 0 && i <= maxIndex && !r.computed;) {
        switch (i) {
        case 0: {
            const double v = lowestPercent * 1.275;
            // A value too large for this range moves on to the next, unless this is the last one
            // allowed. A lowest value of 28 gives 35.7 here and goes on to range 1, where 47.6 is
            // cut to 47 and the final offset is 42 of 0..66.
            if (static_cast<int>(v) > 30 && maxIndex != 0) {
                i = 1;
                break;
            }
            r = {true, 0, 25, v};
            break;
        }
        case 1: {
            const double v = lowestPercent * 1.3333333333333333 * 1.275;
            if (static_cast<int>(v) > 71 && maxIndex != 1) {
                i = 2;
                break;
            }
            r = {true, 1, 66, static_cast<double>(static_cast<int>(v))};
            break;
        }
        case 2:
            r = {true, 2, 150, lowestPercent * 2 * 1.275};
            break;
        default:
            i = maxIndex + 1;
            break;  // 0..200 % is never recommended
        }
    }
    if (!r.computed)
        return r;
    if (r.offset > r.rangeMax)
        r.offset = r.rangeMax;
    else
        r.offset -= 5;
    if (r.offset < 0)
        r.offset = 0;
    return r;
}

const char* FormatOffset(const COffsetRecommendation& offset, char* buffer, int size)
{
    if (size <= 0)
        return buffer;
    if (offset.computed)
        std::snprintf(buffer, static_cast<size_t>(size), "%2.0f%% (0..%d%%)", offset.offset, offset.rangeMax);
    else
        std::snprintf(buffer, static_cast<size_t>(size), "--");
    return buffer;
}

}  // namespace TimeGraph
