// CCockpitApp: the application object of the control-center program. It names the program's
// log application, reads the command line, keeps the single instance, runs the main dialog and
// ends. UI thread; one object, made by main.
#pragma once

#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqlib/vqbas/util/gui/ZRSingleInstance.h"

#include "platform/core/CString.h"

#include <string>
#include <vector>

class CCockpitDlg;

// The name of the single-instance block.
inline constexpr const char* kSingleInstanceName = "korvel_cockpit";

class CCockpitApp {
public:
    CCockpitApp() = default;

    // The start-up: runs the main dialog to its end unless the start is refused; returns 0.
    int InitInstance(const std::string& commandLine);
    // Error lines of the installation check that main runs before the application exists (files
    // refused as damaged, an incomplete installation). InitInstance logs them once the log
    // application is named: a line logged before would name the log after the program file and
    // silence the rest of the log.
    void AddStartError(const CString& line) { m_startErrors.push_back(line); }
    // The exit sequence; returns the process exit code (0).
    int ExitInstance();

    const CommandLineOptions& GetCommandLineOptions() const { return m_options; }
    int IsPanelPC() const { return m_panelPC; }
    // Another instance held the single-instance guard: this start ended at once.
    bool HandedOver() const { return m_handedOver; }
    void SetPanelPC(int panelPC) { m_panelPC = panelPC; }
    static void ShowCommandLineHelp();
    // Closes the main windows of other instances; true when one was found.
    bool CloseOtherInstances();

private:
    int startDialog();
    // Tells on standard error that this start ends because another instance holds the guard.
    static void ReportHandOver();

    std::vector<CString> m_startErrors;  // see AddStartError; logged by InitInstance
    int m_restartOnExit = 0;             // set by a confirmed series start-up import
    std::string m_commandLine;           // given again to the restarted program
    CCockpitDlg* m_mainDialog = nullptr;
    int m_viewerModeResult = 0;
    bool m_dialogRan = false;   // a start that ended before its dialog hands no viewer back
    bool m_handedOver = false;  // another instance held the guard: this start ended at once
    CZRSingleInstance m_singleInstance;
    int m_otherInstanceClosed = 0;
    int m_panelPC = 0;
    CommandLineOptions m_options;
};
