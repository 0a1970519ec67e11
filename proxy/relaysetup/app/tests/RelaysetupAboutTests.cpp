// The information box: "Open " with the configurator's own log file, and the service's log link
// hidden while its file does not exist; the service's file is named by "fileName" of section
// "config" of xdb_FalconProxyService.xdb in the log folder (default log_FalconProxyService.htm).
// Drawn, it shows the program icon whole, every text whole on one line of its control in the
// control's font, and the OK button at the top right beside the texts.
#include "RelaysetupTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "proxy/relaysetup/app/DlgAbout.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/app/RelaysetupPictures.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using relaysetuptest::CRelaysetupInstallation;

class CShownAbout {
public:
    explicit CShownAbout(CWnd* parent) { EXPECT_TRUE(m_Dialog.Create(RelaySetup::IDD_ABOUTBOX, parent)); }
    ~CShownAbout()
    {
        if (m_Dialog.GetSafeHwnd() != nullptr)
            m_Dialog.DestroyWindow();
    }
    CString Text(int id)
    {
        CString text;
        m_Dialog.GetDlgItemText(id, text);
        return text;
    }
    bool Visible(int id) { return (m_Dialog.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    CDialog& Dialog() { return m_Dialog; }

private:
    CDlgAbout m_Dialog;
};

TEST(RelaysetupAbout, LinksToTheLogFilesThatExist)
{
    CRelaysetupInstallation installation;
    ASSERT_TRUE(installation.Start());
    const std::string logFolder = GetLogDirectory().GetString();
    {
        CShownAbout about(&installation.Frame());
        EXPECT_STREQ(about.Text(RelaySetup::IDC_OWN_LOG_LINK).GetString(),
                     CDlgAbout::LinkText(CDlgAbout::OwnLogFile()).GetString());
        EXPECT_EQ(std::string(about.Text(RelaySetup::IDC_OWN_LOG_LINK).GetString()).rfind("Open ", 0), 0u);
        EXPECT_STREQ(about.Text(RelaySetup::IDC_SERVICE_LOG_LINK).GetString(), "Open log_FalconProxyService.htm");
        EXPECT_FALSE(about.Visible(RelaySetup::IDC_SERVICE_LOG_LINK));
    }
    CVQXMLConfig settings;
    ASSERT_NE(settings.OpenFile((logFolder + "/xdb_FalconProxyService.xdb").c_str()), 0);
    ASSERT_NE(settings.SetString("config", "fileName", "service-log.htm"), 0);
    ASSERT_NE(settings.Save(), 0);
    std::ofstream(logFolder + "/service-log.htm") << "<html></html>";
    {
        CShownAbout about(&installation.Frame());
        EXPECT_STREQ(about.Text(RelaySetup::IDC_SERVICE_LOG_LINK).GetString(), "Open service-log.htm");
        EXPECT_TRUE(about.Visible(RelaySetup::IDC_SERVICE_LOG_LINK));
    }
}

// A visible control of the dialog: its text, its kind of static (SS_TYPEMASK, or -1 for another
// class) and its rectangle in the dialog's client coordinates.
struct CShownControl {
    CWnd* window;
    std::string text;
    int staticType;
    CRect rect;
};

std::vector<CShownControl> ShownControls(CDialog& dialog)
{
    std::vector<CShownControl> controls;
    for (CWnd* child = dialog.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowVisible())
            continue;
        char className[64] = {};
        ::GetClassName(child->GetSafeHwnd(), className, sizeof className);
        CString text;
        child->GetWindowText(text);
        CRect rect;
        child->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        const bool isStatic = std::string(className) == WC_STATIC;
        controls.push_back(
            {child, text.GetString(), isStatic ? static_cast<int>(child->GetStyle() & SS_TYPEMASK) : -1, rect});
    }
    return controls;
}

// The extent of the text in the control's own font.
CSize TextExtent(CWnd& control, const std::string& text)
{
    CClientDC dc(&control);
    CFont* previous = dc.SelectObject(control.GetFont());
    const CSize extent = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    dc.SelectObject(previous);
    return extent;
}

TEST(RelaysetupAbout, ShowsTheIconAndEveryTextWhole)
{
    CRelaysetupInstallation installation;
    ASSERT_TRUE(installation.Start());
    CShownAbout about(&installation.Frame());
    CDialog& dialog = about.Dialog();
    dialog.ShowWindow(SW_SHOW);
    const platform::ImageData picture = relaysetuptest::Picture(&dialog, "about");
    ASSERT_FALSE(picture.IsEmpty());
    CRect client;
    dialog.GetClientRect(&client);

    const std::vector<CShownControl> controls = ShownControls(dialog);
    CRect button;
    std::vector<CRect> texts;
    bool iconSeen = false;
    for (const CShownControl& control : controls) {
        SCOPED_TRACE(control.text);
        EXPECT_TRUE(client.PtInRect(control.rect.TopLeft()) && control.rect.right <= client.right &&
                    control.rect.bottom <= client.bottom);
        if (control.staticType == -1) {
            button = control.rect;
        } else if (control.staticType == SS_ICON) {
            // Every pixel of the program icon where the control shows it.
            iconSeen = true;
            const platform::ImageData icon = RelaySetup::ProgramIcon();
            ASSERT_GE(control.rect.Width(), icon.width);
            ASSERT_GE(control.rect.Height(), icon.height);
            int differing = 0;
            for (int y = 0; y < icon.height; ++y)
                for (int x = 0; x < icon.width; ++x)
                    differing += picture.Pixel(control.rect.left + x, control.rect.top + y) != icon.Pixel(x, y);
            EXPECT_EQ(differing, 0);
        } else {
            // Whole on one line: as wide as its control at most, one line high at most.
            const CSize extent = TextExtent(*control.window, control.text);
            EXPECT_LE(extent.cx, control.rect.Width());
            EXPECT_LE(extent.cy, control.rect.Height());
            texts.push_back(control.rect);
        }
    }
    EXPECT_TRUE(iconSeen);
    ASSERT_EQ(texts.size(), 3u);  // the name, the version and the own log's link
    ASSERT_FALSE(button.IsRectEmpty());
    // The OK button at the top right, beside every text (none lies under it).
    EXPECT_LE(button.top, client.top + 15);
    EXPECT_GE(button.right, client.right - 15);
    for (const CRect& text : texts) {
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(&text, &button)) << text.left << "," << text.top;
    }
}

}  // namespace
