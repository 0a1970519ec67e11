// The icon resources of the function-key bar: the pictures its dedicated buttons show and those
// its standard buttons show for an icon caption, 32 x 32 pixels, drawn in code, see-through
// around the picture so that the button's shaded face shows there.
// UI thread; each picture is drawn and registered once per process, when it is first asked for.
#pragma once

#include "platform/core/Types.h"

// Icon resource ids, named by the captions that ask for them.
inline constexpr UINT IDI_UP = 148;
inline constexpr UINT IDI_DEC = 149;
inline constexpr UINT IDI_DOWN = 151;
inline constexpr UINT IDI_INC = 152;
inline constexpr UINT IDI_LEFT = 154;
inline constexpr UINT IDI_RIGHT = 155;
inline constexpr UINT IDI_SBA1 = 156;
inline constexpr UINT IDI_SBA2 = 158;
inline constexpr UINT IDI_SBA3 = 160;
inline constexpr UINT IDI_SBA4 = 162;
inline constexpr UINT IDI_NEXT = 173;
inline constexpr UINT IDI_BACK = 175;
inline constexpr UINT IDI_LEFTARROW = 181;
inline constexpr UINT IDI_RIGHTARROW = 182;
inline constexpr UINT IDI_INC2 = 186;
inline constexpr UINT IDI_DEC2 = 187;
inline constexpr UINT IDI_ROTATE = 194;

// The size of every bar icon, pixels.
inline constexpr int kMenuBarIconSize = 32;

// The picture of one of the ids above, drawn and registered (LoadIcon finds it afterwards) the
// first time it is asked for; nullptr for any other id.
HICON MenuBarIcon(UINT id);
