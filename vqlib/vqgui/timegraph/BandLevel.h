// The spectral activity level of one band signal (the frequency page's measure of how much a
// band carried): a 25-sample moving average, its floor taken off, Fourier transformed, and the
// rounded magnitudes of the inner bins summed and scaled by the floor. The two steps around the
// transform are separate so that a reference transform can be put between them.
// Threads: any; BandLevel keeps its working arrays per thread. Ownership: the caller's
// CBandSpectrum.
#pragma once

#include <cstddef>
#include <vector>

namespace TimeGraph {

constexpr int kBandLevelPoints = 16384;  // 2^14: the most samples a level looks at
constexpr int kBandLevelAverage = 25;    // samples per moving average

// The working arrays of one level: kBandLevelPoints real and imaginary parts, of which the
// first 2^order take part in the transform.
struct CBandSpectrum {
    std::vector<double> re;
    std::vector<double> im;
    int order = 0;       // m: the transform's 2^m points
    double floor = 0.0;  // f: the smaller of the value range maximum and every average
};

// Fills the arrays from the oldest `count` sample values (only the first kBandLevelPoints are
// read); `hasCurve` false takes kBandLevelPoints zeros. False, with the arrays undefined, when
// 25 samples or fewer leave no average: the level is then 0.
bool PrepareBandSpectrum(const int* values, size_t count, bool hasCurve, int valueMax, CBandSpectrum& spectrum);

// After the transform: the rounded magnitudes of bins 1 .. 2^order / 2 - 2 over (floor + 10).
double SumBandSpectrum(const CBandSpectrum& spectrum);

// Both steps around CArithmeticFunctions::FFT.
double BandLevel(const int* values, size_t count, bool hasCurve, int valueMax);

}  // namespace TimeGraph
