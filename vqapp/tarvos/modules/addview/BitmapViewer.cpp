/*
 * Keeps two lists in step, one bitmap pointer and one library handle per entry, and paints the
 * bitmap at the selected index. FreeLibraries empties both lists, so it can run from OnDestroy and
 * again from the destructor without freeing a library twice. The bitmaps belong to the libraries,
 * so no entry may be painted after that.
 */
#include "vqapp/tarvos/modules/addview/BitmapViewer.h"

#include "platform/ui/DeviceContext.h"

BEGIN_MESSAGE_MAP(CBitmapViewer, CWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBitmapViewer::~CBitmapViewer()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    FreeLibraries();
}

void CBitmapViewer::AddBitmap(HMODULE library, CBitmap* bitmap)
{
    m_bitmaps.push_back(bitmap);
    m_libraries.push_back(library);
}

void CBitmapViewer::SelectBitmap(int index)
{
    m_nSelected = index >= 0 && index < GetCount() ? index : -1;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CBitmapViewer::OnPaint()
{
    CPaintDC dc(this);
    if (m_nSelected < 0)
        return;
    CBitmap* bitmap = m_bitmaps[static_cast<size_t>(m_nSelected)];
    if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr) {
        dc.FillSolidRect(0, 0, kWidth, kHeight, kNoPreviewColor);
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(bitmap);
    dc.BitBlt(0, 0, kWidth, kHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CBitmapViewer::OnDestroy()
{
    FreeLibraries();
    CWnd::OnDestroy();
}

void CBitmapViewer::FreeLibraries()
{
    m_bitmaps.clear();  // they belong to the libraries
    // Without a selection OnPaint returns before it indexes the emptied list.
    m_nSelected = -1;
    for (HMODULE library : m_libraries) {
        if (library != nullptr)
            ::FreeLibrary(library);
    }
    m_libraries.clear();
}
