/*
 * Connects the pages to the work behind them through one replaceable task object.
 * GetManagerPageTasks returns the object set by SetManagerPageTasks, or else an adapter that
 * forwards to the global task functions and to the CApp. RunReportAction is the common course of a
 * page action: run the task, write its report, refresh the page, then tell the user the result.
 */
#include "tools/manager/ManagerPageTasks.h"

#include "platform/ui/UserApi.h"
#include "tools/manager/ManagerApp.h"
#include "tools/manager/ManagerTasks.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

namespace {

// Null means that the application's own tasks are used.
CManagerPageTasks* g_pPageTasks = nullptr;

// The application's tasks: the manager's task functions and its CApp.
class CAppPageTasks : public CManagerPageTasks {
public:
    // The leading :: is needed: without it the name would find this member, which would call
    // itself without end. The same holds for the report functions below.
    int RegisterControl(int bRegister, CString& message) override { return ::RegisterControl(bRegister, message); }
    int ImportOldInstallation(CString& reportPath) override
    {
        CApp* app = GetManagerApp();
        // Without an application the answer is 0, which RunReportAction treats as a failure.
        return app != nullptr ? app->ImportOldInstallation(reportPath) : 0;
    }
    int ValidateInstallation(CString& reportPath) override
    {
        CApp* app = GetManagerApp();
        return app != nullptr ? app->ValidateInstallation(reportPath) : 0;
    }
    bool HasOldInstallation() const override
    {
        CApp* app = GetManagerApp();
        return app != nullptr && app->GetEnvImport().IsInstallationKnown();
    }
    CString GetOldInstallationFolder() const override
    {
        CApp* app = GetManagerApp();
        return app != nullptr ? app->GetEnvImport().GetInstallPath() : CString();
    }
    void OpenReport(const char* path) override { ::OpenReport(path); }
    CString GetRegisterReportPath() const override { return ::GetRegisterReportPath(); }
    CString GetImportReportPath() const override { return ::GetImportReportPath(); }
    CString GetValidateReportPath() const override { return ::GetValidateReportPath(); }
    int GetAllPorts() const override
    {
        CApp* app = GetManagerApp();
        return app != nullptr ? app->m_nAllPorts : 0;
    }
    void SetAllPorts(int allPorts) override
    {
        if (CApp* app = GetManagerApp(); app != nullptr)
            app->m_nAllPorts = allPorts;
    }
    CString GetSysfsRoot() const override
    {
        CApp* app = GetManagerApp();
        // Falls back to the usual mount point of sysfs when there is no application.
        return app != nullptr ? app->m_strSysfsRoot : CString("/sys");
    }
    CImageList* GetPortImageList() override
    {
        CApp* app = GetManagerApp();
        return app != nullptr ? &app->GetPortImages() : nullptr;
    }
};

}  // namespace

CManagerPageTasks* GetManagerPageTasks()
{
    if (g_pPageTasks != nullptr)
        return g_pPageTasks;
    static CAppPageTasks appTasks;
    // The adapter keeps no state and looks the application up in each call, so one static object
    // is enough. The application is tested every time, so callers must expect null while there is
    // none.
    return GetManagerApp() != nullptr ? &appTasks : nullptr;
}

void SetManagerPageTasks(CManagerPageTasks* tasks)
{
    // Only the pointer is kept: the object must outlive its use here, and null brings the
    // application's tasks back.
    g_pPageTasks = tasks;
}

void RunReportAction(CManagerPageTasks& tasks, const CString& reportFile,
                     const std::function<int(CString& message, CString& reportPath)>& task,
                     const std::function<void()>& refresh, const char* successText, const char* question)
{
    const HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    CString message;
    CString reportPath;
    const int result = task(message, reportPath);
    // The written message takes precedence; if writing fails, the path the task itself supplied
    // stays in use.
    if (WriteManagerReport(reportFile, message))
        reportPath = reportFile;
    ::SetCursor(previous);
    // Refreshed before the message boxes, so the page already shows the new state behind them; an
    // empty function is skipped.
    if (refresh)
        refresh();
    if (result != 0) {
        // Passed through %s, so a percent sign in the text is not read as a format.
        InfoMessageBox("%s", successText);
        return;
    }
    // The question appears only when the report exists on disk, so a failed task with no report
    // ends here without a box.
    if (!reportPath.IsEmpty() && IsFile(reportPath) && ErrorYesNoMessageBox(IDYES, "%s", question) == IDYES)
        tasks.OpenReport(reportPath);
}
