// Visual styles are on with the layer's fixed theme (its colours of the edit field and the push
// button), off in the classic look, and a test theme's colours are read by class name (any letter
// case), part, state and property instead of the fixed ones; handles are counted until closed. Also the
// background drawing of a part (border frame and fill, the fill left out when the part is partly
// transparent) and the parent's background painted behind a child; the tool-tip record of one tool (GetToolInfo) and the thread's current-message record.
#include "UiTestSupport.h"
#include "platform/ui/Themes.h"
#include "platform/ui/ToolTipCtrl.h"

#include <gtest/gtest.h>

#include <string>

namespace ThemeTests {

using namespace uitest;

namespace {

// The three handles opened at the start live through the whole test, so the same handles are tried
// under the fixed theme, in the classic look and when closed.
TEST(Themes, FixedThemeUnlessTheClassicLookIsOn)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("themes", CRect(0, 0, 40, 40), WS_POPUP));
    EXPECT_TRUE(::IsAppThemed());
    EXPECT_TRUE(::IsThemeActive());
    // The handle count is compared with this starting value and not with zero, so handles that are
    // already open elsewhere do not upset the checks.
    const int before = platform::OpenThemeHandleCount();
    const HTHEME edit = ::OpenThemeData(wnd.m_hWnd, u"Edit");
    const HTHEME button = ::OpenThemeData(wnd.m_hWnd, u"BUTTON");
    const HTHEME other = ::OpenThemeData(wnd.m_hWnd, u"TREEVIEW");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(other, nullptr) << "a class without colours still has theme data";
    EXPECT_EQ(platform::OpenThemeHandleCount(), before + 3);

    struct ColorCase {
        HTHEME theme;
        int part, state, property;
        HRESULT result;
        COLORREF color;
    };
    // The value each lookup starts with. None of the expected theme colours equals it, so finding
    // it afterwards shows that a failed call left the caller's variable alone.
    const COLORREF untouched = RGB(9, 9, 9);
    // The failing rows change one thing at a time from a row that succeeds: the part (2), the
    // state (9), a property that the button lacks, then the class. A null handle has its own error
    // code, KV_THEME_E_HANDLE, while a colour missing from a valid handle gives KV_THEME_E_FAIL.
    const ColorCase cases[] = {
        {edit, 1, 1, TMT_BORDERCOLOR, S_OK, RGB(171, 173, 179)},
        {edit, 1, 1, TMT_FILLCOLOR, S_OK, RGB(255, 255, 255)},
        {edit, 1, 1, TMT_EDGESHADOWCOLOR, S_OK, RGB(160, 160, 160)},
        {edit, 1, 1, TMT_TEXTCOLOR, S_OK, RGB(0, 0, 0)},
        {button, 1, 1, TMT_FILLCOLOR, S_OK, RGB(225, 225, 225)},
        {button, 1, 1, TMT_BORDERCOLOR, S_OK, RGB(112, 112, 112)},
        {edit, 2, 1, TMT_FILLCOLOR, KV_THEME_E_FAIL, untouched},
        {edit, 1, 9, TMT_FILLCOLOR, KV_THEME_E_FAIL, untouched},
        {button, 1, 1, TMT_EDGESHADOWCOLOR, KV_THEME_E_FAIL, untouched},
        {other, 1, 1, TMT_FILLCOLOR, KV_THEME_E_FAIL, untouched},
        {nullptr, 1, 1, TMT_FILLCOLOR, KV_THEME_E_HANDLE, untouched},
    };
    for (const ColorCase& c : cases) {
        // Set again for each row; otherwise a colour read by an earlier row could pass for the
        // result of a failing one.
        COLORREF color = untouched;
        EXPECT_EQ(::GetThemeColor(c.theme, c.part, c.state, c.property, &color), c.result) << c.property;
        EXPECT_EQ(color, c.color) << c.property;
    }
    EXPECT_FALSE(::IsThemeBackgroundPartiallyTransparent(edit, 1, 1));
    EXPECT_EQ(::OpenThemeData(nullptr, u"EDIT"), nullptr) << "not a window";
    EXPECT_EQ(::OpenThemeData(wnd.m_hWnd, nullptr), nullptr);

    {
        // The classic look lasts as long as this object, so the inner braces decide where it ends
        // and the checks after them see the fixed theme again.
        platform::ScopedClassicLook classic;
        EXPECT_FALSE(::IsAppThemed());
        EXPECT_FALSE(::IsThemeActive());
        EXPECT_EQ(::OpenThemeData(wnd.m_hWnd, u"EDIT"), nullptr);
        COLORREF color = 0;
        // Only opening is refused in the classic look: the handle opened before it still finds its
        // colour, so code that holds a handle need not drop it when the look changes.
        EXPECT_EQ(::GetThemeColor(edit, 1, 1, TMT_FILLCOLOR, &color), S_OK) << "an open handle stays valid";
        {
            platform::ScopedTestTheme test;  // a test theme inside the classic look, and back
            EXPECT_TRUE(::IsAppThemed());
        }
        EXPECT_FALSE(::IsAppThemed());
    }
    EXPECT_TRUE(::IsAppThemed()) << "the fixed theme is back";
    // Three closes take the count from before + 3 back to before. The extra close of the edit
    // handle below must fail without lowering the count any further.
    for (HTHEME theme : {edit, button, other})
        EXPECT_EQ(::CloseThemeData(theme), S_OK);
    EXPECT_EQ(::CloseThemeData(edit), KV_THEME_E_HANDLE);
    EXPECT_EQ(platform::OpenThemeHandleCount(), before);
    wnd.DestroyWindow();
}

TEST(Themes, TestThemeStandsInForTheFixedOne)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("themes", CRect(0, 0, 40, 40), WS_POPUP));
    const int before = platform::OpenThemeHandleCount();
    // Declared outside the block because the handle has to outlive both scoped objects; the checks
    // after the block use it once the test theme is gone.
    HTHEME theme = nullptr;
    {
        platform::ScopedClassicLook classic;
        // Made after the classic look and therefore destroyed before it. Styles count as on here,
        // which shows that the test theme takes precedence over the classic look around it.
        platform::ScopedTestTheme test;
        // The class is written "edit" here and opened as "Edit" below, so the colour is found only
        // if letter case is ignored.
        test.SetColor("edit", 1, 1, TMT_FILLCOLOR, RGB(1, 2, 3));
        EXPECT_TRUE(::IsAppThemed());
        theme = ::OpenThemeData(wnd.m_hWnd, u"Edit");
        ASSERT_NE(theme, nullptr);
        EXPECT_EQ(platform::OpenThemeHandleCount(), before + 1);

        struct ColorCase {
            int part, state, property;
            HRESULT result;
            COLORREF color;
        };
        // Only part 1, state 1 and the fill colour were set, so each further row misses by one
        // key: the state, the part, then the property.
        const ColorCase cases[] = {
            {1, 1, TMT_FILLCOLOR, S_OK, RGB(1, 2, 3)},
            {1, 2, TMT_FILLCOLOR, KV_THEME_E_FAIL, RGB(9, 9, 9)},
            {2, 1, TMT_FILLCOLOR, KV_THEME_E_FAIL, RGB(9, 9, 9)},
            {1, 1, TMT_EDGESHADOWCOLOR, KV_THEME_E_FAIL, RGB(9, 9, 9)},  // the fixed theme's is not asked
        };
        for (const ColorCase& c : cases) {
            COLORREF color = RGB(9, 9, 9);
            EXPECT_EQ(::GetThemeColor(theme, c.part, c.state, c.property, &color), c.result);
            EXPECT_EQ(color, c.color);
        }
        // The class opens although the test theme holds no colour for it. The fixed theme has a
        // button fill, RGB(225, 225, 225), so the failure shows that the lookup does not fall back
        // to it.
        const HTHEME other = ::OpenThemeData(wnd.m_hWnd, u"BUTTON");
        COLORREF color = 0;
        EXPECT_EQ(::GetThemeColor(other, 1, 1, TMT_FILLCOLOR, &color), KV_THEME_E_FAIL) << "another class";
        EXPECT_EQ(::CloseThemeData(other), S_OK);
    }
    EXPECT_TRUE(::IsAppThemed());
    // A handle opened under the test theme stays valid until it is closed, now with the fixed colours.
    EXPECT_EQ(platform::OpenThemeHandleCount(), before + 1);
    COLORREF color = 0;
    // The same handle gave RGB(1, 2, 3) inside the block and gives white now: the colour is looked
    // up in the theme in force at the time of the call, not stored when the handle is opened.
    EXPECT_EQ(::GetThemeColor(theme, 1, 1, TMT_FILLCOLOR, &color), S_OK);
    EXPECT_EQ(color, RGB(255, 255, 255));
    EXPECT_EQ(::CloseThemeData(theme), S_OK);
    EXPECT_EQ(::CloseThemeData(theme), KV_THEME_E_HANDLE);
    EXPECT_EQ(platform::OpenThemeHandleCount(), before);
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
    // LPSTR_TEXTCALLBACK is a marker value and not the address of a text. It has to come back as
    // the same pointer, which is why the check below compares pointers and must not read it as a
    // string.
    ASSERT_TRUE(tips.AddTool(&wnd, LPSTR_TEXTCALLBACK, area, 8));
    const std::string longText(300, 'x');
    ASSERT_TRUE(tips.AddTool(&wnd, longText.c_str(), area, 9));

    // One record serves all the calls, so each successful call has to replace the text pointer
    // left by the one before.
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
    // A tool is found by its window and its id together: id 10 was not added, and id 7 is not
    // found without its window.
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
    // The handler writes to the local record by reference, which holds because the window is
    // destroyed before the test returns. Returning false leaves all other messages to the window's
    // usual handling.
    wnd.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_APP + 7)
            return false;
        // Copied while the message is being handled, since the thread's record goes back to its
        // earlier value once the send is over.
        seen = AfxGetThreadState()->m_lastSentMsg;
        result = 0;
        return true;
    };
    const MSG before = AfxGetThreadState()->m_lastSentMsg;
    // SendMessage returns only after the handler has run, so the copy is filled in by the next
    // line without pumping messages.
    wnd.SendMessage(WM_APP + 7, 11, 22);
    EXPECT_EQ(seen.hwnd, wnd.m_hWnd);
    EXPECT_EQ(seen.message, static_cast<UINT>(WM_APP + 7));
    EXPECT_EQ(seen.wParam, 11u);
    EXPECT_EQ(seen.lParam, 22);
    EXPECT_EQ(AfxGetThreadState()->m_lastSentMsg.message, before.message) << "put back afterwards";
    wnd.DestroyWindow();
}

// A 20 x 20 memory context filled with one colour.
struct MemoryPicture {
    explicit MemoryPicture(COLORREF background)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 20, 20);
        old = SelectObject(dc, bitmap);
        const RECT all{0, 0, 20, 20};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &all, brush);
        // The brush was passed to FillRect and never selected into the context, so it can be
        // deleted at once.
        DeleteObject(brush);
    }
    ~MemoryPicture()
    {
        // The first bitmap goes back into the context before this one is deleted, because GDI does
        // not delete a bitmap properly while it is selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The struct owns its context and bitmap; a copy would release the same handles a second time.
    MemoryPicture(const MemoryPicture&) = delete;
    MemoryPicture& operator=(const MemoryPicture&) = delete;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

TEST(Themes, BackgroundIsTheBorderFrameAndTheFill)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("theme background", CRect(0, 0, 40, 40), WS_POPUP));
    const COLORREF paper = RGB(10, 20, 30);
    const COLORREF border = RGB(200, 0, 0);
    const COLORREF fill = RGB(0, 0, 200);
    // Right and bottom are exclusive, as in all GDI rectangles: the frame's last pixel is (11,
    // 11), and (12, 12) already lies outside.
    const RECT box{2, 2, 12, 12};
    {
        MemoryPicture picture(paper);
        EXPECT_NE(::DrawThemeBackground(nullptr, picture.dc, 1, 1, &box, nullptr), S_OK) << "no theme";
        EXPECT_EQ(::GetPixel(picture.dc, 2, 2), paper);
    }
    {
        // The fixed theme's edit field: its border frame around its white fill.
        const HTHEME fixed = ::OpenThemeData(wnd.m_hWnd, u"EDIT");
        MemoryPicture picture(paper);
        ASSERT_EQ(::DrawThemeBackground(fixed, picture.dc, 1, 1, &box, nullptr), S_OK);
        EXPECT_EQ(::GetPixel(picture.dc, 2, 2), RGB(171, 173, 179));
        EXPECT_EQ(::GetPixel(picture.dc, 11, 11), RGB(171, 173, 179));
        EXPECT_EQ(::GetPixel(picture.dc, 5, 5), RGB(255, 255, 255));
        EXPECT_EQ(::GetPixel(picture.dc, 12, 12), paper);
        EXPECT_EQ(::CloseThemeData(fixed), S_OK);
    }
    platform::ScopedTestTheme test;
    test.SetColor("EDIT", 1, 1, TMT_BORDERCOLOR, border);
    test.SetColor("EDIT", 1, 1, TMT_FILLCOLOR, fill);
    const HTHEME theme = ::OpenThemeData(wnd.m_hWnd, u"EDIT");
    ASSERT_NE(theme, nullptr);

    struct Case {
        bool transparent;
        bool clipped;
        COLORREF corner, inside, outside, clippedAway;
    };
    // The last column is the pixel (9, 5), inside the box but right of the clip, which ends at x =
    // 8. It is filled in the first row, left as paper by transparency in the second and by the
    // clip in the third.
    const Case cases[] = {
        {false, false, border, fill, paper, fill},
        {true, false, border, paper, paper, paper},
        {false, true, border, fill, paper, paper},  // the clip keeps the right half unpainted
    };
    for (const Case& c : cases) {
        // Set on every pass, as the setting stays with the test theme; the third row has to switch
        // off what the second switched on. The handle is already open, so the change must reach
        // open handles too.
        test.SetPartiallyTransparent("edit", 1, 1, c.transparent);
        EXPECT_EQ(::IsThemeBackgroundPartiallyTransparent(theme, 1, 1), c.transparent ? TRUE : FALSE);
        MemoryPicture picture(paper);
        const RECT clip{0, 0, 8, 20};
        ASSERT_EQ(::DrawThemeBackground(theme, picture.dc, 1, 1, &box, c.clipped ? &clip : nullptr), S_OK);
        EXPECT_EQ(::GetPixel(picture.dc, 2, 2), c.corner);
        // The bottom left corner is tested and not the bottom right one, because x = 2 lies within
        // the clip and so has the border colour in every row.
        EXPECT_EQ(::GetPixel(picture.dc, 2, 11), c.corner);
        EXPECT_EQ(::GetPixel(picture.dc, 5, 5), c.inside);
        EXPECT_EQ(::GetPixel(picture.dc, 1, 1), c.outside);
        EXPECT_EQ(::GetPixel(picture.dc, 12, 12), c.outside);
        EXPECT_EQ(::GetPixel(picture.dc, 9, 5), c.clippedAway);
    }
    EXPECT_FALSE(::IsThemeBackgroundPartiallyTransparent(theme, 2, 1)) << "another part";
    EXPECT_EQ(::CloseThemeData(theme), S_OK);
    EXPECT_FALSE(::IsThemeBackgroundPartiallyTransparent(theme, 1, 1)) << "closed handle";
    wnd.DestroyWindow();
}

TEST(Themes, ParentBackgroundIsPaintedBehindTheChild)
{
    const COLORREF erase = RGB(0, 160, 0);
    const COLORREF printed = RGB(0, 0, 180);
    const COLORREF paper = RGB(1, 1, 1);
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("theme parent", CRect(0, 0, 80, 80), WS_POPUP));
    // The parent erases with green and prints a blue square at (30, 30)..(40, 40) of its client.
    parent.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        // Both messages handled here carry the device context in wParam. For others the value
        // means something else, so it is used only inside the two branches.
        const auto hdc = reinterpret_cast<HDC>(wParam);
        if (message == WM_ERASEBKGND) {
            RECT box;
            // The parent fills whatever the clip lets through and not a fixed area, so the colours
            // found later show how far the theme call let it paint.
            GetClipBox(hdc, &box);
            HBRUSH brush = CreateSolidBrush(erase);
            FillRect(hdc, &box, brush);
            DeleteObject(brush);
            result = TRUE;
            return true;
        }
        if (message == WM_PRINTCLIENT) {
            const RECT square{30, 30, 40, 40};
            HBRUSH brush = CreateSolidBrush(printed);
            FillRect(hdc, &square, brush);
            DeleteObject(brush);
            result = 0;
            return true;
        }
        return false;
    };
    RecordingWnd child;
    ASSERT_TRUE(child.CreateChild(&parent, CRect(25, 25, 45, 45), 5));

    MemoryPicture none(paper);
    EXPECT_NE(::DrawThemeParentBackground(parent.m_hWnd, none.dc, nullptr), S_OK) << "no parent";
    EXPECT_NE(::DrawThemeParentBackground(child.m_hWnd, nullptr, nullptr), S_OK) << "no device context";
    EXPECT_EQ(::GetPixel(none.dc, 0, 0), paper);

    MemoryPicture whole(paper);
    // Drops what was recorded so far, so that the counts of one below belong to this call alone.
    parent.Clear();
    ASSERT_EQ(::DrawThemeParentBackground(child.m_hWnd, whole.dc, nullptr), S_OK);
    EXPECT_EQ(parent.Count(WM_ERASEBKGND), 1u);
    EXPECT_EQ(parent.Count(WM_PRINTCLIENT), 1u);
    EXPECT_EQ(::GetPixel(whole.dc, 0, 0), erase);
    EXPECT_EQ(::GetPixel(whole.dc, 4, 4), erase);
    EXPECT_EQ(::GetPixel(whole.dc, 5, 5), printed) << "the parent's (30, 30) lies at the child's (5, 5)";
    EXPECT_EQ(::GetPixel(whole.dc, 14, 14), printed);
    EXPECT_EQ(::GetPixel(whole.dc, 15, 15), erase);

    MemoryPicture part(paper);
    // The printed square covers 5 to 14 in the child's coordinates, so x = 9 and x = 10 would both
    // be blue without a limit; the paper colour at x = 10 comes from this rectangle alone.
    const RECT left{0, 0, 10, 20};
    ASSERT_EQ(::DrawThemeParentBackground(child.m_hWnd, part.dc, &left), S_OK);
    EXPECT_EQ(::GetPixel(part.dc, 9, 9), printed);
    EXPECT_EQ(::GetPixel(part.dc, 10, 9), paper) << "outside the rectangle";
    EXPECT_EQ(::GetPixel(part.dc, 12, 2), paper);
    EXPECT_EQ(::GetPixel(part.dc, 2, 2), erase);

    // The child lies at (25, 25), so the parent's drawing has to be shifted by that much to line
    // up. A shift left in the context would displace whatever the caller draws next.
    POINT origin{};
    ::GetViewportOrgEx(part.dc, &origin);
    EXPECT_EQ(origin.x, 0) << "the context's origin is put back";
    child.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace

}  // namespace ThemeTests
