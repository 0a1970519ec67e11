/*
 * Paints the log's five type pictures into one in-memory strip and registers it as a bitmap
 * resource. RegisterLogEventPictures floods the strip with the see-through colour, then makes one
 * canvas per picture, each writing into the shared strip at its own column offset. Later calls
 * paint over earlier ones, so a coloured shape must come before its white or black symbol.
 * Registration follows once all five are drawn.
 */
#include "vqapp/tarvos/LogEventPictures.h"

#include "platform/ui/UiServices.h"

#include <cstdint>

namespace {

constexpr uint32_t kLogPictureWhite = 0xFFFFFFu;
constexpr uint32_t kLogPictureBlack = 0x000000u;

// 0xRRGGBB of a COLORREF (the layout of ImageData's pixels).
constexpr uint32_t LogPicturePixel(COLORREF colour)
{
    // A COLORREF keeps red in its lowest byte, so red and blue trade places: RGB(220, 30, 30) is
    // 0x1E1EDC and becomes 0xDC1E1E.
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

// Draws into picture `index` of the strip, coordinates inside the 16 x 16 picture.
class LogPictureCanvas {
public:
    LogPictureCanvas(platform::ImageData& strip, int index) : m_strip(strip), m_left(index * kLogEventImageSize) {}

    void Set(int x, int y, uint32_t colour)
    {
        // Clips against the picture, not the strip: x = 16 would otherwise land in the first
        // column of the next picture.
        if (x < 0 || y < 0 || x >= kLogEventImageSize || y >= kLogEventImageSize)
            return;
        m_strip.pixels[static_cast<size_t>(y) * static_cast<size_t>(m_strip.width) + static_cast<size_t>(m_left + x)] =
            colour;
    }
    void Fill(int left, int top, int right, int bottom, uint32_t colour)
    {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                Set(x, y, colour);
        }
    }
    // A disc of radius 7.5 around the picture's centre.
    void Disc(uint32_t colour)
    {
        for (int y = 0; y < kLogEventImageSize; ++y) {
            for (int x = 0; x < kLogEventImageSize; ++x) {
                // Doubling keeps the half-pixel centre in whole numbers. Column 1 gives dx = -13,
                // so rows 4 to 11 pass; column 0 gives -15 and stays empty, because dy is odd and
                // never 0.
                const int dx = 2 * x + 1 - kLogEventImageSize;  // doubled distances from the centre
                const int dy = 2 * y + 1 - kLogEventImageSize;
                if (dx * dx + dy * dy <= 15 * 15)
                    Set(x, y, colour);
            }
        }
    }

private:
    platform::ImageData& m_strip;
    int m_left;  // pixels
};

}  // namespace

void RegisterLogEventPictures()
{
    platform::ImageData strip;
    strip.width = kLogEventImageSize * kLogEventImageCount;
    strip.height = kLogEventImageSize;
    strip.pixels.assign(static_cast<size_t>(strip.width) * static_cast<size_t>(strip.height),
                        LogPicturePixel(kLogEventSeeThrough));

    LogPictureCanvas error(strip, 0);
    error.Disc(LogPicturePixel(kLogEventImageColours[0]));
    for (int i = 4; i <= 11; ++i) {
        error.Fill(i, i, i + 1, i + 1, kLogPictureWhite);
        error.Fill(i + 1, i, i + 2, i + 1, kLogPictureWhite);
        error.Fill(15 - i, i, 16 - i, i + 1, kLogPictureWhite);
        error.Fill(14 - i, i, 15 - i, i + 1, kLogPictureWhite);
    }

    LogPictureCanvas warning(strip, 1);
    for (int y = 1; y <= 14; ++y) {
        // Row 1 gives half = 0 and fills columns 7 and 8; row 14 gives 7 and fills columns 0 to
        // 15.
        const int half = (y * 15) / 28;  // the triangle widens to the full width at the base
        warning.Fill(7 - half, y, 9 + half, y + 1, LogPicturePixel(kLogEventImageColours[1]));
    }
    warning.Fill(7, 5, 9, 10, kLogPictureBlack);
    warning.Fill(7, 11, 9, 13, kLogPictureBlack);

    LogPictureCanvas information(strip, 2);
    information.Disc(LogPicturePixel(kLogEventImageColours[2]));
    information.Fill(7, 3, 9, 5, kLogPictureWhite);
    information.Fill(7, 6, 9, 13, kLogPictureWhite);

    LogPictureCanvas success(strip, 3);
    success.Disc(LogPicturePixel(kLogEventImageColours[3]));
    // The short arm steps down from column 4 to column 6; the long arm then climbs from column 7
    // to column 12.
    for (int i = 0; i < 3; ++i)
        success.Fill(4 + i, 7 + i, 5 + i, 9 + i, kLogPictureWhite);
    for (int i = 0; i < 6; ++i)
        success.Fill(7 + i, 8 - i, 8 + i, 10 - i, kLogPictureWhite);

    LogPictureCanvas other(strip, 4);
    other.Fill(2, 2, 14, 14, LogPicturePixel(kLogEventImageColours[4]));
    other.Fill(6, 6, 10, 10, kLogPictureWhite);

    platform::RegisterBitmapResource(kLogEventImagesBitmapId, strip);
}
