/*
 * Stores envelope segments in an archive and draws the two vertical marker lines of the time
 * graph. Loading and storing use a fixed byte image per segment. The markers keep a position and a
 * shown flag each: MoveLine sets the position, ShowLine and HideLine the flag, and Draw combines
 * both whenever the graph paints or a marker moves. Drawing goes directly to the window, so old
 * lines vanish only when the plot is restored.
 */
#include "vqlib/vqgui/timegraph/Envelope.h"

#include "vqlib/vqgui/timegraph/AEGraph.h"

#include <algorithm>
#include <cstring>

namespace {

// The lowest byte goes first whatever the machine's byte order; GetInt reads the same way.
void PutInt(unsigned char* at, int value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int GetInt(const unsigned char* at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int>(bits);
}

}  // namespace

void CEnvelopeSegmentList::Serialize(CArchive& ar)
{
    unsigned char image[kElementBytes];
    if (ar.IsStoring()) {
        ar.WriteCount(size());
        for (const CEnvelopeSegment& segment : *this) {
            // Bytes outside the three numbers are stored as zero, and loading ignores them.
            std::memset(image, 0, sizeof image);
            PutInt(image + 8, segment.m_start);
            PutInt(image + 12, segment.m_end);
            PutInt(image + 16, segment.m_markerIndex);
            ar.Write(image, sizeof image);
        }
        return;
    }
    const DWORD_PTR count = ar.ReadCount();
    // A damaged count must not allocate more than the file still holds.
    CFile* file = ar.GetFile();
    const ULONGLONG length = file->GetLength();
    const ULONGLONG position = file->Seek(0, CFile::current);
    const ULONGLONG remaining = length > position ? length - position : 0;
    if (count > remaining / kElementBytes)
        throw new CArchiveException(CArchiveException::endOfFile);
    // Segments are collected in a separate vector and taken over only after the last one has
    // passed its checks, so an exception on the way leaves the present list unchanged.
    std::vector<CEnvelopeSegment> loaded;
    loaded.reserve(count);
    for (DWORD_PTR i = 0; i < count; ++i) {
        ar.Read(image, sizeof image);
        CEnvelopeSegment segment;
        segment.m_start = GetInt(image + 8);
        segment.m_end = GetInt(image + 12);
        segment.m_markerIndex = GetInt(image + 16);
        // Positions must not be negative; for the marker index -1 is the lowest value accepted.
        if (segment.m_start < 0 || segment.m_end < 0 || segment.m_markerIndex < -1)
            throw new CArchiveException(CArchiveException::badIndex);
        loaded.push_back(segment);
    }
    std::vector<CEnvelopeSegment>::operator=(std::move(loaded));
}

void CEnvelope::ShowLine(int index)
{
    if (index == 0 || index == 1)
        m_lineShown[index] = 1;
}

void CEnvelope::HideLine(int index)
{
    if (index == 0 || index == 1)
        m_lineShown[index] = 0;
}

int CEnvelope::GetLinePos(int index) const
{
    return index == 0 || index == 1 ? m_linePos[index] : 0;
}

void CEnvelope::Draw(CWnd* window, const CRect& plot)
{
    // An inactive envelope draws nothing, even if its lines are marked as shown.
    if (window == nullptr || window->GetSafeHwnd() == nullptr || !m_active)
        return;
    CClientDC dc(window);
    dc.SetBkMode(TRANSPARENT);
    CPen dotted(PS_DOT, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&dotted);
    for (int i = 0; i < 2; ++i) {
        if (m_lineShown[i]) {
            dc.MoveTo(m_linePos[i], plot.top);
            dc.LineTo(m_linePos[i], plot.bottom);
        }
    }
    if (m_lineShown[0] && m_lineShown[1]) {
        CBrush hatch(HS_FDIAGONAL, RGB(255, 255, 255));
        CBrush* oldBrush = dc.SelectObject(&hatch);
        // Without the null pen, Rectangle would add an outline around the hatched area.
        dc.SelectStockObject(NULL_PEN);
        const int left = std::min(m_linePos[0] + 1, m_linePos[1]);
        const int right = std::max(m_linePos[0] + 1, m_linePos[1]);
        dc.Rectangle(left, std::min(plot.top, plot.bottom), right, std::max(plot.top, plot.bottom));
        dc.SelectObject(oldBrush);
    }
    dc.SelectObject(oldPen);
}

void CEnvelope::MoveLine(CAEGraph* graph, int index, const CRect& plot, int x)
{
    if (graph == nullptr || graph->GetSafeHwnd() == nullptr || (index != 0 && index != 1))
        return;
    // At -1 the line has no earlier position, so there is nothing to erase. Otherwise the plot is
    // restored first, which also removes the other marker and makes the Draw call necessary.
    if (m_linePos[index] != -1) {
        graph->RestorePlot();
        if (m_active) {
            CRect client;
            graph->GetClientRect(&client);
            Draw(graph, CRect(21, 29, client.Width() - 45, client.Height() - 42));
        }
    }
    CClientDC dc(graph);
    dc.SetBkMode(TRANSPARENT);
    CPen dotted(PS_DOT, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&dotted);
    dc.MoveTo(x, plot.top);
    dc.LineTo(x, plot.bottom);
    dc.SelectObject(oldPen);
    m_linePos[index] = x;
}
