// Device-independent bitmaps: the header and colour-table shapes of packed bitmaps, reading a
// bitmap's pixels as 24- or 32-bit rows (GetDIBits) and drawing such rows stretched into any
// device context, printer contexts included (StretchDIBits). Rows are bottom-up when the
// height is positive, top-down when it is negative, each padded to 4 bytes; only BI_RGB.
// DIB sections (CreateDIBSection, and LoadImage of a .bmp file or a bitmap resource) are bitmaps
// that keep their own bits and colour table (GetObject gives bmBits, GetDIBColorTable the table);
// their picture is taken from the bits when they are made. StretchDIBits also draws 1-, 4- and
// 8-bit rows through their colour table, and smooths a stretch in the HALFTONE stretch mode.
// Called on the thread that uses the context; the caller owns the bits and the header.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/ui/GdiObjects.h"

#define BI_RGB 0u
#define DIB_RGB_COLORS 0u

#ifndef IMAGE_BITMAP
#define IMAGE_BITMAP 0
#endif
#ifndef IMAGE_ICON
#define IMAGE_ICON 1
#endif
#define LR_DEFAULTCOLOR 0x0000u
#define LR_COLOR 0x0002u  // bitmaps are loaded in colour whatever the flag says
#define LR_LOADFROMFILE 0x0010u
#define LR_CREATEDIBSECTION 0x2000u

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// Bytes of one row of `width` pixels at `bitCount` bits, padded to 4 bytes.
inline DWORD DibRowBytes(LONG width, WORD bitCount)
{
    return ((static_cast<DWORD>(width) * bitCount + 31u) / 32u) * 4u;
}

// With `bits` null: fills the header (width, height, 32 bits, BI_RGB, image size) and answers
// 1. Otherwise copies the rows `start` .. `start + lines - 1` (counted from the bottom for a
// positive height) of the bitmap in the header's format (24 or 32 bits, BI_RGB) and answers the
// number of rows copied; 0 for an unknown bitmap or context, another format or bad arguments.
PLATFORM_API int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
// Draws the source rectangle of the bitmap (24 or 32 bits, BI_RGB; its y counted from the bottom
// for a positive height) stretched into the destination rectangle with SRCCOPY; answers the
// number of source rows, 0 on failure (unknown context, another format or raster operation).
PLATFORM_API int StretchDIBits(HDC hdc, int xDest, int yDest, int widthDest, int heightDest, int xSrc, int ySrc,
                               int widthSrc, int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage,
                               DWORD rop);
// A DIB section of the header's size and format (1, 4, 8, 24 or 32 bits, BI_RGB; the colour table
// taken from `info` for 8 bits or fewer); `*bits` gets its zeroed bits, owned by the bitmap.
// Null with ERROR_INVALID_PARAMETER for another format. `section` must be null.
PLATFORM_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                      DWORD offset);
// IMAGE_BITMAP, at its own size (cx = cy = 0). With LR_LOADFROMFILE `name` is the path of a
// .bmp file (BI_RGB, 1 to 32 bits; a file that is shorter than its headers say fails with
// ERROR_INVALID_DATA); otherwise MAKEINTRESOURCE of a registered bitmap resource
// (ERROR_RESOURCE_NAME_NOT_FOUND when there is none), made a 32-bit DIB section.
// IMAGE_ICON with LR_LOADFROMFILE: the icon in the file `name` (.ico, .png or another picture
// format the image readers know) at cx by cy pixels; a width or height of 0 takes the picture's
// own. Of the pictures of an .ico file the one of the asked size is taken, else the largest,
// stretched; with cx = cy = 0 the largest. The icon keeps the file's see-through pixels and belongs to the caller, who
// releases it with DestroyIcon. ERROR_FILE_NOT_FOUND for a missing file, ERROR_INVALID_DATA for
// one that holds no picture. Null on failure.
PLATFORM_API HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
// Copies entries of the colour table of the DIB section selected into the memory context; the
// number copied (0 for a bitmap without a table).
PLATFORM_API UINT GetDIBColorTable(HDC hdc, UINT start, UINT entries, RGBQUAD* colours);
