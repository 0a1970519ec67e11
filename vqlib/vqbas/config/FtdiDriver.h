// The version test of the serial driver of the USB serial adapters: the versions "1.9.6.1" and
// "2.0.0.1" of that driver need an update. The driver files ("ftser2k.sys" in
// system32/drivers, else "ftserial.sys" in system, below the folder that the environment
// variable windir names) belong to another system; their version resource is read where such a
// file exists, and without one (as on Linux) the test answers false. The control asks it when it
// opens a serial connection.
//
// Free functions without state, callable from any thread.
#pragma once

#include "platform/core/CString.h"

class CZRFileVersionInfo;

// The driver file that would be read first ("ftser2k.sys") and the one read after it; empty when
// windir is not set.
CString GetFtdiDriverPath();
CString GetFtdiFallbackDriverPath();
// Whether a product or file version text names a driver version that needs an update (either
// text holds "1.9.6.1" or "2.0.0.1", also inside a longer version number).
bool IsFtdiVersionOutdated(const char* productVersion, const char* fileVersion);
// Reads the version resource of the driver file into `info` (emptied first when it holds
// records): "ftser2k.sys", and "ftserial.sys" when that one has none. True when one was read.
bool ReadFtdiDriverVersion(CZRFileVersionInfo& info);
// True when the installed driver's versions need an update; false when no driver file has
// version information (no driver file exists on Linux).
bool IsFtdiDriverOutdated();
