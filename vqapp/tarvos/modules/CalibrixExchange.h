// CCalibrixExchange: one exchange of a gauging module's configuration file with the outside
// configuration program calibrix. On the UI thread: asks whether to read the device first,
// lets the operator choose the ".dta" file (the module's sets are read into it when asked),
// hides the container's main window, starts "calibrix.exe" with the arguments "NOCOM" and the
// file's path (an argument vector, no shell; working directory the ctrl folder's "CALIBRIX"),
// watches the program's end with a timer of the UI thread, asks whether to write the file back
// to the device, and shows the main window again.
//
// The file is chosen in the file dialogs (filter "*.dta"); the set transfer runs the set-transfer
// dialog (CXMLTransferDlg) unless a test supplies it as a service
// (SetServices), as may be the choice of the file. Ownership: the gauging module owns its exchange; when the
// module is destroyed first, the exchange goes with it: the program's end is then ignored, the
// program itself runs on, and the main window is shown again. UI thread only.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Process.h"
#include "platform/core/Types.h"

#include <functional>

class CModuleGaging;
class CWnd;

class CCalibrixExchange {
public:
    struct Services {
        // The path the operator chose in a save (true) or open (false) dialog; empty: cancelled.
        // None: the file dialogs are shown.
        std::function<CString(bool save)> chooseFile;
        // Reads the module's sets into the file / writes the file's sets to the module. None:
        // the set-transfer dialog (CXMLTransferDlg) moves the module's memory image.
        std::function<void(CModuleGaging& module, const CString& path)> readSets;
        std::function<void(CModuleGaging& module, const CString& path)> writeSets;
    };
    static void SetServices(Services services);

    explicit CCalibrixExchange(CModuleGaging* module);
    ~CCalibrixExchange();
    CCalibrixExchange(const CCalibrixExchange&) = delete;
    CCalibrixExchange& operator=(const CCalibrixExchange&) = delete;

    // Runs the steps up to the start of the program; false when the exchange ended before it.
    bool Start();
    // True while the program runs (between Start and the end of the watch).
    bool IsRunning() const { return m_timer != 0; }

private:
    static void CALLBACK OnWatchTimer(HWND window, UINT message, UINT_PTR id, DWORD time);
    void OnProgramEnded();
    void ShowMainWindow();

    CModuleGaging* m_module;
    HWND m_mainWindow = nullptr;  // hidden while the program runs; null when not hidden
    CString m_path;
    platform::Process m_program;
    UINT_PTR m_timer = 0;
};
