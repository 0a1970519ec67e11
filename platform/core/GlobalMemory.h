// Movable global memory blocks with the Win32 shapes (GlobalAlloc, GlobalLock, GlobalUnlock,
// GlobalSize, GlobalFree), as the clipboard hands data over in them.
// Any thread may call; a block is owned by whoever holds its HGLOBAL (the caller until it
// gives the block to the clipboard). Handles are checked on every use: a freed or bogus handle
// fails with ERROR_INVALID_HANDLE and never crashes.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A block of bytes bytes (zeroed with GMEM_ZEROINIT; a block is always zeroed here). NULL +
// ERROR_NOT_ENOUGH_MEMORY when it cannot be had, NULL + ERROR_INVALID_PARAMETER for unknown flags.
PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's first byte (its address stays the same for the block's life); counts one lock.
PLATFORM_API LPVOID GlobalLock(HGLOBAL memory);
// Undoes one lock: TRUE while locks remain; FALSE with ERROR_SUCCESS when the last one went,
// FALSE with ERROR_NOT_LOCKED when the block was not locked.
PLATFORM_API BOOL GlobalUnlock(HGLOBAL memory);
// The size asked for at allocation; 0 + ERROR_INVALID_HANDLE for a handle that is not open.
PLATFORM_API SIZE_T GlobalSize(HGLOBAL memory);
// NULL when freed; the handle back (ERROR_INVALID_HANDLE) when it was not a live block.
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL memory);

#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif
