// The text drawing shared by the caption and the simple static: the draw-text flags that follow
// a static's kept window style, and the control's own font made bold for the drawing.
// UI thread; the font object lives on the stack of one drawing operation.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "vqlib/vqbas/util/gui/RVGdiObjects.h"

#include <memory>

// Pixels between a client or static edge and the text.
inline constexpr int kZRStcEdgeInset = 3;

// Single-line text is vertically centred and takes the style's ellipsis bits (0x8000 path,
// 0x4000 end, both together word too); text with a line break is word-wrapped. Right-aligned
// with SS_RIGHT, centred with SS_CENTER only when `honourCentre`, else left-aligned;
// DT_NOPREFIX unless `prefix`.
UINT ZRStcTextFlags(const CString& text, DWORD style, int prefix, bool honourCentre);

// Selects the window's font (WM_GETFONT), with weight 700 when `bold`, into the context for
// the life of the result; null (the context's font stays) when the window has none.
std::unique_ptr<CRVFont> ZRStcSelectWindowFont(CDC* dc, CWnd* window, bool bold);
