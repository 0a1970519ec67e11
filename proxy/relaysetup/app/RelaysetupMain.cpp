// The proxy configurator relaysetup: the application object on the UI thread, its main loop until
// the main frame has gone. The program takes no arguments. Exit code 0; 1 when the program did
// not start (another instance runs, or its window could not be made).
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/ui/StopSignalClose.h"
#include "platform/ui/UiApplication.h"
#include "proxy/relaysetup/app/App.h"
#include "proxy/relaysetup/app/Frm.h"
#include "proxy/relaysetup/app/RelaysetupLog.h"

int main(int argc, char** argv)
{
    platform::UiApplication ui(argc, argv);
    platform::SetMessageBoxAppTitle("Korvel System 4700 Proxy Configurator");
    // SIGTERM and SIGINT (Ctrl+C in the terminal the program was started from) close the main
    // frame as its Exit command does, so the program ends through its exit sequence.
    platform::StopSignalClose stopSignals(
        [](int signal) { RELAYSETUP_LOG(LOGLEVEL_INFO, "signal %d: closing the program", signal); });
    CApp app;
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    if (CFrm* frame = app.GetMainFrame())
        frame->SetQuitWhenClosed(true);
    MSG msg;
    while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return app.ExitInstance();
}
