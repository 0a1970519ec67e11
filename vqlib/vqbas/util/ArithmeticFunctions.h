// CArithmeticFunctions: numeric routines of the utility classes; today the in-place radix-2
// Fourier transform behind the band levels of the acoustic-emission frequency page.
// Threads: any; the routines keep no state. Ownership: callers own the arrays they pass.
#pragma once

class CArithmeticFunctions {
public:
    virtual ~CArithmeticFunctions() = default;

    // Forward discrete Fourier transform of 2^m complex points (re[k] + i*im[k]), in place and
    // unscaled: X_k = sum x_t * e^(-2*pi*i*k*t/n). Decimation in frequency, the twiddle stepped
    // by one complex multiplication per butterfly column, then the bit-reversal reordering; the
    // level computation depends on exactly this rounding. m <= 0 leaves the single point alone.
    static void FFT(double* re, double* im, int m);
};
