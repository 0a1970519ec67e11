// The loopback port a simulated bus keeps from one start to the next, as a machine's
// serial-to-network adapter keeps its address: its number lives in a file (the demonstration
// keeps it in its installation root), so that settings written by an earlier run, such as a
// series start-up file with its TCP port, still reach the modules. Called by the thread that owns
// the simulated module, before its link opens.
#pragma once

#include <cstdint>
#include <string>

namespace simmodule {

class CSimModule;

// Listens on the port that `file` names while it is free; without a usable number there, or when
// that port is taken, on a free port, whose number then replaces the file's (written beside it and
// renamed into place). False when no port could be opened or the file could not be written.
bool ListenOnKeptPort(CSimModule& sim, const std::string& file, uint32_t address = 0x7F000001u);

}  // namespace simmodule
