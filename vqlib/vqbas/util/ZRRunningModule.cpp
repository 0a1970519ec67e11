// The running processes' modules searched by name.
#include "vqlib/vqbas/util/ZRRunningModule.h"

#include "platform/core/ProcessStatus.h"
#include "vqlib/vqbas/util/ZRFileVersion.h"

#include <string>
#include <vector>

namespace {

// Room for process ids and for the modules of one process.
constexpr size_t kZRModuleSearchRoom = 1024;
// The second language the version reader is given.
constexpr WORD kZRModuleSecondLanguage = 0x0407;

}  // namespace

bool FindRunningModule(const char* name, CString& description)
{
    std::vector<DWORD> processes;
    if (!platform::ListProcessIds(processes, kZRModuleSearchRoom))
        return true;
    CString wanted(name != nullptr ? name : "");
    wanted.MakeUpper();
    bool found = false;
    std::vector<std::string> modules;
    for (DWORD process : processes) {
        if (!platform::ListProcessModules(process, modules, kZRModuleSearchRoom))
            continue;
        for (const std::string& module : modules) {
            CString path(module);
            path.MakeUpper();
            if (path.Find(wanted.GetString()) < 0)
                continue;
            CZRFileVersionInfo version(0, kZRModuleSecondLanguage);
            if (version.Read(module.c_str()))
                description = version.GetDefault().m_fileDescription;
            found = true;
            break;  // on with the next process
        }
    }
    return found;
}
