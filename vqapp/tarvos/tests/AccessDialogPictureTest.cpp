// The access level dialog (203) and the password dialog (204) drawn offscreen in three languages:
// German and English from the installation's texts, French from a customer text database. Each
// label shows its text where the template places it, the level names beside them, the edit fields
// white; the password dialog without the old password shows that label greyed. With
// KV_PICTURE_DIR set, each picture is also written there for a look.
#include "TarvosTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/ChangeAccessLevelDlg.h"
#include "vqapp/tarvos/ChangePwdDlg.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// A place of the template in dialog units: where a control's text begins.
struct TemplatePlace {
    int id;
    int x;
    int y;
};

// What the picture shows in a band of the client area (pixels).
struct BandInk {
    int dark = 0;  // text pixels drawn in the window text colour
    int grey = 0;  // text pixels drawn greyed (lighter than text, darker than the dialog's face)
    std::vector<uint32_t> pixels;
};

int Brightness(COLORREF colour)
{
    return (GetRValue(colour) + GetGValue(colour) + GetBValue(colour)) / 3;
}

class AccessDialogPictures : public kvtest::TarvosTest {
protected:
    void SetUp() override
    {
        kvtest::TarvosTest::SetUp();
        m_previousLanguage = GetCurrentLanguage();
        kvtest::SharedInstallation().RunScript(
            "LanguageSetCenter.Custom",
            "CREATE TABLE Languages (ID VARCHAR(255), Francais TEXT);\n"
            "INSERT INTO Languages VALUES('CHANGE_ACCESS_LEVEL', 'Changer de niveau d''acc\xC3\xA8s');\n"
            "INSERT INTO Languages VALUES('CURRENT_LEVEL', 'Niveau actuel');\n"
            "INSERT INTO Languages VALUES('NEW_LEVEL', 'Nouveau niveau');\n"
            "INSERT INTO Languages VALUES('PASSWORD', 'Mot de passe');\n"
            "INSERT INTO Languages VALUES('CHANGE_PASSWORD', 'Changer le mot de passe');\n"
            "INSERT INTO Languages VALUES('OLD_PASSWORD', 'Ancien mot de passe');\n"
            "INSERT INTO Languages VALUES('NEW_PASSWORD', 'Nouveau mot de passe');\n"
            "INSERT INTO Languages VALUES('CONFIRM_PASSWORD', 'Confirmation');\n"
            "INSERT INTO Languages VALUES('MENU_OK', 'OK');\n"
            "INSERT INTO Languages VALUES('MENU_CANCEL', 'Annuler');\n"
            "INSERT INTO Languages VALUES('OPERATOR', 'Op\xC3\xA9rateur');\n"
            "INSERT INTO Languages VALUES('ADMINISTRATOR', 'Administrateur');\n");
    }
    void TearDown() override
    {
        std::remove(kvtest::SharedInstallation().DbFile("LanguageSetCenter.Custom").c_str());
        SelectLanguage(m_previousLanguage.IsEmpty() ? "Deutsch" : m_previousLanguage.GetString());
        kvtest::TarvosTest::TearDown();
    }

    // The dialog drawn; written to KV_PICTURE_DIR when that is set.
    static platform::ImageData Draw(CDialog& dialog, const std::string& name)
    {
        dialog.ShowWindow(SW_SHOW);
        dialog.Invalidate(TRUE);
        kvtest::Pump();
        if (const char* folder = std::getenv("KV_PICTURE_DIR"))
            platform::RenderWindowToPng(&dialog, std::string(folder) + "/" + name + ".png");
        platform::ImageData picture = kvtest::ui::Picture(dialog.GetSafeHwnd());
        // The picture is the client area with the frame around it: the client area lies at the
        // bottom, centred across.
        CRect client;
        dialog.GetClientRect(&client);
        m_originX = (picture.width - client.Width()) / 2;
        m_originY = picture.height - client.Height() - m_originX;
        return picture;
    }
    // The text pixels in a band of the client area given in dialog units.
    static BandInk Ink(const CDialog& dialog, const platform::ImageData& picture, int x, int y, int cx, int cy)
    {
        CRect band(x, y, x + cx, y + cy);
        dialog.MapDialogRect(&band);
        BandInk ink;
        for (int py = band.top; py < band.bottom; ++py) {
            for (int px = band.left; px < band.right; ++px) {
                const COLORREF colour = picture.Pixel(m_originX + px, m_originY + py);
                ink.pixels.push_back(colour);
                const int brightness = Brightness(colour);
                ink.dark += brightness < 80 ? 1 : 0;
                ink.grey += brightness >= 80 && brightness < 190 ? 1 : 0;
            }
        }
        return ink;
    }
    // Every label and name of the table shows its text from its place on: text in the first
    // 40 dialog units right of it, none in the 3 units left of it.
    static void ExpectTextsAtTheirPlaces(const CDialog& dialog, const platform::ImageData& picture,
                                         const std::vector<TemplatePlace>& places)
    {
        for (const TemplatePlace& place : places) {
            SCOPED_TRACE(place.id);
            EXPECT_GT(Ink(dialog, picture, place.x, place.y, 40, 8).dark, 10);
            EXPECT_EQ(Ink(dialog, picture, place.x - 3, place.y, 3, 8).dark, 0);
        }
    }
    // The inside of an edit field at its place is the window colour.
    static void ExpectWhiteField(const CDialog& dialog, const platform::ImageData& picture, int x, int y)
    {
        const BandInk inside = Ink(dialog, picture, x + 4, y + 4, 20, 6);
        for (uint32_t colour : inside.pixels)
            ASSERT_EQ(colour, RGB(255, 255, 255));
    }

    static inline int m_originX = 0;
    static inline int m_originY = 0;
    CString m_previousLanguage;
};

const char* const kLanguages[] = {"Deutsch", "English", "Francais"};

TEST_F(AccessDialogPictures, TheAccessLevelDialogInThreeLanguages)
{
    const std::vector<TemplatePlace> places = {
        {CChangeAccessLevelDlg::kCurrentLevelLabel, 15, 10}, {CChangeAccessLevelDlg::kCurrentLevelName, 95, 10},
        {CChangeAccessLevelDlg::kNewLevelLabel, 15, 27},     {CChangeAccessLevelDlg::kNewLevelName, 95, 27},
        {CChangeAccessLevelDlg::kPasswordLabel, 15, 45},
    };
    std::set<std::vector<uint32_t>> labelPictures;
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        ASSERT_EQ(SelectLanguage(language), 1);
        CChangeAccessLevelDlg dialog;
        dialog.m_strCurrentLevel = GetText("OPERATOR");
        dialog.m_strNewLevel = GetText("ADMINISTRATOR");
        ASSERT_TRUE(dialog.CreateIndirect(CChangeAccessLevelDlg::MakeTemplate(), nullptr));
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_EQ(caption, GetText("CHANGE_ACCESS_LEVEL"));
        CString label;
        dialog.GetDlgItemText(CChangeAccessLevelDlg::kCurrentLevelLabel, label);
        EXPECT_EQ(label, GetText("CURRENT_LEVEL"));
        dialog.GetDlgItemText(CChangeAccessLevelDlg::kNewLevelName, label);
        EXPECT_EQ(label, GetText("ADMINISTRATOR"));

        const platform::ImageData picture = Draw(dialog, std::string("dialog203_") + language);
        ASSERT_FALSE(picture.IsEmpty());
        ExpectTextsAtTheirPlaces(dialog, picture, places);
        ExpectWhiteField(dialog, picture, 95, 43);
        // The buttons' captions sit inside the buttons (50 x 14 at 47,80 and 116,80).
        EXPECT_GT(Ink(dialog, picture, 47 + 3, 80 + 3, 44, 8).dark, 5);
        EXPECT_GT(Ink(dialog, picture, 116 + 3, 80 + 3, 44, 8).dark, 5);
        labelPictures.insert(Ink(dialog, picture, 15, 10, 78, 8).pixels);
    }
    EXPECT_EQ(labelPictures.size(), 3u) << "each language shows its own label";
}

TEST_F(AccessDialogPictures, ThePasswordDialogInThreeLanguagesWithAndWithoutTheOldPassword)
{
    const std::vector<TemplatePlace> labels = {
        {CChangePwdDlg::kNewPasswordLabel, 9, 34},
        {CChangePwdDlg::kConfirmationLabel, 9, 54},
    };
    std::set<std::vector<uint32_t>> labelPictures;
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        ASSERT_EQ(SelectLanguage(language), 1);
        for (int noOld : {0, 1}) {
            SCOPED_TRACE(noOld);
            CChangePwdDlg dialog;
            dialog.SetNoOldPassword(noOld);
            ASSERT_TRUE(dialog.CreateIndirect(CChangePwdDlg::MakeTemplate(), nullptr));
            CString text;
            dialog.GetWindowText(text);
            EXPECT_EQ(text, GetText("CHANGE_PASSWORD"));
            dialog.GetDlgItemText(IDCANCEL, text);
            EXPECT_EQ(text, GetText("MENU_CANCEL"));

            const platform::ImageData picture =
                Draw(dialog, std::string("dialog204_") + language + (noOld ? "_noold" : ""));
            ASSERT_FALSE(picture.IsEmpty());
            ExpectTextsAtTheirPlaces(dialog, picture, labels);
            const BandInk old = Ink(dialog, picture, 9, 14, 40, 8);
            if (noOld) {
                EXPECT_EQ(old.dark, 0) << "the old password's label is greyed";
                EXPECT_GT(old.grey, 10);
            } else {
                EXPECT_GT(old.dark, 10);
                ExpectWhiteField(dialog, picture, 99, 11);
            }
            ExpectWhiteField(dialog, picture, 99, 31);
            ExpectWhiteField(dialog, picture, 99, 51);
            EXPECT_GT(Ink(dialog, picture, 124 + 3, 85 + 3, 44, 8).dark, 5) << "the cancel button's caption";
            if (!noOld)
                labelPictures.insert(Ink(dialog, picture, 9, 34, 88, 8).pixels);
        }
    }
    EXPECT_EQ(labelPictures.size(), 3u) << "each language shows its own label";
}

}  // namespace
