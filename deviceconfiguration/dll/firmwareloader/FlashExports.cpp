// The C entry points of the flashing library.
#include "deviceconfiguration/dll/firmwareloader/FlashExports.h"

#include "deviceconfiguration/dll/firmwareloader/SimpleFlash.h"
#include "platform/core/Socket.h"

extern "C" {

void Init()
{
    WSADATA data;
    // MAKEWORD(2, 2) gives 0x0202, a request for Winsock 2.2. Winsock wants this call before other
    // socket calls in the process.
    WSAStartup(MAKEWORD(2, 2), &data);
}

int SyncFlash(const char* connection, const char* hexFile)
{
    // The flasher lives for this one call, so no state of a run is carried into the next, and it
    // is destroyed before the result reaches the caller.
    Flash::CSimpleFlash flash;
    return flash.SyncronousFlash(connection, hexFile);
}

int SyncFlashEInit(const char* connection, const char* hexFile, int factorySettings)
{
    Flash::CSimpleFlash flash;
    return flash.SyncronousFlashEInit(connection, hexFile, factorySettings);
}

int SyncEInit(const char* connection, int factorySettings)
{
    Flash::CSimpleFlash flash;
    return flash.SyncronousEInit(connection, factorySettings);
}

int SyncRunDebugVersion(const char* connection, const char* hexFile)
{
    Flash::CSimpleFlash flash;
    return flash.SyncronousRunDebugVersion(connection, hexFile);
}
}
