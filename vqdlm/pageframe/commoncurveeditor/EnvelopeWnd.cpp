/*
 * Builds and lays out the page and loads the row of previews from the module one set at a time.
 * OnInitWindow attaches the communication and asks for the range of sets; OnSetRange stores it and
 * asks for the active set; OnActiveSet starts the load. From there RequestNext and
 * OnEnvelopeReceived take turns, with m_nextSet as the cursor, until FinishLoad enables the paging
 * buttons. m_firstShown ties previews to sets, and m_loadIdle tells a running load (0) from a
 * finished one (1). Paging shifts the row and reads one set, or wraps and reads the row anew.
 */
#include "vqdlm/pageframe/commoncurveeditor/EnvelopeWnd.h"

#include "vqdlm/pageframe/commoncurveeditor/CurveEditorLog.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/timegraph/GraphMessages.h"

#include <algorithm>

namespace {

// Colours by display depth: above 8 bits per pixel, and at 8 or fewer.
struct CLook {
    COLORREF highlight;
    COLORREF envelope;
    COLORREF previewCurve;
    COLORREF previewOutline;
    COLORREF inactiveCurve;
};
// A COLORREF holds blue, green and red from high to low byte: 0x0080FF is orange and 0x804000 a
// dark blue. The poor look uses pure red, blue and white for its curves and highlight.
constexpr CLook kRichLook{0x0080FF, 0x804000, 0x804000, 0x7F7F7F, 0x7F7F7F};
constexpr CLook kPoorLook{0x0000FF, 0xFF0000, 0xFF0000, 0xFFFFFF, 0xFF0000};
constexpr COLORREF kRichBackground = 0xD8E9EC;

}  // namespace

BEGIN_MESSAGE_MAP(CEnvelopeWnd, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_BN_CLICKED(CEnvelopeWnd::kPreviousId, OnPrevious)
ON_BN_CLICKED(CEnvelopeWnd::kNextId, OnNext)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
ON_MESSAGE(WM_ENVELOPEEDITED, OnEnvelopeEdited)
ON_MESSAGE(WM_COMMONAE_SET_RANGE, OnSetRange)
ON_MESSAGE(WM_COMMONAE_ENVELOPE_RECEIVED, OnEnvelopeReceived)
ON_MESSAGE(WM_COMMONAE_ACTIVE_SET, OnActiveSet)
ON_MESSAGE(WM_COMMONAE_ENVELOPE_DELETED, OnEnvelopeDeleted)
END_MESSAGE_MAP()

CEnvelopeWnd::CEnvelopeWnd(int deviceType)
    : m_deviceType(deviceType), m_envelopeContainer(deviceType), m_communication(deviceType)
{
    Base::CreateGuiFont(&m_offlineFont, nullptr, 16, FW_BOLD);
}

CEnvelopeWnd::~CEnvelopeWnd()
{
    // OnDestroyPending releases the communication already; this covers a page that is deleted
    // without that message.
    if (m_communication.IsAttached() || m_communication.GetSafeHwnd() != nullptr)
        m_communication.Release();
}

// The graph gets its settings before its window is created. The previews, the edit window and the
// buttons start at one pixel, because OnSize gives them their places.
int CEnvelopeWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    int depth = 32;
    {
        CClientDC dc(this);
        depth = dc.GetDeviceCaps(BITSPIXEL);
    }
    const CLook& look = depth <= 8 ? kPoorLook : kRichLook;
    // With few colours the system's button face colour is taken instead of the fixed one.
    m_backgroundColor = depth <= 8 ? ::GetSysColor(COLOR_BTNFACE) : kRichBackground;
    m_highlightColor = look.highlight;
    m_inactiveCurveColor = look.inactiveCurve;
    m_offlineText = GetText("MODULE_IS_OFFLINE");

    CRect client;
    GetClientRect(&client);
    CRect graphRect = client;
    graphRect.DeflateRect(10, 10);
    m_graph.m_toolButtonsEnabled = 0;
    m_graph.m_titlesShown = 0;
    m_graph.SetInteractive(1);
    m_graph.m_envelope.m_active = 1;
    m_graph.m_envelope.m_color = look.envelope;
    // Points at the member that the edit window also gets, so both work on one envelope. Selecting
    // a set assigns into this member and never moves it, which keeps the pointer valid.
    m_graph.m_pEnvelopeHolder = &m_envelopeContainer;
    m_graph.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, graphRect, this, kGraphId);
    const COLORREF colors[3] = {0, m_inactiveCurveColor, m_inactiveCurveColor};
    m_graph.SetColors(3, colors);
    const CString ae = GetText("AE");
    const CString one = GetText("1");
    const CString two = GetText("2");
    m_graph.SetCurves(3, static_cast<const char*>(ae), 1, static_cast<const char*>(one), 1,
                      static_cast<const char*>(two), 1);

    for (CPreviewGraph& preview : m_previews) {
        preview.SetColors(m_highlightColor, look.previewCurve, look.previewOutline);
        // All previews share one control id, so OnSelectView tells them apart by their addresses.
        preview.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, kPreviewId);
        preview.SetParentPage(this);
        preview.SetEnvelope(CommonAE::CCommonEnvelope(m_deviceType));
        preview.InitClipboard();
    }
    m_editWnd.SetParentPage(this);
    m_editWnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, kEditId, nullptr);
    // Both buttons stay disabled until FinishLoad, as paging during a load would upset m_nextSet.
    m_previous.CreateButton("<", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(0, 0, 1, 1), this, kPreviousId);
    m_next.CreateButton(">", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(0, 0, 1, 1), this, kNextId);
    return 0;
}

void CEnvelopeWnd::OnSize(UINT type, int w, int h)
{
    CWnd::OnSize(type, w, h);
    // A size message can arrive before OnCreate has made the child windows.
    if (m_graph.GetSafeHwnd() == nullptr)
        return;
    // The bottom tenth holds the row. For 1000 x 600 the graph is 980 x 520 and ends at y 530; the
    // row starts at y 535 and is 55 high. Previews stand at x 40, 140 and so on, 98 wide, the next
    // button at 540, and the edit window runs from 580 to 990.
    m_graph.MoveWindow(10, 10, w - 20, h - h / 10 - 20);
    const int y = h - h / 10 - 5;
    const int height = h / 10 - 5;
    const int column = w / 10;
    m_previous.MoveWindow(10, y, 30, height);
    for (int i = 0; i < kPreviews; ++i)
        m_previews[i].MoveWindow(40 + i * column, y, column - 2, height);
    m_next.MoveWindow(column * 5 + 40, y, 30, height);
    m_editWnd.MoveWindow(column * 5 + 80, y, w - 10 - (column * 5 + 80), height);
}

BOOL CEnvelopeWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint that follows lays the background itself
}

void CEnvelopeWnd::FillBackground(CDC& dc, const CRect& client)
{
    // The large graph paints the whole of its window, frame included, over the page; while it is
    // shown the page's background goes only around it. (A resize repaints the whole page, and
    // hiding the graph invalidates it, so nothing of what lay under the graph is ever left.)
    CRect graph;
    if (m_graph.GetSafeHwnd() == nullptr || !m_graph.IsWindowVisible()) {
        dc.FillSolidRect(&client, m_backgroundColor);
        return;
    }
    m_graph.GetWindowRect(&graph);
    ScreenToClient(&graph);
    // Clipping to the client area keeps the four strips below from getting negative sizes.
    graph.IntersectRect(&graph, &client);
    if (graph.IsRectEmpty()) {
        dc.FillSolidRect(&client, m_backgroundColor);
        return;
    }
    // The strips above and below take the full width, those at the sides only the graph's height,
    // so no pixel is filled twice.
    dc.FillSolidRect(client.left, client.top, client.Width(), graph.top - client.top, m_backgroundColor);
    dc.FillSolidRect(client.left, graph.top, graph.left - client.left, graph.Height(), m_backgroundColor);
    dc.FillSolidRect(graph.right, graph.top, client.right - graph.right, graph.Height(), m_backgroundColor);
    dc.FillSolidRect(client.left, graph.bottom, client.Width(), client.bottom - graph.bottom, m_backgroundColor);
}

void CEnvelopeWnd::DrawFrame(CDC* dc, const CRect& client)
{
    // An inactive page draws the frame in the background colour, which wipes out the highlight of
    // an active one.
    PageFrame::DrawSelectionFrame(dc, client, m_active ? m_highlightColor : m_backgroundColor);
}

void CEnvelopeWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    FillBackground(dc, client);
    const CString& offline = m_offlineText;
    CFont* oldFont = dc.SelectObject(&m_offlineFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    dc.TextOut(w / 2 - 100, h / 2 - 10, offline);
    PageFrame::DrawRaisedBorder(&dc, client, m_active ? m_highlightColor : m_backgroundColor);
    // The background's frames 4 to 9 pixels inside the edge: together the ring between them,
    // laid as four strips on a page large enough to have an inside.
    if (w > 20 && h > 20) {
        // For w 100 and h 50 the upper strip covers rows 4 to 9, the lower one rows 40 to 45, and
        // the sides fill rows 10 to 39 between them.
        dc.FillSolidRect(4, 4, w - 8, 6, m_backgroundColor);
        dc.FillSolidRect(4, h - 10, w - 8, 6, m_backgroundColor);
        dc.FillSolidRect(4, 10, 6, h - 20, m_backgroundColor);
        dc.FillSolidRect(w - 10, 10, 6, h - 20, m_backgroundColor);
    } else {
        CPen background(PS_SOLID, 1, m_backgroundColor);
        CPen* oldPen = dc.SelectObject(&background);
        CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
        // On a page this small the side strips could have no height or a negative one, so the ring
        // is drawn as six nested outlines.
        for (int inset = 4; inset <= 9; ++inset)
            dc.Rectangle(inset, inset, w - inset, h - inset);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
    // Drawn again after the borders, which may have covered it on a small page.
    if (m_offline)
        dc.TextOut(w / 2 - 100, h / 2 - 10, offline);
    // The font is a member and outlives the device context; it must not stay selected when the
    // context goes.
    dc.SelectObject(oldFont);
}

void CEnvelopeWnd::OnTimer(UINT_PTR)
{
    Default();
}

LRESULT CEnvelopeWnd::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_moduleAddress = LOBYTE(wParam);
    // The request needs the module address, so attaching comes first.
    m_communication.Attach(GetSafeHwnd(), m_moduleAddress);
    m_communication.SetRangeRequest();
    return 1;
}

LRESULT CEnvelopeWnd::OnSelectView(WPARAM wParam, LPARAM lParam)
{
    // A zero lParam concerns the page itself and wParam is its active flag; the frame is drawn at
    // once, without repainting the page. Otherwise lParam is the address of the preview to select,
    // and an address that matches none changes nothing.
    if (lParam == 0) {
        m_active = static_cast<int>(wParam);
        CClientDC dc(this);
        CRect client;
        GetClientRect(&client);
        DrawFrame(&dc, client);
        return 1;
    }
    for (int i = 0; i < kPreviews; ++i) {
        if (reinterpret_cast<LPARAM>(&m_previews[i]) == lParam)
            SelectPreview(i);
    }
    return 1;
}

LRESULT CEnvelopeWnd::OnLanguageChanged(WPARAM wParam, LPARAM lParam)
{
    m_offlineText = GetText("MODULE_IS_OFFLINE");
    // The text shows only while offline, so otherwise no repaint is needed.
    if (m_offline)
        Invalidate();
    return PageFrame::CPageWindow::OnLanguageChanged(wParam, lParam);
}

LRESULT CEnvelopeWnd::OnModuleOffline(WPARAM wParam, LPARAM)
{
    // A nonzero wParam means the module is back. m_loadIdle has to return to 0, or OnActiveSet
    // would only move the mark and not load again.
    if (wParam != 0) {
        m_offline = 0;
        ShowChildren(SW_SHOW);
        m_loadIdle = 0;
        m_communication.SetRangeRequest();
    } else if (!m_offline) {
        m_offline = 1;
        ShowChildren(SW_HIDE);
        Invalidate();
    }
    return 1;
}

void CEnvelopeWnd::ShowChildren(int show)
{
    for (CPreviewGraph& preview : m_previews)
        preview.ShowWindow(show);
    m_editWnd.ShowWindow(show);
    m_graph.ShowWindow(show);
    m_previous.ShowWindow(show);
    m_next.ShowWindow(show);
}

LRESULT CEnvelopeWnd::OnDestroyPending(WPARAM, LPARAM)
{
    // Saving comes first because it still needs the communication that is released below.
    QuerySaveChanges(1);
    m_editWnd.DeleteToolbarImages();
    m_communication.Release();
    return 1;
}

LRESULT CEnvelopeWnd::OnEnvelopeEdited(WPARAM, LPARAM)
{
    RedrawEnvelope();
    return 1;
}

// --- Loading the row of previews ----------------------------------------------------------------

CPreviewGraph* CEnvelopeWnd::PreviewOf(int set)
{
    // Index 0 is set m_firstShown + 1: with m_firstShown 5, set 7 is index 1. Callers have to
    // expect null for a set outside the row.
    return IsShown(set) ? &m_previews[set - m_firstShown - 1] : nullptr;
}

// The preview is found through m_activeSet and m_firstShown, so the old mark must be taken off
// before either of them changes. An active set outside the row is simply not marked.
void CEnvelopeWnd::SetActiveMark(bool on)
{
    if (CPreviewGraph* preview = PreviewOf(m_activeSet); preview != nullptr)
        preview->SetActive(on ? 1 : 0);
}

void CEnvelopeWnd::EnableButtons(BOOL enable)
{
    m_previous.EnableWindow(enable);
    m_next.EnableWindow(enable);
}

LRESULT CEnvelopeWnd::OnSetRange(WPARAM wParam, LPARAM lParam)
{
    m_lowestSet = static_cast<int>(wParam);
    m_nextSet = static_cast<int>(wParam);
    m_highestSet = static_cast<int>(lParam);
    // If the request cannot leave, the load starts as if set 0 were active, which marks no
    // preview.
    if (m_communication.ActiveSetRequest() == 0)
        OnActiveSet(0, 0);
    return 1;
}

LRESULT CEnvelopeWnd::OnActiveSet(WPARAM wParam, LPARAM)
{
    SetActiveMark(false);
    m_activeSet = LOBYTE(wParam);
    SetActiveMark(true);
    // After a finished load the message only moves the mark; a range of 0 to 0 means there is
    // nothing to load.
    if (m_loadIdle == 1 || (m_lowestSet == 0 && m_highestSet == 0))
        return 1;
    m_loadIdle = 0;
    m_firstSelectionDone = 0;
    RequestNext();
    return 1;
}

// Asks for the envelope of the next set; a set outside the module's range, or a request that
// cannot leave, is answered at once as a failed read so that the load still ends.
void CEnvelopeWnd::RequestNext()
{
    if (CPreviewGraph* preview = PreviewOf(m_nextSet); preview != nullptr)
        preview->SetLoading();
    // Set numbers start at 1 here and are sent as a byte, hence the limit of 255.
    const bool inRange = m_nextSet >= std::max(m_lowestSet, 1) && m_nextSet <= m_highestSet && m_nextSet <= 255;
    if (inRange && m_communication.EnvelopeRequest(static_cast<BYTE>(m_nextSet)) != 0)
        return;
    CommonAE::CCommonEnvelope failed(m_communication.GetInvalidType());
    // The clamp keeps the cast from wrapping: 300 would otherwise become set 44.
    failed.SetSetNumber(static_cast<BYTE>(std::clamp(m_nextSet, 0, 255)), 0);
    // A direct call that may come back into RequestNext. This ends because each round raises
    // m_nextSet by one, up to the end of the row or of the range.
    OnEnvelopeReceived(0, reinterpret_cast<LPARAM>(&failed));
}

// Only the first load selects a preview; loads after paging leave the selection alone.
void CEnvelopeWnd::FinishLoad(bool selectFirst)
{
    if (selectFirst)
        SelectPreview(0);
    m_loadIdle = 1;
    m_firstSelectionDone = 1;
    EnableButtons(TRUE);
}

LRESULT CEnvelopeWnd::OnEnvelopeReceived(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0) {
        const auto* received = reinterpret_cast<const CommonAE::CCommonEnvelope*>(lParam);
        if (CPreviewGraph* preview = PreviewOf(received->GetSetNumber()); preview != nullptr) {
            // The received envelope is borrowed for the call and const, so the error mark goes
            // into a local one. A zero wParam stands for a failed read.
            CommonAE::CCommonEnvelope copy = *received;
            copy.SetError(wParam == 0 ? 1 : 0);
            preview->SetEnvelope(copy);
        }
        ++m_nextSet;
        // With m_firstShown 0 and a highest set of 12 the load ends once m_nextSet is 6; with a
        // highest set of 3 it ends at 4, and the remaining previews are not asked for.
        if (m_nextSet > std::min(m_firstShown + kPreviews, m_highestSet)) {
            FinishLoad(m_loadIdle == 0 && m_firstSelectionDone == 0);
        } else if (m_loadIdle == 1) {
            // m_loadIdle is still 1 when paging shifted the row by one, so a single read completes
            // it.
            FinishLoad(false);
        } else {
            RequestNext();
        }
    }
    // Paging took the mark off, so it is set again.
    SetActiveMark(true);
    return 1;
}

// --- Paging -------------------------------------------------------------------------------------

void CEnvelopeWnd::UpdateSelectionMarks()
{
    // The selection belongs to a set, not to a place in the row: its mark moves with paging and
    // disappears when the set leaves the row.
    for (int i = 0; i < kPreviews; ++i)
        m_previews[i].SetSelected(m_firstShown + i + 1 == m_selectedSet ? 1 : 0);
}

// Expects m_firstShown to be final. Setting m_loadIdle to 0 makes OnEnvelopeReceived go on through
// the whole row instead of stopping after one set.
void CEnvelopeWnd::ShowRowAnew(const CommonAE::CCommonEnvelope& empty)
{
    m_loadIdle = 0;
    m_nextSet = m_firstShown + 1;
    UpdateSelectionMarks();
    for (CPreviewGraph& preview : m_previews) {
        preview.ClearLoading();
        preview.SetEnvelope(empty);
    }
}

void CEnvelopeWnd::OnPrevious()
{
    // Must precede the change of m_firstShown, or the mark would be removed from the wrong
    // preview.
    SetActiveMark(false);
    --m_firstShown;
    const CommonAE::CCommonEnvelope empty(m_communication.GetInvalidType());
    // With a highest set of 12, going back from m_firstShown 0 gives 7 and shows sets 8 to 12.
    // With sets 1 to 3 it gives 0, the same row again.
    if (m_firstShown < 0) {
        // Wrap to the last five sets; with fewer sets than previews the row starts at the lowest
        // set, so no set below it (nor 0, nor a negative one) is asked for.
        m_firstShown = std::max(m_highestSet - kPreviews, std::max(m_lowestSet, 1) - 1);
        ShowRowAnew(empty);
        m_previews[0].SetLoading();
    } else {
        UpdateSelectionMarks();
        m_nextSet = m_firstShown + 1;
        // Runs from right to left so that each envelope is passed on before its preview is
        // overwritten; only the leftmost set has to be read.
        for (int i = kPreviews - 1; i >= 1; --i) {
            m_previews[i].ClearLoading();
            m_previews[i].SetEnvelope(m_previews[i - 1].GetEnvelope());
        }
        m_previews[0].SetEnvelope(empty);
        m_previews[0].SetLoading();
    }
    // Disabled before the request, not after it: a request that fails at once runs through to
    // FinishLoad, which enables the buttons again.
    EnableButtons(FALSE);
    RequestNext();
}

void CEnvelopeWnd::OnNext()
{
    SetActiveMark(false);
    ++m_firstShown;
    const CommonAE::CCommonEnvelope empty(m_communication.GetInvalidType());
    // With a highest set of 12 the last row has m_firstShown 7; the next step gives 8 and wraps to
    // the lowest set.
    if (m_firstShown > m_highestSet - kPreviews) {
        m_firstShown = std::max(m_lowestSet, 1) - 1;
        ShowRowAnew(empty);
    } else {
        UpdateSelectionMarks();
        m_nextSet = m_firstShown + kPreviews;
        // Runs from left to right, the mirror of OnPrevious, and leaves the rightmost set to be
        // read.
        for (int i = 0; i < kPreviews - 1; ++i) {
            m_previews[i].ClearLoading();
            m_previews[i].SetEnvelope(m_previews[i + 1].GetEnvelope());
        }
        m_previews[kPreviews - 1].SetEnvelope(empty);
        m_previews[kPreviews - 1].SetLoading();
    }
    EnableButtons(FALSE);
    RequestNext();
}

LRESULT CEnvelopeWnd::OnEnvelopeDeleted(WPARAM wParam, LPARAM)
{
    // Set 0 is no set of the row, so there is nothing to empty.
    if (wParam == 0)
        return 1;
    const int set = static_cast<int>(wParam);
    CommonAE::CCommonEnvelope empty(m_communication.GetInvalidType());
    empty.SetSetNumber(static_cast<BYTE>(set), 0);
    if (CPreviewGraph* preview = PreviewOf(set); preview != nullptr) {
        preview->ClearLoading();
        preview->SetEnvelope(empty);
    }
    // The container is emptied too, without a save question, so that no edits of the deleted set
    // remain in it.
    if (set == m_selectedSet) {
        m_envelopeContainer = empty;
        InvalidateEnvelopeContainer();
    }
    return 1;
}
