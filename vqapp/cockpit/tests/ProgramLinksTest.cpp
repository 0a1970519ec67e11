// The links of the program's windows, offscreen with the real control: the information window's
// web and log-file links and the settings window's two configurator links are hyperlinks, drawn
// in the link colours in the window's PNG picture (dark blue, brighter while the mouse is over
// one, grey while disabled), and a click on one reaches the window's handler.
#include "CockpitProcess.h"
#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqapp/cockpit/AboutDlg.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/GeneralSettingsDlg.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/gui/ZRStcHyperLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using kvtest::ui::PumpUntil;

constexpr COLORREF kLinkColor = RGB(0, 0, 127);
constexpr COLORREF kHoverColor = RGB(0, 0, 200);

class ProgramLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        HMODULE library = LoadLibraryA(kvtest::BuildPath(KV_TARVOS_LIBRARY).c_str());
        ASSERT_NE(library, nullptr) << platform::LastLibraryErrorText();
        using RegisterFn = HRESULT (*)();
        auto registerServer = reinterpret_cast<RegisterFn>(GetProcAddress(library, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(), "[Version]\nINIFILE=1.0\n"));
        CCockpitDlg::RegisterTemplates();
        m_options.parse("");
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        kvtest::ui::Pump();
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        platform::SetRegistryFile("");
    }

    // The window written as a PNG file and read back from it.
    platform::ImageData PngOf(CWnd& window, const char* name)
    {
        constexpr UINT kLinksPngResource = 0x7E03;  // an id no cockpit test registers otherwise
        window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        kvtest::ui::Pump();
        platform::ImageData image;
        const char* folder = std::getenv("KV_PICTURE_DIR");  // to look at them
        const std::string file = (folder != nullptr ? std::string(folder) : m_dir.Path()) + "/" + name + ".png";
        if (!platform::RenderWindowToPng(&window, file) ||
            !platform::RegisterBitmapResourceFile(kLinksPngResource, file))
            return image;
        if (const HBITMAP bitmap = platform::LoadBitmapResource(kLinksPngResource)) {
            platform::ReadBitmapPixels(bitmap, image);
            ::DeleteObject(bitmap);
        }
        return image;
    }

    // How close the control's pixels in its window's picture come to the colour: the smallest
    // largest channel difference (0: the colour itself is there). The text is smoothed, so the
    // stems of the letters carry the colour and their edges mix it with the background.
    static int Nearest(const platform::ImageData& picture, CWnd& window, int id, COLORREF color)
    {
        CRect place;
        window.GetDlgItem(id)->GetWindowRect(&place);
        window.ScreenToClient(&place);
        int nearest = 255;
        for (int y = place.top; y < place.bottom; ++y) {
            for (int x = place.left; x < place.right; ++x) {
                const COLORREF pixel = picture.Pixel(x, y);
                const int d = std::max({std::abs(GetRValue(pixel) - GetRValue(color)),
                                        std::abs(GetGValue(pixel) - GetGValue(color)),
                                        std::abs(GetBValue(pixel) - GetBValue(color))});
                nearest = std::min(nearest, d);
            }
        }
        return nearest;
    }

    kvtest::TempDir m_dir;
    platform::ScopedMessageBoxAnswer m_boxes;
    CommandLineOptions m_options;
    std::unique_ptr<CCockpitDlg> m_dialog;
};

TEST_F(ProgramLinksTest, InformationWindowLinksPlainHoveringAndClicked)
{
    platform::ScopedTrackMenuAnswer answer({IDM_ABOUTBOX});
    kvtest::ui::KeyClick(m_dialog->GetSafeHwnd(), Qt::Key_Space, Qt::AltModifier);
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->InformationDialog() != nullptr; }));
    CAboutDlg& about = *m_dialog->InformationDialog();
    for (const int id : {CAboutDlg::kWebLink, CAboutDlg::kLogFileLink})
        ASSERT_NE(dynamic_cast<CZRStcHyperLink*>(about.GetDlgItem(id)), nullptr) << id;

    // Plain: the link colour in both links; the mouse over the web link: its hover colour there
    // only.
    struct LookCase {
        const char* name;
        bool hoverWeb;
        COLORREF web;
        COLORREF webNot;
    };
    const LookCase cases[] = {{"plain", false, kLinkColor, kHoverColor},
                              {"mouse over the web link", true, kHoverColor, kLinkColor}};
    constexpr int kNear = 12;  // the letters' stems
    constexpr int kFar = 40;
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hoverWeb)
            kvtest::ui::Move(about.GetDlgItem(CAboutDlg::kWebLink)->GetSafeHwnd(), POINT{4, 4});
        const platform::ImageData picture = PngOf(about, c.hoverWeb ? "about-hover" : "about-plain");
        ASSERT_FALSE(picture.IsEmpty());
        EXPECT_LE(Nearest(picture, about, CAboutDlg::kWebLink, c.web), kNear);
        EXPECT_GT(Nearest(picture, about, CAboutDlg::kWebLink, c.webNot), kFar);
        EXPECT_LE(Nearest(picture, about, CAboutDlg::kLogFileLink, kLinkColor), kNear);
        EXPECT_GT(Nearest(picture, about, CAboutDlg::kLogFileLink, kHoverColor), kFar);
    }

    CString opened;
    about.SetOpener([&opened](const CString& address) { opened = address; });
    kvtest::ui::Click(about.GetDlgItem(CAboutDlg::kWebLink)->GetSafeHwnd(), POINT{4, 4});
    EXPECT_EQ(opened, CAboutDlg::kWebAddress);
}

TEST_F(ProgramLinksTest, SettingsWindowConfiguratorLinks)
{
    kvtest::cockpit::PressFunctionKey(*m_dialog, 6);  // "PROGRAM_SETTINGS"
    kvtest::cockpit::PressFunctionKey(*m_dialog, 0);  // "MENU_EDIT_GENERAL_SETTINGS"
    CGeneralSettingsDlg* settings = m_dialog->GeneralSettingsDialog();
    ASSERT_NE(settings, nullptr);
    const int links[] = {CGeneralSettingsDlg::kDeviceConfiguratorLink, CGeneralSettingsDlg::kProxyConfiguratorLink};
    for (const int id : links)
        ASSERT_NE(dynamic_cast<CZRStcHyperLink*>(settings->GetDlgItem(id)), nullptr) << id;

    // Enabled links are dark blue, disabled ones (no configurator installed) grey.
    struct StateCase {
        const char* name;
        BOOL enabled;
        COLORREF shown;
    };
    const StateCase cases[] = {{"enabled", TRUE, kLinkColor}, {"disabled", FALSE, ::GetSysColor(COLOR_BTNSHADOW)}};
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int id : links)
            settings->GetDlgItem(id)->EnableWindow(c.enabled);
        const platform::ImageData picture = PngOf(*settings, c.enabled ? "settings-links" : "settings-links-disabled");
        ASSERT_FALSE(picture.IsEmpty());
        for (const int id : links) {
            SCOPED_TRACE(id);
            EXPECT_LE(Nearest(picture, *settings, id, c.shown), 12);
            if (!c.enabled) {
                EXPECT_GT(Nearest(picture, *settings, id, kLinkColor), 40);
            }
        }
    }
}

}  // namespace
