// What the sources of the gaging view share: where a delivered telegram's command lies, and the
// height a line is made with before the layout places it.
#pragma once

#include "platform/core/Types.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"

// lParam counts 3 bytes before the command.
inline constexpr int kTelegramOffset = Devlink::CDeliveredTelegram::kFrameType;
inline constexpr int kProvisionalHeight = 20;
