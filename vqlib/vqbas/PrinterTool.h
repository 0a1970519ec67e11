// CPrinterTool: what the pages need to print a picture of themselves: a device-dependent bitmap
// turned into a packed device-independent bitmap in one movable global memory block
// (information header, the colour table for 8 bits per pixel or fewer, then the rows).
// Threads: the user-interface thread. Ownership: the caller frees the block with GlobalFree.
#pragma once

#include "platform/core/GlobalMemory.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/DcDib.h"

namespace Base {

class CPrinterTool {
public:
    // The packed bitmap made with the screen's device context; null when the bitmap is empty or
    // memory or the conversion fails.
    static HGLOBAL GetDIB(CBitmap* bitmap);
    // In a locked packed bitmap: its header and its first row.
    static BITMAPINFO* Info(void* packed) { return static_cast<BITMAPINFO*>(packed); }
    static BYTE* Bits(void* packed);
};

}  // namespace Base
