// CZRApp: the application base of the tool programs: the start-up sequence (locale, the
// single-instance guard named after the instance class and the title, the registry key, the
// recent-file list, the program's settings, its document templates and first document) and the
// shut-down (settings saved unless another instance was found, the guard released), with the
// folders and INI files a tool keeps its data in and the restart of the program itself.
// Everything a program changes is a virtual operation; only CreateDocTemplates has no default.
// UI thread. One object per process, owned by the program.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/WinApp.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/gui/ZRSingleInstance.h"

class CZRApp : public CWinApp {
public:
    // No name: the program's file title; MAKEINTRESOURCE(AFX_IDS_APP_TITLE): the title string;
    // any other text as it is.
    explicit CZRApp(LPCTSTR appName = nullptr);
    ~CZRApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The derived application registers its document templates; false ends the start.
    virtual bool CreateDocTemplates() = 0;
    // The new-file command; true.
    virtual bool CreateDefaultDocument();
    virtual CString GetInstanceClassName();  // "ZRCLASSNAME"
    virtual CString GetAppTitle();           // the AFX_IDS_APP_TITLE string
    virtual CString GetRegistryKeyName();    // "ovnData"
    virtual CString GetLocaleName();         // "english"; empty leaves the locale alone
    virtual int GetRecentFileCount();        // 4
    virtual bool IsSingleInstance();         // true
    virtual bool ActivateRunningInstance();  // true
    virtual bool ProcessCommandLine();       // false: the default document instead
    virtual void LoadSettings();
    virtual void SaveSettings();

    // <data directory>/<file title>.ini; the file title defaults to the program's.
    virtual CZRPath GetCommonIniPath(const char* firstFolder = nullptr, const char* secondFolder = nullptr,
                                     const char* fileTitle = nullptr);
    virtual CZRPath GetUserIniPath(const char* firstFolder = nullptr, const char* secondFolder = nullptr,
                                   const char* fileTitle = nullptr);
    // ALLUSERSPROFILE (the installation root when it is not set) / first ("ovnData") / second
    // ("zrData"), each folder made when missing; the path is returned even when that failed.
    virtual CZRPath GetCommonDataDirectory(const char* firstFolder = nullptr, const char* secondFolder = nullptr);
    // The same below APPDATA.
    virtual CZRPath GetUserDataDirectory(const char* firstFolder = nullptr, const char* secondFolder = nullptr);
    // Starts the program's own file again with the arguments, without waiting; true when started.
    virtual bool StartProgramInstance(const char* arguments);

    // The command line StartProgramInstance starts: the program's full path (quoted), then one
    // blank and the arguments when there are any.
    static CString ProgramInstanceCommandLine(const char* arguments);
    // False once start-up found another instance: this one writes no settings.
    bool IsSaveSettings() const { return m_saveSettings != 0; }

protected:
    CZRSingleInstance m_singleInstance;
    int m_saveSettings = 1;

    DECLARE_MESSAGE_MAP()

private:
    static CZRPath DataDirectory(CZRPath start, const char* firstFolder, const char* secondFolder);
};
