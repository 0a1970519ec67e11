// The C entry points of the flashing library, for outside tools: each synchronous one runs a
// whole hex-loader sequence (SimpleFlash.h) on a worker thread and returns its result code
// (-1 not ended, 0 success, 1 connection, 2 transfer, 3 programming, 4 debug version, 5 reset,
// 6 factory settings failed). `connection` is "a.b.c.d:port" or a COM port number in decimal.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/FlashExport.h"

extern "C" {

// Sets up the socket support of the calling process.
FLASH_API void Init();
FLASH_API int SyncFlash(const char* connection, const char* hexFile);
FLASH_API int SyncFlashEInit(const char* connection, const char* hexFile, int factorySettings);
FLASH_API int SyncEInit(const char* connection, int factorySettings);
FLASH_API int SyncRunDebugVersion(const char* connection, const char* hexFile);
}
