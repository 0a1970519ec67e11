#include "vqdlm/m_duz/balwidgets/BalPictures.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"

#include <cmath>
#include <functional>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kSymbolRed = RGB(255, 0, 0);

// Draws a picture of width x height on `paper` with `draw` and registers it under `id`.
void Register(UINT id, int width, int height, COLORREF paper, const std::function<void(CDC&)>& draw)
{
    CClientDC screen(nullptr);
    CDC dc;
    CBitmap bitmap;
    if (!dc.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(&screen, width, height))
        return;
    CBitmap* previous = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, paper);
    dc.SetBkMode(TRANSPARENT);
    draw(dc);
    platform::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
        }
    }
    dc.SelectObject(previous);
    platform::RegisterBitmapResource(id, image);
}

void Ring(CDC& dc, int cx, int cy, int r)
{
    CGdiObject* previous = dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(cx - r, cy - r, cx + r, cy + r);
    dc.SelectObject(previous);
}

void Block(CDC& dc, int l, int t, int r, int b, COLORREF colour = kBlack)
{
    dc.FillSolidRect(l, t, r - l, b - t, colour);
}

// A word above a closed loop of two arrows.
void WordAboveLoop(CDC& dc, const char* word)
{
    dc.TextOut(6, 2, CString(word));
    Ring(dc, 38, 44, 16);
    Block(dc, 52, 40, 58, 46);
    Block(dc, 18, 42, 24, 48);
}

// A sector of a ring: the cell's ring with the sector between the angles (degrees) filled.
void Sector(CDC& dc, int startDegrees, int endDegrees)
{
    Ring(dc, 19, 16, 14);
    CGdiObject* previous = dc.SelectStockObject(BLACK_BRUSH);
    const double pi = 3.14159265358979;
    const auto point = [&](int degrees) {
        return CPoint(19 + static_cast<int>(14 * std::cos(degrees * pi / 180)),
                      16 - static_cast<int>(14 * std::sin(degrees * pi / 180)));
    };
    POINT fan[3] = {{19, 16}, point(startDegrees), point(endDegrees)};
    dc.Polygon(fan, 3);
    dc.SelectObject(previous);
}

}  // namespace

void RegisterBalancerPictures()
{
    // Mode pictures.
    Register(5001, 76, 68, kWhite, [](CDC& dc) { WordAboveLoop(dc, "AUTO"); });
    Register(5003, 76, 68, kWhite, [](CDC& dc) { WordAboveLoop(dc, "BALANCE"); });
    Register(5007, 76, 68, kWhite, [](CDC& dc) { WordAboveLoop(dc, "END"); });
    Register(5008, 76, 68, kWhite, [](CDC& dc) {  // an open hand
        Block(dc, 26, 30, 50, 58);
        for (int f = 0; f < 4; ++f)
            Block(dc, 26 + 6 * f, 12, 30 + 6 * f, 30);
        Block(dc, 14, 34, 26, 40);
    });
    Register(5011, 76, 68, kBlack, [](CDC& dc) {  // white on black: ring, block on top, arrows down
        CPen white(PS_SOLID, 2, kWhite);
        CPen* previous = dc.SelectObject(&white);
        Ring(dc, 38, 36, 22);
        dc.SelectObject(previous);
        Block(dc, 32, 10, 44, 20, RGB(128, 128, 128));
        Block(dc, 12, 48, 18, 54, kWhite);
        Block(dc, 58, 48, 64, 54, kWhite);
    });
    Register(5009, 76, 68, kWhite, [](CDC& dc) {  // blocks left and right between arrow heads
        Ring(dc, 38, 34, 22);
        Block(dc, 12, 28, 20, 40);
        Block(dc, 56, 28, 64, 40);
    });
    Register(5010, 76, 68, kWhite, [](CDC& dc) {  // block on top, arrows, crossed out
        Ring(dc, 38, 34, 22);
        Block(dc, 32, 8, 44, 18);
        dc.MoveTo(8, 60);
        dc.LineTo(68, 6);
    });
    Register(5020, 76, 68, kWhite, [](CDC& dc) {  // two blocks and a pressing hand
        Ring(dc, 38, 38, 20);
        Block(dc, 14, 32, 22, 44);
        Block(dc, 54, 32, 62, 44);
        Block(dc, 32, 2, 44, 16);
    });
    Register(5013, 76, 68, kWhite, [](CDC& dc) {  // SPECTRUM above three peaks
        dc.TextOut(2, 2, CString("SPECTRUM"));
        dc.MoveTo(6, 62);
        const POINT peaks[] = {{16, 62}, {20, 30}, {24, 62}, {34, 62}, {38, 40}, {42, 62}, {52, 62}, {56, 24}, {60, 62}, {70, 62}};
        for (const POINT& p : peaks)
            dc.LineTo(p.x, p.y);
    });
    Register(15026, 76, 68, kWhite, [](CDC& dc) {  // AUTO above two loops
        dc.TextOut(6, 2, CString("AUTO"));
        Ring(dc, 22, 44, 12);
        Ring(dc, 54, 44, 12);
    });
    // Segment cells: four quarters (upper left, upper right, lower right, lower left) and three
    // sectors (top, lower right, left).
    Register(5015, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 90, 180); });
    Register(5016, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 0, 90); });
    Register(5017, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 270, 360); });
    Register(5018, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 180, 270); });
    Register(5022, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 30, 150); });
    Register(5023, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 270, 390); });
    Register(5024, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 150, 270); });
    // State symbols, black on red.
    Register(5021, 30, 29, kSymbolRed, [](CDC& dc) {  // clock above an arrow into a bar
        Ring(dc, 15, 8, 7);
        dc.MoveTo(4, 22);
        dc.LineTo(22, 22);
        Block(dc, 23, 16, 26, 28);
    });
    Register(5019, 30, 29, kSymbolRed, [](CDC& dc) {  // two lines into a valve
        dc.MoveTo(0, 12);
        dc.LineTo(10, 12);
        dc.MoveTo(0, 16);
        dc.LineTo(10, 16);
        const POINT valve[] = {{10, 6}, {20, 22}, {20, 6}, {10, 22}, {10, 6}};
        dc.Polyline(valve, 5);
    });
    Register(5002, 30, 29, kSymbolRed, [](CDC& dc) {  // one period of a sine
        dc.MoveTo(2, 14);
        for (int x = 2; x < 28; ++x)
            dc.LineTo(x, 14 - static_cast<int>(10 * std::sin((x - 2) * 6.2831853 / 26)));
    });
    const auto speedCircle = [](CDC& dc) {
        Ring(dc, 15, 16, 10);
        Block(dc, 13, 2, 18, 7);
    };
    Register(5004, 30, 29, kSymbolRed, speedCircle);
    Register(5006, 30, 29, kSymbolRed, [speedCircle](CDC& dc) {
        speedCircle(dc);
        Block(dc, 13, 25, 18, 28);
    });
    Register(5005, 30, 29, kSymbolRed, [speedCircle](CDC& dc) {
        speedCircle(dc);
        dc.TextOut(4, 10, CString(">500"));
    });
    Register(5012, 30, 29, kSymbolRed, [](CDC& dc) {  // a sine between two dotted limits
        for (int x = 0; x < 30; x += 3) {
            dc.SetPixel(x, 4, kBlack);
            dc.SetPixel(x, 24, kBlack);
        }
        dc.MoveTo(2, 14);
        for (int x = 2; x < 28; ++x)
            dc.LineTo(x, 14 - static_cast<int>(7 * std::sin((x - 2) * 6.2831853 / 13)));
    });
    Register(5014, 30, 29, kSymbolRed, [](CDC& dc) {  // a widening funnel with a growing wave
        dc.MoveTo(2, 12);
        dc.LineTo(28, 2);
        dc.MoveTo(2, 16);
        dc.LineTo(28, 26);
        dc.MoveTo(2, 14);
        for (int x = 2; x < 28; ++x)
            dc.LineTo(x, 14 - static_cast<int>((x / 3.0) * std::sin(x * 1.2)));
    });
}
