// When this program last moved its focus, for the window publication: the layer's own
// activations (SetForegroundWindow, SetActiveWindow and their kin) and activations that come
// from the window system (the user's clicks). The window system's echo of the layer's own
// activation keeps the earlier time, so that it cannot overtake another program's later one.
// UI thread.
#pragma once

#include <cstdint>

namespace platform::ui::detail {

// Milliseconds of the steady clock (common to all processes); 0 before the first activation.
uint64_t LastActivationMs();

// Notes an activation now: one the layer makes, or one the window system makes that is not the
// echo of the layer's own.
void NoteActivation();

}  // namespace platform::ui::detail
