// The Fourier transform: small inputs whose transform is known, and random inputs of every size
// up to 2^14 against FFTW's forward transform.
#include "vqlib/vqbas/util/ArithmeticFunctions.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <vector>

namespace {

struct FftCase {
    const char* name;
    std::vector<double> re;
    std::vector<double> im;
    std::vector<std::complex<double>> expected;
};

class FourierTransform : public ::testing::TestWithParam<FftCase> {};

TEST_P(FourierTransform, GivesTheKnownSpectrum)
{
    FftCase c = GetParam();
    int m = 0;
    while ((1u << m) < c.re.size())
        ++m;
    CArithmeticFunctions::FFT(c.re.data(), c.im.data(), m);
    for (size_t k = 0; k < c.expected.size(); ++k) {
        EXPECT_NEAR(c.re[k], c.expected[k].real(), 1e-12) << "bin " << k;
        EXPECT_NEAR(c.im[k], c.expected[k].imag(), 1e-12) << "bin " << k;
    }
}

const FftCase kFftCases[] = {
    {"Impulse", {1, 0, 0, 0}, {0, 0, 0, 0}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
    {"Constant", {1, 1, 1, 1}, {0, 0, 0, 0}, {{4, 0}, {0, 0}, {0, 0}, {0, 0}}},
    // One cycle of a cosine over eight points lands in bins 1 and 7 with half the length each.
    {"Cosine", {1, 0.7071067811865476, 0, -0.7071067811865476, -1, -0.7071067811865476, 0, 0.7071067811865476},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {{0, 0}, {4, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {4, 0}}},
    {"SinglePoint", {3}, {-2}, {{3, -2}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FourierTransform, ::testing::ValuesIn(kFftCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i) {
        re[static_cast<size_t>(i)] = value(random);
        im[static_cast<size_t>(i)] = m % 2 == 0 ? 0.0 : value(random);  // real and complex inputs
        in[i][0] = re[static_cast<size_t>(i)];
        in[i][1] = im[static_cast<size_t>(i)];
    }
    fftw_execute(plan);
    CArithmeticFunctions::FFT(re.data(), im.data(), m);
    // Relative to the spectrum's size: sums of n values of up to 255 carry rounding of n * eps.
    const double scale = 255.0 * n;
    double worst = 0.0;
    for (int k = 0; k < n; ++k) {
        worst = std::max(worst, std::abs(re[static_cast<size_t>(k)] - out[k][0]) / scale);
        worst = std::max(worst, std::abs(im[static_cast<size_t>(k)] - out[k][1]) / scale);
    }
    EXPECT_LT(worst, 1e-9) << "2^" << m << " points";
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FourierAgainstFftw, ::testing::Range(1, 15));

}  // namespace
