// The control-center manager CockpitManager: with an option it runs one administration task and
// ends with the task's exit code; without arguments it shows its window until it is closed.
#include "platform/core/MessageBox.h"
#include "platform/ui/StopSignalClose.h"
#include "platform/ui/UiApplication.h"
#include "tools/manager/ManagerApp.h"
#include "tools/manager/ManagerFrm.h"

int main(int argc, char** argv)
{
    platform::UiApplication ui(argc, argv);
    platform::SetMessageBoxAppTitle("CockpitManager");
    CString commandLine;
    for (int index = 1; index < argc; ++index) {
        if (index > 1)
            commandLine += " ";
        commandLine += argv[index];
    }
    // SIGTERM and SIGINT close the main frame as its Exit command does, so the program ends
    // through its exit sequence and gives up its single-instance block.
    platform::StopSignalClose stopSignals;
    CApp app;
    app.SetCommandLine(commandLine);
    if (!app.InitInstance() || app.m_pMainWnd == nullptr)
        return app.ExitInstance();
    if (auto* frame = dynamic_cast<CFrm*>(app.m_pMainWnd); frame != nullptr)
        frame->SetQuitWhenClosed(true);
    MSG msg;
    while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return app.ExitInstance();
}
