// Services of the UI layer around the windows: whether the UI may wait for a person, the
// string and bitmap resources of the program, and pictures of windows (PNG files and pixel
// buffers) for tests and for people to look at.
//
// Threads: the resource registries may be used from any thread; interactivity and the
// window pictures on the UI thread. Ownership: callers own the ImageData they pass.
// On load the layer installs a Qt presenter for platform/core's message boxes (it answers
// with the default button when the UI cannot interact) and the string-table provider of
// CString::LoadString.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CWnd;
class QWidget;

namespace platform {

// False on Qt's offscreen and minimal platforms, without a GUI application, and when
// KV_UI_NONINTERACTIVE is set: message boxes and modal dialogs are then answered with their
// default button instead of waiting. ScopedUiInteractive overrides it (tests).
PLATFORM_API bool IsUiInteractive();

// True when windows are drawn without a display (Qt's offscreen and minimal platforms): they
// exist and paint into images, which only a program's own pictures show. The desktop they
// report is then the operator panel's screen, 1280 x 1024 pixels, unless Qt's offscreen
// platform is given screens of its own ("offscreen:configfile=<file>").
PLATFORM_API bool IsHeadlessDisplay();

class PLATFORM_API ScopedUiInteractive {
public:
    explicit ScopedUiInteractive(bool interactive);
    ~ScopedUiInteractive();
    ScopedUiInteractive(const ScopedUiInteractive&) = delete;
    ScopedUiInteractive& operator=(const ScopedUiInteractive&) = delete;

private:
    int m_previous;  // -1: no override
};

// The colour depth that screen device contexts report as BITSPIXEL (32 unless set; NUMCOLORS is
// then 2^bits at 8 bits or less, else -1), for
// programs and tests that show how a window looks on a display of few colours; 0 restores the
// default. Only the answer changes: drawing keeps 32 bits per pixel. Any thread.
PLATFORM_API void SetScreenBitsPerPixel(int bits);
// The pixels per inch that screen device contexts report as LOGPIXELSX and LOGPIXELSY (96 unless
// set), and the digitized aspect of the fonts' metrics (tmDigitizedAspectX/Y, 96 unless set),
// for programs and tests that show how a window scales on a screen of another density; 0
// restores the default. Only the answers change: fonts and drawing keep their pixels. Any thread.
PLATFORM_API void SetScreenDpi(int dpiX, int dpiY);
PLATFORM_API void SetDigitizedAspect(int aspectX, int aspectY);

// The string table (CString::LoadString, AfxMessageBox(UINT) ...). Texts are UTF-8.
PLATFORM_API void RegisterStringResource(UINT id, const std::string& text);
PLATFORM_API void RegisterStringResources(const std::vector<std::pair<UINT, std::string>>& texts);
PLATFORM_API void ClearStringResources();

// Pixels of a picture: 0x00RRGGBB per pixel, rows from the top.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // The pixel as a COLORREF (RGB(r, g, b)); CLR_INVALID outside the picture.
    COLORREF Pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0xFFFFFFFFu;
        const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
    }
};

// Bitmaps that CBitmap::LoadBitmap finds by id.
PLATFORM_API void RegisterBitmapResource(UINT id, const ImageData& image);
// From a PNG (or any format Qt reads); false when the file cannot be read.
PLATFORM_API bool RegisterBitmapResourceFile(UINT id, const std::string& path);
PLATFORM_API HBITMAP LoadBitmapResource(UINT id);
// Icons that LoadIcon finds by id. A loaded icon is shared: every LoadIcon of the same id gives
// the same handle, which lives as long as the process.
PLATFORM_API void RegisterIconResource(UINT id, const ImageData& image);
// The same with the pixels of the colour `transparent` (0x00RRGGBB) see-through, as an icon's
// mask makes them: DrawState and buttons show what lies behind there.
PLATFORM_API void RegisterIconResource(UINT id, const ImageData& image, uint32_t transparent);
PLATFORM_API HICON LoadIconResource(UINT id);
// The picture of a loaded icon (a bitmap owned by the icon); null for anything else.
PLATFORM_API HBITMAP IconBitmap(HICON icon);

// Cursors that LoadCursor finds by id, for any instance handle (modules have none here); they
// come before the stock cursors of the same id. Pixels of the colour `transparent` (0x00RRGGBB)
// are see-through; hotSpot is the point of the picture that the mouse position names. A second
// registration under an id replaces the picture; handles already given out stay valid and show
// the new one. Any thread.
PLATFORM_API void RegisterCursorResource(UINT id, const ImageData& image, POINT hotSpot, uint32_t transparent);

// The window as it is drawn, children included (its pending WM_PAINT runs first). False for
// windows without a widget.
PLATFORM_API bool RenderWindowToImageData(HWND hwnd, ImageData& image);
PLATFORM_API bool RenderWindowToImageData(const CWnd* wnd, ImageData& image);
// The same picture as a PNG file, replaced whole (a reader never sees it half written).
PLATFORM_API bool RenderWindowToPng(HWND hwnd, const std::string& path);
PLATFORM_API bool RenderWindowToPng(const CWnd* wnd, const std::string& path);
// The pixels of a bitmap (as selected into memory contexts).
PLATFORM_API bool ReadBitmapPixels(HBITMAP bitmap, ImageData& image);

// The Qt widget that shows a window, for tests that send it synthetic input (QTest);
// nullptr for windows without a widget. Code of the system never needs it.
PLATFORM_API QWidget* WindowWidget(HWND hwnd);

}  // namespace platform
