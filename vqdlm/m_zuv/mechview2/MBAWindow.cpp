#include "vqdlm/m_zuv/mechview2/MBAWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdlm/pageframe/balwidgets/BalLiveWnd.h"
#include "vqdlm/pageframe/balwidgets/PagePrint.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

using Devlink::CDeliveredTelegram;

namespace {

constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData;  // 0x30
constexpr int kStateLength = 11;
constexpr int kValueLength = 8;

CString Padded(int value)
{
    CString text;
    text.Format("%6.1d", value);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMBAWindow, CBalancerPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
END_MESSAGE_MAP()

CMBAWindow::CMBAWindow()
{
    Base::CreateGuiFont(&m_valueFont, "Courier", 22, FW_BOLD);
}

CMBAWindow::~CMBAWindow()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

int CMBAWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    COLORREF background = 0;
    {
        CClientDC dc(this);
        background = PageFrame::FrameColorsOf(&dc).inactive;
        if (dc.GetDeviceCaps(BITSPIXEL) <= 8)
            m_backgroundWnd.SetRedActiveFrame();
    }
    CRect client;
    GetClientRect(&client);
    m_backgroundWnd.SetBkColor(background);
    m_backgroundWnd.Create(WS_CHILD | WS_VISIBLE, client, this, 100);
    for (CLabel* label : {&m_unbalanceLabel, &m_speedLabel})
        label->SetBkColor(background);
    m_unbalanceLabel.Create("", WS_CHILD | WS_VISIBLE, CRect(55, 12, 135, 40), this, 0xFFFF);
    m_speedLabel.Create("", WS_CHILD | WS_VISIBLE, CRect(55, 42, 135, 70), this, 0xFFFF);
    for (CLabel* label : {&m_unbalanceLabel, &m_speedLabel})
        label->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_valueFont.GetSafeHandle()), 0);
    m_active = FALSE;
    Hide();
    return 0;
}

void CMBAWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_backgroundWnd.GetSafeHwnd() != nullptr)
        m_backgroundWnd.MoveWindow(0, 0, cx, cy);
}

void CMBAWindow::AskOnce()
{
    if (m_moduleAddress < 0)
        return;  // no module yet
    for (BYTE command : {ModuleTelegram::kModuleState, ModuleTelegram::kDataBlock1, ModuleTelegram::kDataBlock2})
        ::SendData(command, m_moduleAddress, nullptr, 0);
}

LRESULT CMBAWindow::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_moduleAddress = static_cast<int>(wParam);
    ::Notify(m_hWnd, kNotifyMask, m_moduleAddress);
    AskOnce();
    return 1;
}

void CMBAWindow::Show()
{
    m_unbalanceLabel.ShowWindow(SW_SHOW);
    m_speedLabel.ShowWindow(SW_SHOW);
    AskOnce();
    m_shown = TRUE;
    m_backgroundWnd.SetOffline(FALSE);
}

void CMBAWindow::Hide()
{
    m_unbalanceLabel.ShowWindow(SW_HIDE);
    m_speedLabel.ShowWindow(SW_HIDE);
    m_shown = FALSE;
    m_backgroundWnd.SetOffline(TRUE);
}

void CMBAWindow::ShowUnbalance()
{
    m_unbalanceLabel.SetWindowText(Padded(m_hold ? 0 : m_displayedUnbalance));
}

LRESULT CMBAWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_shown)
        Show();
    const BYTE receiver = telegram.Byte(CDeliveredTelegram::kReceiver);
    if (telegram.FrameType() != ModuleTelegram::kModuleState || telegram.Length() != kStateLength ||
        (receiver != 0 && receiver < 100))
        return 1;
    if (telegram.Byte(8) & 0x40) {
        m_hold = TRUE;
        m_unbalanceLabel.SetWindowText(Padded(0));
    } else if (m_hold) {
        m_hold = FALSE;
        ::SendData(ModuleTelegram::kDataBlock2, m_moduleAddress, nullptr, 0);
    }
    return 1;
}

LRESULT CMBAWindow::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_shown)
        Show();
    if (telegram.Length() != kValueLength)
        return 1;
    if (telegram.FrameType() == ModuleTelegram::kDataBlock1) {
        const int speed = telegram.Byte(6) | (telegram.Byte(7) << 8);
        m_speedLabel.SetWindowText(Padded(speed));
        if (speed != m_speed) {
            m_speed = speed;
            if (m_unitMode == 1) {
                m_displayedUnbalance = CBalLiveWnd::ToNanometres(m_rawUnbalance, m_speed);
                ShowUnbalance();
            }
        }
    } else if (telegram.FrameType() == ModuleTelegram::kDataBlock2) {
        m_rawUnbalance = (telegram.Byte(7) & 3) * 256 + telegram.Byte(6);
        m_displayedUnbalance = m_unitMode == 1 ? CBalLiveWnd::ToNanometres(m_rawUnbalance, m_speed) : m_rawUnbalance;
        ShowUnbalance();
    }
    return 1;
}

LRESULT CMBAWindow::OnPrintView(WPARAM wParam, LPARAM)
{
    PrintPagePicture(*this, reinterpret_cast<HDC>(wParam));
    return 1;
}
