// The envelope view's samples: curve 1 with the envelope each sample arrived with, the band
// filled piece by piece as the samples come, and the position marker of flagged samples.
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqgui/timegraph/internal/AEGraphShared.h"

namespace {

constexpr int kMarkerFlags = 0x01 | 0x02 | 0x40;  // samples the module marks as positions
constexpr int kEnvelopeKnown = 0x20;              // a 0/0 envelope that is one
constexpr int kTeachInFlag = 0x10;                // the sample lies in a teach-in range
constexpr int kSecondMarkerFlags = 0x04 | 0x08 | 0x80;
constexpr COLORREF kTeachInGrey = RGB(64, 64, 64);

}  // namespace

// An inverted pair, and a 0/0 pair without bit 0x20, both become -1/-1, the value
// FillEnvelopePiece tests for; 5/3 turns into -1/-1, while 0/0 with the bit stays a real envelope.
// The sample record is a local, so its address holds only until DrawSample returns.
void CAEGraph::DrawEnvelopeSample(int value, int lower, int upper, int flags)
{
    if (((flags & kEnvelopeKnown) == 0 && lower == 0 && upper == 0) || lower > upper) {
        lower = -1;
        upper = -1;
    }
    const EnvelopeSample sample{lower, upper, flags};
    DrawSample(1, value, &sample);
}

void CAEGraph::FillEnvelopePiece(const CPoint& lowerA, const CPoint& upperA, const CPoint& lowerB, const CPoint& upperB,
                                 double f)
{
    // One end at -1 is enough to leave the piece blank, so the band shows a gap there.
    if (lowerA.y == -1 || upperA.y == -1 || lowerB.y == -1 || upperB.y == -1)
        return;
    const int xa = aegraph::Trunc(XOf(lowerA.x, f));
    const int xb = aegraph::Trunc(XOf(lowerB.x, f));
    // The corners go along the upper edge and back along the lower one; another order would make
    // the outline cross itself.
    const POINT corners[4] = {{xa, YOf(upperA.y)}, {xb, YOf(upperB.y)}, {xb, YOf(lowerB.y)}, {xa, YOf(lowerA.y)}};
    CPen pen(PS_SOLID, 1, m_envelope.m_color);
    CBrush brush(m_envelope.m_color);
    CDC& plot = Plot();
    CPen* oldPen = plot.SelectObject(&pen);
    CBrush* oldBrush = plot.SelectObject(&brush);
    plot.Polygon(corners, 4);
    // The old objects go back before the local pen and brush are destroyed, since GDI cannot
    // delete a pen or brush that is still selected.
    plot.SelectObject(oldBrush);
    plot.SelectObject(oldPen);
}

void CAEGraph::DrawPositionMarker(unsigned n, int value, int flags, double f, double reach)
{
    if ((flags & kMarkerFlags) == 0 || m_envelope.m_segmentRecording != 0)
        return;
    // Zero or less means no marker yet: the first flagged sample with an index above 0 sets it,
    // and later ones leave it in place.
    if (m_envelope.m_positionMarker <= 0) {
        m_envelope.m_positionMarker = static_cast<int>(n);
        m_envelope.m_positionMarkerCompanion = value;
    }
    if (m_envelope.m_positionMarker <= 0)
        return;
    const double x = XOf(m_envelope.m_positionMarker, f);
    if (XOf(n, f) - x > reach)
        return;
    CPen white(PS_SOLID, 1, aegraph::kWhite);
    CDC& plot = Plot();
    CPen* oldPen = plot.SelectObject(&white);
    plot.MoveTo(aegraph::Trunc(x), 0);
    plot.LineTo(aegraph::Trunc(x), m_cy - 72);
    plot.SelectObject(oldPen);
}

void CAEGraph::DrawTeachInSample(unsigned n, unsigned previous, int flags, double f, double reach)
{
    CEnvelopeSegmentList& segments = m_envelope.m_segments;
    if ((flags & kTeachInFlag) != 0) {
        // The first flagged sample just opens a segment; each later one fills from the column
        // after its predecessor to its own, so columns at 100.4 and 102.9 give 101 to 102, and two
        // samples in one column fill nothing.
        if (m_envelope.m_teachInOpen == 0) {
            segments.push_back(CEnvelopeSegment(static_cast<int>(n)));
            m_envelope.m_teachInOpen = 1;
        } else {
            const int left = aegraph::Trunc(XOf(previous, f)) + 1;
            const int right = aegraph::Trunc(XOf(n, f));
            if (right >= left)
                Plot().FillSolidRect(left, 0, right - left + 1, m_cy - 72, kTeachInGrey);
        }
    } else if (m_envelope.m_teachInOpen != 0) {
        // m_end becomes the first sample past the range, not the last one in it.
        if (!segments.empty())
            segments.back().m_end = static_cast<int>(n);
        m_envelope.m_teachInOpen = 0;
    }
    if (segments.empty())
        return;
    CEnvelopeSegment& newest = segments.back();
    // The first sample with one of these bits marks the newest segment, even after its range has
    // closed; -1 means no marker yet.
    if ((flags & kSecondMarkerFlags) != 0 && newest.m_markerIndex == -1)
        newest.m_markerIndex = static_cast<int>(n);
    if (newest.m_markerIndex == -1)
        return;
    const double x = XOf(newest.m_markerIndex, f);
    if (XOf(n, f) - x > reach)
        return;
    CDC& plot = Plot();
    CPen* oldPen = plot.SelectObject(&m_markerPen);
    plot.MoveTo(aegraph::Trunc(x), 0);
    plot.LineTo(aegraph::Trunc(x), m_cy - 72);
    plot.SelectObject(oldPen);
}
