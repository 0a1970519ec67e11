/*
 * Loads a bitmap as a DIB section, builds a matching BITMAPINFO for it and stretches it, centred,
 * into a caller's rectangle. Both loaders end in ReadBitmapInfo, whose buffer m_BitmapInfo marks
 * the picture as loaded. Normalize needs that header and the pixels behind m_Bitmap.bmBits, which
 * belong to m_hBitmap, so it draws only between a successful load and DeleteBitmap.
 */
#include "vqlib/vqgui/bitmap/PaintBitmap.h"

#include "platform/core/LastError.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqgui/GuiLog.h"

#include <algorithm>

CPaintBitmap::~CPaintBitmap()
{
    DeleteBitmap();
}

void CPaintBitmap::LoadBitmapFromFile(LPCTSTR path)
{
    m_hBitmap =
        static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    ReadBitmapInfo();
}

void CPaintBitmap::LoadBitmapFromResource(UINT id)
{
    m_hBitmap =
        static_cast<HBITMAP>(::LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (m_hBitmap == nullptr)
        GUI_LOG_IN("CPaintBitmap::LoadBitmapFromResource", VQGUI_LEVEL_WARNING, "LoadImage failed: %d",
                   static_cast<int>(::GetLastError()));
    ReadBitmapInfo();
}

void CPaintBitmap::ReadBitmapInfo()
{
    if (m_hBitmap == nullptr)
        return;
    if (::GetObject(m_hBitmap, sizeof m_Bitmap, &m_Bitmap) == 0)
        return;
    m_nColours = m_Bitmap.bmBitsPixel <= 8 ? 1 << m_Bitmap.bmBitsPixel : 0;
    // BITMAPINFO itself declares one RGBQUAD, so room for one is kept even without a colour table;
    // 8 bits per pixel give 40 + 4 x 256 = 1064 bytes.
    m_BitmapInfo.assign(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * static_cast<size_t>(std::max(m_nColours, 1)), 0);
    BITMAPINFOHEADER& header = Info()->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = m_Bitmap.bmWidth;
    header.biHeight = m_Bitmap.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(m_Bitmap.bmBitsPixel * m_Bitmap.bmPlanes);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(m_Bitmap.bmWidthBytes * m_Bitmap.bmHeight);
}

void CPaintBitmap::DeleteBitmap()
{
    if (m_hBitmap != nullptr)
        ::DeleteObject(m_hBitmap);
    // With the handle reset, a second call does nothing, such as the destructor's after an
    // explicit delete.
    m_hBitmap = nullptr;
    m_BitmapInfo.clear();
    m_nColours = 0;
}

BOOL CPaintBitmap::Normalize(HDC dc, const RECT& rect)
{
    if (m_hBitmap == nullptr || m_BitmapInfo.empty())
        return FALSE;
    // StretchDIBits takes palette colours from the header, so they are copied out of the section,
    // which must be selected into a context to be read.
    if (m_nColours > 0 && m_nColours <= 256) {
        HDC memory = ::CreateCompatibleDC(nullptr);
        const HGDIOBJ previous = ::SelectObject(memory, m_hBitmap);
        std::vector<RGBQUAD> table(static_cast<size_t>(m_nColours));
        const UINT read = ::GetDIBColorTable(memory, 0, static_cast<UINT>(m_nColours), table.data());
        for (UINT i = 0; i < read; ++i) {
            Info()->bmiColors[i].rgbBlue = table[i].rgbBlue;
            Info()->bmiColors[i].rgbGreen = table[i].rgbGreen;
            Info()->bmiColors[i].rgbRed = table[i].rgbRed;
        }
        ::SelectObject(memory, previous);
        ::DeleteDC(memory);
    }
    ::SetStretchBltMode(dc, HALFTONE);
    const int widthRect = rect.right - rect.left;
    const int heightRect = rect.bottom - rect.top;
    const int width = m_Bitmap.bmWidth;
    const int height = m_Bitmap.bmHeight;
    // Both sides change by the same number of pixels: 200 x 100 in 300 x 300 gives d = min(100,
    // 200) = 100, hence 300 x 200 at (0, 50).
    const int d = std::min(widthRect - width, heightRect - height);
    const int w = std::max(width + d, 1);
    const int h = std::max(height + d, 1);
    const int x = (widthRect - w) / 2;
    const int y = (heightRect - h) / 2;
    // Negative only when the rectangle's width is negative; that is logged and the drawing still
    // goes on.
    if (x < 0)
        GUI_LOG_IN("CPaintBitmap::Normalize", VQGUI_LEVEL_ERROR, "%s: %s", "Left >= 0", "impossible");
    if (y < 0)
        GUI_LOG_IN("CPaintBitmap::Normalize", VQGUI_LEVEL_ERROR, "%s: %s", "Top >= 0", "imposssible");
    m_Drawn = RECT{x, y, w, h};
    const int lines =
        ::StretchDIBits(dc, x, y, w, h, 0, 0, width, height, m_Bitmap.bmBits, Info(), DIB_RGB_COLORS, SRCCOPY);
    return lines > 0 ? TRUE : FALSE;  // the layer reports a failed drawing as 0 lines
}
