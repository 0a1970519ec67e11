#include "vqlib/vqbas/ToolStarters.h"

#include "platform/core/FileNames.h"
#include "platform/core/Sync.h"
#include "platform/core/LastError.h"
#include "platform/core/Process.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"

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

bool ToolStarterFind(const char* systemName, CString& path)
{
    path = ToolStarterProgramPath(systemName);
    return IsFile(path);
}

// Starts the program with its arguments (each passed as one argument, never split) and lets it run.
bool ToolStarterStart(const std::vector<std::string>& argv)
{
    DWORD pid = 0;
    const HANDLE process = platform::StartProcess(argv, {}, &pid);
    if (process == nullptr) {
        const DWORD error = ::GetLastError();
        BASE_LOG(BASE_LEVEL_WARNING, "\"%s\" could not be started (error %lu)", argv.front().c_str(),
                 static_cast<unsigned long>(error));
        return false;
    }
    ::CloseHandle(process);
    BASE_LOG(BASE_LEVEL_INFORMATION, "\"%s\" started (process %lu)", argv.front().c_str(), static_cast<unsigned long>(pid));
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

bool StartNodesetup()
{
    return ToolStarterStart({ToolStarterProgramPath("nodesetup.exe").StdString()});
}

bool StartRelaysetup()
{
    return ToolStarterStart({ToolStarterProgramPath("relaysetup.exe").StdString()});
}

CString ResolveLogFilePath(const char* fileName)
{
    if (fileName == nullptr || *fileName == '\0')
        return CString();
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
    if (path.IsEmpty()) {
        BASE_LOG(BASE_LEVEL_WARNING, "log file \"%s\" not found", fileName != nullptr ? fileName : "(null)");
        return false;
    }
    // A full path: the handler never reads it as an option.
    return ToolStarterStart({"xdg-open", path.StdString()});
}
