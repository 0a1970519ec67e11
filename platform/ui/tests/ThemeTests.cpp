// Visual styles answer "no theme" unless a test theme is active, whose colours are read by class
// name (any letter case), part, state and property; handles are counted until closed. Also the
// tool-tip record of one tool (GetToolInfo) and the thread's current-message record.
#include "UiTestSupport.h"
#include "platform/ui/Themes.h"
#include "platform/ui/ToolTipCtrl.h"

#include <gtest/gtest.h>

#include <string>

using namespace uitest;

namespace {

TEST(Themes, NoThemeUnlessATestThemeIsActive)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("themes", CRect(0, 0, 40, 40), WS_POPUP));
    EXPECT_FALSE(::IsAppThemed());
    EXPECT_FALSE(::IsThemeActive());
    EXPECT_EQ(::OpenThemeData(wnd.m_hWnd, u"EDIT"), nullptr);

    const int before = platform::OpenThemeHandleCount();
    HTHEME theme = nullptr;
    {
        platform::ScopedTestTheme test;
        test.SetColor("edit", 1, 1, TMT_FILLCOLOR, RGB(1, 2, 3));
        EXPECT_TRUE(::IsAppThemed());
        EXPECT_EQ(::OpenThemeData(nullptr, u"EDIT"), nullptr) << "not a window";
        EXPECT_EQ(::OpenThemeData(wnd.m_hWnd, nullptr), nullptr);
        theme = ::OpenThemeData(wnd.m_hWnd, u"Edit");
        ASSERT_NE(theme, nullptr);
        EXPECT_EQ(platform::OpenThemeHandleCount(), before + 1);

        struct ColorCase {
            int part, state, property;
            HRESULT result;
            COLORREF color;
        };
        const ColorCase cases[] = {
            {1, 1, TMT_FILLCOLOR, S_OK, RGB(1, 2, 3)},
            {1, 2, TMT_FILLCOLOR, KV_THEME_E_FAIL, RGB(9, 9, 9)},
            {2, 1, TMT_FILLCOLOR, KV_THEME_E_FAIL, RGB(9, 9, 9)},
            {1, 1, TMT_EDGESHADOWCOLOR, KV_THEME_E_FAIL, RGB(9, 9, 9)},
        };
        for (const ColorCase& c : cases) {
            COLORREF color = RGB(9, 9, 9);
            EXPECT_EQ(::GetThemeColor(theme, c.part, c.state, c.property, &color), c.result);
            EXPECT_EQ(color, c.color);
        }
        const HTHEME other = ::OpenThemeData(wnd.m_hWnd, u"BUTTON");
        COLORREF color = 0;
        EXPECT_EQ(::GetThemeColor(other, 1, 1, TMT_FILLCOLOR, &color), KV_THEME_E_FAIL) << "another class";
        EXPECT_EQ(::CloseThemeData(other), S_OK);
    }
    EXPECT_FALSE(::IsAppThemed());
    // A handle opened under the test theme stays valid until it is closed.
    EXPECT_EQ(platform::OpenThemeHandleCount(), before + 1);
    EXPECT_EQ(::CloseThemeData(theme), S_OK);
    EXPECT_EQ(::CloseThemeData(theme), KV_THEME_E_HANDLE);
    EXPECT_EQ(platform::OpenThemeHandleCount(), before);
    COLORREF color = 0;
    EXPECT_EQ(::GetThemeColor(nullptr, 1, 1, TMT_FILLCOLOR, &color), KV_THEME_E_HANDLE);
    wnd.DestroyWindow();
}

TEST(ToolTips, GetToolInfoGivesTheToolsTextAndRectangle)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("tips", CRect(0, 0, 80, 40), WS_POPUP));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&wnd));
    const CRect area(0, 0, 30, 20);
    ASSERT_TRUE(tips.AddTool(&wnd, "First", area, 7));
    ASSERT_TRUE(tips.AddTool(&wnd, LPSTR_TEXTCALLBACK, area, 8));
    const std::string longText(300, 'x');
    ASSERT_TRUE(tips.AddTool(&wnd, longText.c_str(), area, 9));

    CToolInfo info{};
    ASSERT_TRUE(tips.GetToolInfo(info, &wnd, 7));
    EXPECT_STREQ(info.lpszText, "First");
    EXPECT_EQ(CRect(info.rect), area);
    EXPECT_EQ(info.hwnd, wnd.m_hWnd);
    EXPECT_EQ(info.uId, 7u);
    ASSERT_TRUE(tips.GetToolInfo(info, &wnd, 8));
    EXPECT_EQ(info.lpszText, LPSTR_TEXTCALLBACK);
    ASSERT_TRUE(tips.GetToolInfo(info, &wnd, 9));
    EXPECT_EQ(std::string(info.lpszText), longText.substr(0, sizeof(info.szText) - 1)) << "cut to the record";
    EXPECT_FALSE(tips.GetToolInfo(info, &wnd, 10));
    EXPECT_FALSE(tips.GetToolInfo(info, nullptr, 7));
    tips.DestroyWindow();
    wnd.DestroyWindow();
}

TEST(ThreadState, TheLastSentMessageIsTheOneBeingHandled)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("state", CRect(0, 0, 40, 40), WS_POPUP));
    MSG seen{};
    wnd.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_APP + 7)
            return false;
        seen = AfxGetThreadState()->m_lastSentMsg;
        result = 0;
        return true;
    };
    const MSG before = AfxGetThreadState()->m_lastSentMsg;
    wnd.SendMessage(WM_APP + 7, 11, 22);
    EXPECT_EQ(seen.hwnd, wnd.m_hWnd);
    EXPECT_EQ(seen.message, static_cast<UINT>(WM_APP + 7));
    EXPECT_EQ(seen.wParam, 11u);
    EXPECT_EQ(seen.lParam, 22);
    EXPECT_EQ(AfxGetThreadState()->m_lastSentMsg.message, before.message) << "put back afterwards";
    wnd.DestroyWindow();
}

}  // namespace
