/*
 * Turns a module's data telegrams into samples of a time graph and switches the page between that
 * graph and an offline text. OnInitWindow registers for the module's data; OnModuleData then adds
 * the gap and the samples of each diagnosis telegram to m_Graph. LostSamples works out the gap
 * from m_nPrevCounter and m_nPrevSamples, which describe the telegram before, so they may be
 * updated only after it has run. m_bOnline decides what OnPaint draws behind the graph.
 */
#include "vqdlm/m_diag/diaggraph/DiagGraphWnd.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using Devlink::CDeliveredTelegram;

namespace {

constexpr int kGraphInset = 10;
constexpr int kCounterLow = CDeliveredTelegram::kData;  // the counter's bytes in the slot
// The samples start after the two counter bytes.
constexpr int kFirstSample = CDeliveredTelegram::kData + 2;

}  // namespace

BEGIN_MESSAGE_MAP(CDiagGraphWnd, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
END_MESSAGE_MAP()

CDiagGraphWnd::CDiagGraphWnd(const CDiagGraphLook& look) : CPageWindow(SelectionShow::eFrameNow), m_Look(look)
{
    Base::CreateBoldGuiFont(&m_OfflineFont);
}

CDiagGraphWnd::~CDiagGraphWnd()
{
    // The graph is a child of this window and a member of this object, so it is destroyed first,
    // while both still exist.
    if (::IsWindow(m_Graph.GetSafeHwnd()))
        m_Graph.DestroyWindow();
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    m_OfflineFont.DeleteObject();
}

int CDiagGraphWnd::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    TakeFrameColors(m_InactiveColor, m_ActiveColor);
    // The look is set before Create, so the graph has its channels and colours before its window
    // can receive a message.
    m_Graph.SetLook(m_Look);
    Invalidate(TRUE);
    CRect rect;
    GetClientRect(&rect);
    rect.DeflateRect(kGraphInset, kGraphInset);
    m_Graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, this, kGraphId, nullptr);
    return 0;
}

void CDiagGraphWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The same inset as in OnCreate: a client of 290 x 200 gives a graph of 270 x 180.
    if (::IsWindow(m_Graph.GetSafeHwnd()))
        m_Graph.MoveWindow(kGraphInset, kGraphInset, cx - 2 * kGraphInset, cy - 2 * kGraphInset);
}

void CDiagGraphWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    if (!m_bOnline) {
        dc.FillSolidRect(&client, m_InactiveColor);
        CFont* const oldFont = dc.SelectObject(&m_OfflineFont);
        // Fixed offsets from the middle, not a measured text width: in a 290 x 200 client the text
        // starts at (45, 90).
        dc.TextOut(client.Width() / 2 - 100, client.Height() / 2 - 10, GetText("MODULE_IS_OFFLINE"));
        dc.SelectObject(oldFont);
    }
    // Drawn after the offline fill, which covers the whole client area and would paint over the
    // border.
    PageFrame::DrawRaisedBorder(&dc, client, IsSelectedView() ? m_ActiveColor : m_InactiveColor);
    CPen background;
    background.CreatePen(PS_SOLID, 1, m_InactiveColor);
    CPen* const oldPen = dc.SelectObject(&background);
    CGdiObject* const oldBrush = dc.SelectStockObject(NULL_BRUSH);
    // Six nested one-pixel outlines colour the band from inset 4 to 9, just outside the graph at
    // inset 10. The hollow brush keeps them from painting over the offline text inside.
    for (int inset = 4; inset <= 9; ++inset)
        dc.Rectangle(inset, inset, client.right - inset, client.bottom - inset);
    // The pen must be out of the context before its destructor deletes it at the end of this
    // method.
    dc.SelectObject(oldPen);
    if (oldBrush != nullptr)
        dc.SelectObject(oldBrush);
}

LRESULT CDiagGraphWnd::OnInitWindow(WPARAM wParam, LPARAM /*lParam*/)
{
    m_nModuleAddress = static_cast<int>(wParam);
    ::Notify(m_hWnd, Devlink::kNotifyModuleData, m_nModuleAddress);
    return 1;
}

int CDiagGraphWnd::LostSamples(int counter) const
{
    if (m_nPrevCounter < 0)
        return 0;  // the first telegram never counts a gap
    // The expected counter is the previous one plus its samples. After counter 100 with 20
    // samples, 120 gives 0 and 150 gives 30 lost samples.
    if (counter >= m_nPrevCounter)
        return std::abs(counter - m_nPrevCounter - m_nPrevSamples);
    // The counter has wrapped: after 59990 with 20 samples, counter 10 gives 10 - 59990 - 20 +
    // 60000 = 0.
    return std::abs(counter - m_nPrevCounter - m_nPrevSamples + kCounterModulus);
}

LRESULT CDiagGraphWnd::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);  // the slot goes back in every case
    if (!m_bOnline) {
        m_Graph.ShowWindow(SW_SHOW);
        m_bOnline = 1;
        Invalidate(TRUE);
    }
    // The length test makes sure that both counter bytes and at least one sample byte are there
    // before they are read.
    if (telegram.FrameType() == ModuleTelegram::kDataBlock4 && telegram.Length() > kFirstSample) {
        // Low byte first: the bytes 0x2C, 0x01 give 300.
        const int counter = telegram.Byte(kCounterLow) | (telegram.Byte(kCounterLow + 1) << 8);
        // The gap lies before this telegram's samples, so it has to enter the graph ahead of them.
        m_Graph.SkipSamples(LostSamples(counter));
        // The division drops an incomplete last group: 10 sample bytes at 4 channels make 2
        // groups, and the last 2 bytes are ignored.
        const int groups = (telegram.Length() - kFirstSample) / m_Look.channels;
        for (int g = 0; g < groups; ++g)
            m_Graph.AddSample(telegram.Bytes(kFirstSample + g * m_Look.channels, m_Look.channels));
        m_nPrevCounter = counter;
        m_nPrevSamples = groups;
    }
    return 1;
}

LRESULT CDiagGraphWnd::OnModuleOffline(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The graph is a child window and would cover the offline text that OnPaint draws. The
    // previous counter and sample count are kept, so the next diagnosis telegram is measured
    // against the last one before the break.
    m_Graph.ShowWindow(SW_HIDE);
    m_bOnline = 0;
    Invalidate(TRUE);
    return 1;
}

LRESULT CDiagGraphWnd::OnAccessLevelChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 1;
}

LRESULT CDiagGraphWnd::OnPrintView(WPARAM wParam, LPARAM /*lParam*/)
{
    CDC printer;
    if (printer.Attach(reinterpret_cast<HDC>(wParam)))
        printer.Detach();
    return 0;
}

void RegisterDiagGraphPreview(UINT bitmapId, const CDiagGraphLook& look)
{
    using namespace PageFrame::Picture;
    std::vector<PageFrame::CPictureShape> preview{Box(10, 10, 178, 179, 0x000000u)};
    for (int c = 0; c < look.channels; ++c) {
        const COLORREF color = look.colors[static_cast<size_t>(c)];
        // COLORREF holds red in its lowest byte, while this value carries red in the highest of
        // three: RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000.
        const uint32_t rgb = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        // The third argument moves by 30 per channel, giving 40, 70, 100 and 130 for four
        // channels, which keeps the curves apart.
        preview.push_back(Sawtooth(20, 168, 40 + 30 * c, 1, 1, 8, 10, rgb));
    }
    PageFrame::RegisterPreview(bitmapId, preview);
}
