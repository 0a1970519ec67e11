// The envelope band the time graph draws (lower and upper point lists, the segment list) and
// its pair of vertical marker lines with the hatched interval between them; CEnvelopeSegment, one
// marked range of samples, and CEnvelopeSegmentList, the list that is saved to an archive.
// Members of CAEGraph; used on the graph's thread.
#pragma once

#include "platform/core/Archive.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/timegraph/PointQueue.h"

#include <vector>

class CAEGraph;

class CEnvelopeSegment {
public:
    CEnvelopeSegment() = default;
    explicit CEnvelopeSegment(int start) : m_start(start) {}
    virtual ~CEnvelopeSegment() = default;
    CEnvelopeSegment(const CEnvelopeSegment&) = default;
    CEnvelopeSegment& operator=(const CEnvelopeSegment&) = default;

    bool IsSet() const { return m_markerIndex != -1; }
    int Reset()
    {
        m_markerIndex = -1;
        m_start = m_end = 0;
        return 0;
    }
    bool IsRange() const { return m_start != 0 && m_end != 0 && m_end >= m_start; }

    int m_start = 0;         // sample number, 0 = none
    int m_end = 0;           // sample number, 0 = none
    int m_markerIndex = -1;  // sample number of the marker line, -1 = none
};

// The segments in order. In an archive: the count (CArchive::WriteCount), then each segment as
// the 24-byte image of the object on a 64-bit system: the 8-byte slot of its class pointer
// (written as zeros, skipped when read: an address means nothing in a file), start, end and
// marker index (little-endian int32 each) and 4 bytes of padding (zeros).
class CEnvelopeSegmentList : public std::vector<CEnvelopeSegment> {
public:
    static constexpr UINT kElementBytes = 24;

    // Stores or loads the list. A damaged archive (cut short, a count larger than the bytes left,
    // a negative start or end, a marker index below -1) throws CArchiveException* (endOfFile or
    // badIndex) and leaves the list as it was; the caller deletes the exception.
    void Serialize(CArchive& ar);
};

class CEnvelope {
public:
    CEnvelope() = default;
    virtual ~CEnvelope() = default;
    CEnvelope(const CEnvelope&) = delete;
    CEnvelope& operator=(const CEnvelope&) = delete;

    void ShowLine(int index);
    void HideLine(int index);
    // The window x of marker line 0 or 1 (-1 not drawn yet); 0 for other indices.
    int GetLinePos(int index) const;
    // Redraws marker line `index` of `graph` at window x: the old line is wiped by copying the
    // plot back from the graph's memory bitmap, the shown lines are drawn again, then the new one.
    void MoveLine(CAEGraph* graph, int index, const CRect& plot, int x);
    // The shown marker lines and, when both are shown, the hatched interval between them, drawn
    // straight to the window; only while active.
    void Draw(CWnd* window, const CRect& plot);

    COLORREF m_color = RGB(0, 0, 255);  // colour of the band
    int m_active = 0;                   // 1: the band and the marker lines are drawn
    int m_segmentRecording = 0;         // 1: the graph closes the last segment when asked
    int m_lineShown[2] = {0, 0};
    int m_linePos[2] = {-1, -1};        // window x, -1 = not drawn yet
    int m_positionMarker = 0;           // sample number of the solid white line while > 0, -1 none
    int m_positionMarkerCompanion = 0;  // cleared with the position marker
    // 0: flagged samples set the white position marker; 1 (segment-synchronised envelope):
    // teach-in samples open, fill and close segments, second-marker samples mark the segment.
    int m_displayMode = 0;
    int m_teachInOpen = 0;     // 1 while the newest segment waits for its end
    CPointQueue m_lowerPoint;  // x = sample number of curve 1, y = value or -1 unknown
    CPointQueue m_upperPoint;
    CEnvelopeSegmentList m_segments;
};
