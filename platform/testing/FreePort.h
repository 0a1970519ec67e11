// A TCP port on the loopback interface that no socket holds right now, for tests and benchmarks
// that start a listening peer of their own. Any thread.
#pragma once

#include <cstdint>

namespace kvtest {

// Asks the kernel for an ephemeral port by binding to port 0 and lets it go again; 0 when that
// fails.
uint16_t FreeLoopbackPort();

}  // namespace kvtest
