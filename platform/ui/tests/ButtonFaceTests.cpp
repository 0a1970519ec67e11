// The text of push buttons: with BS_MULTILINE it wraps inside the button at word boundaries, a
// word wider than the button breaks where it must, and the lines sit where the alignment styles
// say; without it the text stays on one line.
#include "UiTestSupport.h"

#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ButtonFaceTests {

using namespace uitest;

namespace {

// Text pixels: dark in every channel.
bool IsInk(COLORREF pixel)
{
    return GetRValue(pixel) < 100 && GetGValue(pixel) < 100 && GetBValue(pixel) < 100;
}

// Where the text of a button landed: the rows with ink grouped into lines, and the ink's columns.
struct InkLayout {
    struct Band {
        int top = 0;
        int bottom = 0;  // inclusive
        int left = 0;
        int right = 0;  // inclusive
    };
    std::vector<Band> lines;
};

// The ink inside the button's frame (the outer `frame` pixels hold its edges).
InkLayout InkOf(const platform::ImageData& picture, int frame)
{
    InkLayout layout;
    for (int y = frame; y < picture.height - frame; ++y) {
        int left = -1;
        int right = -1;
        for (int x = frame; x < picture.width - frame; ++x) {
            if (!IsInk(picture.Pixel(x, y)))
                continue;
            if (left < 0)
                left = x;
            right = x;
        }
        if (left < 0)
            continue;
        // One empty row inside a line parts a descender (the tail of "g") from its letter.
        if (layout.lines.empty() || y > layout.lines.back().bottom + 2)
            layout.lines.push_back({y, y, left, right});
        InkLayout::Band& line = layout.lines.back();
        line.bottom = y;
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
    }
    return layout;
}

class ButtonFace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("Buttons", CRect(0, 0, 300, 200), WS_POPUP | WS_VISIBLE));
    }
    void TearDown() override { parent.DestroyWindow(); }

    RecordingWnd parent;
};

TEST_F(ButtonFace, MultiLineTextWrapsInsideTheButtonWhereItsStylesSay)
{
    constexpr int kFrame = 2;  // pixels of the button's edges
    enum class Across { Centre, Left, Right };
    const struct {
        const char* text;
        DWORD style;
        int width;
        int height;
        Across across;
        bool top;    // the text starts at the top instead of the middle
        int margin;  // pixels at least between a line and the side it is not aligned to
    } rows[] = {
        {"Programm Einstellungen", BS_MULTILINE | BS_CENTER, 90, 48, Across::Centre, false, 3},
        {"Programm Einstellungen", BS_MULTILINE, 90, 48, Across::Centre, false, 3},
        {"Programm Einstellungen", BS_MULTILINE | BS_LEFT | BS_TOP, 90, 60, Across::Left, true, 3},
        {"Programm Einstellungen", BS_MULTILINE | BS_RIGHT, 90, 48, Across::Right, false, 3},
        // One word wider than the button: its first line fills the button.
        {"Betriebsartenumschaltung", BS_MULTILINE | BS_CENTER, 70, 48, Across::Centre, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " in " << row.width << " px, style 0x" << std::hex << row.style);
        CButton button;
        ASSERT_TRUE(button.Create(row.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | row.style,
                                  CRect(10, 10, 10 + row.width, 10 + row.height), &parent, 7));
        Pump();
        const InkLayout ink = InkOf(Picture(button.m_hWnd), kFrame);
        ASSERT_EQ(ink.lines.size(), 2u);
        for (const InkLayout::Band& line : ink.lines) {
            // Every word whole: a line that was cut would end at the button's edge.
            const int leftGap = line.left - kFrame;
            const int rightGap = row.width - kFrame - 1 - line.right;
            switch (row.across) {
            case Across::Centre:
                EXPECT_LE(std::abs(leftGap - rightGap), 3);
                EXPECT_GE(std::min(leftGap, rightGap), row.margin);
                break;
            case Across::Left:
                EXPECT_LT(leftGap, 6);
                EXPECT_GE(rightGap, row.margin);
                break;
            case Across::Right:
                EXPECT_LT(rightGap, 6);
                EXPECT_GE(leftGap, row.margin);
                break;
            }
        }
        const int above = ink.lines.front().top - kFrame;
        const int below = row.height - kFrame - 1 - ink.lines.back().bottom;
        if (row.top)
            EXPECT_LT(above, 8);
        else
            EXPECT_LE(std::abs(above - below), 4);
        button.DestroyWindow();
    }
}

TEST_F(ButtonFace, WithoutTheStyleTheTextStaysOnOneLine)
{
    CButton button;
    ASSERT_TRUE(button.Create("Programm Einstellungen", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_CENTER,
                              CRect(10, 10, 100, 58), &parent, 7));
    Pump();
    EXPECT_EQ(InkOf(Picture(button.m_hWnd), 2).lines.size(), 1u);
}

}  // namespace

}  // namespace ButtonFaceTests
