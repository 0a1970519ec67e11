// The drawing objects of the UI layer, shaped like Windows GDI: pens, brushes, fonts, bitmaps
// and regions (HGDIOBJ handles), the stock objects and the system colours.
//
// Threads: objects may be created on one thread and used on another. Stock objects and
// system-colour brushes are process-wide and never deleted.
// Ownership: the creator of a pen, brush, font, bitmap or region deletes it (DeleteObject).
// Rules: right and bottom edges of rectangles are exclusive; regions are kept in pixels.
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
                              DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                              DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
// Makes the fonts of a TrueType file available to CreateFont by their family names for the rest
// of the process; the number of families added (0 on failure: no such file, not a font, no GUI
// application yet). The same file is read once per process; a second call answers the count.
PLATFORM_API int AddFontResource(LPCSTR fileName);
inline int AddFontResourceA(LPCSTR fileName)
{
    return AddFontResource(fileName);
}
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
#define KV_GDI_HANDLE_OVERLOADS(Handle)                                                                                \
    inline BOOL DeleteObject(Handle object)                                                                            \
    {                                                                                                                  \
        return DeleteObject(reinterpret_cast<HGDIOBJ>(object));                                                        \
    }                                                                                                                  \
    inline int GetObject(Handle object, int size, LPVOID buffer)                                                       \
    {                                                                                                                  \
        return GetObject(reinterpret_cast<HGDIOBJ>(object), size, buffer);                                             \
    }                                                                                                                  \
    inline int GetObjectA(Handle object, int size, LPVOID buffer)                                                      \
    {                                                                                                                  \
        return GetObject(reinterpret_cast<HGDIOBJ>(object), size, buffer);                                             \
    }                                                                                                                  \
    inline DWORD GetObjectType(Handle object)                                                                          \
    {                                                                                                                  \
        return GetObjectType(reinterpret_cast<HGDIOBJ>(object));                                                       \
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
