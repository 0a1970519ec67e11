// The layer's side of the keyboard hooks (KeyboardHooks.cpp): the key filter offers each key
// message to the thread's chain. UI thread.
#pragma once

#include "platform/core/Messages.h"

namespace platform::ui::detail {

// True when a hook of the calling thread swallowed the key message.
bool CallKeyboardHooks(const MSG& msg);

}  // namespace platform::ui::detail
