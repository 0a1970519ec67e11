/*
 * Takes a page from screen to paper in one call, through a memory bitmap and a packed global
 * block. Each step that fails ends the print without a message to the caller.
 */
#include "vqdlm/pageframe/balwidgets/PagePrint.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqlib/vqbas/PrinterTool.h"

#include <algorithm>

void PrintPagePicture(CWnd& page, HDC printerDc)
{
    CDC* printer = CDC::FromHandle(printerDc);
    if (printer == nullptr || printer->GetSafeHdc() == nullptr)
        return;
    // Painted at once, because the copy below takes whatever the window shows at that moment.
    page.Invalidate(TRUE);
    page.UpdateWindow();
    CRect window;
    page.GetWindowRect(&window);
    CWindowDC windowDc(&page);
    CDC memory;
    CBitmap picture;
    if (!memory.CreateCompatibleDC(&windowDc) ||
        !picture.CreateCompatibleBitmap(&windowDc, window.Width(), window.Height()))
        return;
    CBitmap* previous = memory.SelectObject(&picture);
    memory.BitBlt(0, 0, window.Width(), window.Height(), &windowDc, 0, 0, SRCCOPY);
    // GDI wants a bitmap out of every device context before its bits are read, so it is deselected
    // ahead of GetDIB.
    memory.SelectObject(previous);
    HGLOBAL packed = Base::CPrinterTool::GetDIB(&picture);
    if (packed == nullptr)
        return;  // nothing is printed
    if (void* block = ::GlobalLock(packed)) {
        // Scaled by the printer's resolution over the screen's, along the axis where the printer's is smaller.
        const bool horizontal = printer->GetDeviceCaps(LOGPIXELSX) <= printer->GetDeviceCaps(LOGPIXELSY);
        const int index = horizontal ? LOGPIXELSX : LOGPIXELSY;
        const int d = printer->GetDeviceCaps(index);
        // At least 1, since it is the divisor below.
        const int e = std::max(1, windowDc.GetDeviceCaps(index));
        const BITMAPINFO* info = Base::CPrinterTool::Info(block);
        // Both sides take the same factor, which keeps the proportions: at 600 over 96 dots per
        // inch, 288 pixels become 1800 dots.
        const int width = info->bmiHeader.biWidth;
        const int height = info->bmiHeader.biHeight;
        ::StretchDIBits(printer->GetSafeHdc(), 0, 0, ::MulDiv(width, d, e), ::MulDiv(height, d, e), 0, 0, width, height,
                        Base::CPrinterTool::Bits(block), info, DIB_RGB_COLORS, SRCCOPY);
        ::GlobalUnlock(packed);
    }
    ::GlobalFree(packed);
}
