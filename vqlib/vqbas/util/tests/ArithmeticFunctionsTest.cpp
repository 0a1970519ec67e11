// The Fourier transform: small inputs whose transform is known, and random inputs of every size
// up to 2^14 against FFTW's forward transform.
#include "vqlib/vqbas/util/ArithmeticFunctions.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <utility>
#include <vector>

namespace {

// Checks a Fourier transform that works in place on separate real and imaginary arrays of 2^m
// points and takes the exponent m, not the length. A table of short inputs pins the sign and
// scaling, a plain reference routine pins the exact bits, and FFTW confirms the values within a
// tolerance. Since the transform overwrites its input, the tests copy or rebuild the data before
// the call. The random inputs use fixed seeds.
struct FftCase {
    const char* name;
    std::vector<double> re;
    std::vector<double> im;
    std::vector<std::complex<double>> expected;
};

class FourierTransform : public ::testing::TestWithParam<FftCase> {};

TEST_P(FourierTransform, GivesTheKnownSpectrum)
{
    // A copy, because the parameter is const and the transform overwrites its arrays.
    FftCase c = GetParam();
    int m = 0;
    // Finds the exponent for the length: 1 point gives 0, 4 points give 2, 8 points give 3. A
    // table entry must have a power of two as its length, or the transform would run past the
    // arrays.
    while ((1u << m) < c.re.size())
        ++m;
    CArithmeticFunctions::FFT(c.re.data(), c.im.data(), m);
    for (size_t k = 0; k < c.expected.size(); ++k) {
        EXPECT_NEAR(c.re[k], c.expected[k].real(), 1e-12) << "bin " << k;
        EXPECT_NEAR(c.im[k], c.expected[k].imag(), 1e-12) << "bin " << k;
    }
}

// The constant input adds up to 4 in bin 0, so the forward transform does not divide by the number
// of points. The single point has m = 0 and must come back unchanged.
const FftCase kFftCases[] = {
    {"Impulse", {1, 0, 0, 0}, {0, 0, 0, 0}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
    {"Constant", {1, 1, 1, 1}, {0, 0, 0, 0}, {{4, 0}, {0, 0}, {0, 0}, {0, 0}}},
    // One cycle of a cosine over eight points lands in bins 1 and 7 with half the length each.
    {"Cosine",
     {1, 0.7071067811865476, 0, -0.7071067811865476, -1, -0.7071067811865476, 0, 0.7071067811865476},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {{0, 0}, {4, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {4, 0}}},
    {"SinglePoint", {3}, {-2}, {{3, -2}}},
};

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, FourierTransform, ::testing::ValuesIn(kFftCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The transform written column by column, each twiddle stepped after its column: the routine
// must give exactly these numbers (the band levels round on them).
void ColumnByColumn(std::vector<double>& re, std::vector<double>& im, int m)
{
    const int n = 1 << m;
    for (int stage = 1; stage <= m; ++stage) {
        // The butterflies shrink from stage to stage: for m = 3 the span is 8, 4, then 2. The
        // results therefore end up in bit-reversed order, which the last loop undoes.
        const int span = 1 << (m - stage + 1);
        const int half = span / 2;
        // One step is the angle -pi / half, or -2 pi / span. The minus sign on the sine makes this
        // the forward transform.
        const double stepRe = std::cos(M_PI / half);
        const double stepIm = -std::sin(M_PI / half);
        double wRe = 1.0;
        double wIm = 0.0;
        // j is a column counted from 1. The inner loop applies the same twiddle to that column in
        // each block of the stage.
        for (int j = 1; j <= half; ++j) {
            for (int f = j; f <= n; f += span) {
                const size_t x = static_cast<size_t>(f - 1);
                const size_t y = x + static_cast<size_t>(half);
                // The differences must be taken before the sums overwrite re[x] and im[x].
                const double dRe = re[x] - re[y];
                const double dIm = im[x] - im[y];
                re[x] += re[y];
                im[x] += im[y];
                re[y] = dRe * wRe - dIm * wIm;
                im[y] = dRe * wIm + dIm * wRe;
            }
            // The new real part waits in a temporary, because the imaginary part still needs the
            // old wRe. Computing the twiddle afresh with cos and sin would round differently and
            // break the exact comparison.
            const double nextRe = wRe * stepRe - wIm * stepIm;
            wIm = wRe * stepIm + wIm * stepRe;
            wRe = nextRe;
        }
    }
    // j follows i as its bit-reversed partner, both counted from 1. For n = 8, j runs 1, 5, 3, 7
    // while i runs 1 to 4, so positions 2 and 5 swap, then 4 and 7. The test i < j swaps a pair
    // once instead of swapping it back.
    for (int i = 1, j = 1; i < n; ++i) {
        if (i < j) {
            std::swap(re[static_cast<size_t>(i - 1)], re[static_cast<size_t>(j - 1)]);
            std::swap(im[static_cast<size_t>(i - 1)], im[static_cast<size_t>(j - 1)]);
        }
        int k = n / 2;
        // Adds one to j - 1 from the top bit downwards: set bits are cleared until a clear one is
        // found, which is then set.
        while (k < j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}

TEST(FourierTransform, EqualsTheColumnByColumnTransformExactly)
{
    for (int m : {3, 10, 14}) {
        std::mt19937 random(static_cast<unsigned>(m));
        // Whole numbers from 0 to 255 as the real part; the imaginary part stays at the zeros the
        // vector starts with.
        std::uniform_int_distribution<int> value(0, 255);
        std::vector<double> re(static_cast<size_t>(1) << m);
        std::vector<double> im(re.size());
        for (double& v : re)
            v = value(random);
        // Copied before either routine runs, since both overwrite their input.
        std::vector<double> expectedRe = re;
        std::vector<double> expectedIm = im;
        ColumnByColumn(expectedRe, expectedIm, m);
        CArithmeticFunctions::FFT(re.data(), im.data(), m);
        // Compares the doubles with ==, without a tolerance, so a reordered sum in the transform
        // can already fail here.
        EXPECT_EQ(re, expectedRe) << "2^" << m;
        EXPECT_EQ(im, expectedIm) << "2^" << m;
    }
}

class FourierAgainstFftw : public ::testing::TestWithParam<int> {};

TEST_P(FourierAgainstFftw, EqualsTheReferenceWithin1e9)
{
    const int m = GetParam();
    const int n = 1 << m;
    std::mt19937 random(static_cast<unsigned>(1000 + m));
    std::uniform_real_distribution<double> value(-255.0, 255.0);
    std::vector<double> re(static_cast<size_t>(n));
    std::vector<double> im(static_cast<size_t>(n));
    fftw_complex* in = fftw_alloc_complex(static_cast<size_t>(n));
    fftw_complex* out = fftw_alloc_complex(static_cast<size_t>(n));
    // FFTW_ESTIMATE leaves the arrays alone while planning. Other planning modes may overwrite
    // them, so the plan has to stay ahead of the loop that fills the input.
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i) {
        re[static_cast<size_t>(i)] = value(random);
        // Even exponents test purely real input, odd ones complex input.
        im[static_cast<size_t>(i)] = m % 2 == 0 ? 0.0 : value(random);  // real and complex inputs
        in[i][0] = re[static_cast<size_t>(i)];
        in[i][1] = im[static_cast<size_t>(i)];
    }
    fftw_execute(plan);
    CArithmeticFunctions::FFT(re.data(), im.data(), m);
    // Relative to the spectrum's size: sums of n values of up to 255 carry rounding of n * eps.
    const double scale = 255.0 * n;
    // Keeps the largest deviation over both parts of the bins. At 2^14 points the scale is
    // 4177920, so 1e-9 allows an absolute error of about 0.004.
    double worst = 0.0;
    for (int k = 0; k < n; ++k) {
        worst = std::max(worst, std::abs(re[static_cast<size_t>(k)] - out[k][0]) / scale);
        worst = std::max(worst, std::abs(im[static_cast<size_t>(k)] - out[k][1]) / scale);
    }
    // EXPECT rather than ASSERT, so that a failure still reaches the clean-up below.
    EXPECT_LT(worst, 1e-9) << "2^" << m << " points";
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

// The upper end is exclusive: exponents 1 to 14, that is 2 to 16384 points.
INSTANTIATE_TEST_SUITE_P(Sizes, FourierAgainstFftw, ::testing::Range(1, 15));

}  // namespace
