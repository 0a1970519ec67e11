#include "vqapp/cockpit/MenuBarIcons.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <cstring>

namespace {

// The colour the pictures are drawn on; it becomes see-through.
constexpr COLORREF kBarIconClear = RGB(255, 0, 255);
constexpr uint32_t kBarIconClearPixel = 0xFF00FFu;
constexpr COLORREF kBarIconInk = RGB(0, 0, 0);
constexpr COLORREF kBarIconFill = RGB(255, 255, 255);

// One picture drawn with the layer's GDI into a memory bitmap, then registered as an icon.
class BarIconCanvas {
public:
    BarIconCanvas()
        : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateBitmap(kMenuBarIconSize, kMenuBarIconSize, 1, 32, nullptr)),
          m_ink(CreateSolidBrush(kBarIconInk)), m_fill(CreateSolidBrush(kBarIconFill))
    {
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        const RECT all{0, 0, kMenuBarIconSize, kMenuBarIconSize};
        HBRUSH clear = CreateSolidBrush(kBarIconClear);
        FillRect(m_dc, &all, clear);
        DeleteObject(clear);
    }
    ~BarIconCanvas()
    {
        SelectObject(m_dc, m_oldBitmap);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
        DeleteObject(m_ink);
        DeleteObject(m_fill);
    }
    BarIconCanvas(const BarIconCanvas&) = delete;
    BarIconCanvas& operator=(const BarIconCanvas&) = delete;

    // A filled rectangle, right and bottom exclusive.
    void Box(int left, int top, int right, int bottom)
    {
        const RECT box{left, top, right, bottom};
        FillRect(m_dc, &box, m_ink);
    }
    // A polygon filled in ink, or outlined in ink two pixels wide and filled white.
    template <size_t N>
    void Shape(const POINT (&points)[N], bool hollow = false)
    {
        HPEN pen = CreatePen(PS_SOLID, hollow ? 2 : 1, kBarIconInk);
        HGDIOBJ oldPen = SelectObject(m_dc, pen);
        HGDIOBJ oldBrush = SelectObject(m_dc, hollow ? m_fill : m_ink);
        Polygon(m_dc, points, static_cast<int>(N));
        SelectObject(m_dc, oldBrush);
        SelectObject(m_dc, oldPen);
        DeleteObject(pen);
    }
    // A plus sign or, without its upright, a minus sign, centred on (x, 16); `arm` pixels each
    // way from the centre, four pixels thick.
    void Sign(int x, int arm, bool plus)
    {
        Box(x - arm, 14, x + arm, 18);
        if (plus)
            Box(x - 2, 16 - arm, x + 2, 16 + arm);
    }
    // A ring with a digit in it: the selection keys.
    void NumberedRing(char digit)
    {
        HPEN pen = CreatePen(PS_SOLID, 2, kBarIconInk);
        HGDIOBJ oldPen = SelectObject(m_dc, pen);
        HGDIOBJ oldBrush = SelectObject(m_dc, m_fill);
        Ellipse(m_dc, 3, 3, 29, 29);
        SelectObject(m_dc, oldBrush);
        SelectObject(m_dc, oldPen);
        DeleteObject(pen);

        LOGFONT log{};
        log.lfHeight = -18;
        log.lfWeight = FW_BOLD;
        log.lfQuality = NONANTIALIASED_QUALITY;  // no blend with the see-through colour
        std::strcpy(log.lfFaceName, "Arial");
        HFONT font = CreateFontIndirect(&log);
        HGDIOBJ oldFont = SelectObject(m_dc, font);
        SetBkMode(m_dc, TRANSPARENT);
        SetTextColor(m_dc, kBarIconInk);
        RECT box{3, 3, 29, 29};
        const char text[2] = {digit, '\0'};
        DrawText(m_dc, text, 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(m_dc, oldFont);
        DeleteObject(font);
    }
    // A three-quarter ring, clockwise from the top to the left, with its arrow head at the left.
    void RotationArrow()
    {
        HPEN pen = CreatePen(PS_SOLID, 4, kBarIconInk);
        HGDIOBJ oldPen = SelectObject(m_dc, pen);
        Arc(m_dc, 5, 5, 27, 27, 5, 16, 16, 5);
        SelectObject(m_dc, oldPen);
        DeleteObject(pen);
        constexpr POINT kHead[] = {{0, 14}, {12, 14}, {6, 22}};
        Shape(kHead);
    }

    void Register(UINT id)
    {
        platform::ImageData picture;
        if (platform::ReadBitmapPixels(m_bitmap, picture))
            platform::RegisterIconResource(id, picture, kBarIconClearPixel);
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HBRUSH m_ink;
    HBRUSH m_fill;
    HGDIOBJ m_oldBitmap = nullptr;
};

// The arrows of the page keys (solid) and of next and back (outlined).
constexpr POINT kBarIconLeftArrow[] = {{3, 16}, {15, 4}, {15, 11}, {29, 11}, {29, 21}, {15, 21}, {15, 28}};
constexpr POINT kBarIconRightArrow[] = {{29, 16}, {17, 4}, {17, 11}, {3, 11}, {3, 21}, {17, 21}, {17, 28}};
// The arrow keys: triangles pointing the way.
constexpr POINT kBarIconUp[] = {{16, 6}, {28, 25}, {4, 25}};
constexpr POINT kBarIconDown[] = {{4, 7}, {28, 7}, {16, 26}};
constexpr POINT kBarIconLeft[] = {{6, 16}, {25, 4}, {25, 28}};
constexpr POINT kBarIconRight[] = {{26, 16}, {7, 4}, {7, 28}};

struct BarIconRow {
    UINT id;
    void (*draw)(BarIconCanvas&);
};

constexpr BarIconRow kBarIcons[] = {
    {IDI_UP, [](BarIconCanvas& c) { c.Shape(kBarIconUp); }},
    {IDI_DOWN, [](BarIconCanvas& c) { c.Shape(kBarIconDown); }},
    {IDI_LEFT, [](BarIconCanvas& c) { c.Shape(kBarIconLeft); }},
    {IDI_RIGHT, [](BarIconCanvas& c) { c.Shape(kBarIconRight); }},
    {IDI_LEFTARROW, [](BarIconCanvas& c) { c.Shape(kBarIconLeftArrow); }},
    {IDI_RIGHTARROW, [](BarIconCanvas& c) { c.Shape(kBarIconRightArrow); }},
    {IDI_BACK, [](BarIconCanvas& c) { c.Shape(kBarIconLeftArrow, true); }},
    {IDI_NEXT, [](BarIconCanvas& c) { c.Shape(kBarIconRightArrow, true); }},
    {IDI_INC, [](BarIconCanvas& c) { c.Sign(16, 11, true); }},
    {IDI_DEC, [](BarIconCanvas& c) { c.Sign(16, 11, false); }},
    {IDI_INC2,
     [](BarIconCanvas& c) {
         c.Sign(9, 5, true);
         c.Sign(23, 5, true);
     }},
    {IDI_DEC2,
     [](BarIconCanvas& c) {
         c.Sign(9, 5, false);
         c.Sign(23, 5, false);
     }},
    {IDI_ROTATE, [](BarIconCanvas& c) { c.RotationArrow(); }},
    {IDI_SBA1, [](BarIconCanvas& c) { c.NumberedRing('1'); }},
    {IDI_SBA2, [](BarIconCanvas& c) { c.NumberedRing('2'); }},
    {IDI_SBA3, [](BarIconCanvas& c) { c.NumberedRing('3'); }},
    {IDI_SBA4, [](BarIconCanvas& c) { c.NumberedRing('4'); }},
};

}  // namespace

HICON MenuBarIcon(UINT id)
{
    static std::array<bool, std::size(kBarIcons)> registered{};
    for (size_t n = 0; n < std::size(kBarIcons); ++n) {
        if (kBarIcons[n].id != id)
            continue;
        if (!registered[n]) {
            BarIconCanvas canvas;
            kBarIcons[n].draw(canvas);
            canvas.Register(id);
            registered[n] = true;
        }
        return LoadIcon(nullptr, MAKEINTRESOURCE(id));
    }
    return nullptr;
}
