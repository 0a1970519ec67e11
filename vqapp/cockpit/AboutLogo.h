// The information window's logo (bitmap 190): the maker's grinding wheel with a spray of sparks
// and the letter K, drawn in code to the size of the window's picture control.
// UI thread; registered by the information window before it shows the picture.
#pragma once

#include "platform/core/Types.h"

#include <cstdint>

inline constexpr UINT kAboutLogoBitmapId = 190;
// The logo's colours (0xRRGGBB).
inline constexpr uint32_t kAboutLogoBackground = 0xFFFFFFu;
inline constexpr uint32_t kAboutLogoWheel = 0x1F3F7Fu;
inline constexpr uint32_t kAboutLogoWheelFace = 0x5F8FCFu;
inline constexpr uint32_t kAboutLogoSparks = 0xF08020u;

// Registers bitmap 190 as a picture `width` x `height` pixels (at least 24 x 16 are drawn).
void RegisterAboutLogo(int width, int height);
