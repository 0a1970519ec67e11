// The information window's maker line and web address are shown whole: each text fits its
// control in the window's font, the control lies inside the window and clear of the version
// frame, and the rendered window has the text's last letters where the measure puts them. The log
// file's link speaks the selected language, and the logo is drawn in its picture. With the
// telegram monitor shown, every text of the window fits its control and no text runs into
// another control.
#include "vqapp/cockpit/AboutDlg.h"
#include "vqapp/cockpit/AboutLogo.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Static.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

// A control of the window as the test sees it: where it is, and where its text is drawn.
struct ShownControl {
    int id;
    std::string text;
    CRect place;  // client coordinates of the window
    CRect ink;    // the part its text (with a check box's mark) takes, or the whole control
    bool frame;   // a group box: it stands around others
};

std::vector<ShownControl> ShownControls(CWnd& window)
{
    std::vector<ShownControl> controls;
    for (CWnd* child = window.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowVisible())
            continue;
        ShownControl shown{child->GetDlgCtrlID(), {}, {}, {}, false};
        CString text;
        child->GetWindowText(text);
        shown.text = text.GetString();
        child->GetWindowRect(&shown.place);
        window.ScreenToClient(&shown.place);
        shown.ink = shown.place;
        char className[32] = {};
        ::GetClassName(child->GetSafeHwnd(), className, sizeof className);
        const DWORD style = child->GetStyle();
        int textWidth = 0;
        {
            CClientDC dc(child);
            CFont* old = dc.SelectObject(child->GetFont());
            textWidth = dc.GetTextExtent(text).cx;
            dc.SelectObject(old);
        }
        if (std::string(className) == WC_STATIC) {
            if (shown.text.empty() || (style & SS_TYPEMASK) > SS_RIGHT)
                continue;  // nothing drawn, or a picture or a line
            if ((style & SS_TYPEMASK) == SS_LEFT && shown.place.Height() < 2 * 13) {
                shown.ink.right = shown.place.left + textWidth;
            }
        } else if (std::string(className) == WC_BUTTON) {
            const DWORD kind = style & BS_TYPEMASK;
            shown.frame = kind == BS_GROUPBOX;
            if (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX) {
                SIZE ideal{0, 0};
                EXPECT_TRUE(child->SendMessage(BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
                EXPECT_GT(ideal.cx, textWidth + 8) << shown.text << ": the mark beside the text";
                shown.ink.right = shown.place.left + ideal.cx;
            }
        }
        controls.push_back(shown);
    }
    return controls;
}

TEST(AboutDlg, WithTheMonitorEveryTextFitsItsControlAndRunsIntoNoOther)
{
    CAboutDlg::RegisterTemplate();
    CAboutDlg about;
    // As the program fills it.
    about.SetVersionText("V 4.70  (Build 2817)");
    ASSERT_TRUE(about.Create(CAboutDlg::kTemplateId));
    kvtest::ui::Pump();
    // The hidden gesture: the right button, then the left one, on an empty spot.
    about.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    about.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    kvtest::ui::Pump();
    CRect dialog;
    about.GetClientRect(&dialog);
    CRect monitor;
    about.GetDlgItem(CAboutDlg::kSendText)->GetWindowRect(&monitor);
    about.ScreenToClient(&monitor);
    ASSERT_LE(monitor.bottom, dialog.bottom) << "the monitor shows";
    platform::ImageData picture;
    ASSERT_TRUE(platform::RenderWindowToImageData(about.GetSafeHwnd(), picture));
    if (const char* folder = std::getenv("KV_PICTURE_DIR")) {
        EXPECT_TRUE(platform::RenderWindowToPng(&about, std::string(folder) + "/about_100_monitor.png"));
    }

    const std::vector<ShownControl> controls = ShownControls(about);
    for (const ShownControl& control : controls) {
        SCOPED_TRACE(control.text);
        EXPECT_EQ(control.place & dialog, control.place) << control.id << " inside the window";
        EXPECT_LE(control.ink.right, control.place.right) << control.id << " its text fits";
        // The text's last letters are drawn where the measure ends.
        if (control.ink != control.place) {
            const CRect end(control.ink.right - 6, control.place.top, control.ink.right, control.place.bottom);
            EXPECT_GT(DarkPixels(picture, end), 2) << control.id;
        }
        for (const ShownControl& other : controls) {
            if (&other == &control || (other.frame && (other.place & control.place) == control.place))
                continue;
            if (control.frame && (control.place & other.place) == other.place)
                continue;
            EXPECT_TRUE((control.ink & other.place).IsRectEmpty())
                << control.id << " \"" << control.text << "\" runs into " << other.id << " \"" << other.text << "\"";
        }
    }
    // The continuous-sending box with its module field beside it.
    const auto find = [&](int id) {
        const auto found =
            std::find_if(controls.begin(), controls.end(), [id](const ShownControl& c) { return c.id == id; });
        return found == controls.end() ? CRect() : found->place;
    };
    const CRect sending = find(CAboutDlg::kContinuousSending);
    const CRect module = find(CAboutDlg::kContinuousModule);
    ASSERT_FALSE(sending.IsRectEmpty());
    ASSERT_FALSE(module.IsRectEmpty());
    EXPECT_GE(module.left, sending.right);
    EXPECT_LT(module.left - sending.right, 12) << "the field stays beside its box";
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
