/*
 * Runs the manager either as a windowed program or as a one-shot administration tool. InitInstance
 * first looks for an older installation, then splits the command line: RunTask carries out the
 * selected option and leaves its outcome in m_nExitCode, and only a command line without arguments
 * goes on to the window. ExitInstance picks the exit code by m_nWindowMode. The import and
 * validation helpers write report files and then read the older installation's path anew, so
 * m_envImport follows what the run has changed.
 */
#include "tools/manager/ManagerApp.h"

#include "platform/core/LastError.h"
#include "platform/core/Time.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "tools/manager/InstallContentCheck.h"
#include "tools/manager/ManagerDoc.h"
#include "tools/manager/ManagerFrm.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerResources.h"
#include "tools/manager/ManagerTasks.h"
#include "tools/manager/ManagerVw.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/config/ComPortInfo.h"
#include "vqlib/vqbas/config/InstallCheck.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VOXAInfo.h"
#include "vqlib/vqbas/util/ZRFolders.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRProfile.h"
#include "vqlib/vqbas/util/ZRStringStream.h"
#include "vqlib/vqbas/util/ZRText.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <syslog.h>

namespace {

// The options that select a task, in the order in which the first present one wins.
constexpr const char* kManagerTaskOptions[] = {
    "/i",
    "/r",
    "/u",
    "/voxa",
    "/no-voxa",
    "/backup",
    "/register-root-dir",
    "/unregister-root-dir",
    "/validate-root-dir",
};

// The start-menu entries that older installations left, removed by the import in this order.
constexpr const char* kManagerOldStartMenuEntries[] = {
    "Korvel System 4700/Device Configurator",
    "Korvel System 4700/Korvel System 4700 Proxy Configurator",
    "Korvel System 4700/Korvel Cockpit",
    "Korvel System 4700",
};

constexpr COLORREF kManagerImageMask = RGB(255, 0, 255);
constexpr int kManagerImageSize = 16;

// Compares whole tokens, so "/register-root-dir" does not count as "/r". The tokens are already
// lowered, so `option` has to be lower case.
bool ManagerHasToken(const CStringList& tokens, const char* option)
{
    for (POSITION pos = tokens.GetHeadPosition(); pos != nullptr;) {
        if (tokens.GetNext(pos) == option)
            return true;
    }
    return false;
}

// The path in the system's canonical form (links and "." resolved); the text itself when it
// cannot be resolved.
CString ManagerCanonicalPath(const CString& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.GetString(), resolved) == nullptr)
        return path;
    return CString(resolved);
}

// The manager has no log of its own: a failure nobody sees in a window is said on standard error
// and in the system log.
void ManagerTellFailure(const std::string& text)
{
    std::fprintf(stderr, "CockpitManager: %s\n", text.c_str());
    ::syslog(LOG_ERR, "CockpitManager: %s", text.c_str());
}

}  // namespace

// The cast gives null both without an application object and when that object is of another type.
CApp* GetManagerApp()
{
    return dynamic_cast<CApp*>(AfxGetApp());
}

CApp::CApp() : CZRApp("CockpitManager")
{
    m_strProgramsFolder = GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS);
}

CApp::~CApp() = default;

CString CApp::GetInstanceClassName()
{
    return "class_COCKPITMANAGER";
}

CString CApp::GetRegistryKeyName()
{
    return "Korvel";
}

bool CApp::CreateDocTemplates()
{
    AddDocTemplate(
        new CSingleDocTemplate(IDR_MAINFRAME, &AfxNew<CDoc, CDocument>, &AfxNew<CFrm, CFrameWnd>, &AfxNew<CVw, CView>));
    return true;
}

BOOL CApp::InitInstance()
{
    RegisterManagerResources();
    RefreshThemeColors();
    if (m_pageImages.GetSafeHandle() == nullptr)
        m_pageImages.Create(IDB_PAGE_IMAGES, kManagerImageSize, 1, kManagerImageMask);
    if (m_portImages.GetSafeHandle() == nullptr)
        m_portImages.Create(IDB_PORT_IMAGES, kManagerImageSize, 1, kManagerImageMask);

    // ReadInstallPath does not empty the old value itself, so a path from an earlier call has to
    // be cleared first or it could outlive its installation.
    if (m_envImport.IsInstallationKnown())
        m_envImport.ClearInstallPath();
    m_envImport.ReadInstallPath();

    CString commandLine = m_strCommandLine;
    commandLine.MakeLower();
    CStringList tokens;
    SplitToList(commandLine, ' ', tokens);

    // Tasks run before the base's InitInstance, so they do not get a main window. TRUE here says
    // only that a task was found; whether it succeeded is in m_nExitCode.
    if (RunTask(tokens))
        return TRUE;
    // Arguments without a known task do not open the window: "/help" shows the text, anything else
    // ends silently. "/help" beside a task option has no effect, as the task has already been run.
    if (!tokens.IsEmpty()) {
        if (ManagerHasToken(tokens, "/help"))
            ::MessageBox(nullptr, GetManagerHelpText(), "Info", MB_OK);
        return FALSE;
    }

    if (!CZRApp::InitInstance())
        return FALSE;
    if (m_pMainWnd == nullptr)
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    // Set only once the window is up, so an earlier return leaves 0 and ExitInstance answers with
    // the task's code.
    m_nWindowMode = 1;
    return TRUE;
}

int CApp::ExitInstance()
{
    const int exitCode = CZRApp::ExitInstance();
    if (m_nRestart != 0)
        StartProgramInstance("");
    return m_nWindowMode != 0 ? exitCode : m_nExitCode;
}

bool CApp::RunTask(const CStringList& tokens)
{
    const char* task = nullptr;
    // The table's order decides, not the order typed: "/r /i" selects "/i", and "/r" then only
    // asks for the cockpit to be started after the import.
    for (const char* option : kManagerTaskOptions) {
        if (ManagerHasToken(tokens, option)) {
            task = option;
            break;
        }
    }
    if (task == nullptr)
        return false;
    // Wrapped in a CString so that the comparisons below compare text instead of pointers.
    const CString option(task);
    if (option == "/i") {
        RunImport(ManagerHasToken(tokens, "/n"), ManagerHasToken(tokens, "/c"), ManagerHasToken(tokens, "/r"));
    } else if (option == "/r") {
        if (RegisterControlWithReport() == 0)
            m_nExitCode = 1;
    } else if (option == "/u") {
        // A success first removes the earlier report, so a stale failure text does not stay
        // behind. A message, whatever the outcome, is then written as the new report.
        CString message;
        if (RegisterControl(0, message) == 0)
            m_nExitCode = 1;
        else
            RemoveManagerReport(GetRegisterReportPath());
        if (!message.IsEmpty())
            WriteManagerReport(GetRegisterReportPath(), message);
    } else if (option == "/voxa") {
        RunVoxa(1);
    } else if (option == "/no-voxa") {
        RunVoxa(0);
    } else if (option == "/backup") {
        RunBackup();
    } else if (option == "/register-root-dir") {
        const CString candidate = GetRootDirCandidate();
        // The variable is set only when SetRootDirectory accepts the folder; otherwise `||` skips
        // the second call.
        if (!SetRootDirectory(candidate) || SetRootDirVariable(candidate) == 0)
            m_nExitCode = 1;
    } else if (option == "/unregister-root-dir") {
        if (SetRootDirVariable("") == 0)
            m_nExitCode = 1;
    } else if (option == "/validate-root-dir") {
        // Both sides are resolved, so a root reached through a symbolic link equals its target. A
        // path that cannot be resolved is compared as it stands.
        if (ManagerCanonicalPath(GetRootDirCandidate()) != ManagerCanonicalPath(GetRootDirectoryPath()))
            m_nExitCode = 1;
    }
    return true;
}

// A failing step does not stop the later ones, and a later failure overwrites the code: import and
// validation both failing give 3, while a failed import followed by successful steps keeps 2.
void CApp::RunImport(bool registerControl, bool comPorts, bool startCockpit)
{
    // The service's state is taken before the stop, because the end of the method restores it:
    // installed again only if it was installed, started only if it was running.
    const bool installed = IsProxyServiceInstalled() != FALSE;
    const bool running = IsProxyServiceRunning() != FALSE;
    if (running && !StopProxyService())
        m_nExitCode = 1;
    CString report;
    if (m_envImport.IsInstallationKnown() && ImportOldInstallation(report) == 0)
        m_nExitCode = 2;
    if (ValidateInstallation(report) == 0)
        m_nExitCode = 3;
    if (registerControl && RegisterControlWithReport() == 0)
        m_nExitCode = 4;
    if (comPorts) {
        CVQComPortInfoContainer ports(m_strSysfsRoot);
        ports.Scan(true);
        for (POSITION pos = ports.GetHeadPosition(); pos != nullptr;)
            ports.SetEnumeration(ports.GetNext(pos), false);
    }
    // The folder itself stands last in the table, after the entries inside it.
    for (const char* entry : kManagerOldStartMenuEntries)
        RemoveStartMenuFolder(m_strProgramsFolder, entry);
    if (installed && !InstallProxyService(TRUE, TRUE, nullptr, nullptr))
        m_nExitCode = 5;
    if (running && !StartProxyService())
        m_nExitCode = 6;
    if (startCockpit && !StartCockpit(""))
        m_nExitCode = 7;
}

void CApp::RunVoxa(int enable)
{
    CVQVOXAInfo info;
    info.Init();
    // Both switches are set before either result is tested, so a failure of the first does not
    // skip the second.
    const bool enabled = info.SetEnable(enable);
    const bool funcChange = info.SetEnableFuncChange(enable);
    // A switch the next start would not see is no success: said where the caller sees it, and
    // the task's exit code says it.
    if (!enabled || !funcChange) {
        ManagerTellFailure(std::string("the HMI interface switches could not be saved: ") +
                           info.GetErrorText().GetString());
        m_nExitCode = 1;
    }
}

void CApp::RunBackup()
{
    CZRStringStream report("\r\n");
    const bool failed = BackupConfiguration(static_cast<int64_t>(CTime::GetCurrentTime().GetTime()), report);
    // A backup that copied every file says so too: the report shows that (and when) it ran.
    if (!failed)
        report << "\t done" << CZRStringStream::EndLine;
    const CString reportPath = GetBackupReportPath();
    const bool reported = report.GetText().IsEmpty() || WriteManagerReport(reportPath, report.GetText());
    // The exit code stays 0, so a failure is said where whoever ran the backup sees it: on standard
    // error and in the system log (its own report may be what could not be written).
    const auto tell = ManagerTellFailure;
    if (failed)
        tell("the backup of the configuration files failed");
    if (!reported)
        tell(std::string("the backup report could not be written to ") + reportPath.GetString());
}

CString CApp::GetRootDirCandidate() const
{
    return CZRPath(m_strProgramDirectory.IsEmpty() ? GetProgramDirectory() : m_strProgramDirectory).GetDirectory();
}

int CApp::ImportOldInstallation(CString& reportPath)
{
    if (!m_envImport.IsInstallationKnown())
        return 1;
    CString report;
    const bool imported = m_envImport.Import(report);
    if (WriteManagerReport(GetImportReportPath(), report))
        reportPath = GetImportReportPath();
    // A successful import has removed the old key, so reading anew leaves no installation known.
    // After a failure that left the key and folder in place, the path is found again and the
    // import can be repeated.
    m_envImport.ClearInstallPath();
    m_envImport.ReadInstallPath();
    return imported ? 1 : 0;
}

// CheckInstallationContent runs only when CheckInstallation passes, so its reasons do not mix with
// those of a failed first check. The report is written for a valid installation too, and
// `reportPath` keeps its value when that write fails.
int CApp::ValidateInstallation(CString& reportPath)
{
    CString message;
    // Files that are there are read too: a store or database that cannot be read is no
    // installation either.
    const bool valid = CheckInstallation(message) && CheckInstallationContent(message);
    if (WriteManagerReport(GetValidateReportPath(), message))
        reportPath = GetValidateReportPath();
    m_envImport.ClearInstallPath();
    m_envImport.ReadInstallPath();
    return valid ? 1 : 0;
}

void CApp::LoadSettings()
{
    // The current values serve as the defaults, so an entry missing in the file leaves its field
    // unchanged.
    CZRProfile profile(GetManagerIniPath(GetConfigDirectory()));
    m_wndPosition = profile.ReadWindowPosition(m_wndPosition);
    m_nContext = profile.GetInt("view", "context", m_nContext);
    m_nPage = profile.GetInt("view", "page", m_nPage);
    m_nAllPorts = profile.GetInt("view", "allPorts", m_nAllPorts);
}

void CApp::SaveSettings()
{
    // An unset window rectangle ends the save before the file is touched, so the context, page and
    // port settings are not written either.
    if (IsWindowRectUnset(m_wndPosition))
        return;
    const CString path = GetManagerIniPath(GetConfigDirectory());
    CZRProfile profile(path);
    DWORD error = ERROR_SUCCESS;  // of the first write that failed
    // The error code is taken right after the failing write, before the next write can replace it,
    // and later failures do not overwrite the first. The remaining values are still written.
    const auto note = [&error](BOOL written) {
        if (!written && error == ERROR_SUCCESS)
            error = ::GetLastError();
    };
    note(profile.WriteWindowPosition(m_wndPosition));
    note(profile.WriteInt("view", "context", m_nContext));
    note(profile.WriteInt("view", "page", m_nPage));
    note(profile.WriteInt("view", "allPorts", m_nAllPorts));
    if (error != ERROR_SUCCESS)
        ManagerTellFailure(std::string("the settings could not be written to ") + path.GetString() + ": " +
                           platform::ErrorText(error));
}
