#include "vqlib/vqbas/util/ArithmeticFunctions.h"

#include <cmath>
#include <utility>

void CArithmeticFunctions::FFT(double* re, double* im, int m)
{
    if (m <= 0 || re == nullptr || im == nullptr)
        return;
    const int n = 1 << m;
    for (int stage = 1; stage <= m; ++stage) {
        const int span = 1 << (m - stage + 1);
        const int half = span / 2;
        const double angle = M_PI / half;
        const double stepRe = std::cos(angle);
        const double stepIm = -std::sin(angle);
        double wRe = 1.0;
        double wIm = 0.0;
        for (int j = 1; j <= half; ++j) {
            for (int f = j; f <= n; f += span) {
                const int x = f - 1;
                const int y = f - 1 + half;
                const double dRe = re[x] - re[y];
                const double dIm = im[x] - im[y];
                re[x] += re[y];
                im[x] += im[y];
                re[y] = dRe * wRe - dIm * wIm;
                im[y] = dRe * wIm + dIm * wRe;
            }
            const double nextRe = wRe * stepRe - wIm * stepIm;
            wIm = wRe * stepIm + wIm * stepRe;
            wRe = nextRe;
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
