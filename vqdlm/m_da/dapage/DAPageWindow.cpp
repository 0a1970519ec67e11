/*
 * Runs the window side of a page: it creates and places the content, label and progress bar, and
 * passes window messages on to the page's hooks and the block protocol. Creation has to come
 * first, then OnInitWindow ties the window to the unit and hands over to OnAttached. Received
 * telegrams go from OnModuleSet into the protocol, and outgoing ones leave through
 * SendDataToModule. The label and the progress bar share one rectangle, and OnProgress and
 * ShowLabel switch between them.
 */
#include "vqdlm/m_da/dapage/DAPageWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Static.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqbas/PageMessages.h"

using Devlink::CDeliveredTelegram;

namespace {

constexpr int kCreateInset = 10;   // pixels around the children before the first layout
constexpr int kLayoutInset = 4;    // left, top and right of the content window
constexpr int kStatusHeight = 20;  // the label and the progress bar below the content

}  // namespace

#define DA_LEVEL_PROTOCOLDATA LOG_LEVEL_ARGS(0x00100000u, "ProtocolData")

// OnInitWindow and OnSelectView have no entry here because they override virtual handlers of the
// base class.
BEGIN_MESSAGE_MAP(CDAPageWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_MODULESETTINGS, OnModuleSettings)
END_MESSAGE_MAP()

CDAPageWindow::CDAPageWindow()
{
    Base::CreateGuiFont(&m_DumpFont, "Courier", 12, FW_NORMAL);
    Base::CreateGuiFont(&m_StatusFont, nullptr, 16, FW_BOLD);
}

CDAPageWindow::~CDAPageWindow()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    // The fonts go after the window, since the label uses m_StatusFont for as long as it exists.
    m_DumpFont.DeleteObject();
    m_StatusFont.DeleteObject();
}

CLogComponent* CDAPageWindow::PageLog() const
{
    return PageFrame::CPageLibrary::LibraryLog();
}

int CDAPageWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    // Has to run before the label is set up, which takes its background from m_InactiveColor.
    TakeFrameColors(m_InactiveColor, m_ActiveColor);
    const CRect rect = ClientInset(kCreateInset);
    // Returning -1 from WM_CREATE makes the window creation fail, so a page without content never
    // appears.
    if (!CreateContent(rect))
        return -1;
    m_Label.SetBkColor(m_InactiveColor);
    m_Label.SetTextColor(RGB(0, 0, 0));
    m_Label.Create("", WS_CHILD | WS_VISIBLE | SS_SUNKEN, rect, this, kLabelId);
    m_Label.SetFont(&m_StatusFont);
    // Created without WS_VISIBLE, unlike the label, so the bar stays hidden until the first
    // OnProgress. The rectangle is provisional; OnSize places all the children.
    m_Progress.Create(WS_CHILD, rect, this, kProgressId);
    m_bOnline = 1;
    return 0;
}

void CDAPageWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A page of 290 by 290 gives a content rectangle of (4, 4, 286, 266) and a status row of (4,
    // 266, 286, 286), which leaves 4 pixels free at the bottom as well.
    CRect content(kLayoutInset, kLayoutInset, cx - kLayoutInset, cy - kLayoutInset - kStatusHeight);
    if (CWnd* window = Content(); window != nullptr && ::IsWindow(window->GetSafeHwnd()))
        window->MoveWindow(&content);
    const CRect status(content.left, content.bottom, content.right, content.bottom + kStatusHeight);
    if (::IsWindow(m_Label.GetSafeHwnd()))
        m_Label.MoveWindow(&status);
    if (::IsWindow(m_Progress.GetSafeHwnd()))
        m_Progress.MoveWindow(&status);
    // Called even when there is no content window to move, so an override has to check its window
    // itself.
    OnContentPlaced(content);
}

void CDAPageWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PageFrame::DrawRaisedBorder(&dc, client, m_bActive ? m_ActiveColor : m_InactiveColor);
}

void CDAPageWindow::OnTimer(UINT_PTR nIDEvent)
{
    Base::CTimer::NotifyWndTimer(nIDEvent);
    CWnd::OnTimer(nIDEvent);
}

LRESULT CDAPageWindow::OnInitWindow(WPARAM wParam, LPARAM /*lParam*/)
{
    m_nModuleAddress = static_cast<int>(wParam);
    ::Notify(m_hWnd, Devlink::kNotifyModuleSet, m_nModuleAddress);
    if (!m_hWnd) {
        LOG_ASSERT(PageLog(), m_hWnd, "must be valid");
        return 1;
    }
    // The protocol must know the window and the address before OnAttached, because a page may
    // start its first read there.
    AttachToDAModule(m_hWnd, m_nModuleAddress);
    m_Progress.SetRange32(0, 100);
    m_Progress.ShowWindow(SW_HIDE);
    OnAttached();
    return 1;
}

LRESULT CDAPageWindow::OnSelectView(WPARAM wParam, LPARAM /*lParam*/)
{
    // Only the low byte of wParam decides: 0x0100 would count as inactive.
    m_bActive = LOBYTE(wParam);
    // Makes OnPaint draw the border in the colour of the new state; FALSE leaves the background
    // unerased.
    Invalidate(FALSE);
    return 1;
}

LRESULT CDAPageWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);  // the slot goes back in every case
    // lParam is the length including the leading kFrameType bytes, so the comparison demands at
    // least one byte after them. With lParam = kFrameType + 3, three bytes go to the protocol.
    if (wParam != 0 && lParam > CDeliveredTelegram::kFrameType) {
        const int length = static_cast<int>(lParam) - CDeliveredTelegram::kFrameType;
        if (const BYTE* data = telegram.Bytes(CDeliveredTelegram::kFrameType, length)) {
            // Held until the end of this block, so the dump and the protocol's handling of the
            // data form one locked step.
            CSingleLock lock(&GetLock(), TRUE);
            LOG_DUMP(Base::g_pLogProtocols, DA_LEVEL_PROTOCOLDATA, data, static_cast<DWORD>(length),
                     "Module --> PC: Data received");
            PutReceivedModuleData(data, static_cast<UINT>(length));
        }
    }
    return 1;
}

LRESULT CDAPageWindow::OnModuleAction(WPARAM wParam, LPARAM /*lParam*/)
{
    OnSoftKey(wParam);
    return 1;
}

LRESULT CDAPageWindow::OnModuleSettings(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 1;
}

int CDAPageWindow::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    // The 1 says that the telegram was handed over, not that it arrived.
    return 1;
}

void CDAPageWindow::OnProgress(BYTE percent)
{
    // The position is set before the bar is shown, so it does not appear with the value of the
    // previous transfer.
    m_Progress.SetPos(percent);
    m_Progress.ShowWindow(SW_SHOW);
    m_Label.ShowWindow(SW_HIDE);
}

void CDAPageWindow::ShowStatus(const CString& text)
{
    m_Label.SetWindowText(text);
}

void CDAPageWindow::ShowLabel()
{
    m_Progress.ShowWindow(SW_HIDE);
    m_Label.ShowWindow(SW_SHOW);
}

#undef DA_LEVEL_PROTOCOLDATA
