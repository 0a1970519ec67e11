/*
 * Keeps one set's envelope with its display flags and paints the preview from them. Most setters
 * store a value and redraw at once, while SetSaving and SetColors only store. OnPaint picks the
 * picture from the flags: status text, curves or hatch, then the set number and the selection
 * frame on top. The preview does not select itself on a click; it posts a message to its parent,
 * and the selected flag comes back through SetSelected.
 */
#include "vqdlm/pageframe/commoncurveeditor/PreviewGraph.h"

#include "vqdlm/pageframe/commoncurveeditor/CurveEditorLog.h"
#include "vqdlm/pageframe/commoncurveeditor/EnvelopeWnd.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqprt/commonae/CommonAEEnums.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// COLORREF holds its bytes as blue, green, red from the top, so 0x0080FF is red 255, green 128,
// blue 0.
constexpr COLORREF kErrorColor = 0x0080FF;  // orange
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBoxBorder = 0x808080;
constexpr COLORREF kBoxFill = 0xC0C0C0;

}  // namespace

// The command range runs from 32781 to 32791 and includes numbers that are not commands;
// RunCommand ignores those in its default case.
BEGIN_MESSAGE_MAP(CPreviewGraph, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_CONTEXTMENU()
ON_COMMAND_RANGE(CPreviewGraph::kSave, CPreviewGraph::kSaveToFile, OnMenuCommand)
END_MESSAGE_MAP()

CPreviewGraph::CPreviewGraph() : m_envelope(CommonAE::CommonAEEnums::InvalidAE) {}

CPreviewGraph::~CPreviewGraph() = default;

// Ends loading but not saving: while m_saving is set, the paint still shows the status text
// instead of the new curve.
void CPreviewGraph::SetEnvelope(const CommonAE::CCommonEnvelope& envelope)
{
    m_envelope = envelope;
    m_loading = 0;
    Redraw();
}

void CPreviewGraph::SetLoading()
{
    // A repeated call returns early and so does not repaint.
    if (m_loading)
        return;
    m_loading = 1;
    Redraw();
}

void CPreviewGraph::SetSaving(int saving)
{
    // Only stores the flag. The text appears or goes at the next paint, so a caller that wants it
    // visible at once must call Redraw.
    m_saving = saving;
}

void CPreviewGraph::SetSelected(int selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    Redraw();
}

void CPreviewGraph::SetActive(int active)
{
    if (m_active == active)
        return;
    m_active = active;
    Redraw();
}

// Does not repaint; the colours are used from the next paint on.
void CPreviewGraph::SetColors(COLORREF frame, COLORREF curve, COLORREF outline)
{
    m_frameColor = frame;
    m_curveColor = curve;
    m_outlineColor = outline;
}

void CPreviewGraph::InitClipboard()
{
    // The format comes from the envelope and the clipboard is tied to this window, so the window
    // must exist and the envelope must have an implementation before this is called. Until the
    // format is registered, copy and paste return 0.
    const char* format = m_envelope.HasImplementation() ? m_envelope.GetClipboardFormatID() : nullptr;
    if (format == nullptr)
        CCE_CHECK_FAILED("FALSE", "impossible");
    m_clipboard.Initialize(format, GetSafeHwnd());
}

void CPreviewGraph::Redraw()
{
    if (GetSafeHwnd() == nullptr)
        return;
    Invalidate(FALSE);
    // UpdateWindow paints before returning, so a status text is on screen even if the caller then
    // keeps the UI thread busy.
    UpdateWindow();
}

BOOL CPreviewGraph::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area in black itself; erasing first would only add flicker.
    return TRUE;
}

void CPreviewGraph::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBlack);
    const bool drawn = m_envelope.HasImplementation();
    // An error wins over loading and saving, and only the plain status texts come without a set
    // number. The number is also left out for set 0 and for an envelope without implementation.
    if (!m_loading && !m_saving) {
        if (m_envelope.GetError()) {
            DrawStatus(dc, client, GetText("ERROR"), kErrorColor);
        } else {
            // The two tests are independent: a disabled envelope with a duration gets its curves
            // with the hatch over them, while a set without an implementation gets the hatch
            // alone.
            if (drawn && m_envelope.GetEnvelopeDuration() != 0)
                DrawCurves(dc, client);
            if (!drawn || m_envelope.IsDisabled())
                DrawHatch(dc, client);
        }
        if (drawn && m_envelope.GetSetNumber() != 0)
            DrawSetNumber(dc);
    } else if (m_envelope.GetError()) {
        DrawStatus(dc, client, GetText("ERROR"), kErrorColor);
        if (drawn && m_envelope.GetSetNumber() != 0)
            DrawSetNumber(dc);
    } else {
        CString text;
        if (m_loading)
            text = GetText("LOADING");
        // With both flags set the text reads as the two words with a space between them.
        if (m_saving)
            text += (text.IsEmpty() ? "" : " ") + GetText("SAVING");
        DrawStatus(dc, client, text, kWhite);
    }
    if (m_selected) {
        CPen pen(PS_SOLID, 1, m_frameColor);
        CPen* oldPen = dc.SelectObject(&pen);
        // The null brush keeps the rectangles from covering the picture. Three of them, each one
        // pixel further in, make a frame three pixels thick.
        CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
        for (int i = 0; i < 3; ++i)
            dc.Rectangle(client.left + i, client.top + i, client.right - i, client.bottom - i);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
}

void CPreviewGraph::DrawStatus(CDC& dc, const CRect& client, const CString& text, COLORREF color)
{
    const int length = text.GetLength();
    // The character width leaves room for four more characters than the text has, and is at most
    // half the height. Seven letters in a 110 x 60 window give min(30, 110 / 11) = 10.
    const int width = std::min(client.Height() / 2, client.Width() / (length + 4));
    CFont font;
    font.CreateFont(0, width, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    CRect rect = client;
    dc.DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back before `font` is destroyed at the end of the function, as a GDI
    // object must not be deleted while selected.
    dc.SelectObject(oldFont);
}

void CPreviewGraph::DrawCurves(CDC& dc, const CRect& client)
{
    const DWORD n = m_envelope.GetNumberExpandedSamples();
    const int w = client.Width();
    const int h = client.Height();
    if (n == 0 || w <= 0)
        return;
    // The largest value is the divisor of the vertical scale, so 0 has to leave here.
    const BYTE maxValue = m_envelope.GetMaxSampleValue();
    if (maxValue == 0)
        return;
    const double perColumn = static_cast<double>(n) / w;
    const DWORD take = std::max<DWORD>(1, static_cast<DWORD>(perColumn));
    // Leaves three pixels free above and below, the thickness of the selection frame. For h = 56
    // and a largest value of 100, f is 0.5: value 100 lands on y = 3, 50 on 28 and 0 on 53.
    const double f = (h - 6) / static_cast<double>(maxValue);
    auto y = [&](int v) { return static_cast<int>(h - v * f - 3); };
    // The band of each column: its highest upper and lowest lower value.
    std::vector<POINT> uppers;
    std::vector<POINT> lowers;
    uppers.reserve(static_cast<size_t>(w));
    lowers.reserve(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const DWORD first = static_cast<DWORD>(x * static_cast<DWORD>(perColumn));
        if (first >= n)
            break;
        // The two start at opposite ends of the byte range, so the first sample read sets both.
        int upper = 0;
        int lower = 255;
        for (DWORD i = first; i < first + take && i < n; ++i) {
            const CommonAE::SEnvelopeSample sample = m_envelope.GetExpandedSampleAt(i);
            upper = std::max<int>(upper, sample.upper);
            lower = std::min<int>(lower, sample.lower);
        }
        uppers.push_back(POINT{x, y(upper)});
        lowers.push_back(POINT{x, y(lower)});
    }
    // Each column's band in the curve colour, then the outline from the previous column's ends
    // to this column's (a column whose band is one pixel gets that pixel in the outline colour
    // and no outline towards it). A band stays in its own column and every outline piece comes
    // after the bands of both columns it touches, so only outline pixels ever cover band pixels:
    // all bands first and then all outlines, each stretch of joined columns one polyline, give
    // the picture of drawing them column by column.
    const size_t columns = uppers.size();
    std::vector<POINT> lines;
    std::vector<DWORD> counts;
    for (size_t x = 0; x < columns; ++x) {
        if (uppers[x].y != lowers[x].y) {
            lines.push_back(uppers[x]);
            lines.push_back(lowers[x]);
            counts.push_back(2);
        }
    }
    CPen curvePen(PS_SOLID, 1, m_curveColor);
    CPen outlinePen(PS_SOLID, 1, m_outlineColor);
    CPen* oldPen = dc.SelectObject(&curvePen);
    if (!counts.empty())
        dc.PolyPolyline(lines.data(), counts.data(), static_cast<int>(counts.size()));
    lines.clear();
    counts.clear();
    size_t start = 0;                 // first column of the current stretch
    auto stretch = [&](size_t end) {  // the columns start..end, joined
        // A polyline needs two points, so a stretch of one column adds nothing. Otherwise it adds
        // two lines of equal length, one along the upper ends and one along the lower ends.
        if (end > start) {
            lines.insert(lines.end(), uppers.begin() + static_cast<std::ptrdiff_t>(start),
                         uppers.begin() + static_cast<std::ptrdiff_t>(end + 1));
            lines.insert(lines.end(), lowers.begin() + static_cast<std::ptrdiff_t>(start),
                         lowers.begin() + static_cast<std::ptrdiff_t>(end + 1));
            counts.push_back(static_cast<DWORD>(end - start + 1));
            counts.push_back(static_cast<DWORD>(end - start + 1));
        }
    };
    for (size_t x = 0; x < columns; ++x) {
        // A one-pixel column closes the stretch before it and starts the next one itself. With six
        // columns and column 3 one pixel high, columns 0 to 2 are joined, then 3 to 5. Column 0 is
        // handled apart because x - 1 would wrap around in size_t.
        if (uppers[x].y == lowers[x].y || x == 0) {
            stretch(x == 0 ? 0 : x - 1);
            start = x;
            if (uppers[x].y == lowers[x].y)
                dc.SetPixel(uppers[x], m_outlineColor);
        }
    }
    // The last stretch has no later column to close it, so it is added after the loop.
    if (columns > 0)
        stretch(columns - 1);
    dc.SelectObject(&outlinePen);
    if (!counts.empty())
        dc.PolyPolyline(lines.data(), counts.data(), static_cast<int>(counts.size()));
    // The old pen is selected again before the two local pens are destroyed.
    dc.SelectObject(oldPen);
}

void CPreviewGraph::DrawHatch(CDC& dc, const CRect& client)
{
    CBrush hatch(HS_FDIAGONAL, m_outlineColor);
    CBrush* oldBrush = dc.SelectObject(&hatch);
    CPen* oldPen = static_cast<CPen*>(dc.SelectStockObject(NULL_PEN));
    // Transparent mode leaves the gaps between the hatch lines unpainted, so curves drawn earlier
    // stay visible. The null pen keeps the rectangle from getting a border.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(client.left, client.top, client.right, client.bottom - 2);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CPreviewGraph::DrawSetNumber(CDC& dc)
{
    // Made at the first paint and kept; a later change of m_labelHeight would resize the box but
    // not this font.
    if (m_numberFont.GetSafeHandle() == nullptr)
        m_numberFont.CreateFont(m_labelHeight - 2, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, "Courier");
    CFont* oldFont = dc.SelectObject(&m_numberFont);
    const CSize widest = dc.GetTextExtent("W", 1);
    // Room for two characters of the fixed-pitch font plus one border pixel on each side: a W of 7
    // pixels gives a box 16 wide.
    CRect box(0, 0, 2 * widest.cx + 2, m_labelHeight);
    // The border is what remains of this fill after the smaller inner rectangle is painted over
    // it.
    dc.FillSolidRect(&box, kBoxBorder);
    CRect inside = box;
    inside.DeflateRect(1, 1);
    dc.FillSolidRect(&inside, m_active ? kWhite : kBoxFill);
    CString number;
    number.Format("%d", m_envelope.GetSetNumber());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    dc.DrawText(number, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(oldFont);
}

void CPreviewGraph::OnLButtonDown(UINT flags, CPoint point)
{
    // Posted, so this handler has returned before the parent changes the selection. The message
    // carries this object's address, so the preview must still exist when it is handled.
    if (CWnd* parent = GetParent(); parent != nullptr)
        parent->PostMessage(WM_USER + 23, 1, reinterpret_cast<LPARAM>(this));
    CWnd::OnLButtonDown(flags, point);
}
