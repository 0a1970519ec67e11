/*
 * Shows, hides or closes the cockpit window depending on which windows and programs are present,
 * and carries out packed window commands. SetUp copies the wanted targets from the options and
 * starts a single timer; Tick then evaluates the autohide rule and after it the autoclose rule,
 * using WindowLookup for the facts and Show or HideOrQuit for the outcome. RunCommand stands apart
 * from the timer and changes the dialog's state, place, page and frame directly.
 */
#include "vqapp/cockpit/WindowWatch.h"

#include "platform/ui/UserApi.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/WindowLookup.h"
#include "vqdll/lexicon/Lexicon.h"

#include <unistd.h>

CWindowWatch::CWindowWatch(CCockpitDlg& dialog, const CommandLineOptions& options)
    : m_dialog(dialog), m_options(options)
{
}

bool CWindowWatch::SetUp()
{
    const int kind = m_options.m_autohideMode;
    if (kind != 0) {
        // Kinds 3 and 4 wait for a window, kind 2 for a program; kind 4 also names the process
        // whose sub-windows are searched. Kind 1 stores nothing and uses fixed titles in Tick.
        if (kind == 3 || kind == 4)
            m_autohideWindow = m_options.m_autohideTarget;
        if (kind == 2)
            m_autohideApplication = m_options.m_autohideTarget;
        if (kind == 4)
            m_autohideProcess = m_options.m_autohideParent;
        m_timerStarted = true;
    }
    // The application wins when both autoclose options are given; the window is then ignored.
    if (!m_options.m_autocloseApplication.empty()) {
        m_autocloseApplication = m_options.m_autocloseApplication;
        m_timerStarted = true;
    } else if (!m_options.m_autocloseWindow.empty()) {
        m_autocloseWindow = m_options.m_autocloseWindow;
        m_timerStarted = true;
    }
    if (m_timerStarted)
        m_dialog.SetTimer(kTimerId, kIntervalMs, nullptr);
    return m_timerStarted;
}

void CWindowWatch::Show()
{
    // A minimised window still counts as visible, so the timer does not restore a window that the
    // operator minimised.
    if (m_dialog.IsWindowVisible()) {
        COCKPIT_LOG(LOGLEVEL_DEBUG, "CCockpitDlg::OnTimer: Window already visible...");
        return;
    }
    m_dialog.ShowWindow(SW_RESTORE);
    m_dialog.ShowWindow(SW_SHOW);
}

// The reason appears in the log alone: 1 for a missing window, 2 for a program that is not
// running, 3 for the fixed titles.
void CWindowWatch::HideOrQuit(int reason)
{
    if (m_options.m_closeOnHide) {
        COCKPIT_LOG(LOGLEVEL_DEBUG, "CCockpitDlg::OnTimer: Quit application (%d)", reason);
        m_dialog.QuitApplication();
    } else {
        COCKPIT_LOG(LOGLEVEL_DEBUG, "CCockpitDlg::OnTimer: Hiding window (%d)", reason);
        m_dialog.ShowWindow(SW_HIDE);
    }
}

void CWindowWatch::Tick()
{
    COCKPIT_LOG(LOGLEVEL_DEBUG, "CCockpitDlg::OnTimer: started CockpitDlg Timer Event");
    const CString diagnosisTitle = "Korvel " + GetText("DIAGNOSIS");
    // Read once, so that all title comparisons of this tick judge the same window.
    const std::optional<platform::PublishedWindow> front = platform::GetDesktopForegroundWindow();
    if (!m_autohideWindow.empty()) {
        bool trigger = false;
        if (!m_autohideProcess.empty()) {
            COCKPIT_LOG(LOGLEVEL_DEBUG, "trying to find trigger sub-window");
            // When the process is not running, its id is 0 and the search returns false.
            trigger = WindowLookup::FindChildWindowByTitle(WindowLookup::FindProcessIdByName(m_autohideProcess),
                                                           m_autohideWindow);
        }
        COCKPIT_LOG(LOGLEVEL_DEBUG, "CCockpitDlg::OnTimer: Try to find Window %s", m_autohideWindow.c_str());
        const bool target = WindowLookup::IsForegroundTitle(front, m_autohideWindow.c_str());
        // The cockpit's own titles count as well. Otherwise the cockpit would hide itself as soon
        // as the operator clicked it and the target lost the foreground.
        const bool viewer = WindowLookup::IsForegroundTitle(front, kViewerTitle);
        const bool main = WindowLookup::IsForegroundTitle(front, kCockpitTitle);
        const bool diagnosis = WindowLookup::IsForegroundTitle(front, diagnosisTitle.GetString());
        if (main)
            COCKPIT_LOG(LOGLEVEL_DEBUG, "Found window: 'Korvel Cockpit'");
        if (viewer)
            COCKPIT_LOG(LOGLEVEL_DEBUG, "Found window: 'Korvel System Viewer'");
        if (diagnosis)
            COCKPIT_LOG(LOGLEVEL_DEBUG, "Found window: 'Korvel DIAGNOSIS'");
        if (target)
            COCKPIT_LOG(LOGLEVEL_DEBUG, "Found window: '%s' (process %u)", m_autohideWindow.c_str(),
                        static_cast<unsigned>(front->processId));
        if (trigger || target || viewer || main || diagnosis) {
            Show();
            if (target && WindowLookup::WindowExists(nullptr, kViewerTitle) && m_dialog.IsViewerMode()) {
                COCKPIT_LOG(LOGLEVEL_DEBUG, "bringing cockpit viewer instance back to front!");
                // Making the window topmost and then at once not topmost lifts it above the other
                // normal windows without leaving it permanently on top, and SWP_NOACTIVATE leaves
                // the focus with the target.
                constexpr UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
                ::SetWindowPos(m_dialog.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, flags);
                ::SetWindowPos(m_dialog.GetSafeHwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
            }
        } else {
            HideOrQuit(1);
        }
    } else if (!m_autohideApplication.empty()) {
        if (WindowLookup::IsApplicationRunning(m_autohideApplication))
            Show();
        else
            HideOrQuit(2);
    } else if (m_options.m_autohideMode == 1) {
        if (WindowLookup::IsForegroundTitle(front, "maschine") ||
            WindowLookup::IsForegroundTitle(front, kViewerTitle) ||
            WindowLookup::IsForegroundTitle(front, kCockpitTitle) ||
            WindowLookup::IsForegroundTitle(front, diagnosisTitle.GetString()))
            Show();
        else
            HideOrQuit(3);
    }
    // Checked in the same tick after autohide and independently of it. The window is looked for
    // among all windows, not just in the foreground.
    if (!m_autocloseWindow.empty()) {
        if (!WindowLookup::WindowExists(nullptr, m_autocloseWindow.c_str())) {
            COCKPIT_LOG(LOGLEVEL_INFO, "Quit application due to /autoclose:window '%s'", m_autocloseWindow.c_str());
            m_dialog.QuitApplication();
        }
    } else if (!m_autocloseApplication.empty() && !WindowLookup::IsApplicationRunning(m_autocloseApplication)) {
        COCKPIT_LOG(LOGLEVEL_INFO, "Quit application due to /autoclose:application '%s'",
                    m_autocloseApplication.c_str());
        m_dialog.QuitApplication();
    }
}

void CWindowWatch::RunCommand(UINT_PTR command)
{
    // Remembered before anything else, because showing or moving the dialog may change the
    // foreground window.
    const HWND previousForeground = ::GetForegroundWindow();
    // The low byte holds show state and flags, the next byte the position, the third the page:
    // 0x30201 means page 3, position 2 and low byte 0x01. A show state is applied just when the
    // position byte is 0.
    if ((command & 0xFF00u) == 0) {
        static constexpr int kShow[] = {SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED, SW_HIDE};
        const size_t show = command & 0x0Fu;
        if (show < 4)
            m_dialog.ShowWindow(kShow[show]);
    }
    const int position = static_cast<int>((command >> 8) & 0xFFu);
    if (position >= 1 && position <= 4)
        m_dialog.MoveWindow(&m_dialog.WindowPosition(position));
    const int page = static_cast<int>((command >> 16) & 0xFFu);
    // Page 0 means no change, as does position 0 above.
    if (page >= 1 && page <= 99)
        m_dialog.SelectPageByNumber(page);
    // Show states 2 and 3, minimised and hidden, have this bit set and so skip the block. That
    // matters because SWP_SHOWWINDOW below would make a hidden window visible again.
    if ((command & 0x02u) == 0) {
        // ModifyStyle takes the bits to remove and then those to add, so a cleared command bit
        // takes the border away rather than leaving it as it was.
        m_dialog.ModifyStyle((command & 0x20u) ? 0 : WS_BORDER, (command & 0x20u) ? WS_BORDER : 0);
        m_dialog.ModifyStyle((command & 0x10u) ? 0 : WS_THICKFRAME, (command & 0x10u) ? WS_THICKFRAME : 0);
        const HWND order = (command & 0x40u) ? HWND_TOPMOST : HWND_NOTOPMOST;
        // Keeps the present place: SetWindowPos puts the window one pixel to the right and
        // MoveWindow brings it back, so it ends where it began.
        RECT rect{};
        m_dialog.GetWindowRect(&rect);
        ::SetWindowPos(m_dialog.GetSafeHwnd(), order, rect.left + 1, rect.top, rect.right - rect.left,
                       rect.bottom - rect.top, SWP_SHOWWINDOW);
        m_dialog.MoveWindow(&rect);
    }
    // Hands the foreground back last, after the calls that could have taken it.
    if ((command & 0x80u) != 0 && previousForeground != nullptr)
        ::SetForegroundWindow(previousForeground);
}
