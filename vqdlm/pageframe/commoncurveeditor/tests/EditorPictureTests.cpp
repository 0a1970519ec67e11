// Pictures of the envelope editor drawn offscreen, checked pixel by pixel: the previews' curves,
// the hatch of a set without envelope, the set-number box (white for the active set), the frame
// of the selected set, "ERROR" in orange, "LOADING" and "SAVING" in white, the module-offline text, and the
// edit window's tool bar.
#include "EditorFixture.h"

#include "vqdlm/pageframe/commoncurveeditor/MenuButton.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"

#include <functional>

namespace editortest {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kOrange = RGB(255, 128, 0);  // highlight and ERROR
constexpr COLORREF kOutline = RGB(127, 127, 127);
constexpr COLORREF kCurve = RGB(0, 64, 128);
constexpr COLORREF kBoxGrey = RGB(192, 192, 192);
constexpr COLORREF kBackground = RGB(236, 233, 216);

class Pictures : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Sets 1 and 2 with envelopes, 3 and 4 without (their envelopes switched off).
        Start(kOspreyFamily);
        ASSERT_TRUE(WaitLoaded());
    }
    // The client rectangle of a child window in page coordinates.
    CRect ClientInPage(HWND child) const
    {
        RECT client{};
        ::GetClientRect(child, &client);
        POINT origin{0, 0};
        ::ClientToScreen(child, &origin);
        ::ScreenToClient(Page()->GetSafeHwnd(), &origin);
        return CRect(origin.x, origin.y, origin.x + client.right, origin.y + client.bottom);
    }
    CRect PreviewRect(int index) const { return ClientInPage(Page()->GetPreview(index).GetSafeHwnd()); }
    // Pixels of `color` in the rectangle of the picture.
    static int Count(const platform::ImageData& picture, const CRect& rect, COLORREF color)
    {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x)
                n += picture.Pixel(x, y) == color ? 1 : 0;
        }
        return n;
    }
    bool WaitForPicture(const std::function<bool(const platform::ImageData&)>& shows) const
    {
        return pagetest::PumpUntil([&] { return shows(host->Picture()); });
    }
};

TEST_F(Pictures, PreviewsShowCurvesHatchSetNumbersAndTheSelection)
{
    const platform::ImageData picture = host->Picture();
    const CRect first = PreviewRect(0);
    const CRect third = PreviewRect(2);
    ASSERT_GT(first.Width(), 20);
    // Set 1: the band in the curve colour, the selection frame (3 pixels) in orange, the white
    // set-number box of the active set.
    CRect inside = first;
    inside.DeflateRect(3, 14, 3, 3);
    EXPECT_GT(Count(picture, inside, kCurve), 20);
    EXPECT_EQ(Count(picture, inside, kOutline) > 0, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(picture.Pixel(first.left + i, first.top + first.Height() / 2), kOrange) << i;
    const CRect firstBox(first.left + 3, first.top + 3, first.left + 12, first.top + 12);
    EXPECT_GT(Count(picture, firstBox, kWhite), 20);
    EXPECT_EQ(Count(picture, firstBox, kBoxGrey), 0);
    // Set 3: no envelope, so the hatch in the outline colour on black, the grey set-number box,
    // no frame.
    CRect hatch = third;
    hatch.DeflateRect(2, 14, 2, 3);
    EXPECT_GT(Count(picture, hatch, kOutline), hatch.Height());
    EXPECT_GT(Count(picture, hatch, kBlack), hatch.Height());
    EXPECT_EQ(Count(picture, hatch, kCurve), 0);
    const CRect thirdBox(third.left + 1, third.top + 1, third.left + 12, third.top + 12);
    EXPECT_GT(Count(picture, thirdBox, kBoxGrey), 20);
    EXPECT_EQ(Count(picture, thirdBox, kWhite), 0);
    EXPECT_EQ(picture.Pixel(third.left, third.top), RGB(128, 128, 128));  // the box's border
    EXPECT_NE(picture.Pixel(third.left, third.top + third.Height() / 2), kOrange);
}

TEST_F(Pictures, AFailedQueryShowsErrorInOrangeAndALoadShowsLoadingInWhite)
{
    // Set 3 read again: the module stays silent while it loads, then refuses the read.
    sim.SetSilent(true);
    ::SendMessage(Page()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CEnvelopeWnd::kNextId, BN_CLICKED), 0);
    CRect centre = PreviewRect(0);
    centre.DeflateRect(4, 14, 4, 4);
    EXPECT_TRUE(WaitForPicture([&](const platform::ImageData& p) { return Count(p, centre, kWhite) > 10; }))
        << "LOADING";
    EXPECT_EQ(Count(host->Picture(), centre, kOrange), 0);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Page()->IsLoadIdle() == 1; }, std::chrono::seconds(30)));
    sim.SetSilent(false);
    EXPECT_EQ(Page()->GetPreview(0).GetEnvelope().GetError(), 1);
    EXPECT_TRUE(WaitForPicture([&](const platform::ImageData& p) { return Count(p, centre, kOrange) > 10; }))
        << "ERROR";
}

TEST_F(Pictures, AWriteShowsSavingInWhiteInPlaceOfTheCurves)
{
    CRect centre = PreviewRect(1);
    centre.DeflateRect(4, 14, 4, 4);
    EXPECT_GT(Count(host->Picture(), centre, kCurve), 20);
    // The page marks the preview and redraws it while it writes (its wait lets no picture of the
    // test through), so the mark is set and drawn here as the page does.
    Page()->GetPreview(1).SetSaving(1);
    Page()->GetPreview(1).Invalidate();
    EXPECT_TRUE(WaitForPicture([&](const platform::ImageData& p) {
        return Count(p, centre, kWhite) > 10 && Count(p, centre, kCurve) == 0;
    })) << "SAVING";
    Page()->GetPreview(1).SetSaving(0);
    Page()->GetPreview(1).Invalidate();
    EXPECT_TRUE(WaitForPicture([&](const platform::ImageData& p) { return Count(p, centre, kCurve) > 20; }));
}

TEST_F(Pictures, OfflineShowsTheTextOnThePageBackground)
{
    const CRect graph = ClientInPage(Page()->GetGraph().GetSafeHwnd());
    const POINT probe{graph.left + graph.Width() / 2, graph.top + graph.Height() / 4};
    EXPECT_NE(host->Picture().Pixel(probe.x, probe.y), kBackground);
    host->Send(WM_USER + 28, 0);
    EXPECT_TRUE(WaitForPicture([&](const platform::ImageData& p) { return p.Pixel(probe.x, probe.y) == kBackground; }));
    const platform::ImageData picture = host->Picture();
    const CRect text(kPageWidth / 2 - 100, kPageHeight / 2 - 10, kPageWidth / 2 + 60, kPageHeight / 2 + 8);
    EXPECT_GT(Count(picture, text, kBlack), 20);
}

TEST_F(Pictures, TheEditWindowsToolBarShowsItsPicturesWithTheCheckedButtonSunken)
{
    CToolBarCtrl& bar = Page()->GetEditWnd().GetToolBar().GetToolBarCtrl();
    const CRect barRect = ClientInPage(bar.GetSafeHwnd());
    CRect buttons[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(bar.GetItemRect(i, &buttons[i]));
        buttons[i].OffsetRect(barRect.left, barRect.top);
        ASSERT_GT(buttons[i].Width(), 20) << i;
        if (i > 0) {
            EXPECT_EQ(buttons[i].left, buttons[i - 1].right) << i;
        }
    }
    EXPECT_TRUE(bar.IsButtonChecked(CEditEnvelopeWnd::kButtonIds[CEditEnvelopeWnd::kZoom]));
    const platform::ImageData picture = host->Picture();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Pictures of bitmap 3009, 3 pixels below the top (a caption is under them) and centred; the
    // magenta around them is see-through.
    const int imageLeft = (buttons[0].Width() - 16) / 2;
    const CRect offset = buttons[CEditEnvelopeWnd::kOffset];
    EXPECT_EQ(picture.Pixel(offset.left + imageLeft + 8, offset.top + 3 + 7), kBlack) << "the offset's bar";
    EXPECT_EQ(picture.Pixel(offset.left + imageLeft + 8, offset.top + 3 + 2), face);
    EXPECT_EQ(picture.Pixel(offset.left + 1, offset.top + 1), face) << "an unchecked button is flat";
    // The checked zoom button: sunken, its face dithered, its lens one pixel right and down.
    const CRect zoom = buttons[CEditEnvelopeWnd::kZoom];
    EXPECT_EQ(picture.Pixel(zoom.left + imageLeft + 1 + 5, zoom.top + 3 + 1 + 5), kBlack);
    EXPECT_EQ(picture.Pixel(zoom.left, zoom.top + zoom.Height() / 2), ::GetSysColor(COLOR_3DSHADOW));
    EXPECT_NE(picture.Pixel(zoom.left + 2, zoom.top + 2), picture.Pixel(zoom.left + 3, zoom.top + 2));
}

TEST(MenuButtonPicture, AnIconIsDrawn32By32InTheCentreAndGreyedWhileDisabled)
{
    // A 16 x 16 icon: white with a black square from (4, 4) to (11, 11), drawn twice as large.
    constexpr UINT kIcon = 39201;
    platform::ImageData icon;
    icon.width = 16;
    icon.height = 16;
    icon.pixels.assign(16u * 16u, 0xFFFFFFu);
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x)
            icon.pixels[static_cast<size_t>(y * 16 + x)] = 0;
    }
    platform::RegisterIconResource(kIcon, icon);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "buttons", WS_POPUP | WS_VISIBLE, 0, 0, 120, 60, nullptr, nullptr));
    CMenuButton button;
    ASSERT_TRUE(button.CreateButton("<", WS_VISIBLE, CRect(0, 0, 60, 50), &parent, CEnvelopeWnd::kPreviousId));
    EXPECT_EQ(button.SetIcon(::LoadIcon(nullptr, MAKEINTRESOURCE(kIcon))), nullptr);
    // The icon's top-left corner is at ((60 - 32) / 2, (50 - 32) / 2) = (14, 9).
    const struct {
        BOOL enabled;
        COLORREF square;  // at (30, 25), inside the square
        COLORREF margin;  // at (16, 11), white in the icon
    } rows[] = {{TRUE, kBlack, kWhite}, {FALSE, ::GetSysColor(COLOR_3DSHADOW), RGB(0xFA, 0xFA, 0xF8)}};
    for (const auto& row : rows) {
        button.EnableWindow(row.enabled);
        ASSERT_TRUE(pagetest::PumpUntil([&] {
            return kvtest::ui::Picture(button.GetSafeHwnd()).Pixel(30, 25) == row.square;
        })) << row.enabled;
        const platform::ImageData picture = kvtest::ui::Picture(button.GetSafeHwnd());
        EXPECT_EQ(picture.Pixel(16, 11), row.margin) << row.enabled;
        EXPECT_EQ(picture.Pixel(5, 5), RGB(0xFA, 0xFA, 0xF8)) << "the face's light top rows";
    }
    button.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
}  // namespace editortest
