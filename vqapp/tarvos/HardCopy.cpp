/*
 * Takes a window's picture into a bitmap and later puts it on a single printer page as a
 * device-independent bitmap. Capture has to come first, because it fills both the bitmap and the
 * screen size from which the scale is worked out. Print then opens the job and the page, while
 * DrawOn converts, scales and draws in between; both report through the same step callback.
 */
#include "vqapp/tarvos/HardCopy.h"

#include "platform/core/GlobalMemory.h"
#include "platform/ui/DcDib.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UserApi.h"
#include "vqapp/tarvos/PrintProgress.h"
#include "vqlib/vqbas/PrinterTool.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr char kHardCopyDocument[] = "Korvel Cockpit";

}  // namespace

BOOL CHardCopy::Capture(CWnd& window)
{
    if (window.GetSafeHwnd() == nullptr)
        return FALSE;
    CRect rect;
    window.GetWindowRect(&rect);
    CWindowDC screen(&window);
    m_screenWidth = screen.GetDeviceCaps(HORZRES);
    m_screenHeight = screen.GetDeviceCaps(VERTRES);
    CDC memory;
    if (rect.IsRectEmpty() || !memory.CreateCompatibleDC(&screen) ||
        !m_bitmap.CreateCompatibleBitmap(&screen, rect.Width(), rect.Height()))
        return FALSE;
    // The bitmap is selected only for the copy and taken out again before the memory context goes,
    // which leaves it free for DrawOn to convert and delete.
    CBitmap* previous = memory.SelectObject(&m_bitmap);
    const BOOL copied = ::PrintWindow(window.GetSafeHwnd(), memory.GetSafeHdc(), 0);
    memory.SelectObject(previous);
    return copied;
}

// A 2480 x 3508 page and a 1920 x 1080 screen give 2480 / 1920, about 1.29; the same page turned
// to 3508 x 2480 gives 2480 / 1080, about 2.30. A square page goes by the heights. A screen size
// of 0, as before a capture, gives 0.0 instead of a division by zero.
double CHardCopy::PageScale(int printerWidth, int printerHeight, int screenWidth, int screenHeight)
{
    if (printerHeight > printerWidth)
        return screenWidth > 0 ? static_cast<double>(printerWidth) / screenWidth : 0.0;
    return screenHeight > 0 ? static_cast<double>(printerHeight) / screenHeight : 0.0;
}

BOOL CHardCopy::Print(HDC printer, CPrintProgress* progress)
{
    // One step each: job started, page started, picture converted, drawn, freed, page ended,
    // job ended.
    const std::function<void()> step = [progress] {
        if (progress != nullptr)
            progress->Step();
    };
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = kHardCopyDocument;
    // StartDoc returns a job number above zero on success. On failure no step is made and the
    // bitmap is kept.
    if (::StartDoc(printer, &info) <= 0)
        return FALSE;
    step();
    ::StartPage(printer);
    step();
    DrawOn(printer, step);
    ::EndPage(printer);
    step();
    ::EndDoc(printer);
    step();
    return TRUE;
}

BOOL CHardCopy::DrawOn(HDC printer, const std::function<void()>& step)
{
    HGLOBAL packed = Base::CPrinterTool::GetDIB(&m_bitmap);
    m_bitmap.DeleteObject();  // the packed copy is all the page needs: one picture in memory at a time
    step();
    // The two steps stand in for drawing and freeing, so the progress count comes out the same as
    // for a drawn page.
    if (packed == nullptr) {
        step();
        step();
        return FALSE;  // the page stays empty
    }
    BOOL drawn = FALSE;
    if (void* block = ::GlobalLock(packed)) {
        const BITMAPINFO* info = Base::CPrinterTool::Info(block);
        const int width = info->bmiHeader.biWidth;
        // A bitmap header carries a negative height when its rows run from top to bottom; the size
        // needs the plain value.
        const int height = std::abs(static_cast<int>(info->bmiHeader.biHeight));
        const double scale = PageScale(::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES),
                                       m_screenWidth, m_screenHeight);
        // The scale relates to the whole screen, not the window: at 2480 / 1920 a 960 x 600 window
        // becomes 1240 x 775, half the page's width.
        const int pageWidth = static_cast<int>(std::lround(width * scale));
        const int pageHeight = static_cast<int>(std::lround(height * scale));
        drawn = ::StretchDIBits(printer, 0, 0, pageWidth, pageHeight, 0, 0, width, height,
                                Base::CPrinterTool::Bits(block), info, DIB_RGB_COLORS, SRCCOPY) != 0;
        ::GlobalUnlock(packed);
    }
    step();
    ::GlobalFree(packed);
    step();
    return drawn;
}
