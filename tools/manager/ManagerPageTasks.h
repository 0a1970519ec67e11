// What the manager's pages ask of the application: the control's registration, the import and
// validation of the installation with their report files, opening a report, the all-ports switch
// of the COM-port list, its sysfs tree and the port images. GetManagerPageTasks gives the
// manager's own (its task functions and its CApp); tests put a stand-in in with
// SetManagerPageTasks.
// RunReportAction is the common run of a task with a report behind the system pages' links.
//
// UI thread.
#pragma once

#include "platform/core/CString.h"

#include <functional>

class CImageList;

class CManagerPageTasks {
public:
    virtual ~CManagerPageTasks() = default;

    // Registers (flag 1) or unregisters (flag 0) the control: 1 on success, else 0 and a message.
    virtual int RegisterControl(int bRegister, CString& message) = 0;
    // Imports the older installation; the report's path when one was written. 1 when none exists.
    virtual int ImportOldInstallation(CString& reportPath) = 0;
    // Checks the installation; the report's path when one was written.
    virtual int ValidateInstallation(CString& reportPath) = 0;
    // Whether the environment import found an older installation.
    virtual bool HasOldInstallation() const = 0;
    // The older installation's folder; empty while none was found.
    virtual CString GetOldInstallationFolder() const = 0;
    // Opens a report file for reading, without waiting.
    virtual void OpenReport(const char* path) = 0;

    // The report files in the installation's log folder.
    virtual CString GetRegisterReportPath() const = 0;
    virtual CString GetImportReportPath() const = 0;
    virtual CString GetValidateReportPath() const = 0;

    // The state of the "Show all Serial Ports" box (saved with the settings).
    virtual int GetAllPorts() const = 0;
    virtual void SetAllPorts(int allPorts) = 0;
    // The system folder that holds the COM ports' class folder ("/sys"; tests give their own).
    virtual CString GetSysfsRoot() const = 0;
    // The images of the COM-port list (0: detection on, 1: off); null when there are none.
    virtual CImageList* GetPortImageList() = 0;
};

// The tasks set with SetManagerPageTasks, else those of the manager's application; null when
// neither exists.
CManagerPageTasks* GetManagerPageTasks();
// Puts `tasks` in place of the application's (null: the application's again).
void SetManagerPageTasks(CManagerPageTasks* tasks);

// A page action whose task writes a report:
// 1. the wait cursor shows while `task` runs; it answers its result (nonzero: success) and, when
//    it has something to say, a message text (a task that writes its report itself gives the
//    report's path instead);
// 2. a message text that is not empty is written to `reportFile` (WriteManagerReport: UTF-8 with
//    byte-order mark, mode 0640) and that path is kept when the file was written;
// 3. `refresh` rebuilds the page's text, so that the review link shows;
// 4. success shows `successText` in an information box; on failure with a kept report that exists
//    `question` is asked in an error box (Yes preselected), and Yes opens the report. A failure
//    without a report shows nothing.
void RunReportAction(CManagerPageTasks& tasks, const CString& reportFile,
                     const std::function<int(CString& message, CString& reportPath)>& task,
                     const std::function<void()>& refresh, const char* successText, const char* question);
