/*
 * Condenses a series of samples into one number for its activity. PrepareBandSpectrum fills the
 * real parts with averaged, floor-free values, the FFT transforms both arrays in place, and
 * SumBandSpectrum reads the result. All three steps share one CBandSpectrum, whose order and floor
 * must come from the same preparation as its arrays.
 */
#include "vqlib/vqgui/timegraph/BandLevel.h"

#include "vqlib/vqbas/util/ArithmeticFunctions.h"

#include <algorithm>
#include <cmath>

namespace TimeGraph {

bool PrepareBandSpectrum(const int* values, size_t count, bool hasCurve, int valueMax, CBandSpectrum& spectrum)
{
    spectrum.re.assign(kBandLevelPoints, 0.0);
    spectrum.im.assign(kBandLevelPoints, 0.0);
    std::vector<double>& re = spectrum.re;
    const size_t samples = hasCurve ? count : 0;
    if (samples <= static_cast<size_t>(kBandLevelAverage))
        return false;  // no average to take: no level
    const size_t copied = hasCurve ? std::min<size_t>(count, kBandLevelPoints) : kBandLevelPoints;
    for (size_t i = 0; hasCurve && i < copied; ++i)
        re[i] = values[i];
    // The point count is the first power of two above the sample count, limited to 2^14. 1000
    // samples give order 10 and 1024 points, and the averages number 1000 - 25 = 975.
    const int order = std::min(static_cast<int>(std::log2(static_cast<double>(copied)) + 1), 14);
    const long points = 1L << order;
    const long averages =
        std::min<long>(points, static_cast<long>(std::min<size_t>(samples, kBandLevelPoints))) - kBandLevelAverage;
    if (averages <= 0)
        return false;
    double floor = valueMax;
    double sum = 0.0;
    // The samples are whole numbers, so a running sum of them equals the sum of each window.
    long window = 0;
    for (int k = 0; k < kBandLevelAverage; ++k)
        window += values[k];
    for (long i = 0; i < averages; ++i) {
        // The window slides over the input and not over re, whose entries are already being
        // replaced by averages.
        if (i > 0)
            window += values[i + kBandLevelAverage - 1] - values[i - 1];
        const double average = static_cast<double>(window) / kBandLevelAverage;
        re[static_cast<size_t>(i)] = average;
        floor = std::min(floor, average);
        sum += average;
    }
    const double rest = sum / static_cast<double>(averages) - floor;
    // Positions after the last average get the mean of the floor-free averages instead of zeros,
    // which avoids a drop to zero at the end of the data.
    for (long j = 0; j < kBandLevelPoints; ++j)
        re[static_cast<size_t>(j)] = j < averages ? std::max(re[static_cast<size_t>(j)] - floor, 0.0) : rest;
    spectrum.order = order;
    spectrum.floor = floor;
    return true;
}

double SumBandSpectrum(const CBandSpectrum& spectrum)
{
    const long half = (1L << spectrum.order) / 2;
    double total = 0.0;
    // Bin 0, the constant part, is left out.
    for (long k = 1; k <= half - 2; ++k) {
        const double re = spectrum.re[static_cast<size_t>(k)];
        const double im = spectrum.im[static_cast<size_t>(k)];
        total += static_cast<double>(static_cast<long long>(std::sqrt(re * re + im * im) + 0.5));
    }
    // The added 10 keeps the divisor above zero when the floor is 0.
    return total / (spectrum.floor + 10.0);
}

double BandLevel(const int* values, size_t count, bool hasCurve, int valueMax)
{
    // The 256 KiB of working arrays stay with the thread between levels: made anew for every
    // band they cost more in page faults than the transform itself.
    thread_local CBandSpectrum spectrum;
    if (!PrepareBandSpectrum(values, count, hasCurve, valueMax, spectrum))
        return 0.0;
    CArithmeticFunctions::FFT(spectrum.re.data(), spectrum.im.data(), spectrum.order);
    return SumBandSpectrum(spectrum);
}

}  // namespace TimeGraph
