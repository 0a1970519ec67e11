// The time-outs of the flashing library, one table for every protocol of it: the transports'
// connect time-out, the hex loader's waits and the bootloader updater's states. The library reads
// the table each time it starts a wait, so a test can shorten rows before a run from its own side
// (testing/TestFlashTimeouts.h); the library exports no way to change them. All values in ms.
// Process-wide; a test sets its rows while no update runs (they are not locked).
#pragma once

#include <chrono>

namespace Flash {

// The bound of joining a worker that was told to end its run (ms).
inline constexpr unsigned kJoinAfterEndMs = 30000;

struct CFlashTimeouts {
    using ms = std::chrono::milliseconds;

    // Socket transport: no connect notification within this time counts as a failed connect.
    ms tcpConnect{12000};

    // Hex loader, one row per wait of the older modules' byte protocol.
    ms hexIdentification{500};    // 0x00 sent: the identification byte
    ms hexLevel1{100};            // first-level loader sent: then the second level goes
    ms hexLevel2{100};            // second-level loader sent: then the hex loader goes
    ms hexLoaderReady{1000};      // hex loader sent: its ready byte
    ms hexShell{1000};            // shell sent: its success and stand-by bytes
    ms hexTransferStart{500};     // start-transfer byte sent: the ready byte
    ms hexTransferEnd{10000};     // last block sent: the first success byte
    ms hexTransferSuccess{1000};  // each of the two bytes after it
    ms hexProgram{15000};         // program command sent: the compare-OK byte
    ms hexProgrammed{1000};       // compare OK: the programmed byte
    ms hexDebugVersion{200};      // run-debug-version sent: the first byte, or none
    ms hexReset{1000};            // reset sent: its confirmation
    ms hexFactoryWait{17000};     // factory settings: the module's first data
    ms hexFactorySent{500};       // factory-settings telegrams sent: then the run ends
    ms hexInterrupted{5000};      // any wait that starts while a send is pending

    // Bootloader updater, one row per update state that guards itself.
    ms bootConnecting{4000};          // "Connecting" (synchronous mode)
    ms bootConnected{1000};           // "Connected": the first answer must come
    ms bootRequestInformation{3000};  // "Request Bootloader information"
    ms bootErase{15000};              // "Start erase of application flash"
    ms bootProgramming{45000};        // "Start programming flash": the whole transfer
    ms bootFinished{3000};            // "Finished "
    ms bootVerify{15000};             // "VerifyFlash": the verify answer
    ms bootWaitForStop{4000};         // "Finished successful wait for stop": the module restarts
    ms bootSynchronousRun{4000000};   // SyncronousFlash: the wait for the worker thread

    // Flash::CSimpleFlash: the wait of its synchronous calls for their worker thread.
    ms simpleSynchronousRun{60000};
};

// The table in force: the values above, or a test program's table while it shortens rows.
const CFlashTimeouts& FlashTimeouts();

// The milliseconds of a row, for the timer calls.
inline int TimeoutMs(std::chrono::milliseconds row)
{
    return static_cast<int>(row.count());
}

}  // namespace Flash
