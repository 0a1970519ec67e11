// A TCP port on the loopback interface that no socket holds right now, for tests and benchmarks
// that start a listening peer of their own. Any thread.
#pragma once

#include <cstdint>

namespace kvtest {

// A port below the kernel's range of ephemeral ports, so that no outgoing connection and no bind
// to port 0 of a test running beside takes it before the peer listens on it; it is handed to one
// process at a time (the process holds a lock named after the port until it ends) and never twice
// to the same process while others are free. Where the ephemeral range leaves no such ports, an
// ephemeral port the kernel gives for a bind to port 0. 0 when neither works.
uint16_t FreeLoopbackPort();

}  // namespace kvtest
