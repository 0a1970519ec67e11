// The shown-texts record (KV_SHOWN_TEXTS_FILE): what a window draws with DrawText and TextOut and
// what its controls paint themselves lands in the file once per text, as the operator sees it
// (prefix marks gone, whole paragraphs, escaped line breaks), and only what is on screen: no
// measured-only text, no list item scrolled out of view, no password, nothing without the setting.
#include "UiTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Static.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace ShownTextsTests {

using namespace uitest;

namespace {

// How often each line of the record occurs.
std::map<std::string, int> ShownLines(const std::string& path)
{
    std::map<std::string, int> lines;
    std::istringstream in(kvtest::ReadFile(path));
    for (std::string line; std::getline(in, line);)
        ++lines[line];
    return lines;
}

class ShownTexts : public ::testing::Test {
protected:
    // The window, its drawn texts and its controls, shown until everything painted once.
    void ShowAll()
    {
        window.paint = [this](CDC& dc) {
            dc.FillSolidRect(0, 0, 400, 300, kWhite);
            CRect box(10, 10, 120, 60);
            dc.DrawText("&Drehzahl in 1/min\nzweite Zeile", &box, DT_WORDBREAK);
            CRect measured(0, 0, 10, 10);
            dc.DrawText("Nur gemessen", &measured, DT_CALCRECT);
            dc.TextOut(10, 70, CString("Wert\t3,5 µm"));
            ++paints;
        };
        ASSERT_TRUE(window.CreateTopLevel("Messwerte", CRect(0, 0, 400, 300)));
        ASSERT_TRUE(caption.Create("&Name:", WS_CHILD | WS_VISIBLE, CRect(200, 10, 300, 30), &window, 11));
        ASSERT_TRUE(
            button.Create("&Übernehmen", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(200, 40, 300, 65), &window, 12));
        ASSERT_TRUE(name.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(200, 70, 300, 92), &window, 13));
        ASSERT_TRUE(
            password.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_PASSWORD, CRect(200, 100, 300, 122), &window, 14));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(200, 130, 300, 190), &window, 15));
        name.SetWindowText("Spindel 1");
        password.SetWindowText("Geheim-7");
        for (int i = 1; i <= 40; ++i)
            list.AddString(("Eintrag " + std::to_string(i)).c_str());
        ASSERT_TRUE(PumpUntil([&] {
            Picture(window.m_hWnd);
            return paints > 0 && ShownLines(m_file).count("Eintrag 1") == 1;
        }));
        // Painted again: nothing new.
        window.Invalidate(FALSE);
        const int before = paints;
        ASSERT_TRUE(PumpUntil([&] { return paints > before; }));
    }

    kvtest::TempDir m_dir;
    const std::string m_file = m_dir / "shown.txt";
    RecordingWnd window;
    int paints = 0;
    CStatic caption;
    CButton button;
    CEdit name;
    CEdit password;
    CListBox list;
};

TEST_F(ShownTexts, EachTextOnScreenIsWrittenOnceAsTheOperatorSeesIt)
{
    {
        kvtest::ScopedEnv setting("KV_SHOWN_TEXTS_FILE", m_file.c_str());
        ShowAll();
    }
    const std::map<std::string, int> lines = ShownLines(m_file);
    for (const char* shown : {"Drehzahl in 1/min", "zweite Zeile", "Wert\\t3,5 µm", "Messwerte", "Name:", "Übernehmen",
                              "Spindel 1", "Eintrag 1", "Eintrag 2"}) {
        const auto found = lines.find(shown);
        EXPECT_TRUE(found != lines.end() && found->second == 1) << shown;
    }
    for (const char* hidden : {"Nur gemessen", "Geheim-7", "Eintrag 40", "&Name:", "&Drehzahl in 1/min"})
        EXPECT_EQ(lines.count(hidden), 0u) << hidden;

    // Without the setting the record stays as it is.
    const std::string before = kvtest::ReadFile(m_file);
    caption.SetWindowText("Neu");
    window.Invalidate(FALSE);
    const int painted = paints;
    ASSERT_TRUE(PumpUntil([&] {
        Picture(window.m_hWnd);
        return paints > painted;
    }));
    EXPECT_EQ(kvtest::ReadFile(m_file), before);
}

}  // namespace

}  // namespace ShownTextsTests
