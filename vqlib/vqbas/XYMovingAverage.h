// CXYMovingAverage: the moving average of the unbalance vector that a balancing module reports
// as signed 16-bit X and Y samples; a ring of the last n samples, read as the mean vector's
// amplitude and angle. Used by value inside its owner, on the owner's (user-interface) thread.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class CXYMovingAverage {
public:
    // A window of n samples; a window of 0 is taken as 1 (a ring needs one slot).
    explicit CXYMovingAverage(UINT n);

    // Advances the position (wrapping to 0 at n, which marks the window complete) and stores the
    // sample there, overwriting the oldest one.
    void Add(short x, short y);
    // Empty again: position -1, not complete, every sample 0.
    void Reset();
    // Nonzero once the ring has wrapped since the last Reset.
    int GetValuesComplete() const { return m_Full; }
    // Any output may be null. Means over all n samples when complete, over samples 0..position
    // otherwise, (0, 0) when empty; amplitude and angle (degrees, 0 <= angle < 360) of the mean;
    // last amplitude: the length of the newest sample, 0 when empty.
    void GetValues(double* amplitude, double* angle, double* lastAmplitude, double* meanX, double* meanY) const;

    UINT GetLength() const { return m_Length; }
    int GetPosition() const { return m_Position; }

private:
    UINT m_Length;                  // window length n, samples
    std::vector<short> m_pXValues;  // n X samples
    std::vector<short> m_pYValues;  // n Y samples
    int m_Position = -1;            // index of the newest sample; -1: empty
    int m_Full = 0;                 // 1 once the ring has wrapped
};
