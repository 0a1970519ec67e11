// Device contexts of the UI layer, shaped like Windows GDI (HDC): memory contexts, the
// selection of drawing objects, drawing modes, origins and clipping, and the drawing, text,
// blit and 3-D frame calls.
//
// Threads: a device context and the objects selected into it are used by one thread at a
// time (any thread for memory contexts; a window's context on the window's thread).
// Ownership: the creator of a memory context deletes it (DeleteDC); GetDC contexts go back
// with ReleaseDC, paint contexts with EndPaint.
// Rules: right and bottom edges of rectangles are exclusive; LineTo leaves out its end point;
// a Rectangle with a 1-pixel pen covers left..right-1; nothing is antialiased except text in
// fonts whose quality asks for it. Coordinates are logical (viewport and window origins
// applied); clip regions are kept in device pixels.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/DcFill.h"
#include "platform/ui/GdiObjects.h"

// --- Drawing modes --------------------------------------------------------------------------

#define TRANSPARENT 1
#define OPAQUE 2

#define ALTERNATE 1
#define WINDING 2

#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

#define MM_TEXT 1

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

// --- Device capabilities --------------------------------------------------------------------

#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 0x0001
#define RC_STRETCHBLT 0x0800

// --- 3-D edges and frame controls -----------------------------------------------------------

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)

#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFC_POPUPMENU 5

#define DFCS_CAPTIONCLOSE 0x0000
#define DFCS_CAPTIONMIN 0x0001
#define DFCS_CAPTIONMAX 0x0002
#define DFCS_CAPTIONRESTORE 0x0003
#define DFCS_CAPTIONHELP 0x0004
#define DFCS_MENUARROW 0x0000
#define DFCS_MENUCHECK 0x0001
#define DFCS_MENUBULLET 0x0002
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_SCROLLSIZEGRIP 0x0008
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIOIMAGE 0x0001
#define DFCS_BUTTONRADIOMASK 0x0002
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_TRANSPARENT 0x0800
#define DFCS_HOT 0x1000
#define DFCS_ADJUSTRECT 0x2000
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

// --- Painting regions -----------------------------------------------------------------------

PLATFORM_API BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
PLATFORM_API BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
PLATFORM_API BOOL InvertRgn(HDC hdc, HRGN region);

// --- Device contexts ------------------------------------------------------------------------

// A memory context with a 1 × 1 bitmap selected; select a bitmap to draw into it. `hdc` may be
// NULL (the screen).
PLATFORM_API HDC CreateCompatibleDC(HDC hdc);
PLATFORM_API BOOL DeleteDC(HDC hdc);
PLATFORM_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
inline HGDIOBJ SelectObject(HDC hdc, HPEN pen)
{
    return SelectObject(hdc, reinterpret_cast<HGDIOBJ>(pen));
}
inline HGDIOBJ SelectObject(HDC hdc, HBRUSH brush)
{
    return SelectObject(hdc, reinterpret_cast<HGDIOBJ>(brush));
}
inline HGDIOBJ SelectObject(HDC hdc, HFONT font)
{
    return SelectObject(hdc, reinterpret_cast<HGDIOBJ>(font));
}
inline HGDIOBJ SelectObject(HDC hdc, HBITMAP bitmap)
{
    return SelectObject(hdc, reinterpret_cast<HGDIOBJ>(bitmap));
}
inline HGDIOBJ SelectObject(HDC hdc, HRGN region)
{
    return SelectObject(hdc, reinterpret_cast<HGDIOBJ>(region));
}
// SelectObject with a region: the region is copied as the clip region; returns its kind.
PLATFORM_API int SelectClipRgn(HDC hdc, HRGN region);
PLATFORM_API int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
PLATFORM_API HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
PLATFORM_API int GetDeviceCaps(HDC hdc, int index);
// Returns an id for RestoreDC (1, 2, ...) or 0. RestoreDC with a negative id counts back from
// the newest saved state (-1 = the last one).
PLATFORM_API int SaveDC(HDC hdc);
PLATFORM_API BOOL RestoreDC(HDC hdc, int savedDc);

PLATFORM_API COLORREF SetTextColor(HDC hdc, COLORREF color);
PLATFORM_API COLORREF GetTextColor(HDC hdc);
PLATFORM_API COLORREF SetBkColor(HDC hdc, COLORREF color);
PLATFORM_API COLORREF GetBkColor(HDC hdc);
PLATFORM_API int SetBkMode(HDC hdc, int mode);
PLATFORM_API int GetBkMode(HDC hdc);
PLATFORM_API int SetROP2(HDC hdc, int mode);
PLATFORM_API int GetROP2(HDC hdc);
PLATFORM_API int SetPolyFillMode(HDC hdc, int mode);
PLATFORM_API int GetPolyFillMode(HDC hdc);
PLATFORM_API int SetStretchBltMode(HDC hdc, int mode);
PLATFORM_API int GetStretchBltMode(HDC hdc);
PLATFORM_API UINT SetTextAlign(HDC hdc, UINT align);
PLATFORM_API UINT GetTextAlign(HDC hdc);
PLATFORM_API int SetMapMode(HDC hdc, int mode);  // MM_TEXT only
PLATFORM_API int GetMapMode(HDC hdc);
PLATFORM_API COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
PLATFORM_API COLORREF SetDCPenColor(HDC hdc, COLORREF color);

PLATFORM_API BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
PLATFORM_API BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous);
PLATFORM_API BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);
PLATFORM_API BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous);
PLATFORM_API BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous);
PLATFORM_API BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin);
PLATFORM_API BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous);
PLATFORM_API BOOL LPtoDP(HDC hdc, LPPOINT points, int count);
PLATFORM_API BOOL DPtoLP(HDC hdc, LPPOINT points, int count);

// Clipping. The rectangles are logical; each call returns the kind of the new clip region.
PLATFORM_API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
PLATFORM_API int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
PLATFORM_API int OffsetClipRgn(HDC hdc, int dx, int dy);
// The bounding box of what can be drawn (logical); its kind.
PLATFORM_API int GetClipBox(HDC hdc, LPRECT rect);
// Copies the clip region set by the program (device pixels): 1, or 0 when there is none.
PLATFORM_API int GetClipRgn(HDC hdc, HRGN region);
PLATFORM_API BOOL PtVisible(HDC hdc, int x, int y);
PLATFORM_API BOOL RectVisible(HDC hdc, const RECT* rect);

// --- Lines and shapes -----------------------------------------------------------------------

PLATFORM_API BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
PLATFORM_API BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position);
PLATFORM_API BOOL LineTo(HDC hdc, int x, int y);
PLATFORM_API BOOL Polyline(HDC hdc, const POINT* points, int count);
PLATFORM_API BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count);
// Polylines of counts[0], counts[1], ... points (at least 2 each), one after the other in `points`.
PLATFORM_API BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylineCount);
PLATFORM_API BOOL Polygon(HDC hdc, const POINT* points, int count);
PLATFORM_API BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygonCount);
PLATFORM_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
PLATFORM_API BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
PLATFORM_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
PLATFORM_API BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
PLATFORM_API BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
PLATFORM_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
PLATFORM_API BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the bitmap or clip, or for contexts that cannot be read.
PLATFORM_API COLORREF GetPixel(HDC hdc, int x, int y);

// --- Fills, blits and frames ----------------------------------------------------------------

// FillRect, FrameRect and FillRgn take a brush handle or a system colour index + 1.
PLATFORM_API int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
PLATFORM_API int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
PLATFORM_API BOOL InvertRect(HDC hdc, const RECT* rect);
PLATFORM_API BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// The source context may be NULL for the raster operations that do not read a source.
PLATFORM_API BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
PLATFORM_API BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                             int widthSrc, int heightSrc, DWORD rop);
PLATFORM_API BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                                 int widthSrc, int heightSrc, UINT transparentColor);
// Moves the pixels of `scrollRect` (NULL: the whole surface), cut to `clipRect` (may be NULL), by
// (dx, dy) within that area. The part left uncovered goes to `updateRegion` and its bounding box
// to `updateRect` (both logical; either may be NULL); it keeps its old pixels.
PLATFORM_API BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRegion,
                           LPRECT updateRect);
// The dotted focus rectangle, drawn by inverting (a second call removes it).
PLATFORM_API BOOL DrawFocusRect(HDC hdc, const RECT* rect);
// Windows' classic 3-D edges. With BF_ADJUST the rectangle is shrunk by the edges drawn.
PLATFORM_API BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
PLATFORM_API BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state);

// --- Text -----------------------------------------------------------------------------------

// Texts are UTF-8; counts are in bytes (-1: up to the terminator where allowed).
PLATFORM_API BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
inline BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count)
{
    return TextOut(hdc, x, y, text, count);
}
// `dx` (may be NULL) gives the advance of each character, in pixels.
PLATFORM_API BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                             const INT* dx);
inline BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx)
{
    return ExtTextOut(hdc, x, y, options, rect, text, count, dx);
}
// Returns the height of the text drawn (or measured with DT_CALCRECT, which also sets the
// rectangle and draws nothing); 0 on failure. With DT_VCENTER or DT_BOTTOM the result is
// counted from the rectangle's top, as Windows does. DT_WORDBREAK breaks lines between words;
// a word wider than the rectangle stays whole on its line unless DT_EDITCONTROL is given, which
// breaks it where the rectangle ends.
PLATFORM_API int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format);
inline int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    return DrawText(hdc, text, count, rect, format);
}
PLATFORM_API BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size);
inline BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32(hdc, text, count, size);
}
inline BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32(hdc, text, count, size);
}
PLATFORM_API BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC metrics);
inline BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRIC metrics)
{
    return GetTextMetrics(hdc, metrics);
}
PLATFORM_API int GetTextFace(HDC hdc, int count, LPSTR faceName);
inline int GetTextFaceA(HDC hdc, int count, LPSTR faceName)
{
    return GetTextFace(hdc, count, faceName);
}
