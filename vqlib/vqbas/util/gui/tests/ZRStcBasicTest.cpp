// The owner-drawn static text: taking over a dialog's static, the text kept by the control (and
// answered for the window's text messages), templates with placeholders, number formatting, and
// the background its parent gives.
#include "UtilGuiTestSupport.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Themes.h"
#include "vqlib/vqbas/util/gui/ZRStcBasic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ZRStcBasicTest {

using namespace guitest;
using kvtest::ui::Picture;
using kvtest::ui::Pump;

namespace {

constexpr UINT kStaticId = 311;

// A static that draws its text in black and counts what happens to it.
class CTextStatic : public CZRStcBasic {
public:
    void DrawThemed(CDC* dc, CRect rect) override
    {
        ++themed;
        content = rect;
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(m_strText, rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    void DrawClassic(CDC* dc, CRect rect) override
    {
        ++drawn;
        content = rect;
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(m_strText, rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    void OnTextChanged() override { ++changes; }
    DWORD StoredStyle() const { return m_dwStyle; }
    DWORD StoredExStyle() const { return m_dwExStyle; }
    bool ThemeOpen() const { return m_theme.IsOpen(); }
    HTHEME Theme() const { return m_theme.GetHandle(); }
    int drawn = 0;
    int themed = 0;
    int changes = 0;
    CRect content;  // where the content was last drawn
};

class StcBasic : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeSharpFont(font);
        ASSERT_NE(
            MakeDialogStatic(host, "Speed", SS_CENTER, WS_EX_STATICEDGE, CRect(10, 10, 210, 30), kStaticId, &font),
            nullptr);
        ASSERT_TRUE(stc.SubclassDlgItem(kStaticId, &host));
        Pump();
    }
    void TearDown() override
    {
        host.answerStaticColor = false;
        stc.DestroyWindow();
        Pump();
    }

    // The host answers the control's WM_CTLCOLORSTATIC with a green brush; the control shows no
    // text.
    void EmptyOnGreenParent()
    {
        green.CreateSolidBrush(RGB(10, 200, 10));
        host.answerStaticColor = true;
        host.staticBrush = green;
        stc.SetText("");
    }
    platform::ImageData Redrawn()
    {
        stc.Invalidate();
        Pump();
        return Picture(stc.m_hWnd);
    }

    CTestHost host;
    CFont font;
    CTextStatic stc;
    CBrush green;
};

TEST_F(StcBasic, TakesOverTheStaticOfTheDialog)
{
    EXPECT_EQ(stc.GetText(), "Speed");
    EXPECT_EQ(stc.StoredStyle() & 0xFFu, SS_CENTER);
    EXPECT_EQ(stc.StoredExStyle(), static_cast<DWORD>(WS_EX_STATICEDGE));
    EXPECT_EQ(stc.GetStyle() & SS_TYPEMASK, SS_OWNERDRAW);
    EXPECT_EQ(stc.GetExStyle(), 0u);
    // It draws itself: the text in black on the parent's background, with the platform's visual styles.
    EXPECT_GT(CountColor(Picture(stc.m_hWnd), CRect(0, 0, 200, 20), RGB(0, 0, 0)), 0);
    EXPECT_GT(stc.themed, 0);
    EXPECT_EQ(stc.drawn, 0);
}

TEST_F(StcBasic, SetTextChangesAndRepaintsOnlyOnADifference)
{
    struct TextCase {
        const char* text;
        int changes;  // OnTextChanged calls
        bool repaint;
    };
    for (const TextCase& c : {TextCase{"Speed", 0, false}, TextCase{"speed", 1, true}, TextCase{"speed", 0, false},
                              TextCase{"", 1, true}}) {
        SCOPED_TRACE(c.text);
        Pump();
        ASSERT_FALSE(::GetUpdateRect(stc.m_hWnd, nullptr, FALSE));
        stc.changes = 0;
        stc.SetText(c.text);
        EXPECT_EQ(stc.changes, c.changes);
        EXPECT_EQ(::GetUpdateRect(stc.m_hWnd, nullptr, FALSE) != FALSE, c.repaint);
        EXPECT_EQ(stc.GetText(), c.text);
    }
    // The window's text is the control's.
    stc.SetWindowText("Feed");
    EXPECT_EQ(stc.GetText(), "Feed");
    CString text;
    stc.GetWindowText(text);
    EXPECT_EQ(text, "Feed");
    EXPECT_EQ(stc.GetWindowTextLength(), 4);
    EXPECT_EQ(stc.SendMessage(WM_SETTEXT, 0, 0), FALSE);
    EXPECT_EQ(stc.GetText(), "Feed");
}

TEST_F(StcBasic, TemplatesKeepTheirPlaceholders)
{
    stc.SetText("Speed <n> rpm");
    stc.StoreTemplate();
    EXPECT_EQ(stc.GetTemplate(), "Speed <n> rpm");
    struct ReplaceCase {
        bool inText;  // ReplaceInText, else ReplaceInTemplate
        const char* value;
        const char* shown;
    };
    for (const ReplaceCase& c :
         {ReplaceCase{false, "1200", "Speed 1200 rpm"}, ReplaceCase{false, "1300", "Speed 1300 rpm"},
          ReplaceCase{true, "1400", "Speed 1300 rpm"}}) {
        SCOPED_TRACE(c.value);
        if (c.inText)
            stc.ReplaceInText("<n>", c.value);
        else
            stc.ReplaceInTemplate("<n>", c.value);
        EXPECT_EQ(stc.GetText(), c.shown);
    }
    EXPECT_EQ(stc.GetTemplate(), "Speed 1300 rpm");  // the text became the template

    // A replacement that holds the placeholder is not replaced again.
    stc.SetText("a<n>b<n>");
    stc.ReplaceInText("<n>", "<n><n>");
    EXPECT_EQ(stc.GetText(), "a<n><n>b<n><n>");
}

TEST_F(StcBasic, NumbersAndFormats)
{
    struct NumberCase {
        const char* numberFormat;
        double value;
        const char* shown;
    };
    for (const NumberCase& c : {NumberCase{"", 3.14159, "3.14159"}, NumberCase{".2", 3.14159, "3.14"},
                                NumberCase{"", 1234567.0, "1.23457e+06"}, NumberCase{"08.3", -2.5, "-002.500"}}) {
        SCOPED_TRACE(c.numberFormat);
        stc.SetNumberFormat(c.numberFormat);
        stc.SetValue(c.value);
        EXPECT_EQ(stc.GetText(), c.shown);
    }
    stc.SetNumberFormat(".1");
    stc.SetValue(2.25f);
    EXPECT_EQ(stc.GetText(), "2.2");
    stc.SetValue(-42);
    EXPECT_EQ(stc.GetText(), "-42");

    stc.Format("%s: %d", "Set", 3);
    EXPECT_EQ(stc.GetText(), "Set: 3");
    // Formats the runtime would reject show themselves.
    for (const char* bad : {"load %y", "count %n", "open %"}) {
        SCOPED_TRACE(bad);
        stc.Format(bad, 5);
        EXPECT_EQ(stc.GetText(), bad);
    }
    stc.SetNumberFormat("q");  // not a precision: the composed "%qlf" is refused and shown
    stc.SetValue(1.5);
    EXPECT_EQ(stc.GetText(), "%qlf");
}

TEST_F(StcBasic, GetTextAnswersTheBufferSizeLessOne)
{
    stc.SetText("Hello");
    struct BufferCase {
        int size;
        LRESULT answer;
        const char* content;  // nullptr: untouched
    };
    for (const BufferCase& c : {BufferCase{5, 0, nullptr}, BufferCase{6, 5, "Hello"}, BufferCase{7, 6, "Hello"}}) {
        SCOPED_TRACE(c.size);
        char buffer[16];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(stc.SendMessage(WM_GETTEXT, static_cast<WPARAM>(c.size), reinterpret_cast<LPARAM>(buffer)), c.answer);
        if (c.content == nullptr) {
            EXPECT_EQ(std::string(buffer, 7), "xxxxxxx");
        } else {
            EXPECT_STREQ(buffer, c.content);
            for (int i = 5; i < c.size; ++i)
                EXPECT_EQ(buffer[i], '\0');  // zero-filled over the whole buffer
            EXPECT_EQ(buffer[c.size], 'x');
        }
    }
    EXPECT_EQ(stc.SendMessage(WM_GETTEXTLENGTH), 5);
}

TEST_F(StcBasic, BackgroundFromTheParentAndTheEdge)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    // The parent's brush for statics fills the control; the stored static edge is drawn as a
    // sunken frame.
    EmptyOnGreenParent();
    const platform::ImageData picture = Redrawn();
    EXPECT_EQ(picture.Pixel(100, 10), RGB(10, 200, 10));
    EXPECT_EQ(picture.Pixel(0, 10), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(picture.Pixel(100, 0), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(picture.Pixel(199, 10), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(picture.Pixel(100, 19), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(StcBasic, ThePlatformsThemeDrawsTheEdge)
{
    // No test theme: the platform answers with its own theme, so the edge is its edit field's
    // edge-shadow frame with its fill-colour frame inside, and the content lies 2 pixels in.
    EmptyOnGreenParent();
    const platform::ImageData picture = Redrawn();
    const COLORREF shadow = RGB(160, 160, 160);
    const COLORREF fill = RGB(255, 255, 255);
    for (const POINT outer : {POINT{0, 10}, POINT{100, 0}, POINT{199, 10}, POINT{100, 19}})
        EXPECT_EQ(picture.Pixel(outer.x, outer.y), shadow) << outer.x << "," << outer.y;
    for (const POINT inner : {POINT{1, 10}, POINT{100, 1}, POINT{198, 10}, POINT{100, 18}})
        EXPECT_EQ(picture.Pixel(inner.x, inner.y), fill) << inner.x << "," << inner.y;
    EXPECT_EQ(picture.Pixel(100, 10), RGB(10, 200, 10));
    EXPECT_EQ(stc.content, CRect(2, 2, 198, 18));
    EXPECT_GT(stc.themed, 0);
}

TEST_F(StcBasic, VisualStylesDrawTheEdgeInTheThemesColours)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    // Control 200 x 20 with a static edge. Classic: sunken frame, content 2 pixels larger on each
    // side; themed: edge-shadow frame, fill-colour frame inside it, content 2 pixels in (white
    // for a colour the theme does not give).
    constexpr COLORREF kShadow = RGB(30, 60, 90);
    constexpr COLORREF kFill = RGB(200, 220, 240);
    struct StyleCase {
        const char* name;
        bool themed;
        bool fillGiven;
        COLORREF outer;
        COLORREF inner;
        CRect content;
    };
    const StyleCase cases[] = {
        {"classic", false, false, ::GetSysColor(COLOR_BTNSHADOW), RGB(10, 200, 10), CRect(-2, -2, 202, 22)},
        {"themed", true, true, kShadow, kFill, CRect(2, 2, 198, 18)},
        {"themed without fill colour", true, false, kShadow, RGB(255, 255, 255), CRect(2, 2, 198, 18)},
    };
    EmptyOnGreenParent();
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<platform::ScopedTestTheme> theme;
        if (c.themed) {
            theme = std::make_unique<platform::ScopedTestTheme>();
            theme->SetColor("EDIT", 1, 1, TMT_EDGESHADOWCOLOR, kShadow);
            if (c.fillGiven)
                theme->SetColor("EDIT", 1, 1, TMT_FILLCOLOR, kFill);
        }
        stc.SendMessage(WM_THEMECHANGED);
        EXPECT_EQ(stc.ThemeOpen(), c.themed);
        stc.Invalidate();
        Pump();
        const platform::ImageData picture = PngPicture(stc.m_hWnd, "stcbasic-edge");
        EXPECT_EQ(picture.Pixel(0, 10), c.outer);
        EXPECT_EQ(picture.Pixel(100, 0), c.outer);
        EXPECT_EQ(picture.Pixel(1, 10), c.inner);
        EXPECT_EQ(picture.Pixel(100, 10), RGB(10, 200, 10));
        EXPECT_EQ(stc.content, c.content);
        theme.reset();
        stc.SendMessage(WM_THEMECHANGED);
    }
    EXPECT_GT(stc.themed, 0);
}

TEST_F(StcBasic, ThemeChangesReopenTheTheme)
{
    EXPECT_TRUE(stc.ThemeOpen()) << "the platform's theme, opened at subclassing";
    platform::ScopedClassicLook classic;
    stc.SendMessage(WM_THEMECHANGED);
    EXPECT_FALSE(stc.ThemeOpen()) << "no visual styles in the classic look";
    {
        platform::ScopedTestTheme theme;
        const int open = platform::OpenThemeHandleCount();
        stc.SendMessage(WM_THEMECHANGED);
        EXPECT_TRUE(stc.ThemeOpen());
        EXPECT_EQ(platform::OpenThemeHandleCount(), open + 1);
        stc.SendMessage(WM_THEMECHANGED);  // closed and opened again: still one handle
        EXPECT_TRUE(stc.ThemeOpen());
        EXPECT_EQ(platform::OpenThemeHandleCount(), open + 1);
    }
    stc.SendMessage(WM_THEMECHANGED);
    EXPECT_FALSE(stc.ThemeOpen());
}

TEST_F(StcBasic, DroppedFilesAreReportedToTheParent)
{
    const auto drop = reinterpret_cast<HDROP>(static_cast<uintptr_t>(0x5EED));
    stc.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop));
    ASSERT_EQ(host.notified.size(), 1u);
    const Notified& n = host.notified[0];
    EXPECT_EQ(n.code, kZRCtrlNotifyFilesDropped);
    EXPECT_EQ(n.code, 18);
    EXPECT_EQ(n.value, reinterpret_cast<LPARAM>(drop));
    EXPECT_EQ(n.valueCopy, reinterpret_cast<LPARAM>(drop));
    EXPECT_EQ(n.ctrlId, kStaticId);
    EXPECT_EQ(n.sender, reinterpret_cast<WPARAM>(&stc));

    // Without a parent nothing is sent.
    CTextStatic orphan;
    ASSERT_TRUE(orphan.CreateEx(0, WC_STATIC, "x", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    orphan.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop));
    EXPECT_EQ(host.notified.size(), 1u);
    orphan.DestroyWindow();
}

TEST(FillCtlColorBackground, TheParentsBrushElseTheContextsBackground)
{
    CTestHost host;
    CStatic control;
    ASSERT_TRUE(control.Create("x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 10), &host, 4));
    CBrush blue;
    blue.CreateSolidBrush(RGB(0, 0, 250));
    struct BrushCase {
        HBRUSH brush;
        COLORREF filled;
    };
    for (const BrushCase& c : {BrushCase{blue, RGB(0, 0, 250)}, BrushCase{nullptr, RGB(1, 2, 3)}}) {
        host.answerStaticColor = true;
        host.staticBrush = c.brush;
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(8, 8, 1, 32, nullptr));
        CBitmap* previous = memory.SelectObject(&bitmap);
        memory.SetBkColor(RGB(1, 2, 3));
        FillCtlColorBackground(&memory, &control, CRect(0, 0, 8, 8));
        EXPECT_EQ(memory.GetPixel(4, 4), c.filled);
        memory.SelectObject(previous);
    }
}

}  // namespace

}  // namespace ZRStcBasicTest
