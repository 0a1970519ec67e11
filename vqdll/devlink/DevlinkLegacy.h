// The older exported C interface of libdevlink.so, for a caller that talks to one module at a
// time: Connect opens channel 0 serially by a baud-rate text, SetModuleType selects a module and
// asks it for its values, and the getters read the latest values of that module from the
// library's value cache (whatever it holds, whether or not a module was selected).
// No program of the system calls it. Any thread; Connect's serial channel retries from a timer
// of the calling thread, which must dispatch messages.
#pragma once

#include "platform/core/Types.h"
#include "vqdll/devlink/Devlink.h"

extern "C" {

// Opens channel 0 on COM`comPort`: "19200" at code 7, "38400" at code 8, any other text at
// code 9 (57600 bits/s). The result of OpenSerialConnection.
DEVLINK_API int Connect(WORD comPort, const char* baudRate);
// SendRawData.
DEVLINK_API void Send(const BYTE* telegram, int length);
// Closes channel 0 and empties the value cache.
DEVLINK_API void Disconnect();
// Selects the module (kinds 1 and 3 balancers, 8 to 12 acoustic emission, 200) and asks it for
// its values with source address 100; 1 accepted, 0 for another kind.
DEVLINK_API int SetModuleType(int kind, int address);
DEVLINK_API int GetHardwareID();

// Balancers.
DEVLINK_API int ZUV_GetRPM();
DEVLINK_API int ZUV_GetBALValue();
DEVLINK_API WORD ZUV_GetErrorFlags();
DEVLINK_API BYTE ZUV_GetStatus();
// Copy into a buffer of 1000 bytes; return the length.
DEVLINK_API int ZUV_GetIdentification(BYTE* buffer);
DEVLINK_API int ZUV_GetSetinformation(BYTE* buffer);
DEVLINK_API void ZUV_GetXYValues(int* x, int* y);
DEVLINK_API int ZUV_GetDiagValue();

// Acoustic emission.
DEVLINK_API WORD AE_GetErrorFlags();
DEVLINK_API BYTE AE_GetStatus();
DEVLINK_API int AE_GetIdentification(BYTE* buffer);
DEVLINK_API int AE_GetSetinformation(BYTE* buffer);
DEVLINK_API int AE_GetConfiguration(BYTE* buffer);
DEVLINK_API int AE_GetAEValue();
DEVLINK_API int AE_GetCrashValue();
DEVLINK_API int AE_GetVoltageValue();

}  // extern "C"
