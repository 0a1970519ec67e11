/*
 * Builds the compact page from a background window and two value labels, and fills in what the
 * base class calls for. OnCreate makes the children in the page's inactive frame colour and ends
 * in the hidden state; ShowValues and Hide then switch the labels and the background's offline
 * flag together, so that values and offline text do not show at once. ShowUnbalance and ShowSpeed
 * change label texts and leave visibility alone.
 */
#include "vqdlm/m_zuv/mechview2/MBAWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/pageframe/balwidgets/PagePrint.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

namespace MechView2 {

namespace {

// Pads to six characters, so 21 becomes four spaces and "21"; the .1 precision makes 0 print one
// digit.
CString Padded(int value)
{
    CString text;
    text.Format("%6.1d", value);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMBAWindow, CCompactBalancerPage)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
END_MESSAGE_MAP()

CMBAWindow::CMBAWindow() : CCompactBalancerPage(-1)
{
    Base::CreateGuiFont(&m_valueFont, "Courier", 22, FW_BOLD);
}

// The window has to go while this class's members and handlers still exist; once the base
// destructor runs, its messages would no longer reach them.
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
    // Hide calls ShowWindow on both labels, so it must follow their creation.
    m_active = FALSE;
    Hide();
    return 0;
}

// A size message may come before OnCreate has made the background, hence the handle check. The
// labels keep their fixed places.
void CMBAWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_backgroundWnd.GetSafeHwnd() != nullptr)
        m_backgroundWnd.MoveWindow(0, 0, cx, cy);
}

void CMBAWindow::ShowValues()
{
    m_unbalanceLabel.ShowWindow(SW_SHOW);
    m_speedLabel.ShowWindow(SW_SHOW);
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
    m_unbalanceLabel.SetWindowText(Padded(ShownUnbalance()));
}

void CMBAWindow::ShowSpeed(int speed)
{
    m_speedLabel.SetWindowText(Padded(speed));
}

LRESULT CMBAWindow::OnPrintView(WPARAM wParam, LPARAM)
{
    PrintPagePicture(*this, reinterpret_cast<HDC>(wParam));
    return 1;
}

}  // namespace MechView2
