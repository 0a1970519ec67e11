#include "tools/manager/ManagerPageTasks.h"

#include "platform/ui/UserApi.h"
#include "platform/ui/WinApp.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

#include <sys/stat.h>

namespace {

CManagerPageTasks* g_pPageTasks = nullptr;

constexpr mode_t kReportFileMode = 0640;

}  // namespace

CManagerPageTasks* GetManagerPageTasks()
{
    if (g_pPageTasks != nullptr)
        return g_pPageTasks;
    return dynamic_cast<CManagerPageTasks*>(AfxGetApp());
}

void SetManagerPageTasks(CManagerPageTasks* tasks)
{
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
    if (!message.IsEmpty() && WriteTextFile(reportFile, message, ZR_ENCODING_UTF8)) {
        // A report is read by the owner and the installation's group only.
        ::chmod(reportFile, kReportFileMode);
        reportPath = reportFile;
    }
    ::SetCursor(previous);
    if (refresh)
        refresh();
    if (result != 0) {
        InfoMessageBox("%s", successText);
        return;
    }
    if (!reportPath.IsEmpty() && IsFile(reportPath) && ErrorYesNoMessageBox(IDYES, "%s", question) == IDYES)
        tasks.OpenReport(reportPath);
}
