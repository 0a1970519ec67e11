// The flashing library's time-out table as a test shortens it: TestFlashTimeouts gives the table
// in force for the rows a test changes (the product's values until it does), ResetTestFlashTimeouts
// puts the product's table back. The library asks the test program for the table
// (KvTestFlashTimeouts, defined here on the test side); a program without this file runs on the
// product's time-outs.
// Threads: the test's thread changes rows while no update runs; the library's threads read them.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/FlashTimeouts.h"

namespace kvtest {

Flash::CFlashTimeouts& TestFlashTimeouts();
void ResetTestFlashTimeouts();

}  // namespace kvtest
