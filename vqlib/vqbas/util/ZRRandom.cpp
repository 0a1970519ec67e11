/*
 * Draws 15-bit numbers from a 32-bit linear congruential state and shapes them into uniform or
 * bell-shaped values. Both classes step with Advance and read with ValueOf, so equal seeds give
 * equal Next() sequences; one keeps its state in an atomic, the other in a plain member. The range
 * functions reduce to a centre and a half width, and the whole-number forms of these round the
 * result. A shaped value uses up several steps, so the order of calls decides what a seed
 * produces.
 */
#include "vqlib/vqbas/util/ZRRandom.h"

#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;
constexpr int kMaxValue = 0x7FFF;   // largest value of one step
constexpr int kHalfValue = 0x3FFF;  // below it a second step means "down"

uint32_t Advance(uint32_t state)
{
    return state * kMultiplier + kIncrement;  // 32-bit wrap-around is intended
}

int ValueOf(uint32_t state)
{
    // From state 1 the next state is 2745024, and 2745024 >> 16 gives 41.
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

uint32_t CurrentSeconds()
{
    // Low 32 bits of the seconds since 1970 of the layer's wall clock (tests can fix it).
    return static_cast<uint32_t>(CTime::GetCurrentTime().GetTime());
}

// Halves are rounded up; unlike cutting toward zero this keeps negative values in their range.
// Values beyond the range of int are pulled to its ends.
int RoundToInt(double value)
{
    // -2.6 becomes floor(-2.1) = -3, where a cast after adding 0.5 would give -2. The clamp comes
    // before the cast because converting a double outside the int range is undefined.
    const double rounded = std::floor(value + 0.5);
    return static_cast<int>(std::clamp(rounded, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

double Pi()
{
    static const double pi = std::acos(-1.0);
    return pi;
}

}  // namespace

// --- CZRRandomizer ----------------------------------------------------------------------------

CZRRandomizer::CZRRandomizer(int seed) : m_state(static_cast<uint32_t>(seed)) {}

void CZRRandomizer::SetSeed(int seed)
{
    m_state.store(static_cast<uint32_t>(seed), std::memory_order_relaxed);
}

int CZRRandomizer::Next()
{
    uint32_t current = m_state.load(std::memory_order_relaxed);
    uint32_t next = Advance(current);
    // A failed exchange loads the newer state into `current`, so `next` has to be computed again
    // from it. Returning the value of the local `next`, not of m_state, gives each caller the step
    // it won itself.
    while (!m_state.compare_exchange_weak(current, next, std::memory_order_relaxed))
        next = Advance(current);
    return ValueOf(next);
}

int CZRRandomizer::GetIntAround(int centre, int spread)
{
    // Widened before negating, since the magnitude of INT_MIN does not fit an int.
    const int64_t width = spread < 0 ? -static_cast<int64_t>(spread) : spread;
    // Scales a step down to 0..width: for a spread of 9 the divisor is 3277 and 32767 / 3277 gives
    // 9. A spread of 0 gives 32768, so the magnitude is 0.
    const int64_t divisor = kMaxValue / (width + 1) + 1;
    const int64_t magnitude = Next() / divisor;
    const int64_t result = Next() < kHalfValue ? centre - magnitude : centre + magnitude;
    return static_cast<int>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

double CZRRandomizer::GetDoubleAround(double centre, double spread)
{
    const double offset = Next() * spread / static_cast<double>(kMaxValue);
    // The second step picks the side, and a low one means up here, the reverse of GetIntAround.
    return Next() < kHalfValue ? centre + offset : centre - offset;
}

double CZRRandomizer::GetDoubleInRange(double low, double high)
{
    // 10 and 20 become 15 plus or minus 5. Reversed bounds only make the spread negative, and the
    // value still lies between them.
    return GetDoubleAround((low + high) * 0.5, (high - low) * 0.5);
}

int CZRRandomizer::GetIntInRange(int low, int high)
{
    return RoundToInt(GetDoubleInRange(low, high));
}

CZRRandomizer& GetSharedRandomizer()
{
    // The seed is taken once, so processes that first get here within the same second draw the
    // same sequence.
    static CZRRandomizer shared(static_cast<int>(CurrentSeconds()));
    return shared;
}

// --- CZRRandGauss -----------------------------------------------------------------------------

CZRRandGauss::CZRRandGauss(int method) : m_state(CurrentSeconds()), m_method(method) {}

CZRRandGauss::CZRRandGauss(int seed, int method) : m_state(static_cast<uint32_t>(seed)), m_method(method) {}

void CZRRandGauss::SetSeed(int seed)
{
    m_state = static_cast<uint32_t>(seed);
}

int CZRRandGauss::Next()
{
    m_state = Advance(m_state);
    return ValueOf(m_state);
}

double CZRRandGauss::NextFraction()
{
    return Next() / static_cast<double>(kMaxValue);
}

double CZRRandGauss::GetGauss(double centre, double spread, int clamp)
{
    double value;
    if (m_method == 0) {
        // Polar method.
        double a;
        double s;
        // Only points inside the unit circle are accepted: s above 1 would put a negative number
        // under the root, and s = 0 has no logarithm. The number of steps used therefore varies.
        do {
            a = 2.0 * NextFraction() - 1.0;
            const double b = 2.0 * NextFraction() - 1.0;
            s = b * b + a * a;
        } while (s >= 1.0 || s == 0.0);
        value = centre + a * std::sqrt(-2.0 * std::log(s) / s) * 0.25 * spread;
    } else {
        // Box-Muller.
        double u1;
        // NextFraction can return exactly 0, whose logarithm would make the value infinite.
        do {
            u1 = NextFraction();
        } while (u1 == 0.0);
        double u2;
        do {
            u2 = NextFraction();
        } while (u2 == 0.0);
        const double normal = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * Pi() * u2);
        // With a spread of 12 the standard deviation is 3 for method 1 and 2 for the others.
        value = m_method == 1 ? centre + normal * 0.25 * spread : centre + normal * spread / 6.0;
    }
    if (clamp != 0) {
        // std::clamp needs its lower bound first, which a negative spread would reverse. Values
        // outside are moved onto the ends, not drawn again.
        const double reach = std::fabs(spread);
        value = std::clamp(value, centre - reach, centre + reach);
    }
    return value;
}

int CZRRandGauss::GetGaussInt(int centre, int spread, int clamp)
{
    return RoundToInt(GetGauss(centre, spread, clamp));
}

double CZRRandGauss::GetGaussInRange(double low, double high, int clamp)
{
    return GetGauss((low + high) * 0.5, (high - low) * 0.5, clamp);
}

int CZRRandGauss::GetGaussIntInRange(int low, int high, int clamp)
{
    // With clamping, rounding cannot leave the range because both ends are whole numbers; without
    // it the result may lie outside.
    return RoundToInt(GetGaussInRange(low, high, clamp));
}
