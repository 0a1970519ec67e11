// When the layer last made a window the foreground window of this program (SetForegroundWindow,
// SetActiveWindow and their kin), for the window publication. UI thread.
#pragma once

#include <cstdint>

namespace platform::ui::detail {

// Milliseconds of the steady clock (common to all processes); 0 before the first activation.
uint64_t LastActivationMs();

}  // namespace platform::ui::detail
