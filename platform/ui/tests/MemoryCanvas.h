// Test helpers of the drawing tests: a memory context with a white bitmap of a given size
// selected (the derived fixtures of each test file add the pen or brush they draw with), and
// the pixels they expect.
// Used on the test's thread; owned by its test (it deletes its context and bitmap).
#pragma once

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

// A pixel a drawing test expects: its colour at (x, y).
struct Expect {
    int x;
    int y;
    COLORREF color;
};

class MemoryCanvas {
public:
    MemoryCanvas(int width, int height)
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, width, height};
        FillRect(m_dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~MemoryCanvas()
    {
        SelectObject(m_dc, m_oldBitmap);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_oldBitmap;
};
