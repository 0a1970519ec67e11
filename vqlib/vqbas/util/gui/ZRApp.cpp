/*
 * Runs the start-up and shut-down of a program as a fixed sequence whose steps are virtual calls,
 * so a derived class changes a step without touching the order. The flag m_saveSettings links the
 * two ends: start-up clears it when the guard refuses, and shut-down then skips saving. The path
 * functions build on each other, from base folder to data folder to INI file, and create folders
 * on the way.
 */
#include "vqlib/vqbas/util/gui/ZRApp.h"

#include "platform/ui/FrameWnd.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFolders.h"

#include <algorithm>
#include <clocale>
#include <cstdint>

namespace {

constexpr const char* kZRAppFirstFolder = "ovnData";
constexpr const char* kZRAppSecondFolder = "zrData";

// A free function because it runs before the base class is constructed.
CString ZRAppName(LPCTSTR appName)
{
    if (appName == nullptr)
        return GetExecutablePath().GetFileTitle();
    // The resource form is a small number in a pointer, so it is compared before anything reads it
    // as text. Only this one identifier is recognised.
    if (reinterpret_cast<uintptr_t>(appName) == AFX_IDS_APP_TITLE) {
        CString title;
        return title.LoadString(AFX_IDS_APP_TITLE) ? title : GetExecutablePath().GetFileTitle();
    }
    return CString(appName);
}

}  // namespace

CZRApp::CZRApp(LPCTSTR appName) : CWinApp(ZRAppName(appName)) {}

CZRApp::~CZRApp()
{
    // Also covers an end without ExitInstance; after a normal one the guard is closed a second
    // time here.
    m_singleInstance.Close();
}

BEGIN_MESSAGE_MAP(CZRApp, CWinApp)
END_MESSAGE_MAP()

BOOL CZRApp::InitInstance()
{
    const CString locale = GetLocaleName();
    if (!locale.IsEmpty())
        std::setlocale(LC_ALL, locale);
    if (IsSingleInstance()) {
        const CString name = GetInstanceClassName() + GetAppTitle();
        if (!m_singleInstance.Create(name, ActivateRunningInstance() ? 1 : 0)) {
            // LoadSettings has not run yet, so saving at exit would write values that were never
            // loaded.
            m_saveSettings = 0;
            return FALSE;
        }
    }
    // Must come before the profile is read, because the key decides where the recent files and
    // settings are looked up.
    SetRegistryKey(GetRegistryKeyName());
    // A negative count from an override would turn into a huge unsigned number.
    LoadStdProfileSettings(static_cast<UINT>(std::max(0, GetRecentFileCount())));
    LoadSettings();
    if (!CreateDocTemplates())
        return FALSE;
    if (ProcessCommandLine()) {
        CCommandLineInfo info;
        ParseCommandLine(info);
        if (!ProcessShellCommand(info))
            return FALSE;
    } else if (!CreateDefaultDocument()) {
        return FALSE;
    }
    // Only now can the main window exist, as opening the first document creates it.
    if (m_pMainWnd != nullptr && IsSingleInstance())
        m_singleInstance.SetWindow(m_pMainWnd);
    return TRUE;
}

int CZRApp::ExitInstance()
{
    // Saved while the guard is still held, so that a program started next does not load the old
    // settings.
    if (m_saveSettings)
        SaveSettings();
    if (IsSingleInstance())
        m_singleInstance.Close();
    return CWinApp::ExitInstance();
}

bool CZRApp::CreateDefaultDocument()
{
    OnFileNew();
    return true;
}

CString CZRApp::GetInstanceClassName()
{
    return "ZRCLASSNAME";
}

CString CZRApp::GetAppTitle()
{
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    return title;
}

CString CZRApp::GetRegistryKeyName()
{
    return "ovnData";
}

CString CZRApp::GetLocaleName()
{
    return "english";
}

int CZRApp::GetRecentFileCount()
{
    return 4;
}

bool CZRApp::IsSingleInstance()
{
    return true;
}

bool CZRApp::ActivateRunningInstance()
{
    return true;
}

bool CZRApp::ProcessCommandLine()
{
    return false;
}

void CZRApp::LoadSettings() {}

void CZRApp::SaveSettings() {}

// Builds the path one level at a time, creating the outer folder before the inner one. With
// default names, a start of C:\Data gives C:\Data\ovnData\zrData. Only null selects a default
// name; an empty string is appended as given.
CZRPath CZRApp::DataDirectory(CZRPath start, const char* firstFolder, const char* secondFolder)
{
    CZRPath path = start;
    path.Append(firstFolder != nullptr ? firstFolder : kZRAppFirstFolder);
    path.EnsureDirectory();  // a failure shows when the caller uses the folder
    path.Append(secondFolder != nullptr ? secondFolder : kZRAppSecondFolder);
    path.EnsureDirectory();
    return path;
}

CZRPath CZRApp::GetCommonDataDirectory(const char* firstFolder, const char* secondFolder)
{
    // Without ALLUSERSPROFILE (as on Linux) the folders lie below the installation root, never
    // below whatever the working directory happens to be.
    CZRPath start = GetAllUsersProfilePath();
    if (start.IsEmpty())
        start = GetRootDirectoryPath();
    return DataDirectory(start, firstFolder, secondFolder);
}

CZRPath CZRApp::GetUserDataDirectory(const char* firstFolder, const char* secondFolder)
{
    return DataDirectory(CZRPath(GetAppDataPath()), firstFolder, secondFolder);
}

CZRPath CZRApp::GetCommonIniPath(const char* firstFolder, const char* secondFolder, const char* fileTitle)
{
    // Goes through the virtual function, so an override of the data folder moves the INI file too.
    // Asking for the path already creates the folders, but not the file.
    CZRPath path = GetCommonDataDirectory(firstFolder, secondFolder);
    path.Append(fileTitle != nullptr ? CString(fileTitle) : GetExecutablePath().GetFileTitle());
    return path.AppendExtension("ini");
}

CZRPath CZRApp::GetUserIniPath(const char* firstFolder, const char* secondFolder, const char* fileTitle)
{
    CZRPath path = GetUserDataDirectory(firstFolder, secondFolder);
    path.Append(fileTitle != nullptr ? CString(fileTitle) : GetExecutablePath().GetFileTitle());
    return path.AppendExtension("ini");
}

CString CZRApp::ProgramInstanceCommandLine(const char* arguments)
{
    // The program's own file by its full path: a name alone would be looked up through the
    // search path and could start another program of that name.
    CString commandLine = "\"" + CString(GetExecutablePath()) + "\"";
    // The arguments are added unchanged, so the caller quotes any that contain blanks: /x gives
    // "C:\Tools\app.exe" /x, with the quotes around the path only.
    if (arguments != nullptr && *arguments != '\0') {
        commandLine += ' ';
        commandLine += arguments;
    }
    return commandLine;
}

bool CZRApp::StartProgramInstance(const char* arguments)
{
    return StartProcess(ProgramInstanceCommandLine(arguments), nullptr, 0);
}
