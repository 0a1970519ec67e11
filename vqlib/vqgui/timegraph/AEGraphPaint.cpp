// Painting of the time graph: bands, tool buttons, texts, titles, axes, grid, scale labels.
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqgui/timegraph/internal/AEGraphShared.h"
#include "vqlib/vqgui/timegraph/TitleLegend.h"

#include "vqdll/lexicon/Lexicon.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

using aegraph::kBandGrey;
using aegraph::kWhite;
using aegraph::Trunc;

// Draws the bitmap resource `id` at (x, y) when the hosting library registered it.
void DrawResourceBitmap(CDC& dc, UINT id, int x, int y, int width, int height)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id))
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&bitmap);
    dc.BitBlt(x, y, width, height, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

}  // namespace

// The normal height returns the shared font; other heights share one cached fitted font. A request
// for a third height deletes that fitted font, so a returned pointer is good only until the next
// call with another height, and the font must not be selected in a DC at that moment.
CFont* CAEGraph::TitleFont(int height)
{
    if (height == aegraph::kTitleFontHeight)
        return &m_titleFont;
    if (m_fittedTitleHeight != height) {
        m_fittedTitleFont.DeleteObject();
        LOGFONT font{};
        // Copying the whole LOGFONT from the title font keeps face, weight and character set the
        // same, so fitted titles differ from normal ones only in height.
        m_titleFont.GetLogFont(&font);
        font.lfHeight = height;
        m_fittedTitleFont.CreateFontIndirect(&font);
        m_fittedTitleHeight = height;
    }
    return &m_fittedTitleFont;
}

// The right limit for titles must stay clear of what OnPaint draws at the top right. With m_cx =
// 400 the limit is 396 without buttons, 362 with two (the leftmost frame starts at 364) and 323 in
// mode 3 (the leftmost bitmap starts at 325). Moving a button means changing these offsets too.
int CAEGraph::TitlesRight() const
{
    if (!IsEnvelopeDrawn() || !m_toolButtonsEnabled)
        return m_cx - 4;
    return m_toolMode == 3 ? m_cx - 77 : m_cx - 38;  // left of the tool buttons
}

// The layout is computed once and reused until something it depends on changes. The key holds
// those inputs: right edge, set label and every curve title. A new input to the layout must also
// go into the key, or a stale legend stays in use. The returned reference shows the new layout
// after a later rebuild.
const aegraph::TitleLegend& CAEGraph::Legend(CDC& dc)
{
    std::vector<CString> titles;
    for (int curve = 1; curve <= m_curveCount; ++curve)
        titles.push_back(m_curves[curve - 1].title);
    CString label;
    if (m_setNumber != -1)
        label.Format("%s %d", GetText("SET").GetString(), m_setNumber);
    CString key;
    key.Format("%d|%s", TitlesRight(), label.GetString());
    for (const CString& title : titles)
        key += "|" + title;
    if (key == m_legendKey)
        return m_legend;
    // The previous font goes back after each measurement, so the fitted font is not selected when
    // the next height makes TitleFont delete and rebuild it.
    const auto measure = [&](int height, const CString& text) {
        CFont* old = dc.SelectObject(TitleFont(height));
        const int width = dc.GetTextExtent(text).cx;
        dc.SelectObject(old);
        return width;
    };
    // The 5 is the x position at which OnPaint writes the set number, so the result is the label's
    // right edge in client pixels. Without a label it is 0.
    const int labelEnd = label.IsEmpty() ? 0 : 5 + measure(aegraph::kTitleFontHeight, label);
    m_legend = aegraph::LayOutTitles(titles, TitlesRight(), labelEnd, measure);
    m_legendKey = key;
    return m_legend;
}

// OnPaint passes opaque as false because it has just filled the band. With opaque set, the text
// cells are filled with band grey, which covers text already standing there. An alarm overrides
// both cases and puts the title on red. The text and background settings stay changed in the DC
// afterwards; only the font is restored.
void CAEGraph::DrawTitle(CDC& dc, int curve, bool opaque)
{
    const aegraph::TitleLegend& legend = Legend(dc);
    // The layout may hold fewer places than there are curves, so the number is checked against the
    // layout and not against m_curveCount.
    if (curve < 1 || static_cast<size_t>(curve) > legend.places.size())
        return;
    const aegraph::TitlePlace& place = legend.places[static_cast<size_t>(curve - 1)];
    if (place.text >= place.end)
        return;  // no room left in the band
    CFont* oldFont = dc.SelectObject(TitleFont(legend.fontHeight));
    dc.SetTextColor(kWhite);
    if (m_alarm[curve - 1] != 0) {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(kRed);
    } else if (opaque) {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(kBandGrey);
    } else {
        dc.SetBkMode(TRANSPARENT);
    }
    const CString& title = m_curves[curve - 1].title;
    // Half the height difference shifts a fitted font within the title row; at the normal height
    // the shift is 0.
    const int top = (aegraph::kTitleFontHeight - legend.fontHeight) / 2;
    if (place.text + dc.GetTextExtent(title).cx <= place.end) {
        dc.TextOut(place.text, top, title);
    } else {
        // A title too wide for its place is cut with an ellipsis. DT_NOPREFIX keeps an ampersand
        // in the title literal, as TextOut does in the other branch.
        CRect box(place.text, top, place.end, 17);
        dc.DrawText(title, &box, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc.SelectObject(oldFont);
}

// The visible time is the window length scaled by zoom and compression, with more decimals for
// smaller parts. A window of 10 with compression 1 gives "T=10s" at zoom 1; at zoom 0.5 it gives
// "T=5.00s" in the follow window and "T=5.000s" elsewhere.
CString CAEGraph::TimeText() const
{
    const double span = m_windowLength * m_zoom * m_compression;
    CString text;
    if (m_zoom >= 1)
        text.Format("T=%.0fs", span);
    else if (IsFollowWindow())
        text.Format("T=%.2fs", span);
    else
        text.Format("T=%.3fs", span);
    return text;
}

BOOL CAEGraph::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // The whole client area is filled here, and returning TRUE tells Windows that no further
    // erasing is needed.
    dc->FillRect(&client, &m_background);
    return TRUE;
}

// Painting goes from back to front: bands before the transparent texts on them, the plot before
// axes and grid, and the envelope and status text last. Reordering the steps lets a later fill
// hide an earlier drawing.
void CAEGraph::OnPaint()
{
    CPaintDC dc(this);
    const int W = m_cx;
    const int H = m_cy;
    // 1. Bands.
    dc.FillSolidRect(0, 0, W, 17, kBandGrey);
    dc.FillSolidRect(0, H - 17, W, 17, kBandGrey);
    // 2. Tool buttons.
    if (IsEnvelopeDrawn() && m_toolButtonsEnabled) {
        const COLORREF shadow = ::GetSysColor(COLOR_3DSHADOW);
        if (m_toolMode <= 3) {
            const bool zoomPressed = m_toolMode == 0;
            // Shadow at the top left and white at the bottom right makes a frame look pressed.
            // Mode 0 presses the right button, and other modes up to 3 press the left one, so one
            // of the two always looks pressed.
            dc.Draw3dRect(W - 18, 1, 17, 15, zoomPressed ? shadow : kWhite, zoomPressed ? kWhite : shadow);
            dc.Draw3dRect(W - 36, 1, 17, 15, zoomPressed ? kWhite : shadow, zoomPressed ? shadow : kWhite);
        }
        DrawResourceBitmap(dc, 12007, W - 17, 2, 15, 13);
        DrawResourceBitmap(dc, 12006, W - 35, 2, 16, 14);
        if (m_toolMode == 3) {
            DrawResourceBitmap(dc, 12010, W - 55, 1, 17, 17);
            DrawResourceBitmap(dc, 12009, W - 75, 1, 17, 17);
        }
    }
    // 3. Set number.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kWhite);
    CFont* oldFont = dc.SelectObject(&m_titleFont);
    if (m_setNumber != -1) {
        CString set;
        set.Format("%s %d", GetText("SET").GetString(), m_setNumber);
        dc.TextOut(5, 0, set);
    }
    // 4. Time texts.
    if (!m_timeTextsHidden) {
        // The bottom text shares its place with the zoom text and appears only at exactly zoom 1.
        // Otherwise the reciprocal is shown: zoom 0.5 reads as 200.0%.
        if (!m_bottomText.IsEmpty() && m_zoom == 1.0) {
            CRect box(5, H - 16, W / 2 - 25, H);
            dc.DrawText(m_bottomText, &box, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        } else {
            CString zoom;
            zoom.Format("%s:%3.1f%%", GetText("ZOOM_FACTOR").GetString(), 100 / m_zoom);
            dc.TextOut(5, H - 16, zoom);
        }
        if (m_interactive && m_t0Shown) {
            CString t0;
            t0.Format("T(0)=%.2fs", m_compression * m_startTime);
            dc.TextOut(W / 2 - 20, H - 16, t0);
        }
        dc.TextOut(W - 68, H - 16, TimeText());
    }
    // 5. Curve titles.
    if (m_titlesShown) {
        const aegraph::TitleLegend& legend = Legend(dc);
        for (int curve = 1; curve <= m_curveCount && static_cast<size_t>(curve) <= legend.places.size(); ++curve) {
            const aegraph::TitlePlace& place = legend.places[static_cast<size_t>(curve - 1)];
            if (place.text >= place.end)
                break;  // the band ends here
            dc.FillSolidRect(place.square, 4, 6, 7, m_colors[curve - 1]);
            DrawTitle(dc, curve, false);
        }
    }
    dc.SelectObject(oldFont);
    // 6. Plot, axes, ticks, grid.
    const int axisEnd = AxisEnd();
    const double s = TickSpacing();
    if (H > 60) {
        PaintPlot(dc);
        // The axes are two lines side by side, at x 19 and 20 and at y H - 43 and H - 42, which
        // gives two pixels of thickness with a one-pixel stock pen.
        CPen* oldPen = dc.SelectObject(CPen::FromHandle(reinterpret_cast<HPEN>(::GetStockObject(WHITE_PEN))));
        dc.MoveTo(20, 29);
        dc.LineTo(20, H - 43);
        dc.LineTo(axisEnd, H - 43);
        dc.MoveTo(19, 29);
        dc.LineTo(19, H - 42);
        dc.LineTo(axisEnd, H - 42);
        // W - 65 is the plot width: 20 pixels on the left and 45 on the right stay free. The loop
        // ends only if the tick spacing is positive.
        for (int i = 0; i * s <= W - 65; ++i) {
            const int x = 20 + Trunc(i * s);
            dc.MoveTo(x, H - 43);
            dc.LineTo(x, H - 37);
            dc.MoveTo(x - 1, H - 43);
            dc.LineTo(x - 1, H - 37);
        }
        const int plotHeight = H - 73;
        // Each pair of rows is a two-pixel mark at 100, 75, 50, 25 and 0 percent. For H = 273 the
        // plot height is 200 and the rows are 29/30, 80/81, 129/130, 180/181 and 229/230.
        const int rows[10] = {29,
                              30,
                              Trunc(plotHeight * 0.25 + 30),
                              Trunc(plotHeight * 0.25 + 31),
                              Trunc(plotHeight * 0.5 + 30) - 1,
                              Trunc(plotHeight * 0.5 + 30),
                              Trunc(plotHeight * 0.75 + 30),
                              Trunc(plotHeight * 0.75 + 31),
                              H - 44,
                              H - 43};
        for (int row : rows) {
            dc.MoveTo(15, row);
            dc.LineTo(20, row);
        }
        if (m_grid) {
            CPen dotted(PS_DOT, 1, kBandGrey);
            dc.SelectObject(&dotted);
            for (int i = 1; i <= 10; ++i) {
                const int y = Trunc((H - 44) - (i * m_valueMax) / 10.0 * plotHeight / (m_valueMax + 1));
                dc.MoveTo(21, y);
                dc.LineTo(axisEnd, y);
                const int x = Trunc(i * s) + 20;
                dc.MoveTo(x, 29);
                dc.LineTo(x, H - 43);
            }
        }
        dc.SelectObject(oldPen);
    }
    // 7. Percentage.
    if (m_totalLength > m_windowLength && !IsFollowWindow() && m_titlesShown) {
        oldFont = dc.SelectObject(&m_scaleFont);
        dc.SetTextColor(kWhite);
        dc.SetBkColor(RGB(0, 0, 0));
        char text[16];
        std::snprintf(text, sizeof(text), "%3u%%", m_percentage);
        const int s10 = Trunc(10 * s);
        // The tenth tick is at 20 + s10, so the number starts 22 pixels to its right, below the
        // axis. ETO_OPAQUE fills the whole box with black, so nothing of an earlier number remains
        // around the new one.
        CRect box(42 + s10, H - 31, 64 + s10, H - 19);
        dc.ExtTextOut(box.left, box.top, ETO_OPAQUE, &box, text, static_cast<UINT>(std::strlen(text)), nullptr);
        dc.SelectObject(oldFont);
    }
    // 8. Scale labels.
    if (H > 120) {
        oldFont = dc.SelectObject(&m_scaleFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kWhite);
        dc.TextOut(0, 24, "100", 3);
        dc.TextOut(-1, 35, " %", 2);
        dc.TextOut(3, Trunc((H - 73) * 0.5 + 25), "50", 2);
        dc.TextOut(3, H - 48, " 0", 2);
        dc.SelectObject(oldFont);
    }
    // 9. Limit labels and the envelope's markers.
    DrawScale();
    // The envelope draws through its own DC on the window, so it needs this plot rectangle passed
    // in. CEnvelope::MoveLine builds the same rectangle from the client size; both must change
    // together.
    m_envelope.Draw(this, CRect(21, 29, W - 45, H - 42));
    // 10. Status text.
    if (!m_statusText.IsEmpty()) {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(0, 0, 0));
        dc.SetTextColor(kWhite);
        CRect box(21, (H - 71) / 2, W - 45, H - 42);
        dc.DrawText(m_statusText, &box, DT_SINGLELINE | DT_CENTER);
    }
}
