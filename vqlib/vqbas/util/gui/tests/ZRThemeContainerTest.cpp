// The themed border of an edit-like window on real offscreen windows, checked in PNG pictures:
// nothing without visual styles, the border colour only in the band of the system's edge width
// with the inside untouched, the parent's background first under a partly transparent theme
// background, and a given context, rectangle and theme used as they are.
#include "UtilGuiTestSupport.h"

#include "platform/ui/Themes.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRThemeContainer.h"

#include <gtest/gtest.h>

namespace {

// Four different colours, so that a single pixel tells which layer it came from: the parent's
// background, the child's background, the theme's border or the theme's fill. The counts below
// depend on exact matches.
constexpr COLORREF kParentColor = RGB(0, 150, 0);
constexpr COLORREF kChildColor = RGB(250, 250, 250);
constexpr COLORREF kBorderColor = RGB(200, 0, 0);
constexpr COLORREF kFillColor = RGB(0, 0, 200);

// A popup with a green class background holding a plain child (no frame) with a light one.
class ThemeBorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parentBrush.CreateSolidBrush(kParentColor);
        childBrush.CreateSolidBrush(kChildColor);
        LPCTSTR parentClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                  reinterpret_cast<HBRUSH>(parentBrush.GetSafeHandle()));
        LPCTSTR childClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                 reinterpret_cast<HBRUSH>(childBrush.GetSafeHandle()));
        ASSERT_TRUE(
            parent.CreateEx(0, parentClass, "theme parent", WS_POPUP | WS_VISIBLE, 0, 0, 120, 90, nullptr, nullptr));
        ASSERT_TRUE(
            child.CreateEx(0, childClass, "", WS_CHILD | WS_VISIBLE, 20, 20, 60, 40, parent.GetSafeHwnd(), nullptr));
        // Both windows paint their backgrounds now. A paint still waiting could otherwise run
        // after the border was drawn and cover it.
        parent.UpdateWindow();
        child.UpdateWindow();
        edgeX = ::GetSystemMetrics(SM_CXEDGE);
        edgeY = ::GetSystemMetrics(SM_CYEDGE);
        // The tests expect one ring of border colour with at least one ring of fill inside it. An
        // edge of 1 would leave no room for the fill.
        ASSERT_GE(edgeX, 2);
        ASSERT_GE(edgeY, 2);
    }
    void TearDown() override
    {
        // The child goes first, because destroying the parent would take its child windows along.
        child.DestroyWindow();
        parent.DestroyWindow();
    }

    static void SetEditColors(platform::ScopedTestTheme& theme)
    {
        theme.SetColor("EDIT", 1, 1, TMT_BORDERCOLOR, kBorderColor);
        theme.SetColor("EDIT", 1, 1, TMT_FILLCOLOR, kFillColor);
    }

    // The window classes hold these brushes by handle. Being declared before the windows, they are
    // destroyed after them.
    CBrush parentBrush;
    CBrush childBrush;
    CWnd parent;
    CWnd child;
    int edgeX = 0;
    int edgeY = 0;
};

TEST_F(ThemeBorderTest, WithoutVisualStylesNothingIsDrawn)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    EXPECT_FALSE(IsVisualThemeActive());
    const int handles = platform::OpenThemeHandleCount();
    // With no context, an empty rectangle and no container, the call has to find all three for
    // itself. The theme handle count below shows that it leaves none open.
    DrawThemedEditBorder(nullptr, &child, CRect(), nullptr);
    EXPECT_EQ(platform::OpenThemeHandleCount(), handles);
    const platform::ImageData picture = guitest::PngPicture(child.GetSafeHwnd(), "theme_border_none");
    ASSERT_FALSE(picture.pixels.empty());
    EXPECT_EQ(guitest::CountColor(picture, CRect(0, 0, 60, 40), kChildColor), 60 * 40);
}

TEST_F(ThemeBorderTest, OnlyTheEdgeBandTakesTheThemeBackground)
{
    platform::ScopedTestTheme theme;
    SetEditColors(theme);
    EXPECT_TRUE(IsVisualThemeActive());
    const int handles = platform::OpenThemeHandleCount();
    DrawThemedEditBorder(nullptr, &child, CRect(), nullptr);
    EXPECT_EQ(platform::OpenThemeHandleCount(), handles) << "the window's own theme is closed again";

    const platform::ImageData picture = guitest::PngPicture(child.GetSafeHwnd(), "theme_border_opaque");
    ASSERT_FALSE(picture.pixels.empty());
    // The part inside the band. With an edge of 2 it is 56 x 36 = 2016 of the window's 2400
    // pixels.
    const CRect inner(edgeX, edgeY, 60 - edgeX, 40 - edgeY);
    EXPECT_EQ(guitest::CountColor(picture, inner, kChildColor), inner.Width() * inner.Height()) << "inside untouched";
    // The outer pixel ring is the border colour, the rest of the band the fill colour.
    EXPECT_EQ(guitest::InkBox(picture, kBorderColor), CRect(0, 0, 60, 40));
    // The top and bottom rows count in full and the two side columns without their corners: 120 +
    // 76 = 196 pixels.
    EXPECT_EQ(guitest::CountColor(picture, CRect(0, 0, 60, 40), kBorderColor), 2 * 60 + 2 * 38);
    EXPECT_EQ(guitest::InkBox(picture, kFillColor), CRect(1, 1, 59, 39));
    // What the ring encloses, less the inside. With an edge of 2 this is 2204 - 2016 = 188, and
    // 196 + 188 + 2016 gives the whole 2400.
    EXPECT_EQ(guitest::CountColor(picture, CRect(0, 0, 60, 40), kFillColor), 58 * 38 - inner.Width() * inner.Height());
    EXPECT_EQ(guitest::CountColor(picture, CRect(0, 0, 60, 40), kParentColor), 0);
}

TEST_F(ThemeBorderTest, PartlyTransparentBackgroundShowsTheParentFirst)
{
    platform::ScopedTestTheme theme;
    SetEditColors(theme);
    theme.SetPartiallyTransparent("EDIT", 1, 1, true);
    CZRThemeContainer container;
    ASSERT_TRUE(container.Open(&child, "EDIT"));
    EXPECT_TRUE(container.IsPartiallyTransparent());
    // The opened container is passed in this time, so the drawing follows the transparency set on
    // its theme part.
    DrawThemedEditBorder(nullptr, &child, CRect(), &container);

    const platform::ImageData picture = guitest::PngPicture(child.GetSafeHwnd(), "theme_border_transparent");
    ASSERT_FALSE(picture.pixels.empty());
    const CRect inner(edgeX, edgeY, 60 - edgeX, 40 - edgeY);
    EXPECT_EQ(guitest::CountColor(picture, inner, kChildColor), inner.Width() * inner.Height());
    EXPECT_EQ(guitest::CountColor(picture, CRect(0, 0, 60, 40), kBorderColor), 2 * 60 + 2 * 38);
    // A partly transparent part draws its frame but no fill. The band that was fill colour in the
    // opaque case must now be the parent's green, with the same number of pixels.
    EXPECT_EQ(guitest::CountColor(picture, CRect(0, 0, 60, 40), kFillColor), 0);
    EXPECT_EQ(guitest::InkBox(picture, kParentColor), CRect(1, 1, 59, 39)) << "the parent shows inside the frame";
    EXPECT_EQ(guitest::CountColor(picture, CRect(0, 0, 60, 40), kParentColor),
              58 * 38 - inner.Width() * inner.Height());
}

TEST_F(ThemeBorderTest, GivenContextAndRectangleAreMovedToTheOrigin)
{
    platform::ScopedTestTheme theme;
    SetEditColors(theme);
    CZRThemeContainer container;
    ASSERT_TRUE(container.Open(&child, "EDIT"));
    EXPECT_FALSE(container.IsPartiallyTransparent());

    CDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bitmap.CreateBitmap(40, 30, 1, 32, nullptr));
    HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), bitmap.GetSafeHandle());
    dc.FillSolidRect(CRect(0, 0, 40, 30), kChildColor);
    // The rectangle is 20 x 10 and is drawn from (0, 0) instead of (7, 5). Its last pixel is
    // therefore (19, 9), and (20, 10) is the first one diagonally outside.
    DrawThemedEditBorder(&dc, &child, CRect(7, 5, 27, 15), &container);
    EXPECT_EQ(dc.GetPixel(0, 0), kBorderColor);
    EXPECT_EQ(dc.GetPixel(19, 9), kBorderColor);
    EXPECT_EQ(dc.GetPixel(1, 1), kFillColor);
    // The first pixel past the band on both axes; it keeps the colour filled in before the call.
    EXPECT_EQ(dc.GetPixel(edgeX, edgeY), kChildColor) << "inside the band";
    EXPECT_EQ(dc.GetPixel(20, 10), kChildColor) << "outside the rectangle";
    // The clip exclusion does not outlive the call.
    dc.FillSolidRect(CRect(0, 0, 40, 30), kFillColor);
    // This point lies in the middle that was kept out of the border drawing. It would still have
    // the child's colour if that exclusion were left in the context.
    EXPECT_EQ(dc.GetPixel(10, 5), kFillColor);
    ::SelectObject(dc.GetSafeHdc(), previous);

    // A missing context is answered with FALSE although the container is open.
    EXPECT_FALSE(container.DrawBackground(nullptr, CRect(0, 0, 5, 5)));
    EXPECT_FALSE(DrawParentBackground(&parent, &dc, nullptr)) << "a window without parent";
}

}  // namespace
