/*
 * Shows one module's level as a bar with an alarm caption, or an offline text while the module is
 * not heard. OnInitWindow stores the module address, registers the window for that module's
 * telegrams and requests its state. Telegrams then reach OnModuleState and OnModuleData, which
 * both switch the page online before they look at the content. They feed the bar graph directly,
 * while the online and alarm flags they leave behind decide what the next OnPaint draws.
 */
#include "vqdlm/m_ae/emitbasic2/AEWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

using Devlink::CDeliveredTelegram;

namespace EmitBasic2 {

namespace {

constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData;  // 0x30
// Delivered bytes, counted from the telegram's first data byte.
constexpr int kMeasurementState = CDeliveredTelegram::kData;  // 1 stopped, 2 running
constexpr BYTE kStopped = 1;
constexpr int kAlarmBits = CDeliveredTelegram::kData + 4;     // bit 0 the AE alarm
// The last byte read is the alarm byte at kData + 4, so the length, counted from the telegram's
// start like the offsets, must reach kData + 5.
constexpr int kStateMinimum = CDeliveredTelegram::kData + 5;  // delivered bytes a state telegram needs
constexpr int kFirstSample = CDeliveredTelegram::kData + 2;   // after the two counter bytes
constexpr int kScaleMaximum = 200;
constexpr COLORREF kAlarmColor = 0x0000FF;
constexpr COLORREF kShadowColor = 0x646F71;
const CRect kCaptionRect(9, 9, 70, 29);
constexpr char kCaption[] = "     AE    ";

}  // namespace

BEGIN_MESSAGE_MAP(CAEWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_PAINT()
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
END_MESSAGE_MAP()

CAEWindow::CAEWindow() : CPageWindow(SelectionShow::eFrameNow)
{
    Base::CreateGuiFont(&m_CaptionFont, nullptr, 16, FW_BOLD);
}

// Both handles are tested because the object can go without its windows ever having been created,
// or after the host has destroyed them.
CAEWindow::~CAEWindow()
{
    m_CaptionFont.DeleteObject();
    if (::IsWindow(m_BarGraph.GetSafeHwnd()))
        m_BarGraph.DestroyWindow();
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

int CAEWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    // The colours must be fetched before the graph is created, since its background is set from
    // m_InactiveColor.
    TakeFrameColors(m_InactiveColor, m_ActiveColor);
    CRect client;
    GetClientRect(&client);
    const CRect graph(10, 30, 50, client.bottom - 10);
    m_BarGraph.SetBackgroundColor(m_InactiveColor);
    m_BarGraph.SetScaleMaximum(kScaleMaximum);
    m_BarGraph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, graph, this, kGraphId, nullptr);
    SetOnline(false);
    return 0;
}

void CAEWindow::SetOnline(bool online)
{
    m_BarGraph.ShowWindow(online ? SW_SHOW : SW_HIDE);
    m_bOnline = online ? 1 : 0;
    Invalidate(TRUE);
}

LRESULT CAEWindow::OnInitWindow(WPARAM wParam, LPARAM /*lParam*/)
{
    // Registration comes before the request, so that the answer finds this window already
    // registered.
    m_nModuleAddress = static_cast<int>(wParam);
    ::Notify(m_hWnd, kNotifyMask, m_nModuleAddress);
    ::SendData(ModuleTelegram::kModuleState, m_nModuleAddress, nullptr, 0);
    return 1;
}

LRESULT CAEWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_bOnline)
        SetOnline(true);
    if (telegram.FrameType() == ModuleTelegram::kModuleState && telegram.Length() >= kStateMinimum) {
        // A stopped measurement puts the reset marker into the bar instead of a level.
        if (telegram.Byte(kMeasurementState) == kStopped)
            m_BarGraph.AddSample(CVertBarGraph::kReset);
        const bool alarm = (telegram.Byte(kAlarmBits) & 1) != 0;
        // m_bNoAlarm holds the inverse of the alarm, so equality means a change: with m_bNoAlarm 1
        // and the alarm bit set, it becomes 0 and only the caption is repainted. A repeated state
        // repaints nothing.
        if (alarm == (m_bNoAlarm != 0)) {
            m_bNoAlarm = alarm ? 0 : 1;
            InvalidateRect(&kCaptionRect, FALSE);
        }
    }
    return 1;
}

LRESULT CAEWindow::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_bOnline)
        SetOnline(true);
    // Other data blocks, and telegrams with no sample after the counter bytes, still bring the
    // page online but leave the bar as it is.
    if (telegram.Length() > kFirstSample && telegram.FrameType() == ModuleTelegram::kDataBlock1) {
        for (int i = kFirstSample; i < telegram.Length(); ++i)
            m_BarGraph.AddSample(telegram.Byte(i));
    }
    return 1;
}

LRESULT CAEWindow::OnModuleOffline(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SetOnline(false);
    return 1;
}

void CAEWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);

    CPen shadow;
    shadow.CreatePen(PS_SOLID, 1, kShadowColor);
    CGdiObject* const oldPen = dc.SelectStockObject(WHITE_PEN);
    dc.MoveTo(client.right - 4, 3);
    dc.LineTo(3, 3);
    dc.LineTo(3, client.bottom - 4);
    dc.SelectObject(&shadow);
    dc.MoveTo(client.right - 4, 4);
    dc.LineTo(client.right - 4, client.bottom - 4);
    dc.LineTo(2, client.bottom - 4);
    // The shadow pen is destroyed before dc at the end of the function, so it must be deselected
    // here.
    if (oldPen != nullptr)
        dc.SelectObject(oldPen);

    PageFrame::DrawSelectionFrame(&dc, client, IsSelectedView() ? m_ActiveColor : m_InactiveColor);

    CRect inner = client;
    // The fill covers 4 to right - 5, which leaves the edge lines at 3 and right - 4 standing.
    inner.DeflateRect(4, 4);
    dc.FillSolidRect(&inner, m_InactiveColor);

    CFont* const oldFont = dc.SelectObject(&m_CaptionFont);
    if (m_bOnline) {
        dc.SetBkColor(m_bNoAlarm == 0 ? kAlarmColor : m_InactiveColor);
        dc.TextOut(10, 10, kCaption, static_cast<int>(sizeof kCaption - 1));
    } else {
        const CString offline = GetText("OFFLINE");
        dc.TextOut(15, (client.bottom - 4) / 2 - 5, offline);
    }
    dc.SelectObject(oldFont);
}

}  // namespace EmitBasic2
