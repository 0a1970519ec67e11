/*
 * Locates the installation's tools, starts them and desktop programs, and resolves log files and
 * libraries. The public functions are thin: the finders and tool starters build a path with
 * ToolStarterProgramPath, and the starts go through ToolStarterShell, ToolStarterStart or, for the
 * cockpit, the process functions directly. Failed starts are logged and answered false, and the
 * functions share no state of their own.
 */
#include "vqlib/vqbas/ToolStarters.h"

#include "platform/core/FileNames.h"
#include "platform/core/Sync.h"
#include "platform/core/LastError.h"
#include "platform/core/Process.h"
#include "platform/service/EventLog.h"
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/gui/ZRDlgStartProcessEx.h"

#include <string>
#include <vector>

namespace {

// The Linux program that stands for a program name of the system in the ctrl folder (in any
// letter case).
CString ToolStarterProgramPath(const char* systemName)
{
    CString path = GetControlDirectory();
    path += "/";
    path += systemName;
    return CString(platform::MapSystemFileName(path.StdString()).c_str());
}

// The path is set even when the answer is false, so a caller can still name the file it looked
// for.
bool ToolStarterFind(const char* systemName, CString& path)
{
    path = ToolStarterProgramPath(systemName);
    return IsFile(path);
}

// Starts the program with its arguments (each passed as one argument, never split) and lets it run.
bool ToolStarterStart(const std::vector<std::string>& argv)
{
    // argv must hold at least the program, since argv.front() is read for the log on both
    // outcomes.
    DWORD pid = 0;
    const HANDLE process = platform::StartProcess(argv, {}, &pid);
    if (process == nullptr) {
        // Read before anything else runs, because the logging call could overwrite the thread's
        // last error.
        const DWORD error = ::GetLastError();
        BASE_LOG(BASE_LEVEL_WARNING, "\"%s\" could not be started (error %lu)", argv.front().c_str(),
                 static_cast<unsigned long>(error));
        return false;
    }
    ::CloseHandle(process);
    BASE_LOG(BASE_LEVEL_INFORMATION, "\"%s\" started (process %lu)", argv.front().c_str(),
             static_cast<unsigned long>(pid));
    return true;
}

// Starts a program (or opens a folder) through the shell starter, without waiting; logged.
bool ToolStarterShell(const CString& file, bool elevated)
{
    if (!ShellStartProcess(nullptr, file, "", FALSE, elevated ? TRUE : FALSE, 0)) {
        const DWORD error = ::GetLastError();
        BASE_LOG(BASE_LEVEL_WARNING, "\"%s\" could not be started (error %lu)", file.GetString(),
                 static_cast<unsigned long>(error));
        return false;
    }
    BASE_LOG(BASE_LEVEL_INFORMATION, "\"%s\" started", file.GetString());
    return true;
}

}  // namespace

bool FindCockpit(CString& path)
{
    return ToolStarterFind("cockpit.exe", path);
}

bool FindNodesetup(CString& path)
{
    return ToolStarterFind("nodesetup.exe", path);
}

bool FindRelaysetup(CString& path)
{
    return ToolStarterFind("relaysetup.exe", path);
}

bool StartCockpit(const char* arguments)
{
    const CString program = ToolStarterProgramPath("cockpit.exe");
    // The second start runs only when the first has failed, so one call never starts two
    // instances. Null arguments count as an empty argument line.
    const bool started = StartProcessAsUser(program, arguments != nullptr ? arguments : "", 0) ||
                         StartProcess(program, arguments != nullptr ? arguments : "", 0);
    if (!started)
        BASE_LOG(BASE_LEVEL_WARNING, "\"%s\" could not be started", program.GetString());
    return started;
}

bool StartNodesetup()
{
    return ToolStarterShell(ToolStarterProgramPath("nodesetup.exe"), true);
}

bool StartRelaysetup()
{
    return ToolStarterShell(ToolStarterProgramPath("relaysetup.exe"), true);
}

bool StartEventViewer()
{
    const CString folder(platform::CEventLog::GetFolder().c_str());
    // Checked first so that a missing folder gets its own log line instead of a general start
    // error.
    if (!IsDirectory(folder)) {
        BASE_LOG(BASE_LEVEL_WARNING, "event log folder \"%s\" not found", folder.GetString());
        return false;
    }
    return ToolStarterShell(folder, true);
}

bool StartOnScreenKeyboard()
{
    // A bare name, not joined to the ctrl folder as the tools are, because the keyboard belongs to
    // the system.
    return ToolStarterShell("onboard", false);
}

HMODULE LoadControlLibrary(const char* libraryName)
{
    HMODULE module = nullptr;
    // The outcome is read from the module alone: it stays null unless the call sets it.
    LoadLibraryWithProcs(&module, libraryName, 0);
    return module;
}

CString ResolveLogFilePath(const char* fileName)
{
    if (fileName == nullptr || *fileName == '\0')
        return CString();
    // The name as given wins: a relative "a.log" that exists in the current directory hides one of
    // the same name in the log folder.
    if (IsFile(fileName))
        return CZRPath(fileName).GetFullPath();
    CString inLogFolder = GetLogDirectory();
    inLogFolder += "/";
    inLogFolder += fileName;
    if (IsFile(inLogFolder))
        return CZRPath(inLogFolder).GetFullPath();
    return CString();
}

bool OpenLogFile(const char* fileName)
{
    const CString path = ResolveLogFilePath(fileName);
    // A null name also ends here, because ResolveLogFilePath answers it with an empty path. A true
    // result further down means that the handler started, not that it showed the file.
    if (path.IsEmpty()) {
        BASE_LOG(BASE_LEVEL_WARNING, "log file \"%s\" not found", fileName != nullptr ? fileName : "(null)");
        return false;
    }
    // A full path: the handler never reads it as an option.
    return ToolStarterStart({"xdg-open", path.StdString()});
}
