// The device configurator nodesetup: the application object on the UI thread, its main loop
// until the main frame has gone. Exit code 0; 1 when the program did not start (another
// instance runs, or its window could not be made).
#include "deviceconfiguration/app/MainFrm.h"
#include "deviceconfiguration/app/NodesetupApp.h"
#include "deviceconfiguration/app/NodesetupLog.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/ui/StopSignalClose.h"
#include "platform/ui/UiApplication.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    platform::UiApplication ui(argc, argv);
    platform::SetMessageBoxAppTitle("nodesetup");
    // SIGTERM and SIGINT (Ctrl+C in the terminal the program was started from) close the main
    // frame as its Exit command does, so the program ends through its exit sequence.
    platform::StopSignalClose stopSignals(
        [](int signal) { NS_LOG(LOGLEVEL_INFO, "signal %d: closing the program", signal); });
    CNodesetupApp app;
    app.SetArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    if (CMainFrame* frame = app.GetMainFrame())
        frame->SetQuitWhenClosed(true);
    MSG msg;
    while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return app.ExitInstance();
}
