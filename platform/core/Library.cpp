/*
 * Wraps dlopen, dlsym and dlclose in the Win32 module calls and keeps a process-wide record of the
 * handles it gives out. LoadLibraryA counts its loads per handle, while GetModuleHandleA and
 * ModuleOfAddress look a library up without keeping a reference and note the handle as borrowed.
 * GetProcAddress and the file-name functions check a handle against that record before the loader
 * sees it; FreeLibrary accepts counted handles alone. A requested name first becomes a Linux file
 * name, with the executable's folder tried before the loader's own search. Failure texts are kept
 * per thread, next to the last-error code.
 */
#include "platform/core/Library.h"

#include "platform/core/FileNames.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

thread_local std::string t_lastLibraryError;

// The module handles the layer has given out. Only these reach the loader; any other
// value is refused, so a stale or bogus HMODULE is an error instead of a crash.
struct ModuleRegistry {
    std::mutex lock;
    // dlopen returns the same handle for a library that is already loaded, so one entry counts the
    // loads from all callers. The same handle may also be in the borrowed set.
    std::unordered_map<void*, long> loadCounts;  // LoadLibrary handles: loads not yet freed
    std::unordered_set<void*> borrowed;          // GetModuleHandle/ModuleOfAddress handles
};

ModuleRegistry& Modules()
{
    static ModuleRegistry* registry = new ModuleRegistry;  // never destroyed: used by late threads
    return *registry;
}

void* ProgramHandle()
{
    static void* const program = dlopen(nullptr, RTLD_NOW);  // the main program; never closed
    return program;
}

bool IsKnownModule(void* handle)
{
    // The program's handle is accepted without a registry entry, so it can be used for lookups,
    // but FreeLibrary refuses it because it has no load count.
    if (!handle)
        return false;
    if (handle == ProgramHandle())
        return true;
    ModuleRegistry& modules = Modules();
    std::lock_guard lock(modules.lock);
    return modules.loadCounts.count(handle) > 0 || modules.borrowed.count(handle) > 0;
}

void RememberBorrowed(void* handle)
{
    ModuleRegistry& modules = Modules();
    std::lock_guard lock(modules.lock);
    modules.borrowed.insert(handle);
}

std::string LoaderError(const char* fallback)
{
    // dlerror clears the pending error as it returns it, so a second call would give null; the
    // text is fetched once and kept by the caller.
    const char* text = dlerror();
    return text ? text : fallback;
}

// The file the loader should open for a system library name: the mapped Linux name, from
// the executable's folder when it is there (in any letter case), else as given (the loader's
// search decides).
std::string ResolveLibraryFile(const char* fileName)
{
    std::string name = platform::MapSystemFileName(fileName);
    std::replace(name.begin(), name.end(), '\\', '/');
    // dlopen takes a name with a slash as a path and does no search, so such a name is not looked
    // for beside the executable either.
    if (name.find('/') != std::string::npos)
        return name;
    const std::string besideExecutable = platform::MapSystemFileName(platform::ExecutableFolder() + "/" + fileName);
    if (access(besideExecutable.c_str(), F_OK) == 0)
        return besideExecutable;
    return name;
}

// The path the loader recorded for a handle, absolute; the executable's for the program.
std::string LoadedPath(void* handle)
{
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return {};
    // The loader records an empty name for the main program, so its path has to come from
    // ExecutablePath.
    if (!map->l_name || !*map->l_name)
        return platform::ExecutablePath();
    if (map->l_name[0] == '/')
        return map->l_name;
    char absolute[PATH_MAX];
    return realpath(map->l_name, absolute) ? std::string(absolute) : std::string(map->l_name);
}

HMODULE ToModule(void* handle)
{
    return static_cast<HMODULE>(handle);
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        t_lastLibraryError = "empty library name";
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const std::string file = ResolveLibraryFile(fileName);
    // Drops an error left over from an earlier loader call, so that the text read after a failure
    // belongs to this one.
    dlerror();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        t_lastLibraryError = LoaderError("the library could not be loaded");
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    {
        ModuleRegistry& modules = Modules();
        std::lock_guard lock(modules.lock);
        ++modules.loadCounts[handle];
    }
    t_lastLibraryError.clear();
    SetLastError(ERROR_SUCCESS);
    return ToModule(handle);
}

BOOL FreeLibrary(HMODULE module)
{
    void* handle = module;
    bool lastLoad = false;
    {
        ModuleRegistry& modules = Modules();
        std::lock_guard lock(modules.lock);
        const auto it = modules.loadCounts.find(handle);
        if (it == modules.loadCounts.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // After two loads the first free takes the count from 2 to 1 and keeps the entry; the
        // second reaches 0 and removes it, so a further free finds nothing and fails.
        if (--it->second == 0) {
            modules.loadCounts.erase(it);
            lastLoad = true;
        }
    }
    // The path must be read before dlclose, since the loader's record behind the handle may be
    // gone afterwards.
    const std::string path = lastLoad ? LoadedPath(handle) : std::string();
    if (dlclose(handle) != 0) {
        t_lastLibraryError = LoaderError("the library could not be unloaded");
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Once the library is really gone its handle must not be accepted any more, also not
    // where it was handed out borrowed.
    if (lastLoad) {
        // Asks whether the library is still in memory, for instance because another library
        // depends on it. If so, borrowed handles stay valid, and the reference this probe took is
        // given back.
        if (void* stillLoaded = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(stillLoaded);
        } else {
            ModuleRegistry& modules = Modules();
            std::lock_guard lock(modules.lock);
            modules.borrowed.erase(handle);
        }
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (!IsKnownModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Small values are export ordinals on Windows; shared libraries have none.
    if (reinterpret_cast<uintptr_t>(procName) < 0x10000) {
        t_lastLibraryError = "symbols are looked up by name only";
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module, procName);
    if (!symbol) {
        t_lastLibraryError = LoaderError("symbol not found");
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    t_lastLibraryError.clear();
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName)
        return ToModule(ProgramHandle());
    const std::string file = ResolveLibraryFile(moduleName);
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    dlclose(handle);  // RTLD_NOLOAD raised the count; GetModuleHandle must not
    RememberBorrowed(handle);
    return ToModule(handle);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (module && !IsKnownModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::string path = platform::ModuleFileName(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The comparison is strict because the NUL needs room: a path of 10 characters fits a size of
    // 11 and returns 10, while a size of 10 gets 9 characters plus the NUL and returns 10.
    if (path.size() < size) {
        std::memcpy(fileName, path.c_str(), path.size() + 1);
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(path.size());
    }
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

namespace platform {

std::string LastLibraryErrorText()
{
    return t_lastLibraryError;
}

std::string ModuleFileName(HMODULE module)
{
    if (!module)
        return ExecutablePath();
    if (!IsKnownModule(module))
        return {};
    return LoadedPath(module);
}

HMODULE ModuleOfAddress(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    // dladdr1 finds the loaded object that contains the address and hands back its link map, whose
    // name is then used to get a handle.
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (!map->l_name || !*map->l_name)
        return ToModule(ProgramHandle());
    void* handle = dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    dlclose(handle);  // borrowed: the count stays as it was
    RememberBorrowed(handle);
    return ToModule(handle);
}

std::string ExecutablePath()
{
    static const std::string* const path = [] {
        std::string target(256, '\0');
        for (;;) {
            const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
            if (length < 0)
                return new std::string;
            // readlink adds no NUL and cuts a long path silently, so a result that fills the
            // buffer may be incomplete. It is read again with twice the room, 256 then 512 and so
            // on. The result, even an empty one after a failure, is kept for the life of the
            // process.
            if (static_cast<size_t>(length) < target.size()) {
                target.resize(static_cast<size_t>(length));
                return new std::string(std::move(target));
            }
            target.resize(target.size() * 2);
        }
    }();
    return *path;
}

std::string ExecutableFolder()
{
    const std::string path = ExecutablePath();
    const size_t slash = path.rfind('/');
    // For "/opt/app/run" this gives "/opt/app"; for "/run" the slash is at 0 and is kept, giving
    // "/" instead of an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace platform
