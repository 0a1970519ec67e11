#include "vqlib/vqbas/util/gui/ZRDlgStartProcessEx.h"

#include "platform/core/LastError.h"
#include "platform/core/Process.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <string>
#include <vector>

BEGIN_MESSAGE_MAP(CZRDlgStartProcessEx, CZRDlgEmptyResource)
ON_WM_TIMER()
END_MESSAGE_MAP()

CZRDlgStartProcessEx::CZRDlgStartProcessEx(HANDLE process, int timeoutMs, CWnd* parent)
    : CZRDlgEmptyResource(parent), m_hProcess(process), m_nTimeoutMs(timeoutMs)
{
}

BOOL CZRDlgStartProcessEx::OnInitDialog()
{
    CZRDlgEmptyResource::OnInitDialog();
    SetTimer(kTimerId, kTickMs);
    return TRUE;
}

void CZRDlgStartProcessEx::OnTimer(UINT_PTR id)
{
    if (id == kTimerId) {
        DWORD exitCode = 0;
        const BOOL read = ::GetExitCodeProcess(m_hProcess, &exitCode);
        if (read && exitCode == STILL_ACTIVE) {
            if (m_nTimeoutMs > 0) {
                ++m_nTicks;
                if (static_cast<int64_t>(m_nTimeoutMs) < static_cast<int64_t>(m_nTicks) * kTickMs) {
                    KillTimer(kTimerId);
                    PostMessage(WM_COMMAND, IDCANCEL, 0);
                }
            }
        } else {
            // Ended, or no longer queryable: either way there is nothing left to wait for.
            PostMessage(WM_COMMAND, IDCANCEL, 0);
        }
    }
    Default();
}

namespace {

// Starts the program with its arguments; the handle or null with the last error set.
HANDLE ZRShellSpawn(const std::string& program, const char* parameters)
{
    std::vector<std::string> argv{program};
    if (parameters != nullptr && *parameters != '\0') {
        // The parameters alone are no command line: a program name in front lets the splitter
        // read them with the argument rules (backslashes, quotes), which the program name lacks.
        std::vector<std::string> split = platform::SplitCommandLine(std::string("x ") + parameters);
        argv.insert(argv.end(), split.begin() + 1, split.end());
    }
    return platform::StartProcess(argv);
}

}  // namespace

BOOL ShellStartProcess(CWnd* parent, const char* file, const char* parameters, BOOL wait, BOOL elevated, int timeoutMs)
{
    (void)elevated;  // every start runs as the calling user
    if (file == nullptr || *file == '\0') {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLE process = ZRShellSpawn(file, parameters);
    if (process == nullptr && ::GetLastError() == ERROR_ACCESS_DENIED && (IsFile(file) || IsDirectory(file))) {
        // A document or folder: its handler opens it. The path is one argument, never an option.
        const std::string path = file[0] == '-' ? std::string("./") + file : std::string(file);
        process = platform::StartProcess({"xdg-open", path});
    }
    if (process == nullptr)
        return FALSE;
    if (wait) {
        BeginAppWaitCursor(0);
        CZRDlgStartProcessEx waitDialog(process, timeoutMs, parent);
        waitDialog.DoModal();
        EndAppWaitCursor();
    }
    ::CloseHandle(process);
    return TRUE;
}
