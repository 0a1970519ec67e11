// The bitmap painter on real .bmp files written by the test and a registered bitmap resource: the
// fitted and centred rectangle, the colour table of a palette picture, half-tone smoothing, and
// files or resources that do not load.
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqlib/vqgui/bitmap/PaintBitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Initialised for its effect, before the tests run; nothing reads the value.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqgui_bitmap_tests");

// Low byte first, as the .bmp format stores numbers; bits above the lower 16 are dropped.
void Put16(std::vector<BYTE>& out, uint32_t v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& out, uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

// A bottom-up .bmp file. 8 bits: every pixel index 1 (red in the table); 24 bits: the pixel
// function's colour (x, y from the top).
std::vector<BYTE> BmpFile(int width, int height, int bits, COLORREF (*pixel)(int x, int y) = nullptr)
{
    // An 8-bit file carries a full table of 256 entries, a 24-bit file none.
    const uint32_t colours = bits == 8 ? 256 : 0;
    // Rows are padded to a multiple of 4 bytes: 150 pixels of 8 bits take 38 x 4 = 152 bytes, 4
    // pixels of 24 bits take 12.
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * static_cast<uint32_t>(bits) + 31) / 32) * 4;
    // The pixels follow the 14-byte file header, the 40-byte info header and the table: offset
    // 1078 for 8 bits, 54 for 24.
    const uint32_t offset = 14 + 40 + 4 * colours;
    std::vector<BYTE> out{'B', 'M'};
    Put32(out, offset + rowBytes * static_cast<uint32_t>(height));
    Put32(out, 0);
    Put32(out, offset);
    // The positive height declares the rows bottom-up, which the row loop below has to match.
    for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        Put32(out, v);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    // Compression (none), image size, two resolutions left at 0, colours used and important
    // colours.
    for (uint32_t v : {0u, rowBytes * static_cast<uint32_t>(height), 0u, 0u, colours, 0u})
        Put32(out, v);
    for (uint32_t i = 0; i < colours; ++i)
        Put32(out, i == 1 ? 0x00FF0000u : 0x00000000u);  // blue, green, red, 0 from the low byte
    // The bottom row is written first, while the pixel function still receives y counted from the
    // top.
    for (int row = height - 1; row >= 0; --row) {
        std::vector<BYTE> line(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                line[static_cast<size_t>(x)] = 1;
            } else {
                // The pixel function is called without a null check, so its default suits 8-bit
                // files only.
                const COLORREF c = pixel(x, row);
                // A 24-bit pixel is stored blue, green, red, the reverse of the byte order in a
                // COLORREF.
                line[3 * static_cast<size_t>(x)] = GetBValue(c);
                line[3 * static_cast<size_t>(x) + 1] = GetGValue(c);
                line[3 * static_cast<size_t>(x) + 2] = GetRValue(c);
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::string Write(const kvtest::TempDir& dir, const std::string& name, const std::vector<BYTE>& bytes)
{
    const std::string path = dir / name;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // painter loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A white memory context of the size.
class Canvas {
public:
    Canvas(int width, int height)
        : m_dc(::CreateCompatibleDC(nullptr)), m_bitmap(::CreateCompatibleBitmap(nullptr, width, height))
    {
        // The context's own bitmap is kept so that the destructor can put it back; a bitmap should
        // not be deleted while it is selected.
        m_previous = ::SelectObject(m_dc, m_bitmap);
        ::PatBlt(m_dc, 0, 0, width, height, WHITENESS);
    }
    ~Canvas()
    {
        ::SelectObject(m_dc, m_previous);
        ::DeleteDC(m_dc);
        ::DeleteObject(m_bitmap);
    }
    // A copy would delete the same context and bitmap a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous = nullptr;
};

TEST(PaintBitmap, APictureIsFittedByItsTighterSideAndCentred)
{
    kvtest::TempDir dir;
    struct Case {
        int width, height;  // picture
        RECT rect;          // target
        RECT drawn;         // x, y, width, height
    };
    // First case: d = min(300 - 150, 200 - 150) = 50, so 200 x 200 with x = (300 - 200) / 2 = 50.
    // Last case: d = -170 would give a width of -20, which is raised to 1, and x = (-20 - 1) / 2 =
    // -10.
    const Case cases[] = {
        {150, 150, {0, 0, 300, 200}, {50, 0, 200, 200}},
        {150, 150, {0, 0, 100, 120}, {0, 10, 100, 100}},
        {200, 100, {0, 0, 300, 300}, {0, 50, 300, 200}},
        {150, 150, {0, 0, -20, 100}, {-10, 49, 1, 1}},  // negative width: logged, drawn all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(c.rect.right));
        CPaintBitmap painter;
        painter.LoadBitmapFromFile(Write(dir, "p.bmp", BmpFile(c.width, c.height, 8)).c_str());
        ASSERT_TRUE(painter.IsLoaded());
        EXPECT_EQ(painter.GetColours(), 256);
        // Large enough that the pixel probed below the picture is still on the canvas, at most y =
        // 50 + 200 + 1 = 251.
        Canvas canvas(300, 300);
        EXPECT_TRUE(painter.Normalize(canvas.Dc(), c.rect));
        const RECT drawn = painter.GetDrawnRect();
        EXPECT_EQ(drawn.left, c.drawn.left);
        EXPECT_EQ(drawn.top, c.drawn.top);
        EXPECT_EQ(drawn.right, c.drawn.right);
        EXPECT_EQ(drawn.bottom, c.drawn.bottom);
        // Skips the 1 x 1 picture, which lies at x = -10, outside the canvas.
        if (c.drawn.right > 1) {
            // Red from the colour table inside, white outside.
            EXPECT_EQ(::GetPixel(canvas.Dc(), c.drawn.left + c.drawn.right / 2, c.drawn.top + c.drawn.bottom / 2),
                      RGB(255, 0, 0));
            EXPECT_EQ(::GetPixel(canvas.Dc(), c.drawn.left + c.drawn.right / 2, c.drawn.top + c.drawn.bottom + 1),
                      RGB(255, 255, 255));
        }
    }
}

TEST(PaintBitmap, AStretchIsSmoothedByHalfTone)
{
    kvtest::TempDir dir;
    // Black left half, white right half: stretched 50 times, the middle passes through greys.
    CPaintBitmap painter;
    painter.LoadBitmapFromFile(
        Write(dir, "bw.bmp", BmpFile(4, 4, 24, [](int x, int) { return x < 2 ? RGB(0, 0, 0) : RGB(255, 255, 255); }))
            .c_str());
    ASSERT_TRUE(painter.IsLoaded());
    EXPECT_EQ(painter.GetColours(), 0) << "more than 8 bits: no colour table";
    Canvas canvas(200, 200);
    // d = 196 on both sides, so the picture fills the canvas and each source pixel covers 50
    // columns, with the edge at x = 100.
    ASSERT_TRUE(painter.Normalize(canvas.Dc(), RECT{0, 0, 200, 200}));
    EXPECT_EQ(::GetStretchBltMode(canvas.Dc()), HALFTONE);
    // Plain pixel repetition would give only black and white along the row and leave this at 0.
    int greys = 0;
    for (int x = 0; x < 200; ++x) {
        const COLORREF c = ::GetPixel(canvas.Dc(), x, 100);
        greys += (GetRValue(c) > 10 && GetRValue(c) < 245) ? 1 : 0;
    }
    EXPECT_GT(greys, 5);
    // Columns 5 and 195 are far enough from the edge to keep the pure colours.
    EXPECT_EQ(::GetPixel(canvas.Dc(), 5, 100), RGB(0, 0, 0));
    EXPECT_EQ(::GetPixel(canvas.Dc(), 195, 100), RGB(255, 255, 255));
}

TEST(PaintBitmap, WhatDoesNotLoadLeavesThePainterEmpty)
{
    kvtest::TempDir dir;
    // The headers still promise 400 pixel bytes, but only 390 are left. The other two paths have
    // no file at all and a file without the BM signature.
    std::vector<BYTE> truncated = BmpFile(20, 20, 8);
    truncated.resize(truncated.size() - 10);
    const std::string paths[] = {dir / "missing.bmp", Write(dir, "short.bmp", truncated),
                                 Write(dir, "text.bmp", std::vector<BYTE>(200, 'x'))};
    for (const std::string& path : paths) {
        CPaintBitmap painter;
        painter.LoadBitmapFromFile(path.c_str());
        EXPECT_FALSE(painter.IsLoaded()) << path;
        // Normalize has to return FALSE for an empty painter even though the context and rectangle
        // are usable.
        Canvas canvas(10, 10);
        EXPECT_FALSE(painter.Normalize(canvas.Dc(), RECT{0, 0, 10, 10})) << path;
    }
    CPaintBitmap none;
    none.LoadBitmapFromResource(4711);
    EXPECT_FALSE(none.IsLoaded());
}

TEST(PaintBitmap, ABitmapResourceIsDrawnAsA32BitSection)
{
    platform::ImageData green;
    green.width = 10;
    green.height = 10;
    // One value for each of the 10 x 10 pixels; green reads the same in either order of red and
    // blue.
    green.pixels.assign(100, 0x00FF00u);
    platform::RegisterBitmapResource(4004, green);
    CPaintBitmap painter;
    painter.LoadBitmapFromResource(4004);
    ASSERT_TRUE(painter.IsLoaded());
    EXPECT_EQ(painter.GetDescription().bmBitsPixel, 32);
    Canvas canvas(40, 20);
    ASSERT_TRUE(painter.Normalize(canvas.Dc(), RECT{0, 0, 40, 20}));
    // d = min(40 - 10, 20 - 10) = 10 gives 20 x 20 at (10, 0), so x = 20 is inside the picture and
    // x = 2 is left of it.
    EXPECT_EQ(::GetPixel(canvas.Dc(), 20, 10), RGB(0, 255, 0));
    EXPECT_EQ(::GetPixel(canvas.Dc(), 2, 10), RGB(255, 255, 255));
    // The painter's destructor deletes once more at the end of the test, which the reset handle
    // allows.
    painter.DeleteBitmap();
    EXPECT_FALSE(painter.IsLoaded());
}

}  // namespace
