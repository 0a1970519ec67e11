/*
 * Finds where two segments meet in the x-y plane, with z carried along as an interpolated value,
 * and adapts a screen colour for printing. IntersectSegments first treats the two as endless
 * lines, then sorts out parallel ones, overlaps and segments that are mere points.
 */
#include "vqlib/vqgui/timegraph/SegmentGeometry.h"

#include <algorithm>
#include <cmath>

// Does not test whether the point is on the line; the caller must have settled that first.
bool IsWithinExtent(float x, float y, const Segment3& segment)
{
    const bool byX = segment.start.x != segment.end.x;
    const float value = byX ? x : y;
    const float a = byX ? segment.start.x : segment.start.y;
    const float b = byX ? segment.end.x : segment.end.y;
    return value >= std::min(a, b) && value <= std::max(a, b);
}

namespace {

float SquaredLength(const Vector3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

// The plane length of a direction: the ends of a segment that differ only in z are one point of
// the plane, and a parameter along it would divide by zero.
float PlaneLength(const Vector3& v)
{
    return v.x * v.x + v.y * v.y;
}

}  // namespace

int IntersectSegments(const Segment3& a, const Segment3& b, Vector3& first, Vector3& second)
{
    const Vector3 p1 = a.start;
    const Vector3 q1 = b.start;
    const Vector3 dA = a.end - a.start;
    const Vector3 dB = b.end - b.start;
    // Zero for parallel directions. For (0,0)-(4,4) and (0,4)-(4,0) it is -32 and both numerators
    // are -16, so both parameters are 0.5 and the lines cross at (2,2).
    const float denominator = dB.y * dA.x - dB.x * dA.y;
    const float taNumerator = (p1.y - q1.y) * dB.x - (p1.x - q1.x) * dB.y;
    const float tbNumerator = (p1.y - q1.y) * dA.x - (p1.x - q1.x) * dA.y;

    if (std::fabs(static_cast<double>(denominator)) >= 1e-8) {
        const float ta = taNumerator / denominator;
        const float tb = tbNumerator / denominator;
        if (ta < 0.0f || ta > 1.0f || tb < 0.0f || tb > 1.0f)
            return 0;
        // z comes from segment a here, but from b for an overlap. `second` is left untouched
        // unless 2 is returned.
        first = p1 + dA * ta;
        return 1;
    }
    if (taNumerator != 0.0f || tbNumerator != 0.0f)
        return 0;  // parallel, apart

    const float lengthA = SquaredLength(dA);
    const bool bIsPoint = SquaredLength(dB) == 0.0f || PlaneLength(dB) == 0.0f;
    if (lengthA != 0.0f && !bIsPoint) {
        // Both ends of a as parameters along b, clipped to 0..1. With a over x 2 to 6 and b over 0
        // to 4 they are 0.5 and 1.5, so the common piece runs from x = 2 to 4.
        float s0 = 0.0f;
        float s1 = 0.0f;
        if (dB.x != 0.0f) {
            s0 = (p1.x - q1.x) / dB.x;
            s1 = (a.end.x - q1.x) / dB.x;
        } else {
            s0 = (p1.y - q1.y) / dB.y;
            s1 = (a.end.y - q1.y) / dB.y;
        }
        if (s0 > s1)
            std::swap(s0, s1);
        if (s0 > 1.0f || s1 < 0.0f)
            return 0;
        s0 = std::max(s0, 0.0f);
        s1 = std::min(s1, 1.0f);
        first = q1 + dB * s0;
        // Segments touching end to end share one point.
        if (s0 == s1)
            return 1;
        second = q1 + dB * s1;
        return 2;
    }
    if (lengthA != 0.0f) {  // b is a point
        if (!IsWithinExtent(q1.x, q1.y, a))
            return 0;
        first = q1;
        return 1;
    }
    if (!bIsPoint) {  // a is a point
        if (!IsWithinExtent(p1.x, p1.y, b))
            return 0;
        first = p1;
        return 1;
    }
    if (p1 != q1)
        return 0;
    first = p1;
    return 1;
}

COLORREF PrintColor(COLORREF color, int printerColors)
{
    if (printerColors <= 2)
        return RGB(0, 0, 0);
    int channels[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    const int brightest = std::max({channels[0], channels[1], channels[2]});
    if (brightest > 150) {
        const int excess = brightest - 150;
        for (int& channel : channels) {
            // A channel below the excess stays as it is, so none turns negative: (255, 200, 40)
            // has an excess of 105 and becomes (150, 95, 40).
            if (channel >= excess)
                channel -= excess;
        }
    }
    return RGB(channels[0], channels[1], channels[2]);
}
