// The pages' HTML control on real offscreen windows: a clicked link asked of the parent and
// cancelled by -1, the navigation and ready notifications (none for the address to show), TAB
// and Shift+TAB, loading files as HTML or as preformatted text, and the child's place in a
// window that was taken over; the "EDIT" theme held while a visual style is active and reloaded
// on a theme change; the border drawn with that theme when the window's frame is painted, also
// around the browser of a taken-over window, which reaches over the edge.
#include "UtilGuiTestSupport.h"

#include "platform/core/File.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Themes.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"
#include "vqlib/vqbas/util/gui/ZRHtmlCtrl.h"

#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ZRHtmlCtrlTestCases {

namespace {

using namespace std::chrono_literals;

struct HtmlNote {
    WPARAM from;
    int code;
    std::string text;
};

// A parent that records the HTML control's notifications and answers link clicks.
class CHtmlHost : public CWnd {
public:
    CHtmlHost()
    {
        LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, windowClass, "html host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
    ~CHtmlHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
    std::vector<HtmlNote> notes;
    LRESULT answer = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER_CTRLNOTIFY) {
            const auto* record = reinterpret_cast<const CZRCtrlNotify*>(lParam);
            notes.push_back({wParam, record->m_nCode, record->m_strText.GetString()});
            return record->m_nCode == kZRHtmlNotifyBeforeNavigate ? answer : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

QTextBrowser* BrowserOf(CZRHtmlCtrl& control)
{
    return dynamic_cast<QTextBrowser*>(kvtest::ui::WidgetOf(control.GetEditCtrl().GetSafeHwnd()));
}

bool HasCode(const std::vector<HtmlNote>& notes, int code)
{
    for (const HtmlNote& note : notes)
        if (note.code == code)
            return true;
    return false;
}

class ZRHtmlCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &host, 77));
        ASSERT_NE(control.GetEditCtrl().GetSafeHwnd(), nullptr);
        host.notes.clear();
    }
    CHtmlHost host;
    CZRHtmlCtrl control;
};

TEST_F(ZRHtmlCtrlTest, ALinkIsAskedAndACancelKeepsThePage)
{
    ASSERT_EQ(control.SetDocumentText("<p><a href=\"SERVICE_VIEWLOG\">Open</a> page</p>"), S_OK);
    EXPECT_EQ(control.GetEditCtrl().GetShownText(), CString("Open page"));
    CRect child;
    control.GetEditCtrl().GetWindowRect(&child);
    control.ScreenToClient(&child);
    EXPECT_EQ(child, CRect(0, 0, 300, 200))
        << child.left << "," << child.top << "," << child.right << "," << child.bottom;  // over the whole client area

    host.answer = kZRHtmlCancel;
    emit BrowserOf(control)->anchorClicked(QUrl("SERVICE_VIEWLOG"));
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].from, reinterpret_cast<WPARAM>(&control));  // forwarded by the frame
    EXPECT_EQ(host.notes[0].code, kZRHtmlNotifyBeforeNavigate);
    EXPECT_EQ(host.notes[0].text, "SERVICE_VIEWLOG");
    EXPECT_EQ(control.GetEditCtrl().GetShownText(), CString("Open page"));

    // Not cancelled: the target is loaded, reported as navigated and then as ready.
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::WriteFile(dir / "next.htm", "<html><body>Next</body></html>"));
    host.answer = 0;
    host.notes.clear();
    const std::string target = "file://" + dir.Path() + "/next.htm";
    emit BrowserOf(control)->anchorClicked(QUrl(QString::fromStdString(target)));
    ASSERT_GE(host.notes.size(), 2u);
    EXPECT_EQ(host.notes[1].code, kZRHtmlNotifyNavigateComplete);
    EXPECT_EQ(host.notes[1].text, target);
    EXPECT_EQ(control.GetEditCtrl().GetShownText(), CString("Next"));
    EXPECT_FALSE(HasCode(host.notes, kZRHtmlNotifyDocumentReady));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return HasCode(host.notes, kZRHtmlNotifyDocumentReady); }));
    EXPECT_EQ(host.notes.back().text, target);
}

TEST_F(ZRHtmlCtrlTest, TheAddressToShowIsReportedEmptyAndNeverPolled)
{
    control.GetEditCtrl().Navigate("about:blank");
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].code, kZRHtmlNotifyNavigateComplete);
    EXPECT_EQ(host.notes[0].text, "");
    // The ready check would report after 800 ms; twice that passes without it.
    kvtest::ui::PumpFor(1600ms);
    EXPECT_FALSE(HasCode(host.notes, kZRHtmlNotifyDocumentReady));
    // An empty document text goes back to the address to show.
    ASSERT_EQ(control.SetDocumentText("<p>text</p>"), S_OK);
    host.notes.clear();
    ASSERT_EQ(control.SetDocumentText(""), S_OK);
    EXPECT_EQ(control.GetEditCtrl().GetShownText(), CString(""));
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].text, "");
}

TEST_F(ZRHtmlCtrlTest, TabIndentsByEightBlanksAndShiftTabDoesNothing)
{
    ASSERT_EQ(control.SetDocumentText("<p>x</p>"), S_OK);
    const HWND edit = control.GetEditCtrl().GetSafeHwnd();
    control.SetFocus();
    EXPECT_EQ(::GetFocus(), edit);
    kvtest::ui::KeyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(std::string(control.GetEditCtrl().GetShownText().GetString()), "        x");
    kvtest::ui::KeyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(std::string(control.GetEditCtrl().GetShownText().GetString()), "        x");
    EXPECT_EQ(::GetFocus(), edit);
}

TEST_F(ZRHtmlCtrlTest, FilesLoadAsHtmlOnlyWhenTheyBeginAsHtml)
{
    kvtest::TempDir dir;
    const struct {
        const char* content;
        const char* shown;
    } cases[] = {
        {"<html><body><b>Bold</b> text</body></html>", "Bold text"},
        {"plain <b> & text", "plain <b> & text"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        ASSERT_TRUE(kvtest::WriteFile(dir / "page.txt", c.content));
        CFile file;
        ASSERT_TRUE(file.Open((dir / "page.txt").c_str(), CFile::modeRead));
        CArchive archive(&file, CArchive::load);
        control.GetEditCtrl().Serialize(archive);
        EXPECT_EQ(std::string(control.GetEditCtrl().GetShownText().GetString()), c.shown);
    }
    // Storing writes the document's HTML.
    {
        CFile file;
        ASSERT_TRUE(file.Open((dir / "out.htm").c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive archive(&file, CArchive::store);
        control.SetDocumentText("<p>stored</p>");
        control.GetEditCtrl().Serialize(archive);
    }
    EXPECT_NE(kvtest::ReadFile(dir / "out.htm").find("stored"), std::string::npos);
}

TEST(ZRHtmlCtrl, ATakenOverWindowHidesTheBrowsersBorder)
{
    CHtmlHost host;
    CWnd plain;
    ASSERT_TRUE(plain.Create(AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 5));
    const HWND hwnd = plain.Detach();
    CZRHtmlCtrl control;
    ASSERT_TRUE(control.SubclassWindow(hwnd));
    ASSERT_NE(control.GetEditCtrl().GetSafeHwnd(), nullptr);
    CRect child;
    control.GetEditCtrl().GetWindowRect(&child);
    control.ScreenToClient(&child);
    EXPECT_EQ(child, CRect(-2, -2, 202, 102));
    control.MoveWindow(0, 0, 120, 60);
    control.GetEditCtrl().GetWindowRect(&child);
    control.ScreenToClient(&child);
    EXPECT_EQ(child, CRect(-2, -2, 122, 62));
}

TEST(ZRHtmlCtrl, TheEditThemeFollowsTheVisualStyle)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    CHtmlHost host;
    const int handles = platform::OpenThemeHandleCount();
    {
        CZRHtmlCtrl classic;
        ASSERT_TRUE(classic.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), &host, 6));
        EXPECT_FALSE(classic.GetTheme().IsOpen());
        classic.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
        classic.SendMessage(WM_NCPAINT, 1, 0);  // the window's own border only
        EXPECT_EQ(platform::OpenThemeHandleCount(), handles);
    }
    {
        auto theme = std::make_unique<platform::ScopedTestTheme>();
        theme->SetColor("EDIT", 1, 1, TMT_BORDERCOLOR, RGB(200, 0, 0));
        CZRHtmlCtrl control;
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), &host, 7));
        control.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
        EXPECT_TRUE(control.GetTheme().IsThemed());
        EXPECT_EQ(platform::OpenThemeHandleCount(), handles + 1);
        control.SendMessage(WM_NCPAINT, 1, 0);
        EXPECT_EQ(platform::OpenThemeHandleCount(), handles + 1) << "the control's own theme is used";

        theme.reset();
        control.SendMessage(WM_THEMECHANGED, 0, 0);
        EXPECT_FALSE(control.GetTheme().IsOpen()) << "reloaded without visual styles";
        EXPECT_EQ(platform::OpenThemeHandleCount(), handles);

        platform::ScopedTestTheme again;
        control.SendMessage(WM_THEMECHANGED, 0, 0);
        EXPECT_TRUE(control.GetTheme().IsOpen());
    }
    EXPECT_EQ(platform::OpenThemeHandleCount(), handles) << "closed with the control";
}

TEST(ZRHtmlCtrl, AClientEdgeIsDrawnWithTheEditThemesBorder)
{
    // 120 x 60 with a client edge (2 pixels). Themed: the theme's border colour outside, its fill
    // colour in the second ring; classic: the sunken edge of the window's frame. A window taken
    // over from a dialog has its browser 2 pixels over the edge, which still shows.
    constexpr COLORREF kBorder = RGB(200, 0, 0);
    constexpr COLORREF kFill = RGB(250, 240, 120);
    struct LookCase {
        const char* picture;
        bool themed;
        bool takenOver;
        COLORREF outer;
        COLORREF inner;
    };
    const LookCase cases[] = {
        {"htmlctrl-border-themed", true, false, kBorder, kFill},
        {"htmlctrl-border-classic", false, false, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DDKSHADOW)},
        {"htmlctrl-border-taken-over", true, true, kBorder, kFill},
    };
    CHtmlHost host;
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.picture);
        std::unique_ptr<platform::ScopedTestTheme> theme;
        std::unique_ptr<platform::ScopedClassicLook> classic;
        if (!c.themed)
            classic = std::make_unique<platform::ScopedClassicLook>();
        if (c.themed) {
            theme = std::make_unique<platform::ScopedTestTheme>();
            theme->SetColor("EDIT", 1, 1, TMT_BORDERCOLOR, kBorder);
            theme->SetColor("EDIT", 1, 1, TMT_FILLCOLOR, kFill);
        }
        CZRHtmlCtrl control;
        if (c.takenOver) {
            CWnd plain;
            ASSERT_TRUE(plain.CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE,
                                       CRect(10, 10, 130, 70), &host, 8));
            ASSERT_TRUE(control.SubclassWindow(plain.Detach()));
            CRect browser;
            control.GetEditCtrl().GetWindowRect(&browser);
            control.ScreenToClient(&browser);
            ASSERT_EQ(browser, CRect(-2, -2, 118, 58)) << "over the edge on every side";
        } else {
            ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 130, 70), &host, 8));
            control.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);  // the edit control moves inside the edge
        }
        ASSERT_EQ(control.GetTheme().IsThemed(), c.themed);
        kvtest::ui::Pump();
        const platform::ImageData picture = guitest::PngPicture(control.m_hWnd, c.picture);
        ASSERT_EQ(picture.width, 120);
        for (const CPoint at : {CPoint(0, 0), CPoint(60, 0), CPoint(0, 30)}) {
            EXPECT_EQ(picture.Pixel(at.x, at.y), c.outer) << at.x << "," << at.y;
            EXPECT_EQ(picture.Pixel(at.x + 1, at.y + 1), c.inner) << at.x + 1 << "," << at.y + 1;
        }
        if (c.themed) {
            EXPECT_EQ(picture.Pixel(119, 30), kBorder);
            EXPECT_EQ(picture.Pixel(60, 59), kBorder);
        }
        EXPECT_NE(picture.Pixel(60, 30), c.outer) << "the client area is the edit control's";
    }
}

}  // namespace

}  // namespace ZRHtmlCtrlTestCases
