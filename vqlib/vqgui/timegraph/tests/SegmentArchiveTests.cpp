// The envelope's segment list in a binary archive on a real file: the bytes it writes, a round
// trip, damaged archives refused with the list left as it was, and a loaded segment far outside
// the plot drawn without harm.
#include "GraphTestSupport.h"

#include "platform/testing/TempDir.h"
#include "vqlib/vqgui/timegraph/Envelope.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

CEnvelopeSegment Segment(int start, int end, int marker)
{
    CEnvelopeSegment segment(start);
    segment.m_end = end;
    segment.m_markerIndex = marker;
    return segment;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The braces call the iterator-range constructor, not a two-element list, because a stream
    // iterator does not convert to a byte. A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Store(const std::string& path, CEnvelopeSegmentList& list)
{
    // The file is declared first so that it outlives the archive; Close then flushes the archive's
    // buffer while the file is still open, and a following ReadBytes sees the complete image.
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
    ar.Close();
}

// Loads into `list`; the cause of the archive's exception, -1 when none was thrown.
int Load(const std::string& path, CEnvelopeSegmentList& list)
{
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    try {
        list.Serialize(ar);
    } catch (CArchiveException* e) {
        // The exception is thrown by pointer and belongs to the catcher, so the cause is copied
        // out before Delete frees the object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// One element image: class-pointer slot, start, end, marker, padding.
Bytes Element(Bytes start, Bytes end, Bytes marker)
{
    // With four-byte arguments the image has 8 + 4 + 4 + 4 + 4 = 24 bytes; the slot and the
    // padding are zero.
    Bytes image(8, 0);
    image.insert(image.end(), start.begin(), start.end());
    image.insert(image.end(), end.begin(), end.end());
    image.insert(image.end(), marker.begin(), marker.end());
    image.insert(image.end(), 4, 0);
    return image;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// -1 as a little-endian 32-bit int: a legal marker, but in the damaged cases also a start that
// must be refused.
const Bytes kNone = {0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

TEST(SegmentArchive, CountThenTwentyFourBytesPerSegment)
{
    kvtest::TempDir dir;
    const std::string path = dir / "segments.bin";
    CEnvelopeSegmentList list;
    list.push_back(Segment(5, 9, -1));
    list.push_back(CEnvelopeSegment());
    // Four different bytes in the start expose a wrong byte order: 0x01020304 must come out as 04
    // 03 02 01, and marker 300 = 0x012C as 2C 01 00 00. With the two-byte count the file has 2 + 3
    // * 24 = 74 bytes.
    list.push_back(Segment(0x01020304, 0, 300));
    Store(path, list);
    const Bytes expected = Concat({
        {0x03, 0x00},
        Element({0x05, 0, 0, 0}, {0x09, 0, 0, 0}, kNone),
        Element({0, 0, 0, 0}, {0, 0, 0, 0}, kNone),
        Element({0x04, 0x03, 0x02, 0x01}, {0, 0, 0, 0}, {0x2C, 0x01, 0, 0}),
    });
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(SegmentArchive, RoundTrip)
{
    kvtest::TempDir dir;
    const std::string path = dir / "segments.bin";
    CEnvelopeSegmentList written;
    // i = 1 gives the range 1 to 501 with marker 11, while 2001, divisible by 3, gets marker -1,
    // so both kinds of marker make the trip.
    for (int i = 1; i <= 70000; i += 1000)  // more than one count form would need: 70 elements
        written.push_back(Segment(i, i + 500, i % 3 == 0 ? -1 : i + 10));
    Store(path, written);
    CEnvelopeSegmentList read;
    read.push_back(Segment(1, 2, 3));  // replaced by the load
    ASSERT_EQ(Load(path, read), -1);
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].m_start, written[i].m_start) << i;
        EXPECT_EQ(read[i].m_end, written[i].m_end) << i;
        EXPECT_EQ(read[i].m_markerIndex, written[i].m_markerIndex) << i;
    }

    CEnvelopeSegmentList empty;
    // `read` still holds 70 segments here, so loading a count of zero has to clear the list.
    Store(path, empty);
    EXPECT_EQ(ReadBytes(path), (Bytes{0x00, 0x00}));
    ASSERT_EQ(Load(path, read), -1);
    EXPECT_TRUE(read.empty());
}

TEST(SegmentArchive, DamagedArchivesAreRefusedAndTheListKept)
{
    const Bytes good = Element({0x05, 0, 0, 0}, {0x09, 0, 0, 0}, kNone);
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // The element `good` is valid, so the cases built on it fail by length or count alone. A
    // two-byte count of 0xFFFF announces a 32-bit one, here 0x7FFFFFFE, and 0xFFFFFFFF in that
    // place announces a 64-bit one; both must end as a plain shortage of data. Since -1 is a legal
    // marker, the refused one is -2 (FE FF FF FF).
    const Case cases[] = {
        {"empty file", {}, CArchiveException::endOfFile},
        {"count cut short", {0x01}, CArchiveException::endOfFile},
        {"element cut short", Concat({{0x01, 0x00}, Bytes(good.begin(), good.end() - 1)}),
         CArchiveException::endOfFile},
        {"count above the elements", Concat({{0x02, 0x00}, good}), CArchiveException::endOfFile},
        {"huge 32-bit count", Concat({{0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F}, good}), CArchiveException::endOfFile},
        {"huge 64-bit count", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes(8, 0xFF), good}),
         CArchiveException::endOfFile},
        {"negative start", Concat({{0x01, 0x00}, Element(kNone, {0, 0, 0, 0}, kNone)}), CArchiveException::badIndex},
        {"negative end", Concat({{0x01, 0x00}, Element({1, 0, 0, 0}, {0xFE, 0xFF, 0xFF, 0xFF}, kNone)}),
         CArchiveException::badIndex},
        {"marker below -1", Concat({{0x01, 0x00}, Element({1, 0, 0, 0}, {2, 0, 0, 0}, {0xFE, 0xFF, 0xFF, 0xFF})}),
         CArchiveException::badIndex},
    };
    kvtest::TempDir dir;
    const std::string path = dir / "damaged.bin";
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        // Each case gets a new list whose start, 7, occurs in none of the damaged images, so an
        // element taken over before the failure would show.
        CEnvelopeSegmentList list;
        list.push_back(Segment(7, 8, -1));
        EXPECT_EQ(Load(path, list), c.cause) << c.what;
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list[0].m_start, 7) << c.what;
    }
}

// A segment read from a file may lie anywhere; the graph shades and marks it without overflow
// (the sanitizer build checks the conversions).
TEST(SegmentArchive, LoadedSegmentFarOutsideThePlotIsDrawn)
{
    kvtest::TempDir dir;
    const std::string path = dir / "segments.bin";
    CEnvelopeSegmentList far;
    // INT_MAX is the largest end and marker the element can hold; adding anything positive to it
    // as an int overflows.
    far.push_back(Segment(1, INT_MAX, INT_MAX));
    Store(path, far);

    graphtest::GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    g.graph.m_envelope.m_active = 1;
    g.graph.AddEnvelope(80, 120);
    g.graph.AddEnvelope(80, 120);
    // The load goes straight into the graph's own list and replaces what it held, so the drawing
    // below meets the far segment.
    ASSERT_EQ(Load(path, g.graph.m_envelope.m_segments), -1);
    g.graph.DrawCurves(1, 100);
    g.graph.DrawCurves(1, 100);
    g.graph.DrawEnvelopeAndLimits();
    // The shaded range starts right of sample 1 and covers the rest of the plot.
    const int x = graphtest::at600x300::kColumnOfSample1 - graphtest::at600x300::kPlotLeft + 3;
    EXPECT_EQ(g.graph.GetMemoryDC().GetPixel(x, 10), RGB(64, 64, 64));
}
