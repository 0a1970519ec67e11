// Binary resources of the program, the counterpart of resources of a custom type (RT_RCDATA,
// "CONFIG", ...) compiled into a Windows module: the program registers the bytes under an id and
// a type at start-up; FindResource, LoadResource, SizeofResource and LockResource then work as on
// Windows. The module handle is ignored: the process has one resource table. Types compare
// without regard to case; resources are named by MAKEINTRESOURCE(id) only.
//
// Threads: any; registration and lookup take a lock. Ownership: the layer keeps the bytes until
// the process ends (a replaced resource keeps its old bytes alive for callers that hold them).
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <string>
#include <vector>

typedef struct HRSRC__* HRSRC;

namespace platform {

PLATFORM_API void RegisterBinaryResource(UINT id, const std::string& type, std::vector<unsigned char> bytes);

}  // namespace platform

// NULL (ERROR_RESOURCE_NAME_NOT_FOUND) when no resource of that id and type is registered.
PLATFORM_API HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
PLATFORM_API HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
PLATFORM_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// Bytes; 0 for NULL.
PLATFORM_API DWORD SizeofResource(HMODULE module, HRSRC resource);
// The first byte; NULL for NULL.
PLATFORM_API LPVOID LockResource(HGLOBAL data);
