// The wParam codes that both bus channels post. Private to the channels.
#pragma once

#include "platform/core/Types.h"

// Codes of WM_DEVICE_CONNECTION.
inline constexpr WPARAM kConnectionUp = 0;
inline constexpr WPARAM kConnectionFailed = 2;
// Codes of WM_DEVICE_FAILURE: a failed send, a serial port that failed to connect.
inline constexpr WPARAM kSendFailed = 1;
inline constexpr WPARAM kPortFailed = 0xFFFF;
