#include "vqapp/cockpit/CockpitApp.h"

#include "platform/ui/WindowPublication.h"
#include "platform/ui/Wnd.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqapp/cockpit/KeyboardShortcuts.h"
#include "vqapp/cockpit/ViewerStarter.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "platform/core/Library.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace {

bool StillPublished(const platform::PublishedWindow& window)
{
    for (const platform::PublishedWindow& now : platform::ListPublishedWindows()) {
        if (now.processId == window.processId && now.handle == window.handle)
            return true;
    }
    return false;
}

}  // namespace

int CCockpitApp::InitInstance(const std::string& commandLine)
{
    std::string lower = commandLine;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A normal start takes the single-instance guard before it names the log application:
    // naming it opens the log file afresh, and a start that hands over to the running instance
    // must leave that instance's log as it is. Until the guard has decided nothing is logged (a
    // line before the name is set would name a log after the program file).
    CommandLineOptions startOptions;
    startOptions.parse(commandLine, false);
    const bool normalStart =
        lower.find("/?") == std::string::npos && startOptions.m_mode == 0 && !startOptions.m_multipleInstances;
    if (normalStart && !m_singleInstance.Create(kSingleInstanceName, 1)) {
        m_handedOver = true;
        ReportHandOver();
        return 0;
    }
    if (g_pLogCockpit)
        g_pLogCockpit->SetApplicationName("Falcon", 1);
    for (const CString& line : m_startErrors)
        COCKPIT_LOG(LOGLEVEL_ERROR, "%s", line.GetString());
    m_startErrors.clear();
    m_panelPC = CZRPath(GetConfigDirectory()).Append("cockpit.pc4").IsFile() ? 1 : 0;
    COCKPIT_LOG(LOGLEVEL_INFO, "Cockpit: command line arguments: %s", lower.c_str());
    m_options.parse(commandLine);
    m_commandLine = commandLine;
    if (lower.find("/?") != std::string::npos) {
        ShowCommandLineHelp();
        return 0;
    }
    if (m_options.m_mode == 0 && !m_options.m_multipleInstances) {
        // This start holds the guard (taken above) and runs as the normal instance.
        m_otherInstanceClosed = CloseOtherInstances() ? 1 : 0;
        CViewerStarter& viewer = GetViewerStarter();
        if (m_otherInstanceClosed && viewer.LoadState()) {
            viewer.m_restartViewer = 1;
            viewer.SaveState();
        } else if (!m_otherInstanceClosed) {
            viewer.DeleteStateFile();
        }
    } else if (m_options.m_mode == 1 && !m_options.m_multipleInstances) {
        CloseOtherInstances();
    }
    return startDialog();
}

void CCockpitApp::ReportHandOver()
{
    // On standard error: this start has no log of its own, and the running instance's log is
    // not this start's to write.
    CZRSingleInstance::Record running;
    if (!CZRSingleInstance::ReadRecord(kSingleInstanceName, running) || running.processId == 0)
        std::fprintf(stderr, "%s runs already on this machine: this start ends.\n", kCockpitTitle);
    else if (CZRSingleInstance::IsOwnWindow(running))
        std::fprintf(stderr,
                     "%s runs already on this machine (process %u): its window is brought to the front "
                     "and this start ends.\n",
                     kCockpitTitle, static_cast<unsigned>(running.processId));
    else  // another user's instance, or one whose window is not shown yet
        std::fprintf(stderr, "%s runs already on this machine (process %u): this start ends.\n", kCockpitTitle,
                     static_cast<unsigned>(running.processId));
}

bool CCockpitApp::CloseOtherInstances()
{
    // The main windows of the other instances of this user. A window that does not close is
    // asked a bounded number of times, then left with a warning.
    constexpr int kRounds = 10;
    constexpr auto kWait = std::chrono::milliseconds(1000);
    bool found = false;
    for (int round = 0; round < kRounds; ++round) {
        std::optional<platform::PublishedWindow> other = platform::FindPublishedWindow(kCockpitWindowClass, nullptr);
        if (!other)
            return found;
        found = true;
        COCKPIT_LOG(LOGLEVEL_DEBUG, "closing the window of process %u", static_cast<unsigned>(other->processId));
        platform::PostToPublishedWindow(*other, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Wait until that window is gone, at most kWait.
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline && StillPublished(*other))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (platform::FindPublishedWindow(kCockpitWindowClass, nullptr))
        COCKPIT_LOG(LOGLEVEL_WARNING, "another instance's window did not close after %d requests", kRounds);
    return found;
}

void CCockpitApp::ShowCommandLineHelp()
{
    const char* const text =
        "List of all command line options:\n"
        "<InstallDir>\\ctrl\\help\\command-line.txt\n\n"
        "Some examples:\n\n"
        "cockpit.exe /mode:start 0,0 300x100 /layer 1\n"
        "--> starts in viewer mode with display layer 1\n\n"
        "cockpit.exe /mode:size 0,0 800x600 /layer 2\n"
        "--> starts with user defined size (800x600 pixels at position 0,0) with display layer 2\n\n"
        "cockpit.exe /autodisable\n"
        "--> disables the module connection (serial or ethernet) when the application is minimized or not "
        "visible\n\n"
        "...\n";
    AfxMessageBox(text, MB_ICONINFORMATION);
}

int CCockpitApp::startDialog()
{
    if (!CCockpitDlg::RegisterTemplates()) {
        InfoMessageBox("%s", "Failed to register Bridgehead WindowClass...=!");
        return 0;
    }
    auto dialog = std::make_unique<CCockpitDlg>(m_options);
    if (m_options.m_panelPC)
        m_panelPC = 1;
    dialog->SetPanelPC(m_panelPC);
    m_mainDialog = dialog.get();
    platform::SetMainWnd(dialog.get());
    m_viewerModeResult = 0;
    dialog->SetRestartHandler([this] { m_restartOnExit = 1; });
    if (m_singleInstance.IsCreated())
        dialog->SetWindowCreatedHandler([this](CWnd* window) { m_singleInstance.SetWindow(window); });
    CKeyboardShortcuts shortcuts(*dialog, m_options);
    dialog->SetKeyFilter([&shortcuts](MSG* msg) { return shortcuts.PreTranslateMessage(msg); });
    const INT_PTR result = dialog->DoModal();
    if (result == -1) {
        COCKPIT_LOG(LOGLEVEL_DEBUG, "CCockpitDlg::DoModal() returned -1");
        if (!dialog->GetSafeHwnd() && !dialog->InitialisationEntered()) {
            COCKPIT_LOG(LOGLEVEL_WARNING,
                        "It seems like the ActiveX control could not be created because it might not have been "
                        "registered yet.");
            MSG pending;
            while (PeekMessage(&pending, nullptr, 0, 0, PM_REMOVE)) {
            }
            ErrorMessageBox("%s",
                            "Cockpit requires a registered ActiveX control (Tarvos.ocx).\nPlease register it and try "
                            "again.\n\nYou can register it by repairing the installation,\nby using tools like "
                            "regsvr32 or CockpitManager\ror by running the command \"CockpitManager.exe /r\"");
        }
    }
    m_viewerModeResult = dialog->IsViewerMode();
    m_dialogRan = true;
    platform::SetMainWnd(nullptr);
    m_mainDialog = nullptr;
    return 0;
}

int CCockpitApp::ExitInstance()
{
    // A start that handed over named no log and holds nothing: it ends without a line.
    if (m_handedOver)
        return 0;
    COCKPIT_LOG(LOGLEVEL_DEBUG, "closing Bridgehead");
    if (m_singleInstance.IsCreated()) {
        m_singleInstance.Close();
        COCKPIT_LOG(LOGLEVEL_DEBUG, "single instance destroyed");
    }
    // The viewer this instance closed at start-up comes back. Only an instance that ran its
    // dialog hands it back: a second start that ended at once must not start the viewer beside
    // the running instance.
    CViewerStarter& viewer = GetViewerStarter();
    if (m_dialogRan && m_viewerModeResult == 0 && viewer.LoadState()) {
        viewer.DeleteStateFile();
        if (viewer.m_restartViewer && !viewer.StartViewer())
            COCKPIT_LOG(LOGLEVEL_WARNING, "the viewer could not be started again");
    }
    // A series start-up import ends with a new start that reads the imported settings; the
    // single-instance block is gone by now, so the new instance keeps its own.
    if (m_restartOnExit) {
        char program[1024] = {};
        if (::GetModuleFileName(nullptr, program, sizeof program) == 0 ||
            !StartProcess(program, m_commandLine.c_str(), 0))
            COCKPIT_LOG(LOGLEVEL_ERROR, "the program could not be started again");
    }
    COCKPIT_LOG(LOGLEVEL_DEBUG, "ExitInstance() called");
    return 0;
}
