// Flash::CSimpleFlash: whole flashing sequences of the older modules' hex loader in one call.
//   flash:         connect, transfer the hex file, program, software reset, then factory settings
//                  when asked for;
//   EInit:         connect with the EInit loader, software reset, then factory settings when asked
//                  for;
//   debug version: connect, transfer the hex file, start it as the debug version.
// Progress comes through OnStatus (ESTATUS). The connection text is "a.b.c.d:port" (TCP to an
// adapter) or a COM port number in decimal.
//
// Threads: the asynchronous calls (Flash, FlashEInit, EInit, RunDebugVersion) run the sequence on
// the calling thread, which must dispatch window messages; OnStatus comes on it. The Syncronous…
// calls run the sequence on a worker thread with its own message loop (OnStatus then comes on the
// worker) and wait for it, at most the `simpleSynchronousRun` row of the time-out table; a worker
// whose run has not ended by then is told to end it (it disconnects and leaves its loop), joined,
// and the call returns -1.
// Ownership: owns its worker object (and through it the transport). Not copyable.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/FlashExport.h"

#include <memory>

namespace Flash {

class CPrivateSimpleFlash;

class FLASH_API CSimpleFlash {
public:
    enum ESTATUS {
        STATUS_TCP_CONNECTING = 0,
        STATUS_CONNECTED = 1,
        STATUS_TRANSFER_STARTED = 2,
        STATUS_TRANSFERRED = 3,
        STATUS_PROGRAMMING_STARTED = 4,
        STATUS_PROGRAMMED = 5,
        STATUS_DEBUG_VERSION_STARTED = 6,
        STATUS_RESET_SENT = 7,
        STATUS_RESET_DONE = 8,
        STATUS_FACTORY_SETTINGS_STARTED = 9,
        STATUS_FACTORY_SETTINGS_DONE = 10,
    };

    // Result codes of a sequence.
    enum : int {
        RESULT_NONE = -1,  // the sequence has not ended
        RESULT_OK = 0,
        RESULT_CONNECT_FAILED = 1,
        RESULT_TRANSFER_FAILED = 2,
        RESULT_PROGRAM_FAILED = 3,
        RESULT_DEBUG_VERSION_FAILED = 4,
        RESULT_RESET_FAILED = 5,
        RESULT_FACTORY_SETTINGS_FAILED = 6,
    };

    CSimpleFlash();
    virtual ~CSimpleFlash();
    CSimpleFlash(const CSimpleFlash&) = delete;
    CSimpleFlash& operator=(const CSimpleFlash&) = delete;

    // Asynchronous: 1 when the sequence started; 0 when one runs or the connection could not be
    // started. The int of FlashEInit and EInit leaves the factory-settings flag as the previous
    // sequence left it.
    int Flash(const char* connection, const char* hexFile);
    int FlashEInit(const char* connection, const char* hexFile, int factorySettings);
    int EInit(const char* connection, int factorySettings);
    int RunDebugVersion(const char* connection, const char* hexFile);

    // Synchronous: the result code of the sequence; the current result at once when one runs.
    int SyncronousFlash(const char* connection, const char* hexFile);
    int SyncronousFlashEInit(const char* connection, const char* hexFile, int factorySettings);
    int SyncronousEInit(const char* connection, int factorySettings);
    int SyncronousRunDebugVersion(const char* connection, const char* hexFile);

    // Progress of the running sequence; does nothing here.
    virtual void OnStatus(ESTATUS status);

private:
    std::unique_ptr<CPrivateSimpleFlash> m_pPrivate;
};

}  // namespace Flash
