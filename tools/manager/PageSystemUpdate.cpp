/*
 * Offers the import of an older installation's configuration and the validation of the current one
 * as links in an HTML text, each with a link to its report. Links that start work are posted as
 * commands and reach OnImport or OnValidate through the message map, while report links open the
 * file directly. Both handlers leave the running, the messages and the refresh to RunReportAction,
 * giving it the task and ShowPage as callbacks. The tasks object is fetched anew in each method
 * and may be null.
 */
#include "tools/manager/PageSystemUpdate.h"

#include "platform/core/Collections.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerPageTasks.h"
#include "tools/manager/ManagerPageText.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

BEGIN_MESSAGE_MAP(CPageSystemUpdate, CManagerPage)
ON_COMMAND(ID_SYSTEM_UPDATE, OnImport)
ON_COMMAND(ID_SYSTEM_VALIDATE, OnValidate)
END_MESSAGE_MAP()

CPageSystemUpdate::CPageSystemUpdate() : CManagerPage(IDD_PAGE_SYSTEM_UPDATE, "SYSTEM_UPDATE", kManagerPageTextOnly)
{
    RegisterTemplate();
}

CPageSystemUpdate::~CPageSystemUpdate() = default;

void CPageSystemUpdate::RegisterTemplate()
{
    // The doubled ampersand shows as a single one in a dialog caption; a single one would be taken
    // as a shortcut mark.
    RegisterManagerPageTemplate(IDD_PAGE_SYSTEM_UPDATE, "System Update && Validation", kManagerPageHeightDlu);
}

void CPageSystemUpdate::ShowPage()
{
    CManagerPageTasks* tasks = GetManagerPageTasks();
    // Each condition tests the tasks object first, so without it the import link and both report
    // links are left out. The link that starts the validation is set regardless.
    const bool oldInstallation = tasks != nullptr && tasks->HasOldInstallation();
    const bool importReport = tasks != nullptr && IsFile(tasks->GetImportReportPath());
    const bool validateReport = tasks != nullptr && IsFile(tasks->GetValidateReportPath());
    CMapStringToString tokens;
    tokens.SetAt("~SYSTEM_UPDATE_RUN~", oldInstallation ? "SYSTEM_UPDATE_RUN" : "");
    tokens.SetAt("~SYSTEM_UPDATE_TXT~", importReport ? "SYSTEM_UPDATE_TXT" : "");
    tokens.SetAt("~SYSTEM_VALIDATE_RUN~", "SYSTEM_VALIDATE_RUN");
    tokens.SetAt("~SYSTEM_VALIDATE_TXT~", validateReport ? "SYSTEM_VALIDATE_TXT" : "");
    ShowHtmlPage(&GetHtmlCtrl(), GetSection(), &tokens);
}

void CPageSystemUpdate::OnLinkClicked(const CString& target)
{
    if (HasKeyword(target, "SYSTEM_UPDATE_RUN"))
        PostToPage(ID_SYSTEM_UPDATE);
    if (HasKeyword(target, "SYSTEM_VALIDATE_RUN"))
        PostToPage(ID_SYSTEM_VALIDATE);
    // The posted commands above need no tasks object here, because their handlers check for it
    // themselves; opening a report does.
    CManagerPageTasks* tasks = GetManagerPageTasks();
    if (tasks == nullptr)
        return;
    if (HasKeyword(target, "SYSTEM_UPDATE_TXT"))
        tasks->OpenReport(tasks->GetImportReportPath());
    if (HasKeyword(target, "SYSTEM_VALIDATE_TXT"))
        tasks->OpenReport(tasks->GetValidateReportPath());
}

CString CPageSystemUpdate::GetImportQuestion(const CString& oldFolder)
{
    CString question;
    // The four inserts are, in order, the older installation's folder, the configuration folder,
    // the log folder and the backup folder. The user agrees to the import on the strength of this
    // text, so it has to be kept in step with what ImportOldInstallation does.
    question.Format("Import the configuration of the older installation in\n%s?\n\n"
                    "The import replaces cockpit.xdb, cockpit.ini, PBConfig.mdb and SysConfig.mdb in %s "
                    "(LanguageSetCenter.mdb and LanguageSetGaging.mdb only where they are missing) and the log "
                    "settings files in %s.\n\n"
                    "Then it removes the older installation: the older release's programs, libraries, "
                    "cockpit.ini and databases in its folder (the folder too when nothing else is left in it), "
                    "its fonts and start-up shortcuts, its registry keys and its uninstall entry.\n\n"
                    "The current configuration files are copied into the backup folder %s first and are put "
                    "back when the import fails.\n\nDo you want to start the import?",
                    oldFolder.GetString(), GetConfigDirectory().GetString(), GetLogDirectory().GetString(),
                    GetBackupDirectory().GetString());
    return question;
}

void CPageSystemUpdate::OnImport()
{
    CManagerPageTasks* tasks = GetManagerPageTasks();
    if (tasks == nullptr)
        return;
    // The import writes over the configuration and deletes the older installation: it runs only
    // when the user, told what goes, says so (No is preselected).
    if (QuestionYesNoMessageBox(IDNO, "%s", GetImportQuestion(tasks->GetOldInstallationFolder()).GetString()) != IDYES)
        return;
    // The task can name its report through reportPath; the message parameter is left untouched, so
    // details of a failure are found in the report.
    RunReportAction(
        *tasks, tasks->GetImportReportPath(),
        [tasks](CString& /*message*/, CString& reportPath) { return tasks->ImportOldInstallation(reportPath); },
        [this] { ShowPage(); }, "The configuration has been imported successfully.",
        "An error was detected while importing the configuration. Do you want to review the report?");
}

void CPageSystemUpdate::OnValidate()
{
    CManagerPageTasks* tasks = GetManagerPageTasks();
    if (tasks == nullptr)
        return;
    // Runs without asking beforehand, unlike the import; otherwise the two follow the same course.
    RunReportAction(
        *tasks, tasks->GetValidateReportPath(),
        [tasks](CString& /*message*/, CString& reportPath) { return tasks->ValidateInstallation(reportPath); },
        [this] { ShowPage(); }, "The configuration has been validated successfully.",
        "An error was detected while validating the configuration. Do you want to review the report?");
}
