// Text drawn into memory contexts: an underlined font shows the same glyphs, pixel for pixel above
// the baseline, as the font without the underline, the first time a text is drawn and at every
// repaint after, for several fonts and for texts with accents, symbols and ligature pairs; a font
// made again from the same description, at once and after many others, measures and draws alike.
#include "MemoryCanvas.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kShapeWidth = 260;
constexpr int kShapeHeight = 60;
constexpr int kShapeX = 5;
constexpr int kShapeY = 7;

LOGFONT ShapeFont(const char* face, int height, int weight)
{
    LOGFONT log{};
    log.lfHeight = height;
    log.lfWeight = weight;
    log.lfCharSet = ANSI_CHARSET;
    std::strncpy(log.lfFaceName, face, sizeof(log.lfFaceName) - 1);
    return log;
}

struct DrawnText {
    platform::ImageData pixels;
    int baseline = 0;  // the row of the baseline
};

// `text` (UTF-8) drawn black on white with TextOut in the font `log`, its top-left at (kShapeX, kShapeY).
DrawnText Drawn(const LOGFONT& log, const std::string& text)
{
    MemoryCanvas canvas(kShapeWidth, kShapeHeight);
    HFONT font = CreateFontIndirect(&log);
    const HGDIOBJ previous = SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    DrawnText drawn;
    TEXTMETRIC metrics{};
    GetTextMetrics(canvas.dc(), &metrics);
    drawn.baseline = kShapeY + metrics.tmAscent;
    EXPECT_TRUE(TextOut(canvas.dc(), kShapeX, kShapeY, text.c_str(), static_cast<int>(text.size())));
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
    platform::ReadBitmapPixels(canvas.bitmap(), drawn.pixels);
    return drawn;
}

// The pixels above `bottom` that differ between `a` and `b`, and the black ones of `a` there.
std::pair<int, int> DifferencesAbove(const platform::ImageData& a, const platform::ImageData& b, int bottom)
{
    int differences = 0;
    int ink = 0;
    for (int y = 0; y < bottom; ++y) {
        for (int x = 0; x < kShapeWidth; ++x) {
            if (a.Pixel(x, y) != b.Pixel(x, y))
                ++differences;
            if (a.Pixel(x, y) != RGB(255, 255, 255))
                ++ink;
        }
    }
    return {differences, ink};
}

TEST(GdiText, UnderlinedFontShowsTheSameGlyphsAtEveryRepaint)
{
    const std::vector<LOGFONT> fonts = {ShapeFont("MS Shell Dlg", -11, FW_NORMAL), ShapeFont("Arial", -13, FW_BOLD),
                                        ShapeFont("Arial", 28, FW_NORMAL), ShapeFont("Courier New", -12, FW_NORMAL)};
    const std::vector<std::string> texts = {"Hello world",     "1/min  µm/s  25 °", "Unwucht Ä ö ü ß",
                                            "office flow ffi", "Set 12: 3450.75",   "→ ✓ ±"};
    for (const LOGFONT& log : fonts) {
        LOGFONT underlined = log;
        underlined.lfUnderline = TRUE;
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(log.lfFaceName) + " " + std::to_string(log.lfHeight) + ": " + text);
            const DrawnText expected = Drawn(underlined, text);
            for (int repaint = 0; repaint < 2; ++repaint) {
                const DrawnText drawn = Drawn(log, text);
                ASSERT_EQ(drawn.baseline, expected.baseline);
                const auto [differences, ink] = DifferencesAbove(drawn.pixels, expected.pixels, drawn.baseline);
                EXPECT_GT(ink, 0);
                EXPECT_EQ(differences, 0) << "repaint " << repaint;
            }
        }
    }
}

TEST(GdiText, FontMadeAgainMeasuresAndDrawsAlike)
{
    struct Case {
        LOGFONT log;
        int othersBetween;  // fonts of other heights made before it is made again
    };
    const std::vector<Case> cases = {{ShapeFont("Arial", 28, FW_BOLD), 0},
                                     {ShapeFont("Arial", 28, FW_BOLD), 40},
                                     {ShapeFont("MS Shell Dlg", -11, FW_NORMAL), 40},
                                     {ShapeFont("Courier New", 17, FW_NORMAL), 1}};
    const std::string text = "Set 12: 3450.75 µm/s";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.log.lfFaceName) + " " + std::to_string(c.log.lfHeight) + ", " +
                     std::to_string(c.othersBetween) + " between");
        const DrawnText first = Drawn(c.log, text);
        for (int other = 0; other < c.othersBetween; ++other)
            Drawn(ShapeFont(c.log.lfFaceName, 8 + other, c.log.lfWeight), "x");
        const DrawnText again = Drawn(c.log, text);
        EXPECT_EQ(again.baseline, first.baseline);
        const auto [differences, ink] = DifferencesAbove(again.pixels, first.pixels, kShapeHeight);
        EXPECT_GT(ink, 0);
        EXPECT_EQ(differences, 0);
    }
}

}  // namespace
