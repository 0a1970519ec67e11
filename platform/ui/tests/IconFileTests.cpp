// Icons loaded from files (LoadImage with IMAGE_ICON and LR_LOADFROMFILE): an .ico file with two
// sizes written byte by byte, a .png file, the size asked for, see-through pixels on a button and
// in a static control, files that hold no icon, and DestroyIcon.
#include "UiTestSupport.h"

#include "platform/core/LastError.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/DcDib.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace IconFileTests {

using namespace uitest;

namespace {

// Appends the low `bytes` (1 to 4) bytes of `value`, least significant first.
void PutLittle(std::string& out, uint32_t value, int bytes)
{
    // Two bytes of 0x0102 come out as 02 01. More than 4 bytes would shift a 32-bit value by its
    // full width, which C++ leaves undefined.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// One picture of an .ico file: a square of `side` pixels in `rgb` (0x00RRGGBB) whose top-left
// pixel is see-through.
struct IcoPicture {
    int side;
    uint32_t rgb;
};

// The bytes of an .ico file with 32-bit pictures (colour rows and the AND mask, bottom-up).
std::string IcoFile(std::initializer_list<IcoPicture> pictures)
{
    // The directory and the pictures grow side by side and are joined at the end, because each
    // directory entry has to name the offset of its picture.
    std::string directory;
    PutLittle(directory, 0, 2);
    // Type 1 marks the file as icons; the count of pictures follows.
    PutLittle(directory, 1, 2);
    PutLittle(directory, static_cast<uint32_t>(pictures.size()), 2);
    std::string images;
    // The pictures start after the 6-byte header and one 16-byte entry for each picture: at 38 for
    // two pictures.
    const size_t firstOffset = 6 + 16 * pictures.size();
    for (const IcoPicture& p : pictures) {
        // A mask row has one bit per pixel and is padded to whole 32-bit words: 16 or 32 pixels
        // take 4 bytes, 33 would take 8.
        const uint32_t maskRow = ((static_cast<uint32_t>(p.side) + 31u) / 32u) * 4u;
        std::string image;
        PutLittle(image, 40, 4);
        PutLittle(image, static_cast<uint32_t>(p.side), 4);
        // The height in the bitmap header covers the colour rows and the mask together, so a
        // 16-pixel picture says 32.
        PutLittle(image, static_cast<uint32_t>(p.side * 2), 4);
        PutLittle(image, 1, 2);
        PutLittle(image, 32, 2);
        PutLittle(image, 0, 4);
        PutLittle(image, static_cast<uint32_t>(p.side * p.side * 4) + maskRow * static_cast<uint32_t>(p.side), 4);
        image.append(16, '\0');  // resolution and colour counts
        for (int row = p.side - 1; row >= 0; --row) {
            for (int x = 0; x < p.side; ++x) {
                // Rows are written from the bottom up, so row 0, the top one, comes last. Its
                // first pixel gets alpha 0, the others alpha 255.
                const bool clear = row == 0 && x == 0;
                PutLittle(image, clear ? 0u : (0xFF000000u | p.rgb), 4);
            }
        }
        for (int row = p.side - 1; row >= 0; --row) {
            std::string mask(maskRow, '\0');
            // The highest bit of a mask byte is its leftmost pixel, and a set bit means
            // see-through, so the mask agrees with the alpha of the corner.
            if (row == 0)
                mask[0] = static_cast<char>(0x80);
            image += mask;
        }
        // Width and height take one byte each in the entry, so a side has to fit in a byte.
        directory.push_back(static_cast<char>(p.side));
        directory.push_back(static_cast<char>(p.side));
        PutLittle(directory, 0, 2);
        PutLittle(directory, 1, 2);
        PutLittle(directory, 32, 2);
        PutLittle(directory, static_cast<uint32_t>(image.size()), 4);
        // Has to be computed before this picture is appended: with sides 16 and 32 the first lies
        // at 38 and, being 40 + 1024 + 64 = 1128 bytes long, puts the second at 1166.
        PutLittle(directory, static_cast<uint32_t>(firstOffset + images.size()), 4);
        images += image;
    }
    return directory + images;
}

// The caller owns the returned icon and releases it with DestroyIcon.
HICON LoadIconFile(const std::string& path, int cx, int cy)
{
    return static_cast<HICON>(LoadImage(nullptr, path.c_str(), IMAGE_ICON, cx, cy, LR_LOADFROMFILE));
}

// The size of the icon's picture and the colour of one of its pixels.
struct IconLook {
    int width = 0;
    int height = 0;
    // Stays CLR_INVALID when the icon has no bitmap, so a failed look matches none of the colours
    // the tests expect.
    COLORREF centre = CLR_INVALID;
};

IconLook LookOf(HICON icon)
{
    IconLook look;
    const HBITMAP bitmap = platform::IconBitmap(icon);
    BITMAP info{};
    if (!bitmap || GetObject(bitmap, sizeof(info), &info) == 0)
        return look;
    look.width = info.bmWidth;
    look.height = info.bmHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    look.centre = GetPixel(dc, info.bmWidth / 2, info.bmHeight / 2);
    // The bitmap is taken out of the context before the context goes, and it is not deleted here
    // because it belongs to the icon.
    SelectObject(dc, old);
    DeleteDC(dc);
    return look;
}

class IconFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two sizes differ in colour, blue for 16 and red for 32, so the centre pixel tells
        // which picture was loaded.
        ASSERT_TRUE(kvtest::WriteFile(m_dir / "two.ico", IcoFile({{16, 0x0000FFu}, {32, 0xFF0000u}})));
        QImage png(20, 20, QImage::Format_ARGB32);
        png.fill(QColor(0, 255, 0));
        png.setPixel(0, 0, 0x00000000u);
        ASSERT_TRUE(png.save(QString::fromStdString(m_dir / "green.png"), "PNG"));
    }

    kvtest::TempDir m_dir;
};

TEST_F(IconFile, AnIcoFileGivesThePictureOfTheAskedSizeElseTheLargestStretched)
{
    struct Case {
        int cx, cy;
        int width, height;
        COLORREF centre;
    };
    const Case cases[] = {
        {32, 32, 32, 32, kRed},   // the 32-pixel picture
        {16, 16, 16, 16, kBlue},  // the 16-pixel picture
        {24, 24, 24, 24, kRed},   // no 24: the largest, stretched
        {0, 0, 32, 32, kRed},     // no size asked: the largest at its own size
        {0, 16, 16, 16, kBlue},   // the height alone
        {48, 40, 48, 40, kRed},
    };
    // The size shows whether the picture was stretched as asked and the colour shows which one was
    // the source: 24 x 24 in red can only come from the 32-pixel picture.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy);
        const HICON icon = LoadIconFile(m_dir / "two.ico", c.cx, c.cy);
        ASSERT_NE(icon, nullptr);
        const IconLook look = LookOf(icon);
        EXPECT_EQ(look.width, c.width);
        EXPECT_EQ(look.height, c.height);
        EXPECT_EQ(look.centre, c.centre);
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

TEST_F(IconFile, APngFileIsStretchedAndKeepsItsSeeThroughPixelsOnAButton)
{
    const HICON icon = LoadIconFile(m_dir / "green.png", 32, 32);
    ASSERT_NE(icon, nullptr);
    const IconLook look = LookOf(icon);
    EXPECT_EQ(look.width, 32);
    EXPECT_EQ(look.height, 32);
    EXPECT_EQ(look.centre, kGreen);

    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("Icons", CRect(0, 0, 200, 120)));
    CButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, CRect(10, 10, 70, 70), &parent, 7));
    button.SetIcon(icon);
    Pump();
    const platform::ImageData picture = Picture(button.m_hWnd);
    // The icon is expected in the middle of the button: 60 pixels wide, it puts the left edge of
    // the 32-pixel icon at 30 - 16 = 14.
    const int left = picture.width / 2 - 16;
    const int top = picture.height / 2 - 16;
    EXPECT_EQ(picture.Pixel(left + 16, top + 16), kGreen);
    EXPECT_NE(picture.Pixel(left, top), kGreen) << "the see-through corner shows the button";
    // The button lets go of the icon and the windows are destroyed before the icon is, so no
    // control still refers to the handle.
    button.SetIcon(nullptr);
    parent.DestroyWindow();
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(IconFile, AStaticControlShowsAnIconFromAFile)
{
    const HICON icon = LoadIconFile(m_dir / "two.ico", 32, 32);
    ASSERT_NE(icon, nullptr);
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("Icons", CRect(0, 0, 200, 120)));
    CStatic shown;
    ASSERT_TRUE(shown.Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(10, 10, 42, 42), &parent, 61));
    // SetIcon returns the icon shown before, which is null the first time.
    EXPECT_EQ(shown.SetIcon(icon), nullptr);
    EXPECT_EQ(shown.GetIcon(), icon);
    Pump();
    EXPECT_EQ(Picture(shown.m_hWnd).Pixel(16, 16), kRed);
    parent.DestroyWindow();
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(IconFile, FilesWithoutAnIconGiveNoHandle)
{
    ASSERT_TRUE(kvtest::WriteFile(m_dir / "notes.ico", "these are words, not a picture\n"));
    ASSERT_TRUE(kvtest::WriteFile(m_dir / "empty.png", ""));
    // Thirty bytes keep the header and the directory entry (6 + 16) but only 8 bytes of the
    // picture, so the entry points at data that ends too early.
    ASSERT_TRUE(kvtest::WriteFile(m_dir / "cut.ico", IcoFile({{32, 0xFF0000u}}).substr(0, 30)));
    struct Case {
        std::string path;
        DWORD error;
    };
    const Case cases[] = {
        {m_dir / "missing.ico", ERROR_FILE_NOT_FOUND}, {m_dir.Path(), ERROR_FILE_NOT_FOUND},  // a folder
        {m_dir / "notes.ico", ERROR_INVALID_DATA},     {m_dir / "empty.png", ERROR_INVALID_DATA},
        {m_dir / "cut.ico", ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared before each load so that the code read afterwards comes from that load and not
        // from the case before.
        SetLastError(0);
        EXPECT_EQ(LoadIconFile(c.path, 32, 32), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    SetLastError(0);
    // The file itself is good here, so the negative width alone causes the refusal, with a
    // parameter error instead of a data error.
    EXPECT_EQ(LoadImage(nullptr, (m_dir / "two.ico").c_str(), IMAGE_ICON, -1, 32, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(IconFile, DestroyIconReleasesAFileIconOnceAndLeavesASharedOne)
{
    const HICON icon = LoadIconFile(m_dir / "two.ico", 16, 16);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(platform::IconBitmap(icon), nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    // Once destroyed, the handle no longer leads to a bitmap, and a second DestroyIcon fails with
    // an invalid-handle error.
    EXPECT_EQ(platform::IconBitmap(icon), nullptr);
    SetLastError(0);
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(DestroyIcon(nullptr));

    // An icon registered as a resource is shared: DestroyIcon reports success for it, yet its
    // picture can still be read through the same handle.
    platform::ImageData blue;
    blue.width = 8;
    blue.height = 8;
    blue.pixels.assign(64, 0x0000FFu);
    platform::RegisterIconResource(31201, blue);
    const HICON shared = LoadIcon(nullptr, MAKEINTRESOURCE(31201));
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(DestroyIcon(shared));
    EXPECT_EQ(LookOf(shared).centre, kBlue) << "a shared icon stays";
}

}  // namespace

}  // namespace IconFileTests
