// Offsets in a telegram message the device communication library delivers (from wParam on):
// the telegram's command byte and its sender. Constants only.
#pragma once

#include "vqdll/devlink/Devlink.h"

#include <cstddef>

inline constexpr size_t kCommand = Devlink::kMessageCommandOffset;  // 3
inline constexpr size_t kSender = Devlink::kMessageSenderOffset;    // 4
