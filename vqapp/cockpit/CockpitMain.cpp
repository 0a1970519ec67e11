// The control-center program: makes the installation's folders and default databases where
// they are missing, then runs the application object on the UI thread. The process exit code
// is the application's (0), or 1 when the control made no window.
#include "platform/core/MessageBox.h"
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

#include <cstdlib>
#include <string>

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
    // Display changes and the machine's sleep and resume reach the main dialog.
    platform::SystemNotificationSource systemNotifications;
    // Other programs of the user find the main window, bring it to the front and send it
    // window commands through the publication.
    platform::WindowPublisher publisher;
    publisher.Start();
    CString error;
    if (!EnsureInstallationDirectories() || !EnsureDefaultDatabases(&error))
        COCKPIT_LOG(LOGLEVEL_ERROR, "installation incomplete: %s", error.GetString());
    StartPictures();
    CCockpitApp app;
    app.InitInstance(CommandLineText(argc, argv));
    return app.ExitInstance();
}
