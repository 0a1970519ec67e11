// The pictures of the diagnosis log window's type column: one strip of five 16 x 16 pictures,
// drawn in code and registered as bitmap resource 4 (magenta RGB(255, 0, 255) is see-through).
// Picture 0 Error (a red disc with a white cross), 1 Warning (a yellow triangle with a black
// exclamation mark), 2 Information (a blue disc with a white "i"), 3 Success (a green disc with a
// white tick), 4 any other level (a grey square).
// Thread: the user-interface thread that fills the window. Owns nothing.
#pragma once

#include "platform/core/Types.h"

inline constexpr UINT kLogEventImagesBitmapId = 4;
inline constexpr int kLogEventImageSize = 16;  // pixels, width and height of each picture
inline constexpr int kLogEventImageCount = 5;
inline constexpr COLORREF kLogEventSeeThrough = RGB(255, 0, 255);

// The main colour of each picture, by picture index.
inline constexpr COLORREF kLogEventImageColours[kLogEventImageCount] = {
    RGB(220, 30, 30), RGB(250, 200, 0), RGB(30, 90, 220), RGB(30, 160, 60), RGB(128, 128, 128)};

// Registers the strip (again: the same pictures replace whatever the id held).
void RegisterLogEventPictures();
