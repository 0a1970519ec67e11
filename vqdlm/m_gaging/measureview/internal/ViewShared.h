// What the sources of the gaging view share: the functions of the module's telegrams that more
// than one of them handles, where a delivered telegram's command lies, and the height a line is
// made with before the layout places it.
#pragma once

#include "platform/core/Types.h"
#include "vqdlm/pageframe/DeliveredTelegram.h"

inline constexpr BYTE kLayoutCommand = 17;
inline constexpr BYTE kLineValuesCommand = 28;
inline constexpr BYTE kLiveValuesCommand = 29;
// lParam counts 3 bytes before the command.
inline constexpr int kTelegramOffset = PageFrame::CDeliveredTelegram::kFrameType;
inline constexpr int kProvisionalHeight = 20;
