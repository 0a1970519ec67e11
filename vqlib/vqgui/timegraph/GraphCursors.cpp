/*
 * Paints four pointer pictures pixel by pixel into 32 x 32 images and hands them to the platform's
 * cursor store with their hot spots. The plain lens is the base picture: both zoom pictures start
 * as a copy of it and gain a sign, while the cross-hair is drawn from nothing. Pixels left
 * untouched keep the see-through colour, so the drawing code sets just what should be visible.
 */
#include "vqlib/vqgui/timegraph/GraphCursors.h"

#include "platform/ui/UiServices.h"

#include <cstdint>

namespace TimeGraph {
namespace {

constexpr int kSize = 32;
constexpr uint32_t kClear = 0xFF00FFu;  // see-through
constexpr uint32_t kBlack = 0x000000u;
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr POINT kLensCentre{14, 12};
constexpr POINT kCrossCentre{15, 15};

class CPicture {
public:
    CPicture()
    {
        m_image.width = m_image.height = kSize;
        m_image.pixels.assign(kSize * kSize, kClear);
    }
    // Points outside the picture are dropped, so callers need not clip their shapes.
    void Put(int x, int y, uint32_t colour)
    {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize)
            m_image.pixels[static_cast<size_t>(y * kSize + x)] = colour;
    }
    const platform::ImageData& Image() const { return m_image; }

private:
    platform::ImageData m_image;
};

// A lens of radius 8 around the hot spot (white glass, black rim) and a handle to the lower right.
CPicture Magnifier()
{
    CPicture picture;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int dx = x - kLensCentre.x;
            const int dy = y - kLensCentre.y;
            // Squared distance from the lens centre, compared with squared radii to avoid a root:
            // below 49 is glass, 49 to 81 is rim. (22, 12) gives 64 and turns black.
            const int d2 = dx * dx + dy * dy;
            if (d2 < 7 * 7)
                picture.Put(x, y, kWhite);
            else if (d2 <= 9 * 9)
                picture.Put(x, y, kBlack);
        }
    }
    // Three pixels wide, starting at (19, 19), which lies on the rim (25 + 49 = 74), and ending at
    // (29, 27), still inside the picture.
    for (int i = 0; i < 9; ++i) {
        for (int w = -1; w <= 1; ++w)
            picture.Put(20 + i + w, 19 + i, kBlack);
    }
    return picture;
}

CPicture WithSign(bool plus)
{
    CPicture picture = Magnifier();
    for (int i = -4; i <= 4; ++i) {
        picture.Put(kLensCentre.x + i, kLensCentre.y, kBlack);
        if (plus)
            picture.Put(kLensCentre.x, kLensCentre.y + i, kBlack);
    }
    return picture;
}

// Black lines through the hot spot with a white edge, open around the centre.
CPicture CrossHair()
{
    CPicture picture;
    // Columns and rows 13 to 17 stay see-through, so what lies under the hot spot can be seen.
    for (int i = 0; i < kSize; ++i) {
        if (i >= kCrossCentre.x - 2 && i <= kCrossCentre.x + 2)
            continue;
        for (int edge : {-1, 1}) {
            picture.Put(i, kCrossCentre.y + edge, kWhite);
            picture.Put(kCrossCentre.x + edge, i, kWhite);
        }
    }
    for (int i = 0; i < kSize; ++i) {
        if (i >= kCrossCentre.x - 2 && i <= kCrossCentre.x + 2)
            continue;
        picture.Put(i, kCrossCentre.y, kBlack);
        picture.Put(kCrossCentre.x, i, kBlack);
    }
    return picture;
}

void Register(UINT id, const CPicture& picture, POINT hotSpot)
{
    if (id != 0)
        platform::RegisterCursorResource(id, picture.Image(), hotSpot, kClear);
}

}  // namespace

void RegisterGraphCursors(UINT magnifier, UINT zoomIn, UINT zoomOut, UINT crossHair)
{
    Register(magnifier, Magnifier(), kLensCentre);
    Register(zoomIn, WithSign(true), kLensCentre);
    Register(zoomOut, WithSign(false), kLensCentre);
    Register(crossHair, CrossHair(), kCrossCentre);
}

}  // namespace TimeGraph
