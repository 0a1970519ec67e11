/*
 * Runs a file exchange in two halves around an outside process. Start prepares the file, hides the
 * main window, launches the program and returns while it runs; a thread timer then polls for its
 * end and OnProgramEnded offers the way back to the device. The timer callback carries no object
 * pointer, so a static map leads from timer id to exchange. A map entry must go whenever its timer
 * is killed or its exchange destroyed, or a late tick would reach a dead object.
 */
#include "vqapp/tarvos/modules/CalibrixExchange.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Timers.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/xmltransfer/XMLTransferDlg.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <fstream>
#include <map>
#include <string>

namespace {

constexpr UINT kWatchMs = 100;

CCalibrixExchange::Services& TheServices()
{
    // A function-local static is built on first use, so SetServices may run before other statics
    // of the program are set up.
    static CCalibrixExchange::Services services;
    return services;
}

// The exchanges whose program is watched, by timer id.
std::map<UINT_PTR, CCalibrixExchange*>& Watched()
{
    static std::map<UINT_PTR, CCalibrixExchange*> watched;
    return watched;
}

// The module's memory image into the file, through the set-transfer dialog.
void ReadSetsByTransfer(CModuleGaging& module, const CString& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite))
        return;
    CModuleList modules;
    modules.AddTail(&module);
    CXMLTransferDlg transfer(module.GetParent());
    transfer.SetReadFromModules(&modules, &file);
    transfer.DoModal();
    file.Flush();
    file.Close();
}

// The file's memory image into the module, through the set-transfer dialog.
void WriteSetsByTransfer(CModuleGaging& module, const CString& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return;
    // The dialog gets a pointer to this local, which stays valid because DoModal returns only once
    // the dialog has closed.
    const WORD address = static_cast<WORD>(module.m_nAddress);
    CXMLTransferDlg transfer(module.GetParent());
    transfer.SetWriteToModule(&address, &file);
    transfer.DoModal();
    file.Close();
}

// The operator's choice of the configuration file: a save dialog when the module's sets are read
// into it first, else an open dialog. Empty when cancelled.
CString ChooseFileByDialog(bool save)
{
    CFileDialog dialog(save ? FALSE : TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Calibrix configuration file (*.dta)|*.dta||");
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

bool Ask(const char* textId)
{
    return ::MessageBox(nullptr, GetGagingText(textId), kProgramTitle, MB_YESNO) == IDYES;
}

}  // namespace

void CCalibrixExchange::SetServices(Services services)
{
    TheServices() = std::move(services);
}

CCalibrixExchange::CCalibrixExchange(CModuleGaging* module) : m_module(module) {}

CCalibrixExchange::~CCalibrixExchange()
{
    // m_timer is 0 before a successful start and after the program's end, so only a watched
    // exchange has an entry to remove.
    if (m_timer != 0) {
        ::KillTimer(nullptr, m_timer);
        Watched().erase(m_timer);
    }
    m_program.Close();  // the program runs on; its end is no longer watched
    ShowMainWindow();
}

bool CCalibrixExchange::Start()
{
    const Services& services = TheServices();
    const bool readFirst = Ask("READ_FROM_DEVICE");
    m_path = services.chooseFile ? services.chooseFile(readFirst) : ChooseFileByDialog(readFirst);
    if (m_path.IsEmpty())
        return false;
    if (readFirst) {
        // Creating the file empty first ends the exchange on an unwritable path while the main
        // window is still visible. The temporary stream is closed again before the sets are read
        // into the file; former contents are lost.
        if (!std::ofstream(m_path.GetString(), std::ios::binary | std::ios::trunc))
            return false;
        if (services.readSets)
            services.readSets(*m_module, m_path);
        else
            ReadSetsByTransfer(*m_module, m_path);
    }
    if (CWnd* control = m_module->GetParent()) {
        // Without a parent m_mainWindow stays null, and the later ShowMainWindow calls do nothing.
        m_mainWindow = ::GetParent(control->GetSafeHwnd());
        if (m_mainWindow != nullptr)
            ::ShowWindow(m_mainWindow, SW_HIDE);
    }
    const std::string folder = std::string(GetControlDirectory().GetString()) + "/CALIBRIX";
    platform::ProcessOptions options;
    options.workingDirectory = folder;
    // The path is one argument as it stands: no command line is put together or split.
    const DWORD started =
        m_program.Start({folder + "/calibrix.exe", "NOCOM", std::string(m_path.GetString())}, options);
    if (started != ERROR_SUCCESS) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "calibrix could not be started (error %u)",
                static_cast<unsigned>(started));
        ShowMainWindow();
        return false;
    }
    // With no window the system picks the timer id and ignores the 0 passed. The ticks arrive
    // through this thread's message loop, so it must keep pumping messages.
    m_timer = ::SetTimer(nullptr, 0, kWatchMs, OnWatchTimer);
    if (m_timer == 0) {
        ShowMainWindow();
        return false;
    }
    Watched()[m_timer] = this;
    return true;
}

void CALLBACK CCalibrixExchange::OnWatchTimer(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/)
{
    const auto it = Watched().find(id);
    // A tick already queued when its timer was killed can still arrive; it finds no entry and ends
    // here.
    if (it == Watched().end()) {
        ::KillTimer(nullptr, id);
        return;
    }
    if (!it->second->m_program.IsRunning())
        it->second->OnProgramEnded();
}

// The watch is taken down before the question is asked, because the message box pumps messages and
// another tick would enter here again. IsRunning is therefore already false while the operator
// answers.
void CCalibrixExchange::OnProgramEnded()
{
    ::KillTimer(nullptr, m_timer);
    Watched().erase(m_timer);
    m_timer = 0;
    m_program.Close();
    if (Ask("WRITE_TO_DEVICE")) {
        if (TheServices().writeSets) {
            // The service is called only when the file can be opened; the dialog path makes the
            // same check itself.
            if (std::ifstream(m_path.GetString(), std::ios::binary))
                TheServices().writeSets(*m_module, m_path);
        } else {
            WriteSetsByTransfer(*m_module, m_path);
        }
    }
    ShowMainWindow();
}

// Clearing the handle makes a second call harmless, such as the destructor's after a normal end.
// IsWindow covers a main window destroyed in the meantime.
void CCalibrixExchange::ShowMainWindow()
{
    if (m_mainWindow == nullptr)
        return;
    if (::IsWindow(m_mainWindow)) {
        ::ShowWindow(m_mainWindow, SW_SHOW);
        ::SetForegroundWindow(m_mainWindow);
    }
    m_mainWindow = nullptr;
}
