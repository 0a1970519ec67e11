// The caption and the simple static as pictures (PNG files, checked pixel by pixel): the caption
// gradients and their text inset, the one-pixel gradient line, the etched line beside left- and
// right-aligned text, the number format taken from a printf format; the simple static's solid
// and three-band backgrounds, its lamp (a disc at twice the size shrunk onto the parent's
// background), its text colour, bold and centring, and the prefix flag.
#include "UtilGuiTestSupport.h"

#include "platform/ui/DeviceContext.h"
#include "vqlib/vqbas/util/gui/ZRStcCaption.h"
#include "vqlib/vqbas/util/gui/ZRStcSimple.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace ZRStcCaptionSimpleTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

constexpr UINT kStcCapId = 331;
// Red climbs from 0 to 200 while blue falls from 200 to 0, so a swapped or reversed gradient shows
// in either channel.
constexpr COLORREF kCapStart = RGB(0, 0, 200);
constexpr COLORREF kCapEnd = RGB(200, 100, 0);
constexpr COLORREF kCapInactiveStart = RGB(100, 100, 100);
constexpr COLORREF kCapInactiveEnd = RGB(220, 220, 220);
// Unlike either gradient's end colours, so a pixel of this colour means the control left the
// parent's background showing there.
constexpr COLORREF kStcParentBack = RGB(10, 200, 10);

// The largest difference in a single channel, not a sum: RGB(100, 50, 100) against RGB(103, 49,
// 100) gives 3.
int ChannelGap(COLORREF a, COLORREF b)
{
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

// Shared by both controls. A test calls Make, sets the control's format or members, then calls
// Draw; the order matters because Make replaces the control and whatever was set on it.
template <typename Control>
class StcDrawn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The theme colours are shared beyond this fixture, so they are copied before being
        // overwritten and TearDown puts them back for later tests.
        saved = ThemeColors();
        ThemeColors().m_activeCaption = CZRColorGradient(kCapStart, kCapEnd);
        ThemeColors().m_inactiveCaption = CZRColorGradient(kCapInactiveStart, kCapInactiveEnd);
        MakeSharpFont(font);
        parentBrush.CreateSolidBrush(kStcParentBack);
        // The host answers the static's colour request with this brush, which is what the
        // expectations on kStcParentBack rest on.
        host.answerStaticColor = true;
        host.staticBrush = parentBrush;
    }
    void TearDown() override
    {
        if (stc)
            stc->DestroyWindow();
        Pump();
        ThemeColors() = saved;
    }

    // Creates a plain static in the host and then attaches a fresh Control to it by its id. It
    // returns void because the ASSERT macros need that.
    void Make(const char* text, DWORD style, const CRect& rect, DWORD exStyle = 0)
    {
        // Every static made here has the same id, so the old window must go before SubclassDlgItem
        // looks the id up again.
        if (stc)
            stc->DestroyWindow();
        stc = std::make_unique<Control>();
        ASSERT_NE(MakeDialogStatic(host, text, style, exStyle, rect, kStcCapId, &font), nullptr);
        ASSERT_TRUE(stc->SubclassDlgItem(kStcCapId, &host));
        Pump();
    }

    platform::ImageData Draw(const char* name)
    {
        // Tests assign members such as m_crBack directly, so the repaint is requested here before
        // the picture is taken.
        stc->Invalidate();
        Pump();
        return PngPicture(stc->m_hWnd, name);
    }

    // Gives the expected width independently of the control's painting, using a font of its own so
    // that the fixture's regular font stays as it is.
    int TextWidth(const char* text, bool bold)
    {
        CFont measureFont;
        MakeSharpFont(measureFont, bold);
        CClientDC dc(stc.get());
        CFont* previous = dc.SelectObject(&measureFont);
        const int width = dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
        // The measuring font must be out of the device context before it is deleted at the end of
        // the function.
        dc.SelectObject(previous);
        return width;
    }

    CZRThemeColors saved;
    CTestHost host;
    CFont font;
    CBrush parentBrush;
    // Declared last and so destroyed first, while the host, font and brush still exist.
    std::unique_ptr<Control> stc;
};

using StcCaption = StcDrawn<CZRStcCaption>;
using StcSimple = StcDrawn<CZRStcSimple>;

TEST_F(StcCaption, ActiveGradientRunsLeftToRightAndAnEmptyTextDrawsNone)
{
    Make("", SS_LEFT, CRect(10, 10, 210, 30));
    stc->SetFormat(CZRStcCaption::kCaptionActive, 0, nullptr, FALSE);
    const platform::ImageData picture = Draw("caption_active_empty");
    ASSERT_EQ(picture.width, 200);
    // The top, a middle and the last row, to show that the gradient fills the full height of 20.
    for (int y : {0, 10, 19}) {
        EXPECT_LE(ChannelGap(picture.Pixel(0, y), kCapStart), 3) << y;
        EXPECT_LE(ChannelGap(picture.Pixel(199, y), kCapEnd), 3) << y;
    }
    // Each channel moves steadily from the start colour to the end colour.
    int previousRed = -1;
    // Samples run from 0 to 180, so x + 19 ends at 199, the last column. Red is compared with the
    // previous sample, blue within the same 20 columns; equal values pass, a step backwards does
    // not.
    for (int x = 0; x < 200; x += 20) {
        const COLORREF pixel = picture.Pixel(x, 10);
        EXPECT_GE(GetRValue(pixel), previousRed) << x;
        EXPECT_GE(GetBValue(pixel), GetBValue(picture.Pixel(x + 19, 10))) << x;
        previousRed = GetRValue(pixel);
    }
    // Halfway, at 100 of 200 columns: red 0 + 100, green 0 + 50, blue 200 - 100. One column
    // changes red by about one level, hence the small tolerance.
    EXPECT_LE(ChannelGap(picture.Pixel(100, 10), RGB(100, 50, 100)), 4);
    EXPECT_EQ(CountColor(picture, CRect(0, 0, 200, 20), ::GetSysColor(COLOR_CAPTIONTEXT)), 0);
}

TEST_F(StcCaption, GradientStylesTheirColoursAndTheTextInset)
{
    struct Case {
        int style;
        COLORREF left;        // the pixel at (0, 0)
        COLORREF bottomLeft;  // the pixel at (0, 19)
        COLORREF textColor;
        int firstInk;  // the leftmost text pixel is at least here
    };
    // The two corner pixels tell the styles apart: a filled gradient has its start colour in both,
    // the underline only in the bottom row 19, and the plain style in neither.
    const Case cases[] = {
        {CZRStcCaption::kCaptionActive, kCapStart, kCapStart, ::GetSysColor(COLOR_CAPTIONTEXT), 5},
        {CZRStcCaption::kCaptionInactive, kCapInactiveStart, kCapInactiveStart, ::GetSysColor(COLOR_CAPTIONTEXT), 5},
        {CZRStcCaption::kCaptionUnderline, kStcParentBack, kCapStart, ::GetSysColor(COLOR_WINDOWTEXT), 0},
        {CZRStcCaption::kCaptionPlain, kStcParentBack, kStcParentBack, ::GetSysColor(COLOR_WINDOWTEXT), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Make("Network", SS_LEFT, CRect(10, 10, 210, 30));
        stc->SetFormat(c.style, 0, nullptr, FALSE);
        const platform::ImageData picture = Draw("caption_styles");
        EXPECT_LE(ChannelGap(picture.Pixel(0, 0), c.left), 3);
        EXPECT_LE(ChannelGap(picture.Pixel(0, 19), c.bottomLeft), 3);
        const CRect ink = InkBox(picture, c.textColor);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GE(ink.left, c.firstInk);
        // Two pixels are left for the first letter's own bearing, so the ink starts at 5 to 7 on a
        // gradient and at 0 to 2 otherwise.
        EXPECT_LE(ink.left, c.firstInk + 2);
        // Always bold: as wide as the text in the bold font.
        EXPECT_NEAR(ink.Width(), TextWidth("Network", true), 2);
    }
}

TEST_F(StcCaption, EtchedLineBesideTheTextOnTheSideAwayFromIt)
{
    for (const DWORD align : {static_cast<DWORD>(SS_LEFT), static_cast<DWORD>(SS_RIGHT)}) {
        SCOPED_TRACE(align);
        Make("Adapter", align, CRect(10, 10, 250, 30));
        stc->SetFormat(CZRStcCaption::kCaptionEtched, 0, nullptr, FALSE);
        const platform::ImageData picture = Draw("caption_etched");
        const CRect text = InkBox(picture, ::GetSysColor(COLOR_WINDOWTEXT));
        ASSERT_FALSE(text.IsRectEmpty());
        // Row 12 for a height of 20. The etched line is a pair: shadow in row 11, highlight in row
        // 12.
        const int row = 20 / 2 + 2;
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        if (align == SS_RIGHT) {
            EXPECT_EQ(picture.Pixel(0, row - 1), shadow);
            EXPECT_EQ(picture.Pixel(0, row), light);
            // Two columns left of the ink the line has already stopped, and column 239 shows that
            // it does not resume beyond the text.
            EXPECT_EQ(picture.Pixel(text.left - 2, row), kStcParentBack);  // the gap before the text
            EXPECT_EQ(picture.Pixel(239, row), kStcParentBack);
        } else {
            EXPECT_EQ(picture.Pixel(239, row - 1), shadow);
            EXPECT_EQ(picture.Pixel(239, row), light);
            // The ink's right side is exclusive, so right + 1 is the second column past the text,
            // mirroring left - 2 in the other case.
            EXPECT_EQ(picture.Pixel(text.right + 1, row), kStcParentBack);
            EXPECT_EQ(picture.Pixel(0, row), kStcParentBack);
        }
        // Row 13 is background again, so the line is no thicker than its two rows.
        EXPECT_EQ(picture.Pixel(120, row + 1), kStcParentBack);
    }
}

TEST_F(StcCaption, PrintfFormatGivesThePrecisionAndReappliesIt)
{
    Make("1.5", SS_LEFT, CRect(10, 10, 210, 30));
    // TRUE rewrites the present text with the new precision, turning "1.5" into "1.500".
    stc->SetFormat(CZRStcCaption::kCaptionPlain, 0, "%.3lf", TRUE);
    EXPECT_EQ(stc->GetNumberFormat(), ".3");
    EXPECT_EQ(stc->GetText(), "1.500");
    // With FALSE the text stays as it was, yet the new precision is kept and shows at the next
    // SetValue.
    stc->SetFormat(CZRStcCaption::kCaptionPlain, 0, "%.1f", FALSE);
    EXPECT_EQ(stc->GetText(), "1.500");
    // 2.25 is exact in binary and so a true tie at one decimal; the expected text takes the even
    // digit, 2.2 and not 2.3.
    stc->SetValue(2.25);
    EXPECT_EQ(stc->GetText(), "2.2");
}

TEST_F(StcSimple, LampIsADiscCentredOnTheParentsBackground)
{
    constexpr COLORREF kLamp = RGB(230, 20, 20);
    Make("", SS_LEFT, CRect(10, 10, 30, 20));  // 20 x 10
    stc->m_nBackStyle = CZRStcSimple::kBackLamp;
    stc->m_crBack = kLamp;
    const platform::ImageData picture = Draw("simple_lamp");
    ASSERT_EQ(picture.width, 20);
    ASSERT_EQ(picture.height, 10);
    for (int y = 0; y < 10; ++y) {
        // A disc as wide as the height of 10, centred in 20, covers columns 5 to 14. Columns 4 and
        // 15, next to the rim, are left unchecked.
        for (int x : {0, 1, 2, 3, 16, 17, 18, 19})
            EXPECT_EQ(picture.Pixel(x, y), kStcParentBack) << x << "," << y;
    }
    // The lamp's colour fills its middle; the rim between it and the background is greyish.
    EXPECT_EQ(picture.Pixel(10, 5), kLamp);
    // With even sizes the centre lies between pixels, so the ones on both sides of it are checked.
    EXPECT_EQ(picture.Pixel(9, 4), kLamp);
    const CRect lamp = InkBox(picture, kLamp);
    EXPECT_GE(lamp.left, 5);
    EXPECT_LE(lamp.right, 15);
    // Left is inclusive and right exclusive, so equal margins add up to the width: 5 + 15 = 20,
    // for example.
    EXPECT_EQ(lamp.left + lamp.right, 20);  // centred horizontally
    const COLORREF rim = picture.Pixel(5, 5);
    EXPECT_NE(rim, kLamp);
    EXPECT_NE(rim, kStcParentBack);
    EXPECT_LT(GetRValue(rim), GetRValue(kLamp));
}

TEST_F(StcSimple, SolidAndBandBackgrounds)
{
    constexpr COLORREF kBack = RGB(60, 120, 180);
    // The gradient class takes a relative change, so 0.8 is passed as -0.2 and 1.5 as +0.5. As the
    // expected colours come from that class, the test checks where each shade is placed, not how
    // it is computed.
    const auto shade = [](double factor) { return CZRColorGradient(kBack, factor - 1.0).GetGradientEndColor(); };
    struct Case {
        int style;
        COLORREF top;
        COLORREF middle;
        COLORREF bottom;
    };
    // Styles 2 to 5 shade the outer edges and keep the base colour in the middle; 6 and 7 do the
    // reverse.
    const Case cases[] = {
        {CZRStcSimple::kBackSolid, kBack, kBack, kBack},
        {2, shade(0.8), kBack, shade(0.8)},
        {3, shade(1.5), kBack, shade(1.5)},
        {4, shade(1.5), kBack, shade(0.8)},
        {5, shade(0.8), kBack, shade(1.5)},
        {6, kBack, shade(1.2), kBack},
        {7, kBack, shade(0.88), kBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Make("", SS_LEFT, CRect(10, 10, 110, 40));  // 100 x 30: bands 0-10, 10-20, 20-30
        stc->m_nBackStyle = c.style;
        stc->m_crBack = kBack;
        const platform::ImageData picture = Draw("simple_bands");
        EXPECT_LE(ChannelGap(picture.Pixel(50, 0), c.top), 3);
        EXPECT_LE(ChannelGap(picture.Pixel(50, 15), c.middle), 1);
        EXPECT_LE(ChannelGap(picture.Pixel(50, 29), c.bottom), 3);
        // Row 10 is the first of the middle band and must already match row 15, so that band is
        // flat and the fading ends above it.
        EXPECT_LE(ChannelGap(picture.Pixel(50, 10), c.middle), 1);
    }
}

TEST_F(StcSimple, TextColourBoldCentringAndPrefix)
{
    constexpr COLORREF kText = RGB(200, 0, 150);
    Make("Speed", SS_CENTER, CRect(10, 10, 210, 30));
    stc->m_crText = kText;
    stc->m_bBold = 1;
    platform::ImageData picture = Draw("simple_text");
    CRect ink = InkBox(picture, kText);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_NEAR(ink.Width(), TextWidth("Speed", true), 2);
    // Equal margins in a width of 200 make left + right 200; a sum off by 3 is a shift of one and
    // a half pixels.
    EXPECT_NEAR(ink.left + ink.right, 200, 3);  // centred

    // '&' shown as it is without the prefix flag; with it the ampersand goes and B is underlined.
    Make("A&B", SS_LEFT, CRect(10, 10, 210, 30));
    // Make built a new control, so the colour has to be set again, and bold is no longer on, which
    // is why the widths below use the regular font.
    stc->m_crText = kText;
    picture = Draw("simple_prefix_off");
    const CRect plain = InkBox(picture, kText);
    // Set on the same control without another Make, so the flag is the only difference between the
    // two pictures.
    stc->m_bPrefix = 1;
    picture = Draw("simple_prefix_on");
    const CRect prefixed = InkBox(picture, kText);
    EXPECT_NEAR(plain.Width(), TextWidth("A&B", false), 2);
    EXPECT_NEAR(prefixed.Width(), TextWidth("AB", false), 2);
    EXPECT_GT(prefixed.bottom, plain.bottom - 1);  // the underline reaches below the letters
}

}  // namespace

}  // namespace ZRStcCaptionSimpleTest
