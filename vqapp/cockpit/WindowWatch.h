// CWindowWatch: the main dialog's window watch and window commands. With /autohide the dialog
// is shown only while a given window or program is in front or running (hidden or ended
// otherwise), with /autoclose it ends when a given window or program is gone; both are checked
// on the watch timer once a second. Any other WM_TIMER identifier that reaches the dialog is
// a window command word from another program (show, move, restyle, select a screen).
// UI thread; owned by the main dialog, which it drives through its public operations.
#pragma once

#include "platform/core/Types.h"

#include <array>
#include <string>

class CCockpitDlg;
class CommandLineOptions;

class CWindowWatch {
public:
    static constexpr UINT_PTR kTimerId = 0xFFFFFFFF;
    static constexpr UINT kIntervalMs = 1000;

    // `dialog` and `options` outlive the watch.
    CWindowWatch(CCockpitDlg& dialog, const CommandLineOptions& options);

    // Takes the targets of /autohide and /autoclose and starts the watch timer when one is
    // given; true when the timer runs.
    bool SetUp();
    // The watch tick (timer kTimerId).
    void Tick();
    // A window command word (any other timer identifier).
    void RunCommand(UINT_PTR command);

    const std::string& AutohideWindow() const { return m_autohideWindow; }
    const std::string& AutohideApplication() const { return m_autohideApplication; }
    const std::string& AutohideProcess() const { return m_autohideProcess; }

private:
    void Show();
    void HideOrQuit(int reason);

    CCockpitDlg& m_dialog;
    const CommandLineOptions& m_options;
    std::string m_autohideWindow;
    std::string m_autohideApplication;
    std::string m_autohideProcess;
    std::string m_autocloseWindow;
    std::string m_autocloseApplication;
    bool m_timerStarted = false;
};
