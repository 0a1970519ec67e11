// The view's tab control on a real offscreen window: its three notifications from the program,
// a mouse click, a key and a right click, texts at their length limit, and notifications of
// its children passed on unchanged; with a visual style, statics inside it on the colour of the
// tab's body.
#include "UtilGuiTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Static.h"
#include "platform/ui/Themes.h"
#include "vqlib/vqbas/util/gui/ZRTabCtrl.h"

#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One notification as the host received it, copied by value while the message is handled, so that
// a test can read it later without depending on the lifetime of the sender's record.
struct TabNote {
    WPARAM from;
    int code;
    LPARAM value;
    int key;
    std::string text;
};

class CTabHost : public CWnd {
public:
    CTabHost()
    {
        LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, windowClass, "tab host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
    // The window goes while WindowProc and notes of this class still exist, so messages sent
    // during its destruction still reach a complete object.
    ~CTabHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
    std::vector<TabNote> notes;

protected:
    // The notification is recorded and answered with 0 without reaching CWnd; other messages take
    // the default path. wParam is kept raw, so a test can compare it with the address of the
    // sending object.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER_CTRLNOTIFY) {
            const auto* record = reinterpret_cast<const CZRCtrlNotify*>(lParam);
            notes.push_back(
                {wParam, record->m_nCode, record->m_lValue, record->m_nNumber1, record->m_strText.GetString()});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ZRTabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can rely on three
        // tabs with the indexes 0 to 2.
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 280), &host, 1000));
        for (const char* text : {"Welcome", "COM Ports", "Proxy"})
            ASSERT_GE(tabs.AppendTab(text, -1, 0), 0);
        // Whatever creating and filling the control reported is dropped here; the tests below
        // expect exact counts of notes.
        host.notes.clear();
    }
    // Declared before tabs and therefore destroyed after it, so the parent outlives the control
    // that reports to it.
    CTabHost host;
    CZRTabCtrl tabs;
};

TEST_F(ZRTabCtrlTest, SelectingTellsTheIndexAndTheText)
{
    EXPECT_EQ(tabs.GetItemCount(), 3);
    EXPECT_STREQ(tabs.GetTabText(1).GetString(), "COM Ports");
    // Valid indexes end at 2. One past the end and -1 both give an empty text.
    EXPECT_STREQ(tabs.GetTabText(3).GetString(), "");
    EXPECT_STREQ(tabs.GetTabText(-1).GetString(), "");
    EXPECT_EQ(tabs.SelectTab(2), 0);
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].from, reinterpret_cast<WPARAM>(&tabs));
    EXPECT_EQ(host.notes[0].code, kZRTabNotifySelected);
    EXPECT_EQ(host.notes[0].value, 2);
    EXPECT_EQ(host.notes[0].text, "Proxy");

    // A click on the second tab.
    host.notes.clear();
    // The click goes to the QTabBar inside the window's widget, so it takes the path of real
    // pointer input instead of calling the control's own methods.
    auto* bar = kvtest::ui::WidgetOf(tabs.GetSafeHwnd())->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].value, 1);
    EXPECT_EQ(host.notes[0].text, "COM Ports");

    // A long text comes back cut at 259 characters.
    const std::string longText(300, 'x');
    // 300 characters go in and 259 come back. They are all the same letter, so this checks the
    // length and not which end was cut.
    const int index = tabs.AppendTab(longText.c_str());
    EXPECT_EQ(std::string(tabs.GetTabText(index).GetString()), std::string(259, 'x'));
}

TEST_F(ZRTabCtrlTest, KeysAndRightClicksNameTheCurrentTab)
{
    // The notes are not cleared after this, and the key's note is expected at index 0, so neither
    // SetCurSel nor SetFocus may put a note in front of it.
    tabs.SetCurSel(1);
    tabs.SetFocus();
    auto* bar = kvtest::ui::WidgetOf(tabs.GetSafeHwnd())->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::keyClick(bar, Qt::Key_F5);  // the bar holds the focus
    ASSERT_FALSE(host.notes.empty());
    EXPECT_EQ(host.notes[0].code, kZRTabNotifyKey);
    EXPECT_EQ(host.notes[0].value, 1);
    EXPECT_EQ(host.notes[0].key, VK_F5);

    host.notes.clear();
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, bar->tabRect(1).center());
    ASSERT_FALSE(host.notes.empty());
    // The last note is the one checked, so the same click may report something else before it.
    EXPECT_EQ(host.notes.back().code, kZRTabNotifyRightClick);
    EXPECT_EQ(host.notes.back().value, 1);
    tabs.DeleteAllItems();  // no tab selected: no right-click notification
    host.notes.clear();
    // With the tabs gone there is no tab rectangle to aim at, so the click uses a fixed point near
    // the bar's corner.
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(ZRTabCtrlTest, ChildNotificationsGoOnUnchanged)
{
    CWnd child;
    ASSERT_TRUE(child.Create(AfxRegisterWndClass(0), nullptr, WS_CHILD, CRect(0, 0, 10, 10), &tabs, 5));
    CZRCtrlNotify record(&child, 42, 7, CString("from a page"));
    // The message goes to the tab control, not to the host. The host must still see the child as
    // the sender, because a page's owner tells its controls apart by that pointer.
    tabs.SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(&child), reinterpret_cast<LPARAM>(&record));
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].from, reinterpret_cast<WPARAM>(&child));
    EXPECT_EQ(host.notes[0].code, 42);
    EXPECT_EQ(host.notes[0].text, "from a page");
}

TEST_F(ZRTabCtrlTest, WithAVisualStyleItsStaticsTakeTheColourOfTheTabsBody)
{
    // The tab control is 380 x 280; its centre (190, 140) lies in the display area, the static
    // well away from it.
    CStatic label;
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 60, 120, 80), &tabs, 1001));
    kvtest::ui::Pump();
    const platform::ImageData classic = guitest::PngPicture(tabs.m_hWnd, "zrtab-static-classic");
    // The static covers (20, 60) to (120, 80) in the tab control, so (70, 70) is its middle. Its
    // text is empty, so the pixel shows background and no letter.
    EXPECT_EQ(classic.Pixel(70, 70), ::GetSysColor(COLOR_3DFACE)) << "the default answer without a style";
    EXPECT_EQ(tabs.GetCtrlColorHook().GetBrush(), nullptr);

    platform::ScopedTestTheme theme;
    // The brush is expected to exist once this message has been handled; before it the control had
    // none.
    tabs.SendMessage(WM_THEMECHANGED);
    ASSERT_NE(tabs.GetCtrlColorHook().GetBrush(), nullptr);
    const COLORREF body = tabs.GetCtrlColorHook().GetColor();
    // The static still shows what it painted in the classic look, so it has to paint again to ask
    // for the new colour.
    label.Invalidate();
    kvtest::ui::Pump();
    const platform::ImageData themed = guitest::PngPicture(tabs.m_hWnd, "zrtab-static-themed");
    EXPECT_EQ(themed.Pixel(190, 140), body) << "the colour printed at the centre is the body's";
    // If the body had the colour of the default answer, the two checks below would pass without
    // any help from the tab control. They read the static close to two opposite corners.
    EXPECT_NE(body, ::GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(themed.Pixel(21, 61), body);
    EXPECT_EQ(themed.Pixel(118, 78), body);
}

}  // namespace
