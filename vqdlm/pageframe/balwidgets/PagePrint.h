// The print of a live page: the page redrawn at once, its picture (children included) copied
// from its window's context into a bitmap, made a device-independent bitmap and stretched onto
// the printer at 0, 0 by the printer's resolution over the screen's along the axis where the
// printer's is smaller. Nothing is printed when the conversion fails.
// Thread: the page's user-interface thread. The caller owns the printer context.
#pragma once

#include "platform/ui/Wnd.h"

void PrintPagePicture(CWnd& page, HDC printer);
