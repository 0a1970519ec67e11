// The IP address control: four fields read and written as one address, blank fields, the
// fields' changes passed on as the control's EN_CHANGE, read-only fields, and the picture: the
// window colour behind the fields and a dot in each of the three gaps.
#include "UiTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/IPAddressCtrl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace IPAddressCtrlTests {

using namespace uitest;

namespace {

// Each test gets its own visible parent and a control with id 55. The parent is declared before
// the control, so it is destroyed after it.
class IpAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("ip address", CRect(0, 0, 300, 100), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(ip.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 32), &parent, 55));
        kvtest::ui::Pump();
    }

    RecordingWnd parent;
    CIPAddressCtrl ip;
};

TEST_F(IpAddressTest, FieldsMakeOneAddress)
{
    EXPECT_TRUE(ip.IsBlank());
    // Starts at 1 so that the check for 0 below proves GetAddress writes the address even when
    // every field is blank.
    DWORD address = 1;
    EXPECT_EQ(ip.GetAddress(address), 0);
    EXPECT_EQ(address, 0u);

    ip.SetAddress(192, 168, 1, 20);
    EXPECT_FALSE(ip.IsBlank());
    BYTE a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(ip.GetAddress(a, b, c, d), 4);
    EXPECT_EQ(a, 192);
    EXPECT_EQ(b, 168);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(d, 20);
    // The four fields are child windows with ids 1 to 4 from left to right, so id 4 holds the last
    // byte of the address.
    char text[8] = {};
    ::GetWindowText(::GetDlgItem(ip.m_hWnd, 4), text, sizeof text);
    EXPECT_STREQ(text, "20");

    ::SetWindowText(::GetDlgItem(ip.m_hWnd, 2), "");
    ::SetWindowText(::GetDlgItem(ip.m_hWnd, 3), "999");
    // The result counts the fields that hold text: 192, blank, 999 and 20 give 3, so an
    // out-of-range field still counts.
    EXPECT_EQ(ip.GetAddress(address), 3);
    EXPECT_EQ(address, MAKEIPADDRESS(192, 0, 255, 20)) << "a blank field reads 0, a large one 255";

    ip.ClearAddress();
    EXPECT_TRUE(ip.IsBlank());
}

TEST_F(IpAddressTest, TypingIntoAFieldIsTheControlsChange)
{
    // SetFieldFocus counts fields from 0 while the child ids count from 1: field 1 is the window
    // with id 2 and the second byte of the address.
    ip.SetFieldFocus(1);
    kvtest::ui::TypeText(::GetDlgItem(ip.m_hWnd, 2), "7");
    kvtest::ui::Pump();
    bool changed = false;
    // The parent must see the control's own id and handle, not those of the field that was typed
    // into. Other commands may arrive as well, so one match is enough.
    for (const Seen& seen : parent.Of(WM_COMMAND))
        changed = changed || (LOWORD(seen.wParam) == 55 && HIWORD(seen.wParam) == EN_CHANGE &&
                              reinterpret_cast<HWND>(seen.lParam) == ip.m_hWnd);
    EXPECT_TRUE(changed);
    BYTE a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(ip.GetAddress(a, b, c, d), 1);
    EXPECT_EQ(b, 7);
}

TEST_F(IpAddressTest, ReadOnlyFieldsAndTheDotsBetweenThem)
{
    for (int i = 1; i <= 4; ++i)
        ::SendMessage(::GetDlgItem(ip.m_hWnd, i), EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(::GetWindowLong(::GetDlgItem(ip.m_hWnd, 1), GWL_STYLE) & ES_READONLY);
    ip.Invalidate(TRUE);
    kvtest::ui::Pump();
    const platform::ImageData picture = Picture(ip.m_hWnd);
    ASSERT_FALSE(picture.IsEmpty());
    int gapsWithInk = 0;
    // Gap i runs from the right edge of field i to the left edge of field i + 1. GetWindowRect
    // answers in screen coordinates, so both rectangles are converted before they index the
    // picture.
    for (int i = 1; i <= 3; ++i) {
        CRect left;
        CRect right;
        ::GetWindowRect(::GetDlgItem(ip.m_hWnd, i), left);
        ::GetWindowRect(::GetDlgItem(ip.m_hWnd, i + 1), right);
        ip.ScreenToClient(left);
        ip.ScreenToClient(right);
        int ink = 0;
        for (int y = left.top; y < left.bottom; ++y)
            for (int x = left.right; x < right.left; ++x)
                ink += picture.Pixel(x, y) != ::GetSysColor(COLOR_WINDOW);
        // Adds at most 1 per gap, however many pixels are inked, so a large dot in one gap cannot
        // make up for a missing one in another.
        gapsWithInk += ink > 0;
    }
    EXPECT_EQ(gapsWithInk, 3);
}

}  // namespace

}  // namespace IPAddressCtrlTests
