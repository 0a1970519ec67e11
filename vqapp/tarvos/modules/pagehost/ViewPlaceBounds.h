// The bounds of a view's place as a row of the machine database or an entry of a series start-up
// file gives it (PosX, PosY, SizeX, SizeY, pixels in control client coordinates). A view window
// is never larger than the screen the program runs on, and its corner lies at most one screen
// away from the control's corner: a damaged or hostile record cannot make a window, and the
// picture behind it, of any size. Pure functions; any thread; own nothing.
#pragma once

#include "platform/core/Types.h"
#include "vqdll/plantdata/MdbViews.h"

// The area views are bounded to: the screen of all monitors together, in pixels.
SIZE ViewScreenSize();

// Bounds the place of `record` to `screen`: a size to 0 .. the screen's size (-1, the view's own
// size, stays), a corner to -screen .. +screen. True when a value was changed.
bool BoundViewPlace(_DLLView_& record, SIZE screen);
