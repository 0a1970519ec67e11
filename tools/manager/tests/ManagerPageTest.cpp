// The pages' common behaviour on real offscreen windows: the HTML control bound and placed, the
// page painted in the page colour by its background hook, static texts on the hook's brush,
// link clicks handed to the page and cancelled, other notifications kept apart, and the hook
// leaving with the page.
#include "tools/manager/ManagerPage.h"

#include "ManagerTestSupport.h"
#include "platform/ui/UserApi.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerPageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kPageTestTextTemplate = 9101;
constexpr UINT kPageTestControlTemplate = 9102;
constexpr int kPageTestLabelId = 1400;
constexpr int kPageTestHtmlHeightDlu = 60;

// A page that notes what its base class hands to it: link targets, codes of other controls'
// notifications and the number of initialisations. The tests read these records instead of looking
// for effects on the screen.
class CRecordingPage : public CManagerPage {
public:
    CRecordingPage(UINT templateId, bool textOnly) : CManagerPage(templateId, "GENERIC_WELCOME", textOnly) {}

    std::vector<std::string> links;
    std::vector<int> others;
    int initCalls = 0;

protected:
    void OnInitPage() override { ++initCalls; }
    void OnLinkClicked(const CString& target) override { links.emplace_back(target.GetString()); }
    LRESULT OnControlNotify(CWnd* /*control*/, CZRCtrlNotify& record) override
    {
        others.push_back(record.m_nCode);
        // The 7 has to come back from SendMessage in the link test, which shows that the handler's
        // answer reaches the sender unchanged.
        return 7;
    }
};

class ManagerPageTest : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture. Texts and templates must be registered by
    // then, because creating a page looks up its template by number.
    static void SetUpTestSuite()
    {
        RegisterManagerPageTexts();
        RegisterManagerPageTemplate(kPageTestTextTemplate, "Text Page", kManagerPageHeightDlu);
        // The HTML control takes the upper 60 dialog units and the label stands at 150, so there
        // is free page background between them for the colour test.
        RegisterManagerPageTemplate(kPageTestControlTemplate, "Control Page", kPageTestHtmlHeightDlu,
                                    {platform::DialogItem::LText("Label", kPageTestLabelId, 10, 150, 60, 10)});
    }

    // Each test gets a new parent window. The pages are local to the test bodies and are destroyed
    // before it.
    managertest::CTestWindow host;
};

TEST_F(ManagerPageTest, TheHtmlControlIsBoundAndPlaced)
{
    // The two kinds differ in height: a text page gives the HTML control its whole client area, a
    // page with controls just the height named in its template.
    for (const bool textOnly : {kManagerPageTextOnly, kManagerPageWithControls}) {
        SCOPED_TRACE(textOnly ? "text only" : "with controls");
        CRecordingPage page(textOnly ? kPageTestTextTemplate : kPageTestControlTemplate, textOnly);
        ASSERT_TRUE(page.Create(0, &host));
        EXPECT_EQ(page.initCalls, 1);
        CZRHtmlCtrl& html = page.GetHtmlCtrl();
        ASSERT_NE(html.GetSafeHwnd(), nullptr);
        EXPECT_EQ(::GetDlgItem(page.GetSafeHwnd(), static_cast<int>(IDC_HTML)), html.GetSafeHwnd());
        EXPECT_NE(html.GetEditCtrl().GetSafeHwnd(), nullptr);

        CRect client;
        page.GetClientRect(&client);
        CRect placed;
        html.GetWindowRect(&placed);
        // GetWindowRect answers in screen coordinates; the comparison with the client area needs
        // them relative to the page.
        page.ScreenToClient(&placed);
        CRect dialogHeight(0, 0, 0, kPageTestHtmlHeightDlu);
        // Dialog units depend on the dialog's font, so the expected height in pixels is worked out
        // by the page itself and not written down as a number.
        page.MapDialogRect(&dialogHeight);
        EXPECT_EQ(placed.TopLeft(), CPoint(0, 0));
        EXPECT_EQ(placed.Width(), client.Width());  // no line of the text runs under the page's edge
        EXPECT_EQ(placed.Height(), textOnly ? client.Height() : dialogHeight.Height());

        // The page text is the document.
        CString text;
        html.GetEditCtrl().GetDocumentText(text);
        EXPECT_GE(text.Find("to Cockpit manager"), 0);
    }
}

TEST_F(ManagerPageTest, ThePageIsPaintedInThePageColour)
{
    CRecordingPage page(kPageTestControlTemplate, kManagerPageWithControls);
    ASSERT_TRUE(page.Create(0, &host));
    // Makes the page large enough to leave background below the HTML control and to the right of
    // the label, where the pixels are read later.
    page.MoveWindow(0, 0, 400, 220);
    page.ShowWindow(SW_SHOW);
    const COLORREF color = GetPageColor(&page.GetHtmlCtrl());
    EXPECT_EQ(page.GetBkgndHook().GetColor(), color);
    ASSERT_NE(page.GetBkgndHook().GetBrush(), nullptr);
    // If both colours were equal, the pixel checks below would pass on a page that its hook had
    // never painted.
    ASSERT_NE(color, ::GetSysColor(COLOR_3DFACE));  // the dialog's own colour would not do

    // Static texts draw on the hook's brush.
    CWnd* label = page.GetDlgItem(kPageTestLabelId);
    ASSERT_NE(label, nullptr);
    const HDC dc = ::GetDC(label->GetSafeHwnd());
    const LRESULT brush = page.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(label->GetSafeHwnd()));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), page.GetBkgndHook().GetBrush());
    // Has to be asked before the context is released. Transparent text lets the brush show
    // through; otherwise each label would stand on a box in the context's background colour.
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    ::ReleaseDC(label->GetSafeHwnd(), dc);

    const platform::ImageData picture = managertest::Picture(&page, "manager_page_background");
    ASSERT_FALSE(picture.IsEmpty());
    CRect htmlRect;
    page.GetHtmlCtrl().GetWindowRect(&htmlRect);
    page.ScreenToClient(&htmlRect);
    // Below the HTML control, away from the label: the page colour.
    EXPECT_EQ(picture.Pixel(picture.width - 5, htmlRect.bottom + 5), color);
    // The second point lies near the bottom corner, so the hook must have filled the whole page
    // and not just a strip under the HTML control.
    EXPECT_EQ(picture.Pixel(picture.width - 5, picture.height - 5), color);
}

TEST_F(ManagerPageTest, LinksReachThePageAndAreCancelled)
{
    CRecordingPage page(kPageTestTextTemplate, kManagerPageTextOnly);
    ASSERT_TRUE(page.Create(0, &host));
    CZRHtmlEditCtrl& edit = page.GetHtmlCtrl().GetEditCtrl();

    EXPECT_EQ(edit.NotifyParent(kZRHtmlNotifyBeforeNavigate, "about:ID_CONTEXT_PROXY"), kZRHtmlCancel);
    // Other codes of the HTML control are no links and cancel nothing.
    EXPECT_EQ(edit.NotifyParent(kZRHtmlNotifyNavigateComplete, "x"), 0);
    // One entry after two notifications: the completed navigation was not recorded as a link.
    ASSERT_EQ(page.links.size(), 1U);
    EXPECT_EQ(page.links[0], "about:ID_CONTEXT_PROXY");
    EXPECT_TRUE(page.others.empty());

    // Any other control's notification goes to the page's own handler, with its answer.
    CZRCtrlNotify record(&host, 1, 0, CString("ID_CONTEXT_PROXY"));
    EXPECT_EQ(page.SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(&host), reinterpret_cast<LPARAM>(&record)),
              7);
    // The record's text is a link keyword, yet no link was added: the sender decides which handler
    // is called, not the text.
    EXPECT_EQ(page.links.size(), 1U);
    EXPECT_EQ(page.others, std::vector<int>{1});
}

TEST(ManagerPage, KeywordsAreFoundAnywhereInTheTarget)
{
    // An empty keyword counts as not found, although a plain search for an empty string would
    // succeed at position 0 and match every target.
    const struct {
        const char* target;
        const char* keyword;
        bool found;
    } cases[] = {
        {"about:blankID_CONTEXT_PROXY", "ID_CONTEXT_PROXY", true},
        {"ID_CONTEXT_PROXY", "ID_CONTEXT_PROXY", true},
        {"x/ID_CONTEXT_COMPORTS/ID_CONTEXT_PROXY", "ID_CONTEXT_COMPORTS", true},
        {"id_context_proxy", "ID_CONTEXT_PROXY", false},  // with case
        {"ID_CONTEXT", "ID_CONTEXT_PROXY", false},
        {"anything", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(CManagerPage::HasKeyword(c.target, c.keyword), c.found);
    }
}

TEST_F(ManagerPageTest, TheHookLeavesWithThePage)
{
    CRecordingPage page(kPageTestTextTemplate, kManagerPageTextOnly);
    ASSERT_TRUE(page.Create(0, &host));
    EXPECT_TRUE(page.GetBkgndHook().IsHooked());
    // Destroys the window but not the C++ object, so the hook can still be asked afterwards
    // whether it let go and gave up its brush.
    page.DestroyWindow();
    EXPECT_FALSE(page.GetBkgndHook().IsHooked());
    EXPECT_EQ(page.GetBkgndHook().GetBrush(), nullptr);
}

TEST(BkgndHook, WithoutAWindowNothingIsHooked)
{
    CBkgndHook hook;
    // A refused attach must not leave a half-made hook: no brush is kept for a window that does
    // not exist.
    EXPECT_FALSE(hook.Attach(nullptr, RGB(1, 2, 3)));
    EXPECT_FALSE(hook.IsHooked());
    EXPECT_EQ(hook.GetBrush(), nullptr);
}

}  // namespace
