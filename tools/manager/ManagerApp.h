// CApp: the control-center manager's application. Started without arguments it shows its window
// (CFrm, CVw, CDoc); started with an option it runs one administration task without a window
// and ends with the task's exit code:
//   "/i" [ "/n" "/c" "/r" ]  import an older installation (codes 1 to 7 by the failing step)
//   "/r"                    register the control (1: failed)
//   "/u"                    unregister the control (1: failed)
//   "/voxa", "/no-voxa"     switch the HMI interface on or off
//   "/backup"               back the configuration files up
//   "/register-root-dir", "/unregister-root-dir", "/validate-root-dir"  KORVEL_ROOT_DIR
//   "/help"                 the help text in a message box
// The command line is lowered and split at blanks; the first option of the order above that
// is present selects the task.
//
// UI thread. One object per process, owned by main (or a test); AfxGetApp returns it.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/ImageList.h"
#include "tools/manager/ENVImport.h"
#include "vqlib/vqbas/util/ZRWndPosition.h"
#include "vqlib/vqbas/util/gui/ZRApp.h"

class CApp : public CZRApp {
public:
    CApp();
    ~CApp() override;

    BOOL InitInstance() override;
    // The base's exit (settings saved), then the restart when asked; the window's exit code in
    // window mode, else the task's.
    int ExitInstance() override;

    bool CreateDocTemplates() override;
    CString GetInstanceClassName() override;  // "class_COCKPITMANAGER"
    CString GetRegistryKeyName() override;    // "Korvel"
    void LoadSettings() override;
    void SaveSettings() override;

    // The command line as the system gives it (the arguments joined by blanks).
    void SetCommandLine(const CString& commandLine) { m_strCommandLine = commandLine; }

    // Runs the import of the older installation when one was found; the report's path when it
    // was written. 1 at once when none was found.
    int ImportOldInstallation(CString& reportPath);
    // Checks the installation; the report's path when it was written. The check's result.
    int ValidateInstallation(CString& reportPath);

    CVQENVImport& GetEnvImport() { return m_envImport; }
    CImageList& GetPortImages() { return m_portImages; }
    CImageList& GetPageImages() { return m_pageImages; }

    CZRWndPosition m_wndPosition;
    int m_nContext = 0;
    int m_nPage = 0;
    int m_nAllPorts = 0;
    int m_nRestart = 0;
    int m_nExitCode = 0;
    int m_nWindowMode = 0;

    // Where the tasks look (tests give their own): the start-menu folder of the shortcuts and the
    // system folder that holds the COM ports' class folder.
    CString m_strProgramsFolder;
    CString m_strSysfsRoot = "/sys";
    // The folder of the manager's program (empty: the running program's).
    CString m_strProgramDirectory;

private:
    // The task of the first option present; false when none is.
    bool RunTask(const CStringList& tokens);
    void RunImport(bool registerControl, bool comPorts, bool startCockpit);
    void RunVoxa(int enable);
    void RunBackup();
    // The parent of the folder of the manager's program.
    CString GetRootDirCandidate() const;

    CVQENVImport m_envImport;
    CImageList m_portImages;
    CImageList m_pageImages;
    CString m_strCommandLine;
};

// The process's manager application; null when there is none.
CApp* GetManagerApp();
