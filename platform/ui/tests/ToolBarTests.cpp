// Tool bars and image lists: pictures cut from a registered strip with the mask colour see-through,
// checked buttons sunken on a dithered face, a held button sunken only while the mouse is on it,
// clicks toggling check buttons and sending their command to the owner (none for a disabled
// button, whose picture is embossed), the button width bounds, tips over button rectangles, and
// DrawState drawing an icon as it is and greyed, with the see-through pixels of an icon left out.
#include "UiTestSupport.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolTipCtrl.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

namespace ToolBarTests {

using namespace uitest;

namespace {

constexpr UINT kToolStrip = 39101;       // bitmap resource: three 16 x 16 pictures
constexpr UINT kIcon = 39102;            // icon resource
constexpr UINT kSeeThroughIcon = 39103;  // the same picture, its white see-through
constexpr UINT kFirst = 501;             // commands 501 to 503 are check buttons, 504 a plain one
// Four buttons of this width make a bar of 240 pixels, which fits in the owner's 300.
constexpr int kWidth = 60;               // pixels per button
constexpr int kHeight = 37;              // pixels

COLORREF Face()
{
    return ::GetSysColor(COLOR_BTNFACE);
}

// Three pictures on magenta, each a black square from (4, 4) to (11, 11).
void RegisterToolStrip()
{
    platform::ImageData strip;
    strip.width = 48;
    strip.height = 16;
    // Image pixels are 0xRRGGBB while a COLORREF keeps red in the low byte. Magenta reads 0xFF00FF
    // either way, so this fill equals the mask RGB(255, 0, 255) given to the image list.
    strip.pixels.assign(48u * 16u, 0xFF00FFu);
    for (int image = 0; image < 3; ++image) {
        for (int y = 4; y < 12; ++y) {
            // The three pictures lie side by side in rows of 48 pixels. The last pixel of picture
            // 2's square, (11, 11), is at 11 * 48 + 2 * 16 + 11 = 571.
            for (int x = 4; x < 12; ++x)
                strip.pixels[static_cast<size_t>(y * 48 + image * 16 + x)] = 0;
        }
    }
    platform::RegisterBitmapResource(kToolStrip, strip);
}

// The owner window with a bar of four buttons, 60 x 37 each, captions under the pictures.
class ToolBarTest : public ::testing::Test {
protected:
    // Builds the strip, the image list, the owner and the bar in that order, as each step uses the
    // one before. An ASSERT that fails here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        RegisterToolStrip();
        // The list finds the strip by its resource id, so the strip must be registered first.
        // Cutting 48 pixels into widths of 16 gives the three pictures.
        ASSERT_TRUE(images.Create(kToolStrip, 16, 0, RGB(255, 0, 255)));
        ASSERT_TRUE(owner.CreateTopLevel("bar owner", CRect(0, 0, 300, 60), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(bar.CreateEx(&owner, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, WS_CHILD | WS_VISIBLE));
        CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
        // Sets the smallest and the largest button width. The usual 60 lies between them; the
        // width test asks for 200 and must get 150.
        ctrl.SetButtonWidth(16, 150);
        // The setter returns the style it replaces, and a new bar has none. SetImageList below
        // answers in the same way with the former list, here null.
        EXPECT_EQ(ctrl.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS), 0u);
        EXPECT_EQ(ctrl.SetImageList(&images), nullptr);
        TBBUTTON buttons[4] = {};
        for (int i = 0; i < 4; ++i) {
            // The strip has only three pictures, so the fourth button shows picture 0 again.
            buttons[i].iBitmap = i < 3 ? i : 0;
            buttons[i].idCommand = static_cast<int>(kFirst) + i;
            buttons[i].fsState = TBSTATE_ENABLED;
            buttons[i].fsStyle = i < 3 ? TBSTYLE_CHECK : TBSTYLE_BUTTON;
        }
        ASSERT_TRUE(ctrl.AddButtons(4, buttons));
        // The captions matter for the layout: with them the picture sits near the top of the
        // button, where ImageAt expects it.
        for (int i = 0; i < 4; ++i)
            bar.SetButtonText(i, "Go");
        bar.MoveWindow(0, 0, 4 * kWidth, kHeight);
        bar.SetSizes(CSize(kWidth, kHeight), CSize(16, 16));
        // Forgets the messages recorded while the windows were built, so that a test sees only the
        // commands it causes itself.
        owner.Clear();
    }
    // The bar goes before the window that owns it. Its handle is tested because a failed SetUp may
    // have stopped before the bar existed.
    void TearDown() override
    {
        if (bar.m_hWnd)
            bar.DestroyWindow();
        owner.DestroyWindow();
    }

    // Pumps the waiting messages before copying the picture, so that a change of state made just
    // before the call has been painted.
    platform::ImageData Shown()
    {
        Pump();
        return Picture(bar.m_hWnd);
    }
    // The top-left corner of button i's picture (captions put it 3 pixels below the top).
    static POINT ImageAt(int i) { return POINT{i * kWidth + (kWidth - 16) / 2, 3}; }
    static POINT Centre(int i) { return POINT{i * kWidth + kWidth / 2, kHeight / 2}; }
    std::vector<Seen> Commands() const { return owner.Of(WM_COMMAND); }

    LoopWatchdog watchdog;
    // Declared before the bar and so destroyed after it: the bar is given a pointer to this list.
    CImageList images;
    RecordingWnd owner;
    CToolBar bar;
};

// Reads the same spots before and after checking button 0, so each difference comes from the
// checked state alone.
TEST_F(ToolBarTest, PicturesShowOnTheFaceAndACheckedButtonSinksOnADitheredFace)
{
    EXPECT_EQ(images.GetImageCount(), 3);
    const POINT at = ImageAt(0);
    platform::ImageData shown = Shown();
    // Offset (8, 8) lies inside the black square, which covers 4 to 11, and (1, 1) in its magenta
    // border.
    EXPECT_EQ(shown.Pixel(at.x + 8, at.y + 8), kBlack);
    EXPECT_EQ(shown.Pixel(at.x + 1, at.y + 1), Face()) << "the mask colour is see-through";
    // Two neighbouring pixels below the picture: equal on a flat face, different once the face is
    // dithered.
    EXPECT_EQ(shown.Pixel(2, 30), Face());
    EXPECT_EQ(shown.Pixel(3, 30), Face());

    ASSERT_TRUE(bar.GetToolBarCtrl().CheckButton(kFirst));
    EXPECT_TRUE(bar.GetToolBarCtrl().IsButtonChecked(kFirst));
    shown = Shown();
    // Offset (12, 12) is just outside the square at rest. It turns black only when the picture has
    // moved by one pixel, to 5 to 12.
    EXPECT_EQ(shown.Pixel(at.x + 12, at.y + 12), kBlack) << "the picture moves one pixel right and down";
    EXPECT_EQ(shown.Pixel(0, 10), ::GetSysColor(COLOR_3DSHADOW)) << "sunken edge";
    EXPECT_NE(shown.Pixel(2, 30), shown.Pixel(3, 30)) << "dithered face";
    EXPECT_EQ(shown.Pixel(kWidth + 2, 30), Face()) << "the next button stays flat";
}

// Button 1 is clicked twice to show the check going on and off again; button 3 is a plain one and
// stays unchecked.
TEST_F(ToolBarTest, AClickSendsTheCommandAndTogglesOnlyCheckButtons)
{
    const struct {
        int button;
        bool checkedAfter;
    } clicks[] = {{1, true}, {1, false}, {2, true}, {3, false}};
    for (const auto& click : clicks) {
        owner.Clear();
        Click(bar.m_hWnd, Centre(click.button));
        const UINT id = kFirst + static_cast<UINT>(click.button);
        ASSERT_TRUE(PumpUntil([&] { return !Commands().empty(); })) << "button " << click.button;
        const std::vector<Seen> commands = Commands();
        ASSERT_EQ(commands.size(), 1u);
        // The low word carries the command and the high word the notification code. For button 1
        // the command is 501 + 1 = 502.
        EXPECT_EQ(commands[0].wParam, MAKEWPARAM(id, BN_CLICKED));
        EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(bar.m_hWnd));
        EXPECT_EQ(bar.GetToolBarCtrl().IsButtonChecked(static_cast<int>(id)) != FALSE, click.checkedAfter);
    }
}

TEST_F(ToolBarTest, ADisabledButtonSendsNothingAndShowsItsPictureEmbossed)
{
    ASSERT_TRUE(bar.GetToolBarCtrl().EnableButton(kFirst + 1, FALSE));
    EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonEnabled(kFirst + 1));
    const POINT at = ImageAt(1);
    const platform::ImageData shown = Shown();
    // The embossed picture is the square in the shadow colour over a highlight copy one pixel
    // right and down. The copy covers 5 to 12, so at (12, 12) only the highlight shows.
    EXPECT_EQ(shown.Pixel(at.x + 8, at.y + 8), ::GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(shown.Pixel(at.x + 12, at.y + 12), ::GetSysColor(COLOR_3DHILIGHT));
    Click(bar.m_hWnd, Centre(1));
    // Proof of absence: a click on the enabled button after it arrives alone.
    Click(bar.m_hWnd, Centre(0));
    ASSERT_TRUE(PumpUntil([&] { return !Commands().empty(); }));
    // A command from the disabled button would have come first and made the count two.
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(LOWORD(Commands()[0].wParam), kFirst);
    EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonChecked(kFirst + 1));
}

// Three separate mouse steps replace Click here, so that the bar can be looked at between press
// and release.
TEST_F(ToolBarTest, AHeldButtonIsSunkenOnlyWhileTheMouseIsOnItAndAReleaseElsewhereSendsNothing)
{
    const POINT at = ImageAt(3);
    Press(bar.m_hWnd, Centre(3));
    // Offset (12, 12) is black only while the picture is shifted, which makes it the probe for the
    // sunken state.
    EXPECT_EQ(Shown().Pixel(at.x + 12, at.y + 12), kBlack);
    // The left button is passed as still down, so this is a drag off the held button and not a
    // plain pointer move.
    Move(bar.m_hWnd, Centre(2), Qt::LeftButton);
    EXPECT_EQ(Shown().Pixel(at.x + 12, at.y + 12), Face());
    Release(bar.m_hWnd, Centre(2));
    // The later click on button 0 shows that the release sent nothing: a command from button 2 or
    // 3 would be counted with it.
    Click(bar.m_hWnd, Centre(0));
    ASSERT_TRUE(PumpUntil([&] { return !Commands().empty(); }));
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(LOWORD(Commands()[0].wParam), kFirst);
}

TEST_F(ToolBarTest, TheWidthStaysWithinItsBoundsAndTipsFollowTheButtonRectangles)
{
    // The width of 200 is cut to the upper bound of 150 set in SetUp, so button 1 runs from 150 to
    // 300.
    bar.SetSizes(CSize(200, kHeight), CSize(16, 16));
    CRect rect;
    ASSERT_TRUE(bar.GetToolBarCtrl().GetItemRect(1, &rect));
    EXPECT_EQ(rect, CRect(150, 0, 300, kHeight));
    // Index 4 is one past the last button, and the call must fail instead of giving a rectangle.
    EXPECT_FALSE(bar.GetToolBarCtrl().GetItemRect(4, &rect));
    EXPECT_EQ(bar.GetToolBarCtrl().CommandToIndex(kFirst + 2), 2);
    EXPECT_EQ(bar.GetToolBarCtrl().CommandToIndex(999), -1);

    // Back to 60 pixels before the tips are added, because AddTool is given the rectangles read
    // below and Centre counts in this width.
    bar.SetSizes(CSize(kWidth, kHeight), CSize(16, 16));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&owner));
    bar.GetToolBarCtrl().SetToolTips(&tips);
    EXPECT_EQ(bar.GetToolBarCtrl().GetToolTips(), &tips);
    // Both tools belong to the same window and differ only in rectangle, text and id. The pointer
    // goes over the second, so a lookup that ignored the rectangles could show "Offset".
    for (int i = 0; i < 2; ++i) {
        bar.GetToolBarCtrl().GetItemRect(i, &rect);
        ASSERT_TRUE(tips.AddTool(&bar, i == 0 ? "Offset" : "Upper limit", &rect, kFirst + static_cast<UINT>(i)));
    }
    QWidget* widget = WidgetOf(bar.m_hWnd);
    const POINT centre = Centre(1);
    const QPoint inside = WidgetPoint(bar.m_hWnd, centre);
    // The tip is asked for by a help event at (90, 18), inside button 1's 60 to 120, so no hover
    // delay is needed. sendEvent returns after delivery, and the text can be read at once.
    QHelpEvent event(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
    EXPECT_EQ(QToolTip::text(), "Upper limit");
    QToolTip::hideText();
    tips.DestroyWindow();
}

TEST(DrawStateTest, AnIconIsDrawnAtTheAskedSizeAsItIsOrEmbossed)
{
    platform::ImageData icon;
    icon.width = 16;
    icon.height = 16;
    icon.pixels.assign(16u * 16u, 0xFFFFFFu);
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x)
            icon.pixels[static_cast<size_t>(y * 16 + x)] = 0;
    }
    platform::RegisterIconResource(kIcon, icon);
    // Here white is named as the see-through colour; under the first id the same white pixels are
    // opaque.
    platform::RegisterIconResource(kSeeThroughIcon, icon, 0xFFFFFFu);
    const HICON handle = ::LoadIcon(nullptr, MAKEINTRESOURCE(kIcon));
    const HICON seeThrough = ::LoadIcon(nullptr, MAKEINTRESOURCE(kSeeThroughIcon));
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(seeThrough, nullptr);

    // Differs from black and white, so a pixel left out can be told from a white one that was
    // drawn.
    const COLORREF back = RGB(0x40, 0x80, 0x40);
    // At 32 x 32 each icon pixel becomes 2 x 2, so the square from 4 to 11 covers 8 to 23. Greyed,
    // the white of even the opaque icon is left out, and the highlight reaches 24.
    const struct {
        HICON icon;
        UINT flags;
        COLORREF inside;  // at (16, 16), inside the square drawn 32 x 32
        COLORREF corner;  // at (2, 2), white in the icon
        COLORREF below;   // at (24, 24), one pixel below and right of the square's last pixel
    } rows[] = {
        {handle, DSS_NORMAL, kBlack, kWhite, kWhite},
        {handle, DSS_DISABLED, ::GetSysColor(COLOR_3DSHADOW), back, ::GetSysColor(COLOR_3DHILIGHT)},
        {seeThrough, DSS_NORMAL, kBlack, back, back},
        {seeThrough, DSS_DISABLED, ::GetSysColor(COLOR_3DSHADOW), back, ::GetSysColor(COLOR_3DHILIGHT)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.icon == seeThrough ? "see-through" : "opaque");
        HDC dc = CreateCompatibleDC(nullptr);
        // The bitmap is 8 pixels larger than the drawn icon each way, so (36, 36) shows whether
        // the drawing stays within its size.
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 40);
        HGDIOBJ old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(back);
        RECT all{0, 0, 40, 40};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        EXPECT_TRUE(
            DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(row.icon), 0, 0, 0, 32, 32, DST_ICON | row.flags));
        // The bitmap is taken out of the context before it is read and deleted; GDI does not
        // delete a bitmap that is still selected.
        SelectObject(dc, old);
        platform::ImageData pixels;
        ASSERT_TRUE(platform::ReadBitmapPixels(bitmap, pixels));
        DeleteObject(bitmap);
        DeleteDC(dc);
        EXPECT_EQ(pixels.Pixel(16, 16), row.inside) << row.flags;
        EXPECT_EQ(pixels.Pixel(2, 2), row.corner) << row.flags;
        EXPECT_EQ(pixels.Pixel(24, 24), row.below) << row.flags;
        EXPECT_EQ(pixels.Pixel(36, 36), back) << row.flags;
    }
    // Without a device context the call must report failure, even with a valid icon.
    EXPECT_FALSE(DrawState(nullptr, nullptr, nullptr, reinterpret_cast<LPARAM>(handle), 0, 0, 0, 0, 0, DST_ICON));
}

}  // namespace

}  // namespace ToolBarTests
