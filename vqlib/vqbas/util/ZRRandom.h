// Small pseudo-random generators of the utility classes: CZRRandomizer for uniformly distributed
// values and CZRRandGauss for normally distributed values. Both use the classic 15-bit linear
// congruential step of the C library (state * 214013 + 2531011, value = bits 16..30) but keep
// their own state, so they neither disturb each other nor the C library's rand() sequence.
// They are for test data, jitter and generated names, never for anything secret.
//
// A generator object belongs to whoever holds it and is used by one thread at a time, except the
// process-wide generator of GetSharedRandomizer(), which any thread may draw from: its state is
// advanced atomically, so concurrent callers always get values of the sequence, each one once.
#pragma once

#include <atomic>
#include <cstdint>

// Uniformly distributed values.
class CZRRandomizer {
public:
    explicit CZRRandomizer(int seed);
    virtual ~CZRRandomizer() = default;
    CZRRandomizer(const CZRRandomizer&) = delete;
    CZRRandomizer& operator=(const CZRRandomizer&) = delete;

    void SetSeed(int seed);
    // One step: 0..32767.
    int Next();

    // centre - m or centre + m with m in 0..|spread| (a negative spread counts as its magnitude).
    int GetIntAround(int centre, int spread);
    // centre + v or centre - v with v in 0..spread.
    double GetDoubleAround(double centre, double spread);
    // A value in [low, high].
    double GetDoubleInRange(double low, double high);
    // A whole number in [low, high] (rounded to nearest, so negative ranges stay in range too).
    int GetIntInRange(int low, int high);

private:
    std::atomic<uint32_t> m_state;
};

// The process-wide generator, created on first use (safe when first calls race) and seeded with
// the current time in seconds.
CZRRandomizer& GetSharedRandomizer();

// Normally distributed values. Methods: 0 polar method and 1 Box-Muller, both with the standard
// deviation a quarter of the spread; any other number Box-Muller with a sixth of the spread.
class CZRRandGauss {
public:
    // Seeded with the current time in seconds.
    explicit CZRRandGauss(int method);
    CZRRandGauss(int seed, int method);
    virtual ~CZRRandGauss() = default;
    CZRRandGauss(const CZRRandGauss&) = delete;
    CZRRandGauss& operator=(const CZRRandGauss&) = delete;

    void SetSeed(int seed);
    // One step: 0..32767.
    int Next();

    // One value around the centre; with clamp it is limited to [centre - spread, centre + spread].
    double GetGauss(double centre, double spread, int clamp);
    // GetGauss rounded to the nearest whole number.
    int GetGaussInt(int centre, int spread, int clamp);
    // GetGauss with the centre and half width of the range.
    double GetGaussInRange(double low, double high, int clamp);
    // GetGaussInRange rounded to the nearest whole number.
    int GetGaussIntInRange(int low, int high, int clamp);

    int GetMethod() const { return m_method; }

private:
    // A uniform fraction in [0, 1].
    double NextFraction();

    uint32_t m_state;
    int m_method;
};
