/*
 * Draws the pictures of both balancer families with a few GDI primitives and stores them as bitmap
 * resources. The two public functions pass an id, a size, a paper colour and a drawing function to
 * Register, which runs the drawing on a memory bitmap and copies the pixels into a platform image.
 * Ring and Block are the building blocks of most drawings, and both families share the
 * running-machine symbols through a table of ids. The drawing functions keep no state between
 * calls and must put back what they select into the device context.
 */
#include "vqdlm/pageframe/balwidgets/BalPictures.h"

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
    // The bitmap is made compatible with the screen, not with the new memory context, which holds
    // a monochrome bitmap at first and would lose the colours. On failure nothing is registered
    // under the id.
    if (!dc.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(&screen, width, height))
        return;
    CBitmap* previous = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, paper);
    // Block changes the background colour through FillSolidRect. Transparent mode keeps a later
    // TextOut from painting a box in that colour behind its letters.
    dc.SetBkMode(TRANSPARENT);
    draw(dc);
    platform::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // COLORREF keeps red in its lowest byte, while the image wants it in bits 16 to 23, so
            // the channels are reassembled: pure red 0x0000FF becomes 0xFF0000. Pixels are stored
            // row by row from the top.
            const COLORREF c = dc.GetPixel(x, y);
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
        }
    }
    // The bitmap is destroyed before the context because it was declared later, so it must be
    // deselected first.
    dc.SelectObject(previous);
    platform::RegisterBitmapResource(id, image);
}

void Ring(CDC& dc, int cx, int cy, int r)
{
    // The empty brush leaves the inside of the circle untouched; the outline uses whatever pen the
    // caller has selected.
    CGdiObject* previous = dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(cx - r, cy - r, cx + r, cy + r);
    dc.SelectObject(previous);
}

void Block(CDC& dc, int l, int t, int r, int b, COLORREF colour = kBlack)
{
    // Right and bottom are exclusive: 52, 40, 58, 46 fills 6 x 6 pixels.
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
    // The ring gives the round edge; the filled part is a triangle from the centre to the two
    // points on the ring.
    Ring(dc, 19, 16, 14);
    CGdiObject* previous = dc.SelectStockObject(BLACK_BRUSH);
    const double pi = 3.14159265358979;
    const auto point = [&](int degrees) {
        // Angles run counterclockwise from the right, and the sine is subtracted because y grows
        // downwards. For 90 to 180 degrees the points are (19, 2) and (5, 16), the upper left
        // quarter. Angles above 360 simply wrap round.
        return CPoint(19 + static_cast<int>(14 * std::cos(degrees * pi / 180)),
                      16 - static_cast<int>(14 * std::sin(degrees * pi / 180)));
    };
    POINT fan[3] = {{19, 16}, point(startDegrees), point(endDegrees)};
    dc.Polygon(fan, 3);
    dc.SelectObject(previous);
}

void DrawHand(CDC& dc)
{
    Block(dc, 26, 30, 50, 58);
    // Four fingers, each 4 wide with gaps of 2, stand on the palm; the last covers x from 44 to
    // 48.
    for (int f = 0; f < 4; ++f)
        Block(dc, 26 + 6 * f, 12, 30 + 6 * f, 30);
    Block(dc, 14, 34, 26, 40);
}

void DrawInvertedRing(CDC& dc)
{
    // This picture is drawn on black paper, where the default black pen would not show. The pen is
    // local, so the old one must be selected again before the function returns.
    CPen white(PS_SOLID, 2, kWhite);
    CPen* previous = dc.SelectObject(&white);
    Ring(dc, 38, 36, 22);
    dc.SelectObject(previous);
    Block(dc, 32, 10, 44, 20, RGB(128, 128, 128));
    Block(dc, 12, 48, 18, 54, kWhite);
    Block(dc, 58, 48, 64, 54, kWhite);
}

void DrawHeldBlocks(CDC& dc)
{
    Ring(dc, 38, 34, 22);
    Block(dc, 12, 28, 20, 40);
    Block(dc, 56, 28, 64, 40);
}

void DrawCrossedOut(CDC& dc)
{
    Ring(dc, 38, 34, 22);
    Block(dc, 32, 8, 44, 18);
    dc.MoveTo(8, 60);
    dc.LineTo(68, 6);
}

void DrawPressed(CDC& dc)
{
    Ring(dc, 38, 38, 20);
    Block(dc, 14, 32, 22, 44);
    Block(dc, 54, 32, 62, 44);
    Block(dc, 32, 2, 44, 16);
}

void DrawSpectrum(CDC& dc)
{
    dc.TextOut(2, 2, CString("SPECTRUM"));
    dc.MoveTo(6, 62);
    const POINT peaks[] = {{16, 62}, {20, 30}, {24, 62}, {34, 62}, {38, 40},
                           {42, 62}, {52, 62}, {56, 24}, {60, 62}, {70, 62}};
    // The line returns to the base at y 62 after each peak; a smaller y is a higher peak, so the
    // third, at y 24, is the tallest.
    for (const POINT& p : peaks)
        dc.LineTo(p.x, p.y);
}

void DrawTwoLoops(CDC& dc, const char* word)
{
    dc.TextOut(6, 2, CString(word));
    Ring(dc, 22, 44, 12);
    Ring(dc, 54, 44, 12);
}

void DrawSine(CDC& dc)
{
    dc.MoveTo(2, 14);
    // One full period spans 26 pixels around y 14. At x 8 the sine is about 0.99, the offset is
    // cut to 9 and the point lies at y 5.
    for (int x = 2; x < 28; ++x)
        dc.LineTo(x, 14 - static_cast<int>(10 * std::sin((x - 2) * 6.2831853 / 26)));
}

void DrawSpeedCircle(CDC& dc)
{
    Ring(dc, 15, 16, 10);
    Block(dc, 13, 2, 18, 7);
}

void DrawLimitedSine(CDC& dc)
{
    // The dotted lines at y 4 and 24 enclose the curve, whose amplitude of 7 keeps it between y 7
    // and 21.
    for (int x = 0; x < 30; x += 3) {
        dc.SetPixel(x, 4, kBlack);
        dc.SetPixel(x, 24, kBlack);
    }
    dc.MoveTo(2, 14);
    for (int x = 2; x < 28; ++x)
        dc.LineTo(x, 14 - static_cast<int>(7 * std::sin((x - 2) * 6.2831853 / 13)));
}

void DrawFunnel(CDC& dc)
{
    dc.MoveTo(2, 12);
    dc.LineTo(28, 2);
    dc.MoveTo(2, 16);
    dc.LineTo(28, 26);
    dc.MoveTo(2, 14);
    for (int x = 2; x < 28; ++x)
        dc.LineTo(x, 14 - static_cast<int>((x / 3.0) * std::sin(x * 1.2)));
}

// Two curved arrows in a cell, their heads at the given points.
void DrawArrowPair(CDC& dc, POINT first, POINT second)
{
    CGdiObject* previous = dc.SelectStockObject(NULL_BRUSH);
    // GDI draws the arc counterclockwise from the first point to the second, so their order picks
    // the part drawn: (33, 16) to (5, 16) gives the upper half, swapped points the lower. The
    // points only set directions from the centre and need not lie on the ellipse.
    dc.Arc(5, 3, 33, 30, first.x, first.y, second.x, second.y);
    dc.SelectObject(previous);
    Block(dc, first.x - 2, first.y - 2, first.x + 3, first.y + 3);
    Block(dc, second.x - 2, second.y - 2, second.x + 3, second.y + 3);
}

// The symbols of the running machine both balancer families show, black on red, each family
// under its own ids.
struct RunningSymbolIds {
    UINT sine;
    UINT speed;
    UINT speedHeld;
    UINT speedOver500;
    UINT limitedSine;
    UINT funnel;
};
// The ids are assigned by position in the order of the struct's fields. They share one type, so a
// swapped pair would compile and show the wrong symbol.
constexpr RunningSymbolIds kMechanicalBalancerRunning{15005, 15008, 15009, 15023, 15015, 15016};
constexpr RunningSymbolIds kBalancerRunning{5002, 5004, 5006, 5005, 5012, 5014};

// Both families get identical drawings here; only the ids differ.
void RegisterRunningSymbols(const RunningSymbolIds& ids)
{
    Register(ids.sine, 30, 29, kSymbolRed, DrawSine);
    Register(ids.speed, 30, 29, kSymbolRed, DrawSpeedCircle);
    Register(ids.speedHeld, 30, 29, kSymbolRed, [](CDC& dc) {
        DrawSpeedCircle(dc);
        Block(dc, 13, 25, 18, 28);
    });
    Register(ids.speedOver500, 30, 29, kSymbolRed, [](CDC& dc) {
        DrawSpeedCircle(dc);
        dc.TextOut(4, 10, CString(">500"));
    });
    Register(ids.limitedSine, 30, 29, kSymbolRed, DrawLimitedSine);
    Register(ids.funnel, 30, 29, kSymbolRed, DrawFunnel);
}

}  // namespace

void RegisterMechanicalBalancerPictures()
{
    Register(15004, 76, 68, kWhite, [](CDC& dc) { WordAboveLoop(dc, "AUTO"); });
    Register(15006, 76, 68, kWhite, [](CDC& dc) { WordAboveLoop(dc, "BALANCE"); });
    Register(15011, 76, 68, kWhite, DrawHand);
    Register(15010, 76, 68, kWhite, [](CDC& dc) { WordAboveLoop(dc, "END"); });
    // The paper must be black here because the ring is drawn with a white pen.
    Register(15014, 76, 68, kBlack, DrawInvertedRing);
    Register(15012, 76, 68, kWhite, DrawHeldBlocks);
    Register(15013, 76, 68, kWhite, DrawCrossedOut);
    Register(15024, 76, 68, kWhite, DrawSpectrum);
    Register(15025, 76, 68, kWhite, DrawPressed);
    Register(15026, 76, 68, kWhite, [](CDC& dc) { DrawTwoLoops(dc, "BALANCE"); });
    Register(15017, 38, 33, kWhite, [](CDC& dc) { DrawArrowPair(dc, {17, 3}, {21, 3}); });
    Register(15018, 38, 33, kWhite, [](CDC& dc) { DrawArrowPair(dc, {6, 24}, {32, 24}); });
    Register(15019, 38, 33, kWhite, [](CDC& dc) { DrawArrowPair(dc, {33, 16}, {5, 16}); });
    Register(15020, 38, 33, kWhite, [](CDC& dc) { DrawArrowPair(dc, {19, 30}, {19, 3}); });
    Register(15003, 30, 29, kSymbolRed, [](CDC& dc) {
        Ring(dc, 15, 14, 11);
        dc.MoveTo(15, 14);
        dc.LineTo(15, 6);
    });
    Register(15021, 30, 29, kSymbolRed, [](CDC& dc) {
        for (int y : {6, 14, 22}) {
            // Each arrow is a single stroke that turns back at the tip, giving a head on its upper
            // side only.
            dc.MoveTo(3, y);
            dc.LineTo(25, y);
            dc.LineTo(21, y - 3);
        }
    });
    RegisterRunningSymbols(kMechanicalBalancerRunning);
}

void RegisterBalancerPictures()
{
    // Mode pictures.
    Register(5001, 76, 68, kWhite, [](CDC& dc) { WordAboveLoop(dc, "AUTO"); });
    Register(5003, 76, 68, kWhite, [](CDC& dc) { WordAboveLoop(dc, "BALANCE"); });
    Register(5007, 76, 68, kWhite, [](CDC& dc) { WordAboveLoop(dc, "END"); });
    Register(5008, 76, 68, kWhite, DrawHand);
    Register(5011, 76, 68, kBlack, DrawInvertedRing);
    Register(5009, 76, 68, kWhite, DrawHeldBlocks);
    Register(5010, 76, 68, kWhite, DrawCrossedOut);
    Register(5020, 76, 68, kWhite, DrawPressed);
    Register(5013, 76, 68, kWhite, DrawSpectrum);
    Register(15026, 76, 68, kWhite, [](CDC& dc) { DrawTwoLoops(dc, "AUTO"); });
    // Segment cells: four quarters (upper left, upper right, lower right, lower left) and three
    // sectors (top, lower right, left).
    Register(5015, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 90, 180); });
    Register(5016, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 0, 90); });
    Register(5017, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 270, 360); });
    Register(5018, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 180, 270); });
    Register(5022, 38, 33, kWhite, [](CDC& dc) { Sector(dc, 30, 150); });
    // The end of 390 degrees is 30 degrees after a full turn; together with 30 to 150 and 150 to
    // 270 the three sectors of 120 degrees close the circle.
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
        // The strokes cross at (15, 14) and form two triangles meeting at their tips. Polyline
        // does not close a figure, so the first point is repeated at the end.
        const POINT valve[] = {{10, 6}, {20, 22}, {20, 6}, {10, 22}, {10, 6}};
        dc.Polyline(valve, 5);
    });
    RegisterRunningSymbols(kBalancerRunning);
}
