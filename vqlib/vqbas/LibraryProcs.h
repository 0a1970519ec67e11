// LoadLibraryWithProcs: loads a plug-in library by its bare file name and binds a list of its
// entry points in one call. Used for the page plug-ins, whose names come from view records and
// imported files: only a bare file name is loaded (no folder, no ".."), first through the
// system's search for libraries, then from the installation's ctrl folder. Windows names are
// mapped to the Linux files at the load ("emitbasic1.dll" -> "emitbasic1.so").
// Callable from any thread; the caller owns the handle it gets (FreeLibrary).
#pragma once

#include "platform/core/Library.h"

namespace Base {

// True when `name` may be loaded as a plug-in: not empty, no '/' or '\\', no "..".
bool IsBareLibraryName(const char* name);

}  // namespace Base

// Loads the library `libraryName` and resolves `procCount` entry points, given after the count
// as pairs (FARPROC* result, const char* entry-point name). The library is loaded by the name as
// passed; when that fails, the file of that name in the ctrl folder, with ".dll" added when the
// name has no extension. *module is set as soon as a load succeeded (null before). Entry points
// are resolved in order, each address stored; the first missing one gets null and ends the walk.
// True only when the library loaded and every entry point was found. A name that is not a bare
// file name is refused like a missing library (ERROR_MOD_NOT_FOUND) and logged.
BOOL LoadLibraryWithProcs(HMODULE* module, const char* libraryName, int procCount, ...);
