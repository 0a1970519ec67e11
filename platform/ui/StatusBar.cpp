/*
 * Keeps a row of text panes and draws them, with their rectangles derived from pane widths and the
 * client size. SetIndicators builds the panes, Layout fills m_rects in the same order, and both
 * painting and click handling run Layout first so that they work on current rectangles. During the
 * frame's idle update, OnUpdateCmdUI offers the panes one by one to command handlers, whose
 * answers come back through CStatusCmdUI as style and text changes. Setters repaint just when
 * something visible differs, which keeps the frequent idle updates cheap.
 */
#include "platform/ui/StatusBar.h"

#include "platform/ui/ControlNotify.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/GdiObjects.h"

#include <algorithm>

namespace {

constexpr int kStatusTopBorder = 2;  // pixels above the panes

// The state of one pane asked by the frame's idle update: enabling and texts.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        // Records that a handler has decided the state, even when the style below turns out
        // unchanged.
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        const UINT wanted = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        if (wanted != style)
            bar->SetPaneStyle(static_cast<int>(m_nIndex), wanted);
    }
    void SetCheck(int check) override
    {
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        // A checked pane is shown by a raised frame instead of a sunken one.
        const UINT wanted = check != 0 ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
        if (wanted != style)
            bar->SetPaneStyle(static_cast<int>(m_nIndex), wanted);
    }
    void SetText(LPCTSTR text) override
    {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};

}  // namespace

CStatusBar::CStatusBar()
{
    m_cyTopBorder = kStatusTopBorder;
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // The CBRS bits describe the bar to its base class and are kept apart; they are masked out of
    // the window style below.
    m_dwStyle = style & CBRS_ALL;
    const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD;
    return CreateEx(0, nullptr, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (m_hWnd == nullptr || ids == nullptr || count <= 0)
        return FALSE;
    m_panes.clear();
    bool stretched = false;
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        if (pane.id == ID_SEPARATOR) {
            // The first separator alone takes the spare width. With the ids {ID_SEPARATOR, A,
            // ID_SEPARATOR} the third pane has text width 0 and covers its two margins, 6 pixels.
            if (!stretched)
                pane.style = SBPS_STRETCH;
            stretched = true;
        } else {
            pane.text.LoadString(pane.id);  // no string: an empty pane
            // Measured with the font in force now, so a font is best set before the indicators.
            pane.width = TextWidth(pane.text);
        }
        m_panes.push_back(pane);
    }
    Layout();
    Invalidate();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    if (index >= 0 && static_cast<size_t>(index) < m_rects.size())
        *rect = m_rects[static_cast<size_t>(index)];
    else
        ::SetRectEmpty(rect);
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || index >= GetCount()) {
        id = style = 0;
        width = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    // The id is not drawn, so a change of id alone needs no new layout or repaint.
    const bool changed = pane.style != style || pane.width != width;
    pane.id = id;
    pane.style = style;
    pane.width = std::max(0, width);
    if (changed && m_hWnd != nullptr) {
        Layout();
        Invalidate();
    }
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount())
        return;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    SetPaneInfo(index, pane.id, style, pane.width);
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    const CString wanted(text != nullptr ? text : "");
    if (pane.text == wanted)
        return TRUE;
    // The pane keeps its width whatever the new text; a longer text is cut with an ellipsis when
    // drawn.
    pane.text = wanted;
    if (update && m_hWnd != nullptr && static_cast<size_t>(index) < m_rects.size())
        InvalidateRect(&m_rects[static_cast<size_t>(index)]);
    return TRUE;
}

void CStatusBar::SetMinHeight(int height)
{
    // Takes effect when CalcFixedLayout is next asked for the bar's size.
    m_minHeight = std::max(0, height);
}

// The base class gives the width; the height is replaced. With a text height of 16, margins of 3,
// a top border of 2 and no bottom border, it is 24 pixels, or m_minHeight if that is larger. The
// screen's context is used, so the measuring needs no window of the bar.
CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    CSize size = CControlBar::CalcFixedLayout(stretch, horizontal);
    TEXTMETRIC metrics{};
    HDC dc = ::GetDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, m_font != nullptr ? HGDIOBJ(m_font) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetrics(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // Text, a margin above and below it inside the pane frame, the bar's top border.
    const int height = metrics.tmHeight + 2 * kPaneMargin + m_cyTopBorder + m_cyBottomBorder;
    size.cy = std::max(height, m_minHeight);
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[static_cast<size_t>(i)].id;
        // A message pane (separator) keeps what the frame writes to it.
        state.DoUpdate(target, disableIfNoHandler && state.m_nID != ID_SEPARATOR);
    }
}

// Width in pixels of a zero-terminated text, which must not be null, in the bar's font or the
// default GUI font.
int CStatusBar::TextWidth(const char* text) const
{
    HDC dc = ::GetDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, m_font != nullptr ? HGDIOBJ(m_font) : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{0, 0};
    ::GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}

// Each pane needs its text width plus two margins, and what remains goes to the stretching pane.
// For 300 pixels inside the borders and text widths 0 (stretching), 40 and 30, the fixed part is 6
// + 46 + 36 + 4 = 92 and the spare 208, so the panes span 0 to 214, 216 to 262 and 264 to 300.
void CStatusBar::Layout()
{
    // Resized before the window check, so m_rects has an entry for each pane even without a
    // window.
    m_rects.assign(m_panes.size(), CRect());
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CalcInsideRect(client, TRUE);
    int fixed = 0;
    for (const Pane& pane : m_panes)
        fixed += pane.width + 2 * kPaneMargin;
    fixed += kPaneGap * static_cast<int>(m_panes.empty() ? 0 : m_panes.size() - 1);
    // In a bar too narrow for its panes the spare is 0 and the last panes run past the right edge.
    const int spare = std::max(0, client.Width() - fixed);
    int x = client.left;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        int width = m_panes[i].width + 2 * kPaneMargin;
        // The whole spare is added for each pane with this style, so the sum fits the bar when one
        // pane has it.
        if (m_panes[i].style & SBPS_STRETCH)
            width += spare;
        m_rects[i] = CRect(x, client.top, x + width, client.bottom);
        x += width + kPaneGap;
    }
}

void CStatusBar::DrawPanes(CDC& dc)
{
    Layout();
    const HGDIOBJ oldFont = dc.SelectObject(m_font != nullptr ? HGDIOBJ(m_font) : ::GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        CRect rect = m_rects[i];
        if (!(pane.style & SBPS_NOBORDERS)) {
            const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
            const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
            // Swapping the light and shadow colours makes the frame look raised.
            if (pane.style & SBPS_POPOUT)
                dc.Draw3dRect(&rect, light, shadow);
            else
                dc.Draw3dRect(&rect, shadow, light);
        }
        // A disabled pane keeps its frame and loses its text.
        if (pane.style & SBPS_DISABLED)
            continue;
        // Taking off the side margins leaves exactly the measured text width in a pane that does
        // not stretch.
        rect.DeflateRect(kPaneMargin, 1);
        dc.DrawText(pane.text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // The context may be the caller's, as with WM_PRINT, so its colour, mode and font are put
    // back.
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

// PtInRect leaves out the right and bottom edges; a point in a gap or on the border gives -1.
int CStatusBar::HitTest(CPoint point) const
{
    for (size_t i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].PtInRect(point))
            return static_cast<int>(i);
    }
    return -1;
}

void CStatusBar::NotifyClick(CPoint point)
{
    Layout();
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    NMMOUSE record{};
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    record.hdr.code = NM_CLICK;
    const int pane = HitTest(point);
    // Sign-extended, so a click outside the panes reaches the parent as -1 in the full width of
    // dwItemSpec.
    record.dwItemSpec = static_cast<DWORD_PTR>(static_cast<LONG_PTR>(pane));
    record.pt = point;
    // The record lives on this stack frame, so the parent may use it during the call but must not
    // keep its address.
    parent->SendMessage(WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}

LRESULT CStatusBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        CDC* dc = BeginPaint(&paint);
        CRect client;
        GetClientRect(&client);
        // The background is filled here because WM_ERASEBKGND below reports itself done without
        // drawing.
        dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
        DrawBorders(dc, client);
        DrawPanes(*dc);
        EndPaint(&paint);
        return 0;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT:
        // Only the client area (the panes) is drawn, over what the context holds.
        if ((lParam & PRF_CLIENT) && wParam != 0)
            DrawPanes(*CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        // The handle is kept, not a copy of the font, so the font must outlive its use by the bar.
        m_font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font != nullptr ? HGDIOBJ(m_font) : ::GetStockObject(DEFAULT_GUI_FONT));
    case WM_SIZE:
        Layout();
        // A new width moves the panes after the stretching one, so the whole bar is repainted; the
        // base class then gets the message too.
        Invalidate();
        break;
    case WM_LBUTTONUP:
        NotifyClick(CPoint(lParam));
        return 0;
    default:
        break;
    }
    return CControlBar::DefWindowProc(message, wParam, lParam);
}
