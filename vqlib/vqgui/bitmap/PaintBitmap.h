// CPaintBitmap: one picture held as a DIB section (from a .bmp file or a bitmap resource) and
// drawn into a rectangle, fitted by its tighter side and centred, with half-tone stretching.
// Thread: the user-interface thread of its owner. Owned by the window that shows the picture; it
// owns the bitmap and its header.
#pragma once

#include "platform/ui/DcDib.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <memory>
#include <vector>

class CPaintBitmap {
public:
    CPaintBitmap() = default;
    ~CPaintBitmap();
    CPaintBitmap(const CPaintBitmap&) = delete;
    CPaintBitmap& operator=(const CPaintBitmap&) = delete;

    // Loads the file (a failure is not logged); the owner deletes the previous picture first.
    void LoadBitmapFromFile(LPCTSTR path);
    // Loads the bitmap resource; a failure is logged as a warning of "GUI_toolkit".
    void LoadBitmapFromResource(UINT id);
    // The header of the loaded bitmap; nothing without a bitmap.
    void ReadBitmapInfo();
    void DeleteBitmap();
    // Draws the picture into the rectangle (its corner the context's origin); FALSE when nothing
    // is loaded or the drawing failed.
    BOOL Normalize(HDC dc, const RECT& rect);

    // A load succeeded when the header exists.
    bool IsLoaded() const { return !m_BitmapInfo.empty(); }
    const BITMAP& GetDescription() const { return m_Bitmap; }
    int GetColours() const { return m_nColours; }
    // Where the last Normalize drew (x, y, width, height).
    RECT GetDrawnRect() const { return m_Drawn; }

private:
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(m_BitmapInfo.data()); }

    HBITMAP m_hBitmap = nullptr;
    BITMAP m_Bitmap{};
    std::vector<BYTE> m_BitmapInfo;  // header and colour table; empty when nothing is loaded
    int m_nColours = 0;
    RECT m_Drawn{0, 0, 0, 0};
};
