// The theme colour table: the classic column on this platform, the Vista and XP columns for fixed
// Windows facts with a test theme on, the caption gradients, and the gradient routines drawn into
// a bitmap and checked pixel by pixel (the bar gradient's split, the selection outline).
#include "UtilGuiTestSupport.h"

#include "platform/ui/Themes.h"
#include "vqlib/vqbas/util/ZRVersion.h"
#include "vqlib/vqbas/util/gui/ZRColor.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Platform and build number are the same for each caller, so the major and minor version alone
// decide which column a test gets.
CZRFixedSystemFacts ThemeWindowsFacts(DWORD major, DWORD minor)
{
    ZRSystemFacts facts;
    facts.kind = ZRSystemFacts::Kind::Windows;
    facts.windows.platformId = 2;
    facts.windows.majorVersion = major;
    facts.windows.minorVersion = minor;
    facts.windows.buildNumber = 2600;
    return CZRFixedSystemFacts(facts);
}

// A 40 x 30 memory context on a white bitmap.
class ThemeCanvas {
public:
    // The bitmap must be selected before the fill, since a new memory context has just a 1 x 1
    // bitmap to draw on. White then marks the pixels that a drawing routine left alone, and 32
    // bits per pixel let GetPixel return the exact colour written.
    ThemeCanvas()
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(40, 30, 1, 32, nullptr);
        previous = ::SelectObject(dc.GetSafeHdc(), bitmap.GetSafeHandle());
        dc.FillSolidRect(CRect(0, 0, 40, 30), RGB(255, 255, 255));
    }
    // The first bitmap goes back in before the members are destroyed. bitmap is destroyed before
    // dc, and GDI does not delete a bitmap that is still selected into a context.
    ~ThemeCanvas() { ::SelectObject(dc.GetSafeHdc(), previous); }

    CDC dc;
    CBitmap bitmap;
    HGDIOBJ previous = nullptr;
};

// The table comes back to what the program starts with after each test.
class ZRThemeColorsTest : public testing::Test {
protected:
    // ThemeColors() returns the shared table by reference and RefreshThemeColors writes into it,
    // so without this assignment the column of one test would reach the next.
    void TearDown() override { ThemeColors() = GetThemeColors(); }
};

// The button face colour the tests expect from the system; the lighter shades below are derived
// from it with CZRColor.
const COLORREF kThemeFace = RGB(212, 208, 200);

TEST_F(ZRThemeColorsTest, StartsClassicWithBlackCaptions)
{
    // These are the values before any refresh. The captions are 0 here, while the next test finds
    // the system's caption colours in the same fields after RefreshThemeColors.
    const CZRThemeColors start = GetThemeColors();
    EXPECT_EQ(start.m_activeCaption.m_crStart, 0u);
    EXPECT_EQ(start.m_activeCaption.GetGradientEndColor(), 0u);
    EXPECT_EQ(start.m_inactiveCaption.m_crStart, 0u);
    EXPECT_EQ(start.m_inactiveCaption.GetGradientEndColor(), 0u);
    EXPECT_EQ(start.m_crSelectionFrame, ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(start.m_crMenuSelectedText, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
}

TEST_F(ZRThemeColorsTest, ChoosesTheColumnByVersionAndVisualStyle)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    const COLORREF faceTimes12 = CZRColor(kThemeFace, 0.2);
    // The upper start colour is the plain face in the Vista rows and the lightened face in the
    // classic ones. If both were equal, that check could not tell the columns apart.
    ASSERT_NE(faceTimes12, kThemeFace);
    struct Row {
        const char* what;
        std::optional<CZRFixedSystemFacts> facts;  // none: the running system
        bool themed;
        COLORREF selectionFrame, selectionFill, selectedText, upperStart, hotFill;
    };
    const COLORREF classicHot = CZRColor(kThemeFace, 0.1);
    // With a style on, 6.0 and 6.1 share one column and 5.1 has its own; the other rows expect the
    // classic values. The rows 5.0 and 5.2 lie on either side of 5.1, so they show that the XP
    // column needs that exact version and not a range around it.
    const Row rows[] = {
        {"this system", std::nullopt, false, RGB(128, 128, 128), RGB(10, 36, 106), RGB(255, 255, 255), faceTimes12,
         classicHot},
        {"this system, test theme", std::nullopt, true, RGB(128, 128, 128), RGB(10, 36, 106), RGB(255, 255, 255),
         faceTimes12, classicHot},
        {"Vista", ThemeWindowsFacts(6, 0), true, RGB(166, 202, 240), kThemeFace, RGB(0, 0, 0), kThemeFace,
         RGB(128, 128, 128)},
        {"7", ThemeWindowsFacts(6, 1), true, RGB(166, 202, 240), kThemeFace, RGB(0, 0, 0), kThemeFace,
         RGB(128, 128, 128)},
        {"Vista without style", ThemeWindowsFacts(6, 0), false, RGB(128, 128, 128), RGB(10, 36, 106),
         RGB(255, 255, 255), faceTimes12, classicHot},
        {"XP", ThemeWindowsFacts(5, 1), true, RGB(10, 36, 106), kThemeFace, RGB(0, 0, 0), RGB(255, 255, 255),
         RGB(128, 128, 128)},
        {"XP without style", ThemeWindowsFacts(5, 1), false, RGB(128, 128, 128), RGB(10, 36, 106), RGB(255, 255, 255),
         faceTimes12, classicHot},
        {"2000", ThemeWindowsFacts(5, 0), true, RGB(128, 128, 128), RGB(10, 36, 106), RGB(255, 255, 255), faceTimes12,
         classicHot},
        {"Server 2003", ThemeWindowsFacts(5, 2), true, RGB(128, 128, 128), RGB(10, 36, 106), RGB(255, 255, 255),
         faceTimes12, classicHot},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The theme lives for one pass of the loop, so a row without a style does not inherit it
        // from the row before. The optional lets it be created on a condition and still end with
        // the pass.
        std::optional<platform::ScopedTestTheme> theme;
        if (row.themed)
            theme.emplace();
        // Starting again from the initial table keeps a field that the refresh did not write from
        // passing with the value of the previous row.
        ThemeColors() = GetThemeColors();
        if (row.facts)
            RefreshThemeColors(*row.facts);
        else
            RefreshThemeColors();
        const CZRThemeColors& colors = ThemeColors();
        EXPECT_EQ(colors.m_crSelectionFrame, row.selectionFrame);
        EXPECT_EQ(colors.m_crSelectionFill, row.selectionFill);
        EXPECT_EQ(colors.m_crMenuSelectedText, row.selectedText);
        EXPECT_EQ(colors.m_crBarGradientUpperStart, row.upperStart);
        EXPECT_EQ(colors.m_crBarHotButtonFill, row.hotFill);
        // The same in every column.
        EXPECT_EQ(colors.m_crMenuImageColumn, kThemeFace);
        EXPECT_EQ(colors.m_crMenuBackground, RGB(255, 255, 255));
        EXPECT_EQ(colors.m_crBarLine, RGB(128, 128, 128));
        // The captions always come from the caption colours after a refresh.
        EXPECT_EQ(colors.m_activeCaption.m_crStart, RGB(10, 36, 106));
        EXPECT_EQ(colors.m_activeCaption.GetGradientEndColor(), RGB(166, 202, 240));
        EXPECT_EQ(colors.m_inactiveCaption.m_crStart, RGB(128, 128, 128));
        EXPECT_EQ(colors.m_inactiveCaption.GetGradientEndColor(), RGB(192, 192, 192));
    }
}

TEST_F(ZRThemeColorsTest, GradientPairsFromSystemColoursAndLightness)
{
    // Three ways to build a pair follow: two system colour indexes, a colour with a lightness
    // factor, and an index with a factor. The start colour stays as given, and the factor changes
    // the end colour alone.
    const CZRColorGradient fromIndexes(COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION);
    EXPECT_EQ(fromIndexes.m_crStart, RGB(10, 36, 106));
    EXPECT_EQ(fromIndexes.GetGradientEndColor(), RGB(166, 202, 240));
    const CZRColorGradient lighter(RGB(100, 100, 100), 0.5);
    EXPECT_EQ(lighter.m_crStart, RGB(100, 100, 100));
    EXPECT_EQ(lighter.GetGradientEndColor(), static_cast<COLORREF>(CZRColor(RGB(100, 100, 100), 0.5)));
    const CZRColorGradient face(COLOR_BTNFACE, -0.2);
    EXPECT_EQ(face.m_crStart, kThemeFace);
    // CZRColor with just a factor has to give the same end as the pair built from COLOR_BTNFACE,
    // so both must work from the same base colour.
    EXPECT_EQ(face.GetGradientEndColor(), static_cast<COLORREF>(CZRColor(-0.2)));
    const CZRColorGradient copy(face);
    EXPECT_EQ(copy.m_crStart, face.m_crStart);
    EXPECT_EQ(copy.GetGradientEndColor(), face.GetGradientEndColor());
}

TEST_F(ZRThemeColorsTest, BarGradientOfOddHeightSplitsAfterTheFourthRow)
{
    platform::ScopedTestTheme theme;
    RefreshThemeColors(ThemeWindowsFacts(6, 0));  // four different band colours
    const CZRThemeColors& colors = ThemeColors();
    ThemeCanvas canvas;
    // Nine rows split into four upper ones, 0 to 3, and five lower ones, 4 to 8. Each band must
    // reach its exact start and end colour in its first and last row. The right and bottom edges
    // of a rectangle are not part of it, so column 10 and row 9 stay white.
    FillBarGradient(&canvas.dc, CRect(0, 0, 10, 9));
    EXPECT_EQ(canvas.dc.GetPixel(5, 0), colors.m_crBarGradientUpperStart);
    EXPECT_EQ(canvas.dc.GetPixel(5, 3), colors.m_crBarGradientUpperEnd);
    EXPECT_EQ(canvas.dc.GetPixel(5, 4), colors.m_crBarGradientLowerStart);
    EXPECT_EQ(canvas.dc.GetPixel(5, 8), colors.m_crBarGradientLowerEnd);
    EXPECT_EQ(canvas.dc.GetPixel(5, 9), RGB(255, 255, 255));   // below the rectangle
    EXPECT_EQ(canvas.dc.GetPixel(10, 4), RGB(255, 255, 255));  // right of it
}

TEST_F(ZRThemeColorsTest, GradientRunsEitherWay)
{
    ThemeCanvas canvas;
    // Eleven pixels make ten steps, so pixel 0 can hold the exact start colour and pixel 10 the
    // exact end colour.
    const CRect rect(0, 0, 11, 11);
    ASSERT_TRUE(GradientFillRect(&canvas.dc, rect, RGB(0, 0, 0), RGB(200, 100, 0), GRADIENT_FILL_RECT_H));
    EXPECT_EQ(canvas.dc.GetPixel(0, 5), RGB(0, 0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(10, 5), RGB(200, 100, 0));
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), canvas.dc.GetPixel(0, 10));  // one colour per column
    // This is the overload that takes a gradient object. At x = 5 the horizontal fill left a
    // colour from the middle of its run, so black at the top and the end colour at the bottom must
    // come from this second fill.
    ASSERT_TRUE(
        GradientFillRect(&canvas.dc, rect, CZRColorGradient(RGB(0, 0, 0), RGB(0, 100, 200)), GRADIENT_FILL_RECT_V));
    EXPECT_EQ(canvas.dc.GetPixel(5, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.dc.GetPixel(5, 10), RGB(0, 100, 200));
    EXPECT_EQ(canvas.dc.GetPixel(0, 10), canvas.dc.GetPixel(10, 10));  // one colour per row
}

TEST_F(ZRThemeColorsTest, SelectionHighlightIsAGradientInARoundedFrame)
{
    platform::ScopedTestTheme theme;
    RefreshThemeColors(ThemeWindowsFacts(6, 0));
    const CZRThemeColors& colors = ThemeColors();
    ThemeCanvas canvas;
    // The handles are kept to show at the end that DrawSelectionHighlight puts the caller's pen
    // and brush back; otherwise the caller's next drawing would use the wrong ones.
    const HGDIOBJ pen = ::GetCurrentObject(canvas.dc.GetSafeHdc(), OBJ_PEN);
    const HGDIOBJ brush = ::GetCurrentObject(canvas.dc.GetSafeHdc(), OBJ_BRUSH);
    // The rectangle covers columns 2 to 31 and rows 2 to 21. The points below lie in the middle of
    // the top and left edges, on the corner pixel, and one row above the bottom edge.
    const CRect rect(2, 2, 32, 22);
    DrawSelectionHighlight(&canvas.dc, rect);
    EXPECT_EQ(canvas.dc.GetPixel(16, 2), colors.m_crSelectionFrame);  // top edge
    EXPECT_EQ(canvas.dc.GetPixel(2, 12), colors.m_crSelectionFrame);  // left edge
    EXPECT_EQ(canvas.dc.GetPixel(2, 2), colors.m_crSelectionFill);    // the outline rounds the corner off
    EXPECT_NE(canvas.dc.GetPixel(16, 20), colors.m_crSelectionFill);  // the gradient went on
    EXPECT_EQ(::GetCurrentObject(canvas.dc.GetSafeHdc(), OBJ_PEN), pen);
    EXPECT_EQ(::GetCurrentObject(canvas.dc.GetSafeHdc(), OBJ_BRUSH), brush);
}

}  // namespace
