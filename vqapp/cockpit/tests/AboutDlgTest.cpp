// The information window's maker line and web address are shown whole: each text fits its
// control in the window's font, the control lies inside the window and clear of the version
// frame, and the rendered window has the text's last letters where the measure puts them. The log
// file's link speaks the selected language, and the logo is drawn in its picture.
#include "vqapp/cockpit/AboutDlg.h"
#include "vqapp/cockpit/AboutLogo.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kMakerId = 1022;

// Dark pixels (the black text, or the dark blue of a link, on the button face) in a rectangle of
// the picture.
int DarkPixels(const platform::ImageData& picture, const CRect& area)
{
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF pixel = picture.Pixel(x, y);
            dark += pixel != 0xFFFFFFFFu && GetRValue(pixel) < 100 && GetGValue(pixel) < 100 && GetBValue(pixel) < 140;
        }
    }
    return dark;
}

TEST(AboutDlg, MakerAndWebAddressAreNotCut)
{
    CAboutDlg::RegisterTemplate();
    CAboutDlg about;
    ASSERT_TRUE(about.Create(CAboutDlg::kTemplateId));
    kvtest::ui::Pump();
    platform::ImageData picture;
    ASSERT_TRUE(platform::RenderWindowToImageData(about.GetSafeHwnd(), picture));
    CRect dialog;
    about.GetClientRect(&dialog);
    // The version frame: the group box at 183,3 82x25 dialog units.
    CRect frame(183, 3, 183 + 82, 3 + 25);
    about.MapDialogRect(&frame);

    for (const int id : {kMakerId, CAboutDlg::kWebLink}) {
        SCOPED_TRACE(id);
        CWnd* control = about.GetDlgItem(id);
        ASSERT_NE(control, nullptr);
        CString text;
        control->GetWindowText(text);
        ASSERT_FALSE(text.IsEmpty());
        int textWidth = 0;
        {
            CClientDC dc(control);
            CFont* old = dc.SelectObject(control->GetFont());
            textWidth = dc.GetTextExtent(text).cx;
            dc.SelectObject(old);
        }
        CRect place;
        control->GetWindowRect(&place);
        about.ScreenToClient(&place);
        EXPECT_LE(textWidth, place.Width()) << text.GetString();
        EXPECT_EQ(place & dialog, place) << "inside the window";
        EXPECT_TRUE((place & frame).IsRectEmpty()) << "clear of the version frame";
        // The last letters are drawn on the control's line where the measure ends.
        const CRect end(place.left + textWidth - 8, place.top, place.left + textWidth, place.bottom);
        EXPECT_GT(DarkPixels(picture, end), 3) << text.GetString();
    }
    about.DestroyWindow();
}

// Pixels of `colour` (0xRRGGBB) in a rectangle of the picture.
int PixelsOf(const platform::ImageData& picture, const CRect& area, uint32_t colour)
{
    const COLORREF wanted = RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            count += picture.Pixel(x, y) == wanted ? 1 : 0;
    }
    return count;
}

TEST(AboutDlg, TheLogFilesLinkSpeaksTheLanguageAndTheLogoIsDrawn)
{
    const std::string logName = g_pLogCockpit != nullptr ? g_pLogCockpit->LogGetFilename().GetString() : "";
    const struct {
        const char* language;
        std::string link;
    } rows[] = {
        {"Deutsch", logName + " öffnen"},
        {"English", "Open " + logName},
    };
    CAboutDlg::RegisterTemplate();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        ASSERT_EQ(SelectLanguage(row.language), 1);
        CAboutDlg about;
        ASSERT_TRUE(about.Create(CAboutDlg::kTemplateId));
        kvtest::ui::Pump();
        CString link;
        about.GetDlgItemText(CAboutDlg::kLogFileLink, link);
        EXPECT_EQ(std::string(link.GetString()), row.link);

        platform::ImageData picture;
        ASSERT_TRUE(platform::RenderWindowToImageData(about.GetSafeHwnd(), picture));
        if (const char* folder = std::getenv("KV_PICTURE_DIR")) {
            EXPECT_TRUE(
                platform::RenderWindowToPng(&about, std::string(folder) + "/about_100_" + row.language + ".png"));
        }
        // The picture at 7,7 77x49 dialog units: the wheel, its face and the sparks.
        CRect logo(7, 7, 7 + 77, 7 + 49);
        about.MapDialogRect(&logo);
        EXPECT_GT(PixelsOf(picture, logo, kAboutLogoWheel), 200);
        EXPECT_GT(PixelsOf(picture, logo, kAboutLogoWheelFace), 200);
        EXPECT_GT(PixelsOf(picture, logo, kAboutLogoSparks), 5);
        about.DestroyWindow();
    }
    SelectLanguage("Deutsch");
}

}  // namespace
