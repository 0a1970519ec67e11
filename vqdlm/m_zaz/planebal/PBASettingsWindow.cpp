/*
 * Hosts the tab control, the module view and the help browser of one module and routes window
 * messages between them. OnInitWindow sets the access level, registers for telegrams, attaches the
 * protocol and sends the first query; from then on OnModuleTelegram feeds the replies to the tab
 * control, which reports values back for the view. Help topics are delayed by a timer before the
 * browser navigates.
 */
#include "vqdlm/m_zaz/planebal/PBASettingsWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>
#include <cstdio>

namespace Planebal {

namespace {

constexpr DWORD kTabStyle = 0x50008002;      // child, visible, tabs at the bottom, never focused
constexpr DWORD kBrowserStyle = 0x50400000;  // child, visible, dialog frame
constexpr COLORREF kPageColor = RGB(236, 233, 216);

CLogComponent* WindowLog()
{
    return PageFrame::CPageLibrary::LibraryLog();
}

}  // namespace

// The six telegram messages share one handler, which looks at the telegram's first byte and not at
// the message number.
BEGIN_MESSAGE_MAP(CPBASettingsWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_USER + 11, OnModuleTelegram)
ON_MESSAGE(WM_USER + 12, OnModuleTelegram)
ON_MESSAGE(WM_USER + 13, OnModuleTelegram)
ON_MESSAGE(WM_USER + 14, OnModuleTelegram)
ON_MESSAGE(WM_USER + 15, OnModuleTelegram)
ON_MESSAGE(WM_USER + 16, OnModuleTelegram)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
ON_NOTIFY(TCN_SELCHANGE, CPBASettingsWindow::kTabsID, OnTabChanged)
END_MESSAGE_MAP()

CPBASettingsWindow::CPBASettingsWindow() : m_tabs(this, this) {}

// The window has to go while this object is still complete: destroying it sends messages to
// handlers that use the member controls, and those are already gone when the base destructor runs.
CPBASettingsWindow::~CPBASettingsWindow()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

int CPBASettingsWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The tab control's window must exist before CreateDialogs, which creates the dialogs inside
    // it.
    m_tabs.Create(kTabStyle, CRect(0, 0, 200, 200), this, kTabsID);
    m_tabs.CreateDialogs();
    m_view.ShowSelection(FALSE);
    m_view.Create(CRect(0, 0, 10, 10), this, kViewID);
    m_browser.Create(nullptr, kBrowserStyle, CRect(0, 0, 200, 200), this, kBrowserID);
    return 0;
}

// The tabs take half the width but leave at least 170 pixels for the right column. At 600 x 440
// the tabs get min(430, 300) = 300; the view gets max(220, 210) = 220 in height, starts at x = 330
// and is 240 wide, a tenth of the column being left free on each side; the browser fills the
// remaining 300 x 220.
void CPBASettingsWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    const int tabWidth = std::min(cx - 170, cx / 2);
    const int viewHeight = std::max(cy / 2, 210);
    const int rest = cx - tabWidth;
    if (m_tabs.GetSafeHwnd() != nullptr) {
        m_tabs.MoveWindow(0, 0, tabWidth, cy);
        m_tabs.LayoutDialogs();
    } else {
        LOG_ASSERT(WindowLog(), false, "TabCtrl not created");
    }
    if (m_view.GetSafeHwnd() != nullptr)
        m_view.MoveWindow(tabWidth + rest / 10, 0, rest - (2 * rest) / 10, viewHeight);
    else
        LOG_ASSERT(WindowLog(), false, "Wren view not created!");
    if (m_browser.GetSafeHwnd() != nullptr)
        m_browser.MoveWindow(tabWidth, viewHeight, rest, cy - viewHeight);
    else
        LOG_ASSERT(WindowLog(), false, "Browser not created");
}

void CPBASettingsWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Displays with 8 bits per pixel or fewer work with a palette, so the system's button colour
    // replaces the fixed page colour there.
    dc.FillSolidRect(&client, dc.GetDeviceCaps(BITSPIXEL) <= 8 ? ::GetSysColor(COLOR_BTNFACE) : kPageColor);
}

void CPBASettingsWindow::ShowHelp(const char* topic)
{
    m_topicHelp.SetTopic(topic);
    // Setting a timer that is already running restarts it, so quick focus changes keep postponing
    // the navigation and only the last topic is loaded.
    if (GetSafeHwnd() != nullptr)
        SetTimer(kHelpTimer, kHelpDelayMs, nullptr);
}

void CPBASettingsWindow::OnTimer(UINT_PTR id)
{
    if (id == kHelpTimer) {
        const CString url = m_topicHelp.Url();
        if (m_browser.GetSafeHwnd() != nullptr)
            m_browser.Navigate(url);
        // Windows timers repeat until killed; without this the browser would reload the page every
        // 350 ms.
        KillTimer(kHelpTimer);
        return;
    }
    CWnd::OnTimer(id);
}

// The order matters: the level must be set before any reply builds a tree, and the notification
// and the protocol must be in place before the query that starts the loading chain. The protocol
// gets the low 8 bits of the address, while the log name uses all of it, for example cfg12.
LRESULT CPBASettingsWindow::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    m_moduleAddress = static_cast<int>(wParam);
    m_tabs.SetAccessLevel(static_cast<int>(lParam));
    Notify(GetSafeHwnd(), kNotifyMask, m_moduleAddress);
    m_tabs.AttachToModule(GetSafeHwnd(), static_cast<BYTE>(m_moduleAddress & 0xFF));
    char name[24];
    std::snprintf(name, sizeof name, "cfg%d", m_moduleAddress);
    m_tabs.SetLogID(name);
    if (m_tabs.QueryModuleState() == 0)
        LOG_ASSERT(WindowLog(), false, "QueryModuleState failed!");
    return 1;
}

// The view opened at a higher level takes no edit above the operator's level any more.
LRESULT CPBASettingsWindow::OnAccessLevelChanged(WPARAM wParam, LPARAM)
{
    // The mask leaves the level code alone in the top byte: 0x03000007 becomes 0x03000000. The tab
    // control compares whole codes, so stray low bits would spoil its test for the service level.
    m_tabs.LowerAccessLevel(static_cast<int>(wParam & 0xFF000000));
    return 1;
}

LRESULT CPBASettingsWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CPBASettingsWindow::OnModuleTelegram(WPARAM wParam, LPARAM lParam)
{
    const Devlink::CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    // The length counts from the type byte on; a telegram with nothing there is dropped before
    // that byte is read.
    const int length = t.Length() - Devlink::CDeliveredTelegram::kFrameType;
    if (length <= 0)
        return 1;
    // A keep-alive just brings the view back online and is not passed to the protocol.
    if (t.Byte(Devlink::CDeliveredTelegram::kFrameType) == ModuleTelegram::kKeepAlive) {
        if (m_view.GetSafeHwnd() != nullptr && m_view.IsOnline() == FALSE)
            m_view.SetOffline(FALSE);
        return 1;
    }
    if (const BYTE* telegram = t.Bytes(Devlink::CDeliveredTelegram::kFrameType, length))
        m_tabs.PutReceivedModuleData(telegram, static_cast<UINT>(length));
    return 1;
}

// The view and the tab control each hold their own online state, so both have to be told.
LRESULT CPBASettingsWindow::OnModuleOffline(WPARAM, LPARAM)
{
    if (m_view.GetSafeHwnd() != nullptr)
        m_view.SetOffline(TRUE);
    m_tabs.SetPhase(CPBATabCtrl::eOffline);
    return 1;
}

LRESULT CPBASettingsWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    m_tabs.OnModuleAction(wParam, lParam);
    return 1;
}

LRESULT CPBASettingsWindow::OnDestroyPending(WPARAM, LPARAM)
{
    CWnd* front = CWnd::GetForegroundWindow();
    if (GetSafeHwnd() != nullptr && front != nullptr && ::IsWindow(front->GetSafeHwnd()))
        front->SetFocus();
    else
        LOG_MSG(WindowLog(), LOGLEVEL_WARNING, "CPBASettingsWindow::OnDestroyPending: cannot set focus!");
    return 1;
}

void CPBASettingsWindow::OnTabChanged(NMHDR*, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    // The notification comes after the selection has changed, so the current tab is already the
    // new one.
    m_tabs.ShowCurrentTab();
}

}  // namespace Planebal
