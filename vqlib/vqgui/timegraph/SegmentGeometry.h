// The floating-point segment geometry of the time graph (clipping a curve against the envelope
// lines) and the colour a curve is printed with. Pure functions; any thread.
#pragma once

#include "platform/core/Types.h"

// A point of the plane the intersection works in (x, y) with a third coordinate z that is
// interpolated along a segment. Single precision, as the graph's data coordinates.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    // True when any component differs (a NaN component counts as different).
    bool operator!=(const Vector3& other) const { return !(x == other.x && y == other.y && z == other.z); }
    Vector3 operator+(const Vector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vector3 operator-(const Vector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    Vector3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
};

// A segment from `start` to `end`.
struct Segment3 {
    Vector3 start;
    Vector3 end;
};

// Whether the point lies within the segment's extent: its x between the ends' x (both included),
// or its y when the segment is vertical (equal x).
bool IsWithinExtent(float x, float y, const Segment3& segment);

// The common points of two segments: 0 none, 1 one point (`first`), 2 a common piece from `first`
// to `second`. Parallel segments are decided before any division. A segment b whose ends differ
// only in z counts as a point.
int IntersectSegments(const Segment3& a, const Segment3& b, Vector3& first, Vector3& second);

// The colour to print `color` with on a printer of `printerColors` colours: black on two colours or
// fewer, else the colour with its brightest channel lowered to at most 150 (channels at least as
// large as the excess lowered by it). The top byte is cleared.
COLORREF PrintColor(COLORREF color, int printerColors);
