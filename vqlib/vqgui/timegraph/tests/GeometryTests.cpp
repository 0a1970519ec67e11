// The segment intersection, the extent test, the printing colours, the data rates of the rate
// codes, and an envelope edit that reaches no device envelope.
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqgui/timegraph/SegmentGeometry.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The z values come last and default to 0, so most table rows read as plain plane coordinates.
Segment3 Seg(float x1, float y1, float x2, float y2, float z1 = 0, float z2 = 0)
{
    return {Vector3(x1, y1, z1), Vector3(x2, y2, z2)};
}

struct IntersectionCase {
    const char* name;
    Segment3 a;
    Segment3 b;
    // The number of shared points: at 0 neither expected point is compared, at 1 only `first`, at
    // 2 both.
    int result;
    Vector3 first;
    Vector3 second;
};

}  // namespace

TEST(SegmentGeometry, IntersectionTable)
{
    // Two shared points are expected in ascending order whichever way a segment runs: 8 to 2
    // inside 0 to 10 gives 2, then 8. In the first row b meets a halfway along it, so z is halfway
    // from 0 to 10, which is 5; b's own z of 0 plays no part.
    const IntersectionCase cases[] = {
        {"crossing, z from a", Seg(0, 0, 10, 0, 0, 10), Seg(5, -5, 5, 5), 1, {5, 0, 5}, {}},
        {"parallel apart", Seg(0, 0, 10, 0), Seg(5, 1, 15, 1), 0, {}, {}},
        {"overlapping piece", Seg(0, 0, 10, 0), Seg(5, 0, 15, 0), 2, {5, 0, 0}, {10, 0, 0}},
        {"touching ends", Seg(0, 0, 10, 0), Seg(10, 0, 20, 0), 1, {10, 0, 0}, {}},
        {"a reversed inside b", Seg(8, 0, 2, 0), Seg(0, 0, 10, 0), 2, {2, 0, 0}, {8, 0, 0}},
        {"collinear apart", Seg(0, 0, 10, 0), Seg(11, 0, 20, 0), 0, {}, {}},
        {"vertical collinear", Seg(0, 0, 0, 10), Seg(0, 5, 0, 20), 2, {0, 5, 0}, {0, 10, 0}},
        {"crossing outside a", Seg(0, 0, 10, 0), Seg(12, -5, 12, 5), 0, {}, {}},
        {"a a point on b", Seg(4, 0, 4, 0), Seg(0, 0, 10, 0), 1, {4, 0, 0}, {}},
        {"a a point beside b", Seg(4, 1, 4, 1), Seg(0, 0, 10, 0), 0, {}, {}},
        {"b a point on a", Seg(0, 0, 10, 0), Seg(3, 0, 3, 0), 1, {3, 0, 0}, {}},
        {"both the same point", Seg(2, 2, 2, 2), Seg(2, 2, 2, 2), 1, {2, 2, 0}, {}},
        {"two different points", Seg(2, 2, 2, 2), Seg(2, 3, 2, 3), 0, {}, {}},
        // b's ends differ only in z: a point of the plane, never a division by zero.
        {"b differs only in z, on a", Seg(0, 0, 10, 0), Seg(6, 0, 6, 0, 0, 5), 1, {6, 0, 0}, {}},
        {"b differs only in z, off a", Seg(0, 0, 10, 0), Seg(12, 0, 12, 0, 0, 5), 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects a coordinate of -1, so an output that the call fails to set shows up in
        // the comparison.
        Vector3 first(-1, -1, -1);
        Vector3 second(-1, -1, -1);
        ASSERT_EQ(IntersectSegments(c.a, c.b, first, second), c.result);
        if (c.result >= 1) {
            EXPECT_FLOAT_EQ(first.x, c.first.x);
            EXPECT_FLOAT_EQ(first.y, c.first.y);
            EXPECT_FLOAT_EQ(first.z, c.first.z);
            EXPECT_FALSE(std::isnan(first.x) || std::isnan(first.y) || std::isnan(first.z));
        }
        if (c.result == 2) {
            EXPECT_FLOAT_EQ(second.x, c.second.x);
            EXPECT_FLOAT_EQ(second.y, c.second.y);
        }
    }
}

TEST(SegmentGeometry, WithinExtentUsesYForVerticalSegments)
{
    // Only x counts for a segment that is not vertical, so y 99 is accepted, and x 10 shows that
    // an end belongs to the extent. The vertical segment turns this round: x 99 passes, and y 5
    // lies inside although the larger end comes first.
    EXPECT_TRUE(IsWithinExtent(10, 99, Seg(10, 0, 0, 0)));
    EXPECT_FALSE(IsWithinExtent(11, 0, Seg(10, 0, 0, 0)));
    EXPECT_TRUE(IsWithinExtent(99, 5, Seg(3, 10, 3, 0)));
    EXPECT_FALSE(IsWithinExtent(3, 11, Seg(3, 10, 3, 0)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal to itself, so two vectors with the same NaN coordinate must still compare as
    // different.
    EXPECT_TRUE(Vector3(nan, 0, 0) != Vector3(nan, 0, 0));
    EXPECT_FALSE(Vector3(1, 2, 3) != Vector3(1, 2, 3));
}

TEST(SegmentGeometry, PrintColorTable)
{
    // A channel's result depends on the others: 100 falls to 50 beside 200, while 120 beside 80
    // and 40 stays. Bits above the three channels are dropped, and colour counts of 2, 1 and -1
    // give black even for white.
    const struct {
        COLORREF color;
        int colors;
        COLORREF printed;
    } cases[] = {
        {RGB(255, 255, 255), 256, RGB(150, 150, 150)},
        {RGB(0, 255, 0), 256, RGB(0, 150, 0)},
        {RGB(200, 100, 20), 256, RGB(150, 50, 20)},
        {RGB(120, 80, 40), 256, RGB(120, 80, 40)},
        {RGB(120, 80, 40) | 0x01000000u, 256, RGB(120, 80, 40)},
        {RGB(0, 255, 0), 2, RGB(0, 0, 0)},
        {RGB(255, 255, 255), 1, RGB(0, 0, 0)},
        {RGB(255, 255, 0), -1, RGB(0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintColor(c.color, c.colors), c.printed) << std::hex << c.color << " on " << std::dec << c.colors;
}

TEST(SegmentGeometry, DataRateOfCodeTable)
{
    // Codes 1 to 11 climb from 0.5 to 1000 in steps of 1, 2, 5; code 0 gives 0, and codes outside
    // the table, such as 12 or -1, fall back to 0.5.
    const struct {
        int code;
        double rate;
    } cases[] = {{0, 0},   {1, 0.5}, {2, 1},    {3, 2},     {4, 5},    {5, 10},    {6, 20},  {7, 50},
                 {8, 100}, {9, 200}, {10, 500}, {11, 1000}, {12, 0.5}, {255, 0.5}, {-1, 0.5}};
    for (const auto& c : cases)
        EXPECT_EQ(CAEGraph::DataRateOfCode(c.code), c.rate) << "code " << c.code;
}

TEST(EnvelopeEdit, WithoutDeviceEnvelopeIsImpossible)
{
    platform::ScopedMessageBoxAnswer boxes;
    CommonAE::CCommonEnvelope none(99);  // a type without an implementation
    // Counted after the constructor, so that only a box raised by ChangeEnvelope itself makes the
    // difference of one.
    const size_t before = boxes.Count();
    const BYTE values[3] = {10, 20, 30};
    EXPECT_EQ(none.ChangeEnvelope(0, 5, values, 3), 0);
    ASSERT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(boxes.Boxes().back().text, "impossible");
}
