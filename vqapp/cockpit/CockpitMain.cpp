// The control-center program: makes the installation's folders and default databases where
// they are missing, then runs the application object on the UI thread. The process exit code
// is the application's (0), or 1 when the control made no window.
#include "platform/core/MessageBox.h"
#include "vqapp/cockpit/FirstPaintReport.h"
#include "platform/ui/StopSignalClose.h"
#include "platform/ui/SystemNotifications.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowPublication.h"
#include "platform/ui/Wnd.h"
#include "vqapp/cockpit/CockpitApp.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The argument text of the process as one command line: arguments with blanks or quotation
// marks are quoted again so that the program's own tokenizer reads them back as one word.
std::string CommandLineText(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!text.empty())
            text += ' ';
        if (argument.find_first_of(" \t\"'") == std::string::npos) {
            text += argument;
            continue;
        }
        text += '"';
        for (char c : argument) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    return text;
}

// With KV_COCKPIT_PICTURE_SECONDS set and no display (a headless demonstration), the main window
// is drawn to log/cockpit.png at that interval, so that a person without a display sees what it
// shows. On a display the window itself shows it.
void CALLBACK WritePicture(HWND, UINT, UINT_PTR, DWORD)
{
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        platform::RenderWindowToPng(main, (GetLogDirectory() + "/cockpit.png").GetString());
}

void StartPictures()
{
    const char* seconds = std::getenv("KV_COCKPIT_PICTURE_SECONDS");
    const int interval = seconds ? std::atoi(seconds) : 0;
    if (interval > 0 && platform::IsHeadlessDisplay())
        ::SetTimer(nullptr, 0, static_cast<UINT>(interval) * 1000u, WritePicture);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::UiApplication ui(argc, argv);
    platform::SetMessageBoxAppTitle(kCockpitTitle);
    // Start-up measurements from outside see when the main window is first on the screen.
    cockpit::ReportFirstPaintWhenAsked();
    // SIGTERM and SIGINT (Ctrl+C in the terminal the program was started from) close the main
    // window as its close command does, so the program ends through its exit sequence as after
    // the Exit key and the log file gets its end.
    platform::StopSignalClose stopSignals(
        [](int signal) { COCKPIT_LOG(LOGLEVEL_INFO, "signal %d: closing the program", signal); });
    // Display changes and the machine's sleep and resume reach the main dialog.
    platform::SystemNotificationSource systemNotifications;
    // Other programs of the user find the main window, bring it to the front and send it
    // window commands through the publication.
    platform::WindowPublisher publisher;
    publisher.Start();
    CString error;
    std::vector<CString> refused;  // damaged files moved aside and made anew
    const bool installed = EnsureInstallationDirectories() && EnsureDefaultDatabases(&error, &refused);
    StartPictures();
    CCockpitApp app;
    // Logged by the application once it has named its log.
    for (const CString& line : refused)
        app.AddStartError(line);
    if (!installed)
        app.AddStartError("installation incomplete: " + error);
    app.InitInstance(CommandLineText(argc, argv));
    const int exitCode = app.ExitInstance();
    if (app.HandedOver()) {
        // A start that handed over holds nothing and leaves no trace: the libraries' unload code
        // (the bus library logs its end) would name a log after the program file beside the
        // running instance's log.
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
