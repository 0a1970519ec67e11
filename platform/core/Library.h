// Dynamic libraries with the Win32 shapes: LoadLibrary, GetProcAddress, FreeLibrary,
// GetModuleHandle and GetModuleFileName over dlopen. The system names libraries by their
// Windows file names ("emitbasic.dll", "tarvos.ocx"); each name goes through
// platform::MapSystemFileName ("x.dll" -> "x.so") when it is loaded.
//
// Any thread may call these functions. An HMODULE from LoadLibrary is owned by the caller
// (one FreeLibrary per LoadLibrary); handles from GetModuleHandle and ModuleOfAddress are
// borrowed and are not freed. A module handle the layer never gave out fails with
// ERROR_INVALID_HANDLE instead of crashing.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#include <string>

// The generic function pointer that GetProcAddress returns; callers cast it to the real
// signature. void (*)() is the one type GCC lets code cast to any function type without a
// -Wcast-function-type warning.
typedef void (*FARPROC)();

// Loads a library (RTLD_NOW | RTLD_LOCAL: its symbols stay its own). A name without '/' is
// looked for first in the folder of the running executable, then by the dynamic loader's
// default search (LD_LIBRARY_PATH, the cache, the system folders). NULL +
// ERROR_MOD_NOT_FOUND when it cannot be loaded; platform::LastLibraryErrorText() says why.
PLATFORM_API HMODULE LoadLibraryA(LPCSTR fileName);
// FALSE + ERROR_INVALID_HANDLE for a handle that LoadLibrary did not return (or that has
// been freed as often as it was loaded).
PLATFORM_API BOOL FreeLibrary(HMODULE module);
// NULL + ERROR_PROC_NOT_FOUND when the library has no such symbol.
PLATFORM_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// NULL: the program itself. A name: that library if it is loaded already (not loaded:
// NULL + ERROR_MOD_NOT_FOUND); the reference count is not raised.
PLATFORM_API HMODULE GetModuleHandleA(LPCSTR moduleName);
// The full path of a module (NULL: the executable). Returns the length copied without the
// NUL; when size is too small the path is cut to size-1 chars plus NUL, size is returned
// and the last error is ERROR_INSUFFICIENT_BUFFER. 0 on failure.
PLATFORM_API DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

inline HMODULE LoadLibrary(LPCSTR fileName)
{
    return LoadLibraryA(fileName);
}
inline HMODULE GetModuleHandle(LPCSTR moduleName)
{
    return GetModuleHandleA(moduleName);
}
inline DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size)
{
    return GetModuleFileNameA(module, fileName, size);
}

namespace platform {

// The loader's text for the calling thread's last failed LoadLibrary or GetProcAddress
// (for logs); empty when the last call succeeded.
PLATFORM_API std::string LastLibraryErrorText();
// The full path of a module (nullptr: the executable); empty for an unknown handle.
PLATFORM_API std::string ModuleFileName(HMODULE module);
// The module (executable or shared library) whose code or data holds the address, so that
// a library can find its own file: ModuleFileName(ModuleOfAddress(&SomeFunction)).
// NULL when no module holds it.
PLATFORM_API HMODULE ModuleOfAddress(const void* address);
// The running executable's path and folder (no trailing '/').
PLATFORM_API std::string ExecutablePath();
PLATFORM_API std::string ExecutableFolder();

}  // namespace platform
