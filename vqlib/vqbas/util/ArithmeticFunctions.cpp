#include "vqlib/vqbas/util/ArithmeticFunctions.h"

#include <cmath>
#include <utility>
#include <vector>

void CArithmeticFunctions::FFT(double* re, double* im, int m)
{
    if (m <= 0 || re == nullptr || im == nullptr)
        return;
    const int n = 1 << m;
    // The twiddles of a stage follow one another by one complex multiplication each; they are
    // taken first and then applied block by block (the butterflies of a stage are independent),
    // which gives the same numbers as stepping them column by column but walks the arrays once.
    std::vector<double> twiddleRe(static_cast<size_t>(n / 2));
    std::vector<double> twiddleIm(static_cast<size_t>(n / 2));
    for (int stage = 1; stage <= m; ++stage) {
        const int span = 1 << (m - stage + 1);
        const int half = span / 2;
        const double angle = M_PI / half;
        const double stepRe = std::cos(angle);
        const double stepIm = -std::sin(angle);
        double wRe = 1.0;
        double wIm = 0.0;
        for (int j = 0; j < half; ++j) {
            twiddleRe[static_cast<size_t>(j)] = wRe;
            twiddleIm[static_cast<size_t>(j)] = wIm;
            const double nextRe = wRe * stepRe - wIm * stepIm;
            wIm = wRe * stepIm + wIm * stepRe;
            wRe = nextRe;
        }
        for (int block = 0; block < n; block += span) {
            double* xRe = re + block;
            double* xIm = im + block;
            double* yRe = xRe + half;
            double* yIm = xIm + half;
            for (int j = 0; j < half; ++j) {
                const double dRe = xRe[j] - yRe[j];
                const double dIm = xIm[j] - yIm[j];
                xRe[j] += yRe[j];
                xIm[j] += yIm[j];
                const double tRe = twiddleRe[static_cast<size_t>(j)];
                const double tIm = twiddleIm[static_cast<size_t>(j)];
                yRe[j] = dRe * tRe - dIm * tIm;
                yIm[j] = dRe * tIm + dIm * tRe;
            }
        }
    }
    // Natural order: swap each index with its bit reverse (1-based, as the butterflies above).
    int j = 1;
    for (int i = 1; i < n; ++i) {
        if (i < j) {
            std::swap(re[i - 1], re[j - 1]);
            std::swap(im[i - 1], im[j - 1]);
        }
        int k = n / 2;
        while (k < j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}
