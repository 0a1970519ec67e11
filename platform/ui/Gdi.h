// The drawing interface of the UI layer, shaped like Windows GDI: device contexts (HDC),
// pens, brushes, fonts, bitmaps and regions (HGDIOBJ handles), the drawing, text and blit
// calls, system colours and the 3-D frame helpers.
//
// Threads: a device context and the objects selected into it are used by one thread at a
// time (any thread for memory contexts; a window's context on the window's thread). Objects
// may be created on one thread and used on another. Stock objects and system-colour brushes
// are process-wide and never deleted.
// Ownership: the creator of a pen, brush, font, bitmap, region or memory context deletes it
// (DeleteObject, DeleteDC); GetDC contexts go back with ReleaseDC, paint contexts with EndPaint.
// Rules: right and bottom edges of rectangles are exclusive; LineTo leaves out its end point;
// a Rectangle with a 1-pixel pen covers left..right-1; nothing is antialiased except text in
// fonts whose quality asks for it. Coordinates are logical (viewport and window origins
// applied); clip regions are kept in device pixels.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/ui/Geometry.h"

// --- Object kinds, stock objects ------------------------------------------------------------

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

#define CLR_INVALID 0xFFFFFFFFu
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// --- Pens and brushes -----------------------------------------------------------------------

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5

#define HS_HORIZONTAL 0  // -----
#define HS_VERTICAL 1    // |||||
#define HS_FDIAGONAL 2   // \\\\\ (45 degrees, downward left to right)
#define HS_BDIAGONAL 3   // ///// (45 degrees, upward left to right)
#define HS_CROSS 4       // +++++
#define HS_DIAGCROSS 5   // xxxxx

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // x is the width in pixels; 0 means 1
    COLORREF lopnColor;
};
typedef LOGPEN* LPLOGPEN;

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;  // HS_* for BS_HATCHED, HBITMAP for BS_PATTERN
};
typedef LOGBRUSH* LPLOGBRUSH;

// --- Fonts ----------------------------------------------------------------------------------

#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// lfHeight < 0: character (em) height in pixels; > 0: cell height (ascent + descent) in
// pixels; 0: the default size. lfEscapement in tenths of a degree, counter-clockwise.
struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];  // UTF-8
};
typedef LOGFONT LOGFONTA;
typedef LOGFONT* LPLOGFONT;
typedef LOGFONT* PLOGFONT;

struct TEXTMETRIC {
    LONG tmHeight;  // ascent + descent, pixels
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;  // tmHeight minus the em height
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    CHAR tmFirstChar;
    CHAR tmLastChar;
    CHAR tmDefaultChar;
    CHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TEXTMETRIC TEXTMETRICA;
typedef TEXTMETRIC* LPTEXTMETRIC;

// --- Bitmaps --------------------------------------------------------------------------------

// Bitmaps of the layer hold 32 bits per pixel, bytes blue, green, red, unused (0xFF).
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;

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

// --- Regions --------------------------------------------------------------------------------

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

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

// --- System colours -------------------------------------------------------------------------

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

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

// --- Objects --------------------------------------------------------------------------------

PLATFORM_API HPEN CreatePen(int style, int width, COLORREF color);
PLATFORM_API HPEN CreatePenIndirect(const LOGPEN* logPen);
// A geometric pen as ExtCreatePen makes it; only solid brushes are taken (the colour).
PLATFORM_API HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
PLATFORM_API HBRUSH CreateSolidBrush(COLORREF color);
PLATFORM_API HBRUSH CreateHatchBrush(int hatchStyle, COLORREF color);
// The bitmap is copied; it may be deleted after the call.
PLATFORM_API HBRUSH CreatePatternBrush(HBITMAP bitmap);
PLATFORM_API HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
PLATFORM_API HFONT CreateFontIndirect(const LOGFONT* logFont);
inline HFONT CreateFontIndirectA(const LOGFONT* logFont)
{
    return CreateFontIndirect(logFont);
}
PLATFORM_API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                              DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                              DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
// A bitmap of 32 bits per pixel whatever `bitsPerPixel` asks; `bits` (may be NULL) holds rows
// of `bitsPerPixel` (1, 8, 24 or 32) each padded to 16 bits, as Windows lays them out.
PLATFORM_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Filled black. width or height 0 gives a 1 × 1 bitmap, as on Windows.
PLATFORM_API HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
PLATFORM_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
PLATFORM_API HRGN CreateRectRgnIndirect(const RECT* rect);
PLATFORM_API HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
PLATFORM_API HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);

// FALSE for stock objects (they stay), NULL or unknown handles. An object still selected into
// a context is deleted when the context lets go of it.
PLATFORM_API BOOL DeleteObject(HGDIOBJ object);
PLATFORM_API HGDIOBJ GetStockObject(int index);
// Fills LOGPEN, LOGBRUSH, LOGFONT or BITMAP; returns the bytes written, or the size needed
// when `buffer` is NULL; 0 for an invalid handle.
PLATFORM_API int GetObject(HGDIOBJ object, int size, LPVOID buffer);
inline int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    return GetObject(object, size, buffer);
}
PLATFORM_API DWORD GetObjectType(HGDIOBJ object);

// Each kind of object handle is its own type; these take any of them where an HGDIOBJ goes,
// as Windows code passes them. The result of SelectObject is cast back by the caller.
#define KV_GDI_HANDLE_OVERLOADS(Handle)                                              \
    inline BOOL DeleteObject(Handle object)                                          \
    {                                                                                \
        return DeleteObject(reinterpret_cast<HGDIOBJ>(object));                      \
    }                                                                                \
    inline int GetObject(Handle object, int size, LPVOID buffer)                     \
    {                                                                                \
        return GetObject(reinterpret_cast<HGDIOBJ>(object), size, buffer);           \
    }                                                                                \
    inline int GetObjectA(Handle object, int size, LPVOID buffer)                    \
    {                                                                                \
        return GetObject(reinterpret_cast<HGDIOBJ>(object), size, buffer);           \
    }                                                                                \
    inline DWORD GetObjectType(Handle object)                                        \
    {                                                                                \
        return GetObjectType(reinterpret_cast<HGDIOBJ>(object));                     \
    }
KV_GDI_HANDLE_OVERLOADS(HPEN)
KV_GDI_HANDLE_OVERLOADS(HBRUSH)
KV_GDI_HANDLE_OVERLOADS(HFONT)
KV_GDI_HANDLE_OVERLOADS(HBITMAP)
KV_GDI_HANDLE_OVERLOADS(HRGN)

// Bitmap bits in the layout of BITMAP (32 bits per pixel, rows top-down, no padding).
PLATFORM_API LONG GetBitmapBits(HBITMAP bitmap, LONG byteCount, LPVOID bits);
PLATFORM_API LONG SetBitmapBits(HBITMAP bitmap, DWORD byteCount, const void* bits);
PLATFORM_API BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);

// --- Regions --------------------------------------------------------------------------------

PLATFORM_API int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
PLATFORM_API BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
PLATFORM_API int OffsetRgn(HRGN region, int dx, int dy);
PLATFORM_API int GetRgnBox(HRGN region, LPRECT rect);
PLATFORM_API BOOL PtInRegion(HRGN region, int x, int y);
PLATFORM_API BOOL RectInRegion(HRGN region, const RECT* rect);
PLATFORM_API BOOL EqualRgn(HRGN region1, HRGN region2);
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
// counted from the rectangle's top, as Windows does.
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

// --- System colours -------------------------------------------------------------------------

// Windows' classic colour scheme (button face RGB(212, 208, 200) ...); 0 for unknown indexes.
PLATFORM_API DWORD GetSysColor(int index);
// A stock brush of that colour (never delete it); NULL for unknown indexes.
PLATFORM_API HBRUSH GetSysColorBrush(int index);

// --- Helpers --------------------------------------------------------------------------------

inline int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long product = static_cast<long long>(number) * numerator;
    long long divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Rounded half away from zero, as Windows does.
    const long long quotient = product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
    return static_cast<int>(quotient);
}
