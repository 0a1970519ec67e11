#include "vqdlm/m_zuv/mechview3/BalWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>
#include <cmath>

using Devlink::CDeliveredTelegram;

namespace {

constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData;  // 0x30
constexpr int kStateLength = 11;
constexpr int kValueLength = 8;
constexpr double kPi = 3.141592653589793;
constexpr COLORREF kShadow = RGB(113, 111, 100);

int ToNanometres(int unbalance, int speed)
{
    if (speed <= 0)
        return 0;
    const long long product = static_cast<long long>(unbalance) * 30000;
    return static_cast<int>(static_cast<double>(product) / (speed * kPi) + 0.5);
}

}  // namespace

BEGIN_MESSAGE_MAP(CBalWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_SIZE()
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
END_MESSAGE_MAP()

CBalWindow::CBalWindow()
{
    Base::CreateBoldGuiFont(&m_boldFont);
}

CBalWindow::~CBalWindow()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

int CBalWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    {
        CClientDC dc(this);
        const PageFrame::CFrameColors colours = PageFrame::FrameColorsOf(&dc);
        m_background = colours.inactive;
        m_activeColour = dc.GetDeviceCaps(BITSPIXEL) <= 8 ? RGB(255, 0, 0) : RGB(255, 128, 0);
    }
    for (CStretchLabel* label : {&m_unbalanceLabel, &m_speedLabel}) {
        label->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, 0);
        label->SetBkColor(m_background);
        label->ShowWindow(SW_HIDE);
    }
    m_shown = FALSE;
    Invalidate(TRUE);
    return 0;
}

void CBalWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_unbalanceLabel.GetSafeHwnd() == nullptr)
        return;
    const int width = cx / 2 - cx / 10 - 5;
    m_unbalanceLabel.MoveWindow(cx / 10, 5, width, cy - 10);
    m_speedLabel.MoveWindow(cx / 10 + cx / 2, 5, width, cy - 10);
}

void CBalWindow::DrawFrame(CDC& dc, int width, int height)
{
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    CPen pen(PS_SOLID, 1, m_active ? m_activeColour : m_background);
    CPen* previous = dc.SelectObject(&pen);
    for (int i = 0; i < 3; ++i)
        dc.Rectangle(i, i, width - i, height - i);
    dc.SelectObject(previous);
    dc.SelectObject(previousBrush);
}

void CBalWindow::DrawSymbols(CDC& dc, int width, int height)
{
    const int right = width - 4;
    const int inner = width - 8;
    const int innerHeight = height - 8;
    CPen shadow(PS_SOLID, 1, kShadow);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* previous = dc.SelectObject(&shadow);
    dc.MoveTo(right / 2 - 2, 4);
    dc.LineTo(right / 2 - 2, height - 4);
    dc.SelectObject(&white);
    dc.MoveTo(right / 2 - 1, 3);
    dc.LineTo(right / 2 - 1, height - 5);
    dc.SelectStockObject(BLACK_PEN);

    const int a = std::min(inner / 10, innerHeight);
    const int b = right / 10 - a;
    const int c = a / 2 - 1;
    dc.MoveTo(5, static_cast<int>((innerHeight - a) / 2 + a / 2 + 4 + 0.5));
    const int twentieth = inner / 20;
    if (twentieth > 0) {
        const double step = 1.4 / (twentieth * 0.25);
        int x = 5;
        for (double angle = kPi; angle < 9.67477796076938; angle += step)
            dc.LineTo(x++, static_cast<int>(c * std::sin(angle) + c + (innerHeight - a) / 2 + 5 + 0.5));
    }
    const int a2 = a - a / 4;
    const int e = a2 / 2 - a2 / 12;
    const int f = a2 / 5;
    const int x = e + right / 2 + b;
    const int top = (innerHeight - a2) / 2 + 5;
    dc.MoveTo(x, top - f);
    dc.LineTo(x, top + f);
    dc.LineTo(x + f, top);
    dc.LineTo(x, top - f);
    if (innerHeight > 7 && inner > 75) {
        CGdiObject* previousBrush = dc.SelectStockObject(BLACK_BRUSH);
        dc.FloodFill(x + 1, top, RGB(0, 0, 0));
        dc.SelectObject(previousBrush);
    }
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(b + right / 2, top, b + right / 2 + a2, top + a2);
    dc.SelectObject(previousBrush);
    dc.SelectObject(previous);
}

void CBalWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen shadow(PS_SOLID, 1, kShadow);
    CPen* previous = dc.SelectObject(&white);
    dc.MoveTo(width - 4, 3);
    dc.LineTo(3, 3);
    dc.LineTo(3, height - 4);
    dc.SelectObject(&shadow);
    dc.MoveTo(width - 4, 4);
    dc.LineTo(width - 4, height - 4);
    dc.LineTo(2, height - 4);
    dc.SelectObject(previous);
    DrawFrame(dc, width, height);
    CRect inner(4, 4, width - 4, height - 4);
    dc.FillSolidRect(&inner, m_background);
    if (m_shown) {
        DrawSymbols(dc, width, height);
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    CFont* previousFont = dc.SelectObject(&m_boldFont);
    dc.DrawText(GetText("MODULE_IS_OFFLINE2"), &inner, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    dc.SelectObject(previousFont);
}

void CBalWindow::AskOnce()
{
    for (BYTE command : {ModuleTelegram::kModuleState, ModuleTelegram::kDataBlock1, ModuleTelegram::kDataBlock2})
        ::SendData(command, m_moduleAddress, nullptr, 0);
}

LRESULT CBalWindow::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_moduleAddress = static_cast<int>(wParam);
    ::Notify(m_hWnd, kNotifyMask, m_moduleAddress);
    AskOnce();
    return 1;
}

LRESULT CBalWindow::OnConfigWindow(WPARAM, LPARAM lParam)
{
    const int mode = static_cast<int>(lParam);
    if (mode < 0 || mode == m_unitMode)
        return 0;
    m_unitMode = mode;
    Invalidate(TRUE);
    return 0;
}

LRESULT CBalWindow::OnModuleOffline(WPARAM, LPARAM)
{
    m_unbalanceLabel.ShowWindow(SW_HIDE);
    m_speedLabel.ShowWindow(SW_HIDE);
    m_shown = FALSE;
    Invalidate(TRUE);
    return 0;
}

LRESULT CBalWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    m_active = wParam != 0 ? TRUE : FALSE;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    DrawFrame(dc, client.Width(), client.Height());
    return 1;
}

void CBalWindow::Wake()
{
    if (m_shown)
        return;
    m_unbalanceLabel.ShowWindow(SW_SHOW);
    m_speedLabel.ShowWindow(SW_SHOW);
    AskOnce();
    m_shown = TRUE;
    Invalidate(TRUE);
}

void CBalWindow::ShowUnbalance()
{
    CString text;
    text.Format(m_unitMode == 1 ? "%6.1d nm" : "%6.1d µm/s", m_hold ? 0 : m_displayedUnbalance);
    m_unbalanceLabel.SetText(text);
}

LRESULT CBalWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    Wake();
    const BYTE receiver = telegram.Byte(CDeliveredTelegram::kReceiver);
    if (telegram.FrameType() != ModuleTelegram::kModuleState || telegram.Length() != kStateLength ||
        (receiver != 0 && receiver < 100))
        return 1;
    if (telegram.Byte(8) & 0x40) {
        m_hold = TRUE;
        ShowUnbalance();
    } else if (m_hold) {
        m_hold = FALSE;
        ::SendData(ModuleTelegram::kDataBlock2, m_moduleAddress, nullptr, 0);
    }
    return 1;
}

LRESULT CBalWindow::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    Wake();
    if (telegram.Length() != kValueLength)
        return 1;
    if (telegram.FrameType() == ModuleTelegram::kDataBlock1) {
        const int speed = telegram.Byte(6) | (telegram.Byte(7) << 8);
        CString text;
        text.Format("%6.1d 1/min", speed);
        m_speedLabel.SetText(text);
        if (speed != m_speed) {
            m_speed = speed;
            if (m_unitMode == 1) {
                m_displayedUnbalance = ToNanometres(m_rawUnbalance, m_speed);
                ShowUnbalance();
            }
        }
    } else if (telegram.FrameType() == ModuleTelegram::kDataBlock2) {
        m_rawUnbalance = (telegram.Byte(7) & 3) * 256 + telegram.Byte(6);
        m_displayedUnbalance = m_unitMode == 1 ? ToNanometres(m_rawUnbalance, m_speed) : m_rawUnbalance;
        ShowUnbalance();
    }
    return 1;
}
