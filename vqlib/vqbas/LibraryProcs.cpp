/*
 * Loads a library by bare file name and looks up a list of entry points in it.
 * LoadLibraryWithProcs first leaves the search to LoadLibraryA and turns to the control directory
 * only when that finds nothing. Names with a path are refused before either attempt.
 */
#include "vqlib/vqbas/LibraryProcs.h"

#include "platform/core/LastError.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace Base {

bool IsBareLibraryName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
           std::strstr(name, "..") == nullptr;
}

}  // namespace Base

namespace {

HMODULE LoadFromControlDirectory(const char* libraryName)
{
    std::string path = GetControlDirectory().GetString();
    path += '/';
    path += libraryName;
    // Only a name without a dot gets the extension: "abc" becomes "abc.dll", "abc.so" stays.
    if (std::strchr(libraryName, '.') == nullptr)
        path += ".dll";
    return ::LoadLibraryA(path.c_str());
}

}  // namespace

// `procCount` counts pairs, not arguments: each is a FARPROC* followed by a const char* name, and
// the compiler cannot check their types or order.
BOOL LoadLibraryWithProcs(HMODULE* module, const char* libraryName, int procCount, ...)
{
    if (module == nullptr)
        return FALSE;
    *module = nullptr;
    if (!Base::IsBareLibraryName(libraryName)) {
        BASE_LOG(BASE_LEVEL_ERROR, "LoadLibraryWithProcs: library name \"%s\" refused (a bare file name is required)",
                 libraryName ? libraryName : "(null)");
        ::SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    HMODULE handle = ::LoadLibraryA(libraryName);
    if (handle == nullptr)
        handle = LoadFromControlDirectory(libraryName);
    if (handle == nullptr) {
        BASE_LOG(BASE_LEVEL_WARNING, "LoadLibraryWithProcs: library \"%s\" not found (%s)", libraryName,
                 platform::LastLibraryErrorText().c_str());
        ::SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    *module = handle;

    va_list args;
    va_start(args, procCount);
    BOOL all = TRUE;
    for (int i = 0; i < procCount; ++i) {
        FARPROC* result = va_arg(args, FARPROC*);
        const char* procName = va_arg(args, const char*);
        FARPROC proc = ::GetProcAddress(handle, procName);
        if (result != nullptr)
            *result = proc;
        // Stops at the first missing name: its pointer is now null, later ones are not written,
        // and `*module` keeps the loaded handle although the result is FALSE.
        if (proc == nullptr) {
            BASE_LOG(BASE_LEVEL_WARNING, "LoadLibraryWithProcs: \"%s\" has no entry point \"%s\"", libraryName,
                     procName ? procName : "(null)");
            all = FALSE;
            break;
        }
    }
    va_end(args);
    return all;
}
