/*
 * Offers the registration of the control and the PC4700 marker as links in an HTML text.
 * OnLinkClicked translates a link's keyword into a command posted to the page, and the message map
 * leads that to its handler, so the work runs after the link's notification has returned. Both
 * registration handlers go through RunRegistration and differ only in flag and texts. The marker
 * has no content: its state is whether the file exists.
 */
#include "tools/manager/PageSystemControl.h"

#include "platform/core/Collections.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerPageTasks.h"
#include "tools/manager/ManagerPageText.h"
#include "tools/manager/ManagerTasks.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"
#include "vqlib/vqbas/util/ZRPath.h"

BEGIN_MESSAGE_MAP(CPageSystemControl, CManagerPage)
ON_COMMAND(ID_TARVOS_REREGISTRATION, OnRegister)
ON_COMMAND(ID_TARVOS_DEREGISTRATION, OnUnregister)
ON_COMMAND(ID_PC4700_REMARK, OnSetPanelMarker)
ON_COMMAND(ID_PC4700_UNMARK, OnClearPanelMarker)
END_MESSAGE_MAP()

CPageSystemControl::CPageSystemControl()
    : CManagerPage(IDD_PAGE_SYSTEM_CONTROL, "TARVOS_REGISTRATION", kManagerPageTextOnly)
{
    RegisterTemplate();
}

CPageSystemControl::~CPageSystemControl() = default;

void CPageSystemControl::RegisterTemplate()
{
    RegisterManagerPageTemplate(IDD_PAGE_SYSTEM_CONTROL, "Control Registration", kManagerPageHeightDlu);
}

CString CPageSystemControl::GetPanelMarkerPath()
{
    // Setting and clearing both take the path from here, so they work on the same file.
    return CZRPath(GetConfigDirectory()).Append("cockpit.pc4");
}

void CPageSystemControl::ShowPage()
{
    CManagerPageTasks* tasks = GetManagerPageTasks();
    // Looked up on every call, so the link follows the file; without the tasks object there is no
    // path to check and the link is left out.
    const bool report = tasks != nullptr && IsFile(tasks->GetRegisterReportPath());
    CMapStringToString tokens;
    tokens.SetAt("~TARVOS_REGISTRATION_TXT~", report ? "TARVOS_REGISTRATION_TXT" : "");
    ShowHtmlPage(&GetHtmlCtrl(), GetSection(), &tokens);
}

void CPageSystemControl::OnLinkClicked(const CString& target)
{
    if (HasKeyword(target, "TARVOS_REREGISTRATION"))
        PostToPage(ID_TARVOS_REREGISTRATION);
    if (HasKeyword(target, "TARVOS_DEREGISTRATION"))
        PostToPage(ID_TARVOS_DEREGISTRATION);
    if (HasKeyword(target, "PC4700_REMARK"))
        PostToPage(ID_PC4700_REMARK);
    if (HasKeyword(target, "PC4700_UNMARK"))
        PostToPage(ID_PC4700_UNMARK);
    // Opening the report has no command of its own and runs directly, unlike the four actions
    // above.
    if (HasKeyword(target, "TARVOS_REGISTRATION_TXT")) {
        if (CManagerPageTasks* tasks = GetManagerPageTasks(); tasks != nullptr)
            tasks->OpenReport(tasks->GetRegisterReportPath());
    }
}

void CPageSystemControl::RunRegistration(int bRegister, const char* successText, const char* question)
{
    CManagerPageTasks* tasks = GetManagerPageTasks();
    if (tasks == nullptr)
        return;
    const CString report = tasks->GetRegisterReportPath();
    // The action captures the pointer and the path by value, so it does not depend on this
    // function's local variables. ShowPage is handed over as the refresh, which brings the review
    // link in line with the report file.
    RunReportAction(
        *tasks, report,
        [tasks, bRegister, report](CString& message, CString& /*reportPath*/) {
            // A result other than 0 counts as success. With 0 the report stays on disk, so the
            // question about reviewing it has something to open.
            const int result = tasks->RegisterControl(bRegister, message);
            // The report of an earlier failure says nothing about the control any more.
            if (result != 0)
                RemoveManagerReport(report);
            return result;
        },
        [this] { ShowPage(); }, successText, question);
}

void CPageSystemControl::OnRegister()
{
    RunRegistration(1, "The control has been registered successfully.",
                    "An error was detected while running the registration. Do you want to review the report?");
}

void CPageSystemControl::OnUnregister()
{
    RunRegistration(0, "The control has been unregistered successfully.",
                    "An error was detected while deleting the registration. Do you want to review the report?");
}

void CPageSystemControl::OnSetPanelMarker()
{
    if (CreateEmptyFile(GetPanelMarkerPath(), false))
        InfoMessageBox("The PC4700 marker has been set.");
    else
        ErrorMessageBox("Failed to set PC4700 marker.");
}

void CPageSystemControl::OnClearPanelMarker()
{
    const CString path = GetPanelMarkerPath();
    // With no marker there is nothing to remove, and the click ends without a message.
    if (!IsFile(path))
        return;
    if (DeleteFileEx(path, false))
        InfoMessageBox("The PC4700 marker has been removed.");
    else
        ErrorMessageBox("Failed to remove the PC4700 marker.");
}
