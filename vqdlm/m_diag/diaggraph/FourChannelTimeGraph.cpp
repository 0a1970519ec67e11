/*
 * Draws each sample once into an off-screen bitmap, from which OnPaint restores the window, so
 * past samples are never replayed. OnCreate makes the memory DC and OnSize replaces its bitmap
 * with an empty one; samples and skips that come before the DC exists are dropped. AddSample and
 * SkipSamples advance the shared drawing column m_nX, and AddSample joins its steps through the
 * per-channel histories.
 */
#include "vqdlm/m_diag/diaggraph/FourChannelTimeGraph.h"

#include "platform/ui/DeviceContext.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBandGrey = RGB(134, 134, 134);
constexpr int kBandHeight = 20;
constexpr int kMemoryLeft = 11;  // window column of memory column 0
constexpr int kMemoryTop = 10;   // window row of memory row 0

}  // namespace

BEGIN_MESSAGE_MAP(C4ChannelTimeGraph, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

C4ChannelTimeGraph::C4ChannelTimeGraph()
    : m_Look{4, {RGB(0, 255, 0), RGB(255, 255, 0), RGB(255, 0, 0), RGB(0, 255, 255)}, 58, 2, 3}
{
    m_BlackBrush.CreateSolidBrush(kBlack);
}

C4ChannelTimeGraph::~C4ChannelTimeGraph()
{
    // The window goes first, while its handlers still have their members; bitmap and pen then
    // leave the memory DC before that is destroyed.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    ReleasePicture();
    if (m_hOldPen != nullptr)
        ::SelectObject(m_MemDC.GetSafeHdc(), m_hOldPen);
    m_BlackBrush.DeleteObject();
}

void C4ChannelTimeGraph::ReleasePicture()
{
    // GDI does not delete a bitmap still selected in a DC, so the old one goes back first.
    // Clearing the pointer lets OnSize and the destructor both call this.
    if (m_pOldBitmap != nullptr) {
        m_MemDC.SelectObject(m_pOldBitmap);
        m_pOldBitmap = nullptr;
    }
    m_Bitmap.DeleteObject();
}

void C4ChannelTimeGraph::SetLook(const CDiagGraphLook& look)
{
    const bool repaint = look.channels != m_Look.channels;
    m_Look = look;
    // The count indexes arrays of four colours and histories: a look of 6 channels draws 4.
    m_Look.channels = std::clamp(look.channels, 1, kMaxChannels);
    if (repaint && ::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

int C4ChannelTimeGraph::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    m_Client = client.Size();
    CClientDC dc(this);
    m_MemDC.CreateCompatibleDC(&dc);
    // Made from the window's DC, since a fresh memory DC holds a monochrome bitmap and would yield
    // another.
    m_Bitmap.CreateCompatibleBitmap(&dc, client.Width() + 50, client.Height());
    m_pOldBitmap = m_MemDC.SelectObject(&m_Bitmap);
    m_MemDC.FillSolidRect(0, 0, client.Width() + 50, client.Height(), kBlack);
    // The curves take turns in one pen whose colour changes per channel: no pen is looked up
    // and selected per step.
    m_hOldPen = ::SelectObject(m_MemDC.GetSafeHdc(), ::GetStockObject(DC_PEN));
    return 0;
}

void C4ChannelTimeGraph::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    CSingleLock lock(&m_Lock, TRUE);
    m_Client = CSize(cx, cy);
    if (m_MemDC.GetSafeHdc() == nullptr)
        return;
    ReleasePicture();
    CClientDC dc(this);
    // Keeps the size positive: a client height of 0 gives -40, raised to 1.
    m_Bitmap.CreateCompatibleBitmap(&dc, std::max(cx + 30, 1), std::max(cy - 40, 1));
    m_pOldBitmap = m_MemDC.SelectObject(&m_Bitmap);
    m_MemDC.FillSolidRect(0, 0, cx + 50, cy, kBlack);
    m_nX = 0;  // the histories stay
}

BOOL C4ChannelTimeGraph::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillRect(&client, &m_BlackBrush);
    return TRUE;
}

void C4ChannelTimeGraph::CopyPicture(CDC* dc, int windowTop, int memoryTop)
{
    dc->BitBlt(kMemoryLeft, windowTop, m_Client.cx - 20, m_Client.cy - 40, &m_MemDC, 0, memoryTop, SRCCOPY);
}

void C4ChannelTimeGraph::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    dc.FillSolidRect(0, h - kBandHeight, w, kBandHeight, kBandGrey);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kWhite);
    for (int k = 0; k < m_Look.channels; ++k) {
        dc.FillSolidRect(20 + 50 * k, h - 15, 10, 10, m_Look.colors[static_cast<size_t>(k)]);
        const char label = static_cast<char>('1' + k);
        dc.TextOut(35 + 50 * k, h - 18, &label, 1);
    }
    {
        CSingleLock lock(&m_Lock, TRUE);
        CopyPicture(&dc, kMemoryTop + 1, 1);
    }
    // The axes follow the picture because its copy reaches row h - 30 and would cover the time
    // axis.
    CPen white;
    white.CreatePen(PS_SOLID, 1, kWhite);
    CPen* const oldPen = dc.SelectObject(&white);
    dc.MoveTo(10, 10);
    dc.LineTo(10, h - 30);
    dc.LineTo(w - 10, h - 30);
    dc.SelectObject(oldPen);
}

void C4ChannelTimeGraph::ScrollPicture(int columns, int w, int h)
{
    const CRect area(0, 0, w - 8, h - 30);
    m_MemDC.ScrollDC(-columns, 0, &area, &area, nullptr, nullptr);
}

void C4ChannelTimeGraph::SkipSamples(int lost)
{
    if (lost <= 0 || m_MemDC.GetSafeHdc() == nullptr)
        return;
    CSingleLock lock(&m_Lock, TRUE);
    const int w = m_Client.cx;
    const int h = m_Client.cy;
    m_nX += lost;
    // With w = 270, column 200 and 100 lost samples make 300; the picture scrolls by 10 and the
    // column stays at 290. The next AddSample scrolls that to 241.
    if (m_nX > w + 20) {
        const int excess = m_nX - (w + 20);
        ScrollPicture(excess, w, h);
        m_nX -= excess;
        CClientDC dc(this);
        CopyPicture(&dc, kMemoryTop + 1, 1);
    }
}

void C4ChannelTimeGraph::AddSample(const BYTE* values)
{
    if (m_MemDC.GetSafeHdc() == nullptr)
        return;
    CSingleLock lock(&m_Lock, TRUE);
    const int w = m_Client.cx;
    const int h = m_Client.cy;
    const int base = h - 40;
    CClientDC dc(this);
    // With w = 270, column 251 scrolls back to 202, so unbroken samples scroll once every 49
    // calls.
    if (m_nX > w - 20) {
        ScrollPicture(kScrollStep, w, h);
        m_nX -= kScrollStep;
        for (CurveHistory& history : m_History)
            history.count -= std::min(kScrollStep, history.count);
        // ScrollDC does not paint the columns it uncovers. With w = 270 and the constructor's look
        // this blackens columns 212 to 259.
        m_MemDC.FillSolidRect(w - m_Look.clearedStripFromRight, 0, m_Look.clearedStripFromRight - 10, base, kBlack);
        CopyPicture(&dc, kMemoryTop, 0);
    }
    const HDC memory = m_MemDC.GetSafeHdc();
    for (int c = 0; c < m_Look.channels; ++c) {
        const int v = values[c];
        const COLORREF color = m_Look.colors[static_cast<size_t>(c)];
        CurveHistory& history = m_History[static_cast<size_t>(c)];
        if (history.count > 0) {
            ::SetDCPenColor(memory, color);
            // The step starts one column back, not at the last drawn sample, so skipped columns
            // stay black: after samples at 0 and 1 and a gap of 5, the line runs from 6 to 7.
            // LineTo leaves out its end pixel, which the next step's start paints.
            m_MemDC.MoveTo(m_nX - 1, base - history.newest);
            m_MemDC.LineTo(m_nX, base - v);
        } else {
            m_MemDC.SetPixel(m_nX, base - v, color);
        }
        ++history.count;
        history.newest = v;
    }
    if (m_nX <= w - 20)
        ++m_nX;
    // m_nX is already one past the sample: for a sample at column 100 it is 101, and the
    // constructor's look copies columns 98 and 99, where the new step begins.
    const int from = m_nX - m_Look.stripOffset;
    dc.BitBlt(from + kMemoryLeft, kMemoryTop, m_Look.stripWidth, base, &m_MemDC, from, 0, SRCCOPY);
}
