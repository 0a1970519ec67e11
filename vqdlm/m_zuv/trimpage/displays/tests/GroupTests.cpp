// The page's group boxes in a host window: step numbers with and without a decimal point, the
// speed line with and without a value, the warning colour by the display's colour depth, and
// the static layout on resizing.
#include "vqdlm/m_zuv/trimpage/displays/Groups.h"

#include "platform/testing/ui/HostWindow.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/lexicon/Lexicon.h"

#include "DisplaysTestSupport.h"

#include <gtest/gtest.h>

namespace grouptests {

using namespace Trimpage;

namespace {

// Both numbers go to Format for each format string; one with a single %d leaves b unread, so the
// one-digit case can omit it.
CString Expected(const char* format, const char* key, int a, int b = 0)
{
    CString text;
    text.Format(format, GetText(key).GetString(), a, b);
    return text;
}

TEST(TitleGroup, StepNumbersAboveNineReadWithAPoint)
{
    kvtest::ui::CHostWindow host{"group host", 600, 300};
    CTitleGroup title;
    ASSERT_TRUE(title.Create("Title", CRect(0, 0, 400, 60), &host, 1));
    struct Case {
        int n;
        CString text;
    };
    // The cases sit on both sides of the change at ten: 9 stays whole, 10 reads as 1.0 and 23 as
    // 2.3, so the tens come before the point and the units after it.
    const Case cases[] = {{9, Expected("%s %d", "PB_STEP_TEXT", 9)},
                          {10, Expected("%s %d.%d", "PB_STEP_TEXT", 1, 0)},
                          {23, Expected("%s %d.%d", "PB_STEP_TEXT", 2, 3)}};
    for (const Case& c : cases) {
        title.SetStep(c.n);
        EXPECT_STREQ(title.GetStepText(), c.text) << c.n;
    }
    title.SetSetName("Wheel 7");
    CString name;
    name.Format("%s %s", GetText("PB_SET_NAME_TEXT2").GetString(), "Wheel 7");
    EXPECT_STREQ(title.GetSetNameText(), name);
}

TEST(RPMGroup, NoValueShowsDashes)
{
    kvtest::ui::CHostWindow host{"group host", 600, 300};
    CRPMGroup rpm;
    ASSERT_TRUE(rpm.Create(CRect(0, 0, 200, 50), &host));
    // -1 stands for no value; the caption set next must not turn it into a number.
    EXPECT_EQ(rpm.GetRpm(), -1);
    rpm.SetCaption("Current");
    EXPECT_STREQ(rpm.GetText(), "Current: - - -");
    // Zero is a real speed and must print with its unit, which tells it apart from the missing
    // value.
    rpm.SetRpm(0);
    CString zero;
    zero.Format("Current: 0 %s", GetText("PB_RPM_UNIT_TEXT").GetString());
    EXPECT_STREQ(rpm.GetText(), zero);
    EXPECT_EQ(rpm.GetRpm(), 0);
}

TEST(WarnGroup, TheWarningColourFollowsTheColourDepth)
{
    kvtest::ui::CHostWindow host{"group host", 600, 300};
    CWarnGroup warn;
    ASSERT_TRUE(warn.Create(CRect(0, 0, 300, 50), &host));
    EXPECT_STREQ(warn.GetText(), "WARNING");
    struct Case {
        int bits;
        const char* text;
        COLORREF colour;
    };
    // A COLORREF holds blue, green and red from the high byte down: 0x0080FF is orange, 0x0000FF
    // pure red. The third case shows that an empty text changes the colour even at 32 bits.
    for (const Case c : {Case{32, "Too fast", 0x0080FF}, Case{8, "Too fast", 0x0000FF}, Case{32, "", 0x000008}}) {
        platform::SetScreenBitsPerPixel(c.bits);
        warn.SetWarning(c.text);
        EXPECT_EQ(warn.GetWarningColour(), c.colour) << c.bits << " '" << c.text << "'";
        EXPECT_STREQ(warn.GetText(), c.text);
    }
    // The depth is set through a free function, not on the host window, so it is put back for the
    // tests that follow.
    platform::SetScreenBitsPerPixel(32);
}

TEST(OrderGroup, TheInstructionFollowsTheWidth)
{
    kvtest::ui::CHostWindow host{"group host", 600, 300};
    COrderGroup order;
    ASSERT_TRUE(order.Create(CRect(0, 0, 300, 80), &host));
    EXPECT_STREQ(order.GetText(), "ORDER");
    order.SetText("Start the wheel");
    EXPECT_STREQ(order.GetText(), "Start the wheel");
    order.MoveWindow(0, 0, 500, 80);
    // Pending messages are handled before the child is measured.
    kvtest::ui::Pump();
    CWnd* text = order.GetWindow(GW_CHILD);
    ASSERT_NE(text, nullptr);
    CRect rect;
    text->GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates; the left edge can be compared with 25 only
    // after this conversion.
    order.ScreenToClient(&rect);
    CRect client;
    order.GetClientRect(&client);
    EXPECT_EQ(rect.left, 25);
    // The 45 pixels are the 25 on the left plus 20 left free on the right.
    EXPECT_EQ(rect.Width(), client.Width() - 45);
}

}  // namespace

}  // namespace grouptests
