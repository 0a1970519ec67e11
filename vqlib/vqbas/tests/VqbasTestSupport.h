// Shared by the timer tests of the base library.
#pragma once

#include <chrono>

namespace vqbastest {

// Watchdog of every message loop the timer tests pump.
inline constexpr std::chrono::seconds kPumpBound{5};

}  // namespace vqbastest
