// CImageList: a strip of equally wide pictures cut from a bitmap resource, one colour of it made
// see-through, drawn into device contexts (blended with the highlight colour for a selected item,
// with an overlay picture on top); DrawState: a picture (icon or bitmap) drawn as it is
// or greyed the way a disabled control shows it (its shape embossed in the highlight and shadow
// colours).
//
// Threads: UI thread. Ownership: a CImageList owns its pictures; a window given the list (a tool
// bar) only borrows it and must not outlive it unless it is given another one first.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/ui/Geometry.h"

#include <memory>

class CDC;
class CWnd;

namespace platform::ui::detail {
struct ImageListData;
}
typedef platform::ui::detail::ImageListData* HIMAGELIST;

#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_BLEND25 0x0002u
#define ILD_BLEND50 0x0004u
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_OVERLAYMASK 0x0F00u
// The overlay picture 1..15 (SetOverlayImage) in a Draw style, as list items keep it in their state.
#define INDEXTOOVERLAYMASK(i) (static_cast<UINT>(i) << 8)

// DrawState: what lData holds, and how it is drawn.
#define DST_TEXT 0x0001u
#define DST_PREFIXTEXT 0x0002u
#define DST_ICON 0x0003u
#define DST_BITMAP 0x0004u
#define DSS_NORMAL 0x0000u
#define DSS_DISABLED 0x0020u

class PLATFORM_API CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Pictures `cx` pixels wide cut from bitmap resource `bitmapId` (as many as fit its width, all
    // of its height); pixels of `mask` are see-through (CLR_NONE: none). `grow` is kept for the
    // class library's shape: the list never grows. FALSE when the bitmap is unknown or narrower
    // than one picture, or the list exists already.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    // An empty list of `cx` x `cy` pictures, as ImageList_Create makes it (the object owns it).
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const { return m_data.get(); }
    int GetImageCount() const;
    // Makes picture `image` overlay number `overlay` (1..15) that a Draw style names with
    // INDEXTOOVERLAYMASK; FALSE for a bad picture or number.
    BOOL SetOverlayImage(int image, int overlay);
    // Draws picture `image` with its top-left corner at `point`; FALSE for a bad index. The
    // see-through colour is never drawn. ILD_BLEND50 (ILD_SELECTED) and ILD_BLEND25 (ILD_FOCUS)
    // mix the picture's other pixels with the highlight colour by half or a quarter; an overlay
    // number in the style draws that overlay picture over it, unblended.
    BOOL Draw(CDC* dc, int image, POINT point, UINT style);

    // Dragging a picture over a window (one drag in the process at a time). BeginDrag takes
    // picture `image` with its hot spot (the point of the picture that follows the pointer, may
    // lie outside it); DragEnter shows it over `lock` with the hot spot at `point` (the window's
    // coordinates); DragMove moves it there; DragShowNolock hides or shows it; DragLeave takes
    // it off the window and EndDrag ends the drag. FALSE without a drag begun or shown.
    BOOL BeginDrag(int image, CPoint hotSpot);
    static BOOL DragEnter(CWnd* lock, CPoint point);
    static BOOL DragMove(CPoint point);
    static BOOL DragShowNolock(BOOL show);
    static BOOL DragLeave(CWnd* lock);
    static void EndDrag();

private:
    std::unique_ptr<platform::ui::detail::ImageListData> m_data;
};

// Image lists as handles, as the common controls give them (ImageListHandles.cpp). A list made
// by ImageList_Create belongs to its caller until ImageList_Destroy; a CImageList's handle stays
// its object's and is never destroyed this way.
#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u

// What ImageList_GetImageInfo tells of a picture. This layer keeps the pictures in its own
// store: both bitmap handles are null; rcImage is the picture's place in the list's strip.
struct IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
};

// An empty list of `cx` x `cy` pictures with room for `initial` and growing by `grow` pictures at
// a time (every colour depth is kept as 32 bits). Null for a size of 0 or less or a negative count.
PLATFORM_API HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
// FALSE for a null handle. Only for lists made by ImageList_Create.
PLATFORM_API BOOL ImageList_Destroy(HIMAGELIST list);
// Cuts the bitmap into pictures of the list's width from the left (as many as fit; the list's
// height from the top, a shorter bitmap leaves the rest see-through) and appends them, the
// pixels of `mask` see-through. The index of the first new picture; -1 for a null list, a bitmap
// that is not one or one narrower than a picture.
PLATFORM_API int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
PLATFORM_API int ImageList_GetImageCount(HIMAGELIST list);
// FALSE for a null list or an index out of range.
PLATFORM_API BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
PLATFORM_API BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Draws the picture as CImageList::Draw does (ILD_NORMAL and ILD_TRANSPARENT alike: the lists
// have no background colour, see-through pixels are left alone).
PLATFORM_API BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);

// Draws the icon (DST_ICON) or bitmap (DST_BITMAP) of lData at (x, y), `cx` x `cy` pixels (0: its
// own size); DSS_DISABLED draws only its shape (the pixels that are not white) embossed: in
// COLOR_3DHILIGHT one pixel right and down, then in COLOR_3DSHADOW. DST_TEXT and DST_PREFIXTEXT
// draw the text lData (wData characters, 0: up to its end) in the context's font and text
// colour, the latter with "&" marking the next character (underlined) and "&&" giving "&";
// DSS_DISABLED embosses the text the same way. The brush and callback of the Windows call are
// not used (no callback kind).
PLATFORM_API BOOL DrawState(HDC hdc, HBRUSH brush, void* outputFunc, LPARAM lData, WPARAM wData, int x, int y, int cx,
                            int cy, UINT flags);
