// Image lists of the utility controls and bars: a list built from a bitmap resource cut into
// square pictures (the bitmap's height) with a see-through colour, and one picture drawn as it
// is, as a flat shadow in the button-shadow colour, or in grey (disabled menu items and tool-bar
// buttons). The tool programs' strips use magenta (0xFF00FF) as their see-through colour.
//
// UI thread. A list these functions make belongs to the caller (ImageList_Destroy).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/ImageList.h"

// The list of the bitmap resource `bitmapId` of `instance`: pictures as wide as the bitmap is
// high, as many as fit from the left, `flags` as ImageList_Create takes them (ILC_COLOR32 |
// ILC_MASK), growing by 10. Null when the bitmap cannot be loaded or the list not made.
HIMAGELIST CreateImageListFromBitmap(HINSTANCE instance, UINT bitmapId, COLORREF mask, UINT flags);
// The same from the module's current resources; the third argument is not used.
HIMAGELIST CreateResourceImageList(UINT bitmapId, COLORREF mask, int unused, UINT flags);

// Draws picture `index` with its top-left corner at `point`: see-through as it is, or, when
// `disabled`, every pixel that is not white in one colour: its grey ((G*151 + R*77 + B*28) / 256)
// with `grey`, else the button-shadow colour. Nothing without a context or list, or for a picture
// the list does not have.
void DrawImage(CDC* dc, HIMAGELIST list, int index, CPoint point, BOOL disabled, BOOL grey);
