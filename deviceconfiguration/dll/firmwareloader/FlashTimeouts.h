// The time-outs of the flashing library, one table for every protocol of it: the transports'
// connect time-out, the hex loader's waits and the bootloader updater's states. The library reads
// the table each time it starts a wait, so a test can shorten rows before a run (and must put
// them back with ResetFlashTimeouts). All values in ms.
// Process-wide; set it while no update runs (it is not locked).
#pragma once

#include <chrono>

namespace Flash {

struct CFlashTimeouts {
    using ms = std::chrono::milliseconds;

    // Socket transport: no connect notification within this time counts as a failed connect.
    ms tcpConnect{12000};

    // Bootloader updater, one row per update state that guards itself.
    ms bootConnecting{4000};         // "Connecting" (synchronous mode)
    ms bootConnected{1000};          // "Connected": the first answer must come
    ms bootRequestInformation{3000}; // "Request Bootloader information"
    ms bootErase{15000};             // "Start erase of application flash"
    ms bootProgramming{45000};       // "Start programming flash": the whole transfer
    ms bootFinished{3000};           // "Finished "
    ms bootVerify{15000};            // "VerifyFlash": the verify answer
    ms bootWaitForStop{4000};        // "Finished successful wait for stop": the module restarts
    ms bootSynchronousRun{4000000};  // SyncronousFlash: the wait for the worker thread
};

// The table in force.
CFlashTimeouts& FlashTimeouts();
// Puts every row back to its value above.
void ResetFlashTimeouts();

// The milliseconds of a row, for the timer calls.
inline int TimeoutMs(std::chrono::milliseconds row)
{
    return static_cast<int>(row.count());
}

}  // namespace Flash
