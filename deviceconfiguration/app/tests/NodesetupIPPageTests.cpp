// The IP configuration page through its window, with the program running on simadapter: the
// selected adapter's setup shown, the checks before a new setup is sent (port table, blank
// address, subnet and gateway defaults), the FalconUP group with the user serial setting, the
// advanced switch and the hidden service gesture; every text of the page shown whole inside the
// window, clear of the other controls.
#include "NodesetupTestSupport.h"

#include "deviceconfiguration/app/NodesetupIPView.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupListView.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Static.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NodesetupIPPageTests {

namespace {

using namespace Nodesetup;
using nodesetuptest::CRunningNodesetup;

// Each test drives a freshly started program by sending the page the messages a user's clicks
// would cause, then reads back control contents, the message boxes raised and the lines the
// simulated adapter logged. SetUp has to bring the program to rest first: search over, progress
// display gone, page fetched. A sent message is handled before the call returns, so direct effects
// are checked at once. Whatever depends on the adapter's replies or on later window messages is
// waited for with the pumping helpers.
class NodesetupIPPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A non-empty refusal is the reason for the skip. Skipping here, like a failed ASSERT
        // below, also keeps the test body from running, so tests can rely on m_Page being set.
        if (!nodesetuptest::NamespaceRefusal().empty())
            GTEST_SKIP() << nodesetuptest::NamespaceRefusal();
        ASSERT_TRUE(m_Program.Start());
        ASSERT_TRUE(m_Program.WaitForSearchEnd());
        // Several tests read the progress display to tell whether a send has begun, so the run
        // left over from the start-up search gets up to three seconds to disappear.
        kvtest::ui::PumpUntil([&] { return !m_Program.Frame().IsProgressVisible(); }, std::chrono::seconds(3));
        m_Page = m_Program.Doc().GetIPView();
        ASSERT_NE(m_Page, nullptr);
    }
    // The handler has finished when this returns. Only the notification is sent: a check box does
    // not change its mark, so a test that needs the mark changed has to set it first.
    void Click(int id) { m_Page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    CString Text(int id)
    {
        CString text;
        m_Page->GetDlgItemText(id, text);
        return text;
    }
    // The address control's address as text; empty when blank.
    std::string AddressText(int id)
    {
        CIPAddressCtrl& control = Address(id);
        DWORD value = 0;
        // GetAddress returns how many of the four fields are filled, so a partly typed address
        // counts as blank here too.
        if (control.IsBlank() || control.GetAddress(value) != 4)
            return {};
        return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 0xFF) + "." +
               std::to_string((value >> 8) & 0xFF) + "." + std::to_string(value & 0xFF);
    }
    // The id must name an address control that exists on the page, since the result is
    // dereferenced at once.
    CIPAddressCtrl& Address(int id) { return *static_cast<CIPAddressCtrl*>(m_Page->GetDlgItem(id)); }
    bool Visible(int id) { return m_Page->GetDlgItem(id)->IsWindowVisible() != FALSE; }

    CRunningNodesetup m_Program;
    // Borrowed from the document of m_Program and usable only while that program runs; not deleted
    // here.
    CNodesetupIPView* m_Page = nullptr;
};

// The width of `text` in the control's font.
int TextWidth(CWnd& control, const CString& text)
{
    CClientDC dc(&control);
    // A new device context starts with the system font, so measuring without this would give the
    // width in the wrong font.
    CFont* old = dc.SelectObject(control.GetFont());
    const int width = dc.GetTextExtent(text).cx;
    // The control's font must be out of the device context before that is destroyed at the end of
    // the function.
    dc.SelectObject(old);
    return width;
}

// Works in two passes: the first collects every visible child with its rectangle and the part its
// text covers, the second compares each control with the page and with all the others. Hidden
// controls, such as the collapsed advanced fields, take no part.
TEST_F(NodesetupIPPage, EveryTextShowsWholeInsideTheWindowAndClearOfTheOthers)
{
    nodesetuptest::Picture(&m_Program.Frame(), "ippage-texts");
    CRect page;
    m_Page->GetClientRect(&page);
    struct Shown {
        int id;
        std::string text;
        CRect place;  // page client coordinates
        CRect ink;    // where its text is drawn, or the whole control
        bool frame;
    };
    std::vector<Shown> shown;
    for (CWnd* child = m_Page->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowVisible())
            continue;
        Shown control{child->GetDlgCtrlID(), {}, {}, {}, false};
        CString text;
        child->GetWindowText(text);
        control.text = text.GetString();
        child->GetWindowRect(&control.place);
        // GetWindowRect gives screen coordinates; converted, they can be compared with the page's
        // client rectangle.
        m_Page->ScreenToClient(&control.place);
        control.ink = control.place;
        char className[32] = {};
        ::GetClassName(child->GetSafeHwnd(), className, sizeof className);
        const std::string kind = className;
        const DWORD style = child->GetStyle();
        // A left-aligned label only needs room for its text: one from 10 to 110 with 60 pixels of
        // text has ink up to 70, so a neighbour may start there. Centred and right-aligned labels
        // keep their whole rectangle. SS_LEFT is zero, so the type bits must be masked out and
        // compared, not tested as a flag.
        if (kind == WC_STATIC && !text.IsEmpty() && (style & SS_TYPEMASK) == SS_LEFT) {
            control.ink.right = control.place.left + TextWidth(*child, text);
        } else if (kind == WC_BUTTON && (style & BS_TYPEMASK) == BS_GROUPBOX) {
            control.frame = true;
        } else if (kind == WC_BUTTON && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
            SIZE ideal{0, 0};
            ASSERT_TRUE(child->SendMessage(BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
            // The ideal size includes the check mark, so it must exceed the bare text; an equal or
            // smaller value would mean the measurement is useless for the fit check.
            EXPECT_GT(ideal.cx, TextWidth(*child, text)) << control.text;
            control.ink.right = control.place.left + ideal.cx;
        } else if (kind == WC_COMBOBOX) {
            // Every item in the field beside the button.
            auto* combo = static_cast<CComboBox*>(child);
            COMBOBOXINFO info{};
            // The structure size must be set before the call, or the call fails.
            info.cbSize = sizeof info;
            ASSERT_TRUE(combo->GetComboBoxInfo(&info));
            EXPECT_LE(info.rcItem.right, info.rcButton.left);
            // With an empty list the loop below would pass without having checked anything.
            ASSERT_GT(combo->GetCount(), 0);
            for (int item = 0; item < combo->GetCount(); ++item) {
                CString entry;
                combo->GetLBText(item, entry);
                EXPECT_LE(TextWidth(*child, entry), info.rcItem.right - info.rcItem.left) << entry.GetString();
            }
        }
        shown.push_back(control);
    }
    for (const Shown& control : shown) {
        SCOPED_TRACE(std::to_string(control.id) + " \"" + control.text + "\"");
        // The intersection equals the control only when nothing sticks out: on a page 400 wide, a
        // control from 380 to 420 is cut to 380 to 400 and fails.
        EXPECT_EQ(control.place & page, control.place) << "inside the window";
        EXPECT_LE(control.ink.right, control.place.right) << "its text fits";
        for (const Shown& other : shown) {
            // A group box may enclose other controls, so full containment is excused whichever of
            // the two is the frame. A control that only partly crosses a frame is still reported.
            if (&other == &control || (other.frame && (other.place & control.place) == control.place) ||
                (control.frame && (control.place & other.place) == other.place))
                continue;
            // Rectangles exclude their right and bottom edges, so controls that merely touch pass.
            // Every pair comes up twice, once from each side.
            EXPECT_TRUE((control.ink & other.ink).IsRectEmpty())
                << "runs into " << other.id << " \"" << other.text << "\"";
        }
    }
}

TEST_F(NodesetupIPPage, ShowsTheSelectedAdaptersSetup)
{
    // No entry has been clicked yet: the first one is selected by the time the start-up search has
    // ended.
    EXPECT_EQ(m_Page->GetSelectedIndex(), 0);
    EXPECT_EQ(m_Page->IsDlgButtonChecked(IDC_DHCP), 0u);
    EXPECT_EQ(AddressText(IDC_IPADDRESS), "127.0.0.101");
    EXPECT_STREQ(Text(IDC_PORT).GetString(), "10001");
    // The adapter marks a FalconUP device: its group shows, the terminal name is locked.
    EXPECT_TRUE(Visible(IDC_UP_GROUP));
    EXPECT_TRUE(Visible(IDC_CANBAUD));
    EXPECT_FALSE(m_Page->GetDlgItem(IDC_TERMINALNAME)->IsWindowEnabled());
    nodesetuptest::Picture(&m_Program.Frame(), "ippage");
    // A click into the empty part of the list keeps the entry selected.
    CListCtrl& list = m_Program.Doc().GetListView()->GetListCtrl();
    CRect area;
    list.GetClientRect(&area);
    // Five pixels above the bottom edge lies below the rows of this short list, so the click hits
    // no entry.
    kvtest::ui::Click(list.GetSafeHwnd(), CPoint(area.Width() / 2, area.bottom - 5));
    kvtest::ui::Pump();
    // List and page are both checked, because the page keeps its own index, which could drop to
    // none while the list still shows a selection.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(m_Page->GetSelectedIndex(), 0);
}

TEST_F(NodesetupIPPage, SendChecksThePortAndFillsBlankFieldsBeforeAnythingIsSent)
{
    // Without a selected device nothing is sent after the checks.
    m_Page->SelectDevice(-1);
    EXPECT_TRUE(Address(IDC_IPADDRESS).IsBlank());
    {
        // Must exist before the click: it answers the box with OK and records it, where a real
        // modal box would hold up the click until somebody closed it.
        platform::ScopedMessageBoxAnswer boxes(IDOK);
        Click(IDC_SEND);
        // A fatal check, since the next line reads the first recorded box.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "Please enter a valid IP address!");
    }
    // With an address filled in, the sends below get past the blank-address check and reach the
    // port check.
    Address(IDC_IPADDRESS).SetAddress(10, 0, 0, 5);
    // Port 0 is replaced by 8000 and accepted; refused ports stay in the field as typed. 65534 and
    // 65535 mark the upper boundary: the first passes, the second does not.
    struct Case {
        const char* port;
        const char* after;  // the port field afterwards
        bool refused;
    } const cases[] = {
        {"0", "8000", false},     {"69", "69", true},       {"45002", "45002", true},
        {"45454", "45454", true}, {"65535", "65535", true}, {"65534", "65534", false},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the count starts from zero.
        platform::ScopedMessageBoxAnswer boxes(IDOK);
        m_Page->SetDlgItemText(IDC_PORT, c.port);
        Click(IDC_SEND);
        EXPECT_STREQ(Text(IDC_PORT).GetString(), c.after) << c.port;
        ASSERT_EQ(boxes.Count(), c.refused ? 1u : 0u) << c.port;
        if (c.refused) {
            // The message is compared in full, so any change to its wording in the page has to be
            // made here as well.
            EXPECT_EQ(boxes.Boxes()[0].text,
                      std::string("Selected port number ") + c.port +
                          " is blocked at device or invlaid (>=65535) please select another one");
        }
    }
    // Holds for the accepted ports too, because no device is selected.
    EXPECT_FALSE(m_Program.Frame().IsProgressVisible());
    // DHCP clear: a blank subnet becomes 255.0.0.0, a blank gateway 0.0.0.0.
    EXPECT_EQ(AddressText(IDC_SUBNET), "255.0.0.0");
    EXPECT_EQ(AddressText(IDC_GATEWAY), "0.0.0.0");
    // DHCP set: the subnet stays blank.
    Address(IDC_SUBNET).ClearAddress();
    // Sets only the mark; the click that follows makes the page react to it by zeroing and
    // disabling the address.
    m_Page->CheckDlgButton(IDC_DHCP, BST_CHECKED);
    Click(IDC_DHCP);
    EXPECT_EQ(AddressText(IDC_IPADDRESS), "0.0.0.0");
    EXPECT_FALSE(Address(IDC_IPADDRESS).IsWindowEnabled());
    // The port is still 65534 from the last case, so this send passes the port check.
    Click(IDC_SEND);
    EXPECT_TRUE(Address(IDC_SUBNET).IsBlank());
}

// A fixed address the adapter cannot use is refused with its reason, and nothing goes out: no
// progress run, no change-IP broadcast, no record written.
TEST_F(NodesetupIPPage, AnAddressTheAdapterCannotUseIsRefusedAndNothingSent)
{
    const struct {
        BYTE address[4];
        BYTE mask[4];
        BYTE gateway[4];
        const char* reason;
    } cases[] = {
        {{224, 1, 2, 3}, {255, 0, 255, 0}, {0, 0, 0, 0}, "multicast"},
        {{255, 255, 255, 255}, {255, 0, 0, 0}, {0, 0, 0, 0}, "broadcast address"},
        {{0, 0, 0, 9}, {255, 0, 0, 0}, {0, 0, 0, 0}, "this network"},
        {{240, 1, 1, 1}, {255, 0, 0, 0}, {0, 0, 0, 0}, "reserved"},
        {{127, 0, 0, 120}, {255, 0, 255, 0}, {0, 0, 0, 0}, "The subnet mask 255.0.255.0 is not valid"},
        {{127, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}, "network address of its subnet 127.0.0.0/24"},
        {{127, 0, 0, 255}, {255, 255, 255, 0}, {0, 0, 0, 0}, "broadcast address of its subnet 127.0.0.0/24"},
        {{127, 0, 0, 120}, {255, 255, 255, 0}, {127, 0, 1, 1}, "The gateway 127.0.1.1 is outside the subnet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        Address(IDC_IPADDRESS).SetAddress(c.address[0], c.address[1], c.address[2], c.address[3]);
        Address(IDC_SUBNET).SetAddress(c.mask[0], c.mask[1], c.mask[2], c.mask[3]);
        Address(IDC_GATEWAY).SetAddress(c.gateway[0], c.gateway[1], c.gateway[2], c.gateway[3]);
        platform::ScopedMessageBoxAnswer boxes(IDOK);
        Click(IDC_SEND);
        // Exactly one box: the page stops at the first reason it finds.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find(c.reason), std::string::npos) << boxes.Boxes()[0].text;
        // The type also carries the button choice, so the icon bits are masked out before
        // comparing.
        EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
        EXPECT_FALSE(m_Program.Frame().IsProgressVisible());
        // The button has to stay usable, both for the user's correction and for the next row of
        // this loop.
        EXPECT_TRUE(m_Page->GetDlgItem(IDC_SEND)->IsWindowEnabled());
    }
    // The change-IP broadcast would be out before Click returned; the adapter needs a moment to
    // log what it got.
    kvtest::ui::PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(m_Program.Sim().LinesWith("CHANGEIP").empty());
    EXPECT_TRUE(m_Program.Sim().LinesWith("WRITE").empty());
}

TEST_F(NodesetupIPPage, SendMovesTheAdapterThroughAFreeAddressAndSearchesAgain)
{
    // Lives through the whole test, so a box raised at any stage, even after the acknowledgment,
    // shows up in the counts below.
    platform::ScopedMessageBoxAnswer boxes(IDOK);
    Address(IDC_IPADDRESS).SetAddress(127, 0, 0, 120);
    m_Page->SetDlgItemText(IDC_PORT, "0");
    Click(IDC_SEND);
    EXPECT_STREQ(Text(IDC_PORT).GetString(), "8000");
    // Checked without pumping: the run starts inside the click itself.
    ASSERT_TRUE(m_Program.Frame().IsProgressVisible());
    EXPECT_STREQ(m_Program.Frame().GetStatusText().GetString(), "Configuring the device...");
    EXPECT_FALSE(m_Page->GetDlgItem(IDC_SEND)->IsWindowEnabled());
    EXPECT_FALSE(Address(IDC_IPADDRESS).IsWindowEnabled());
    // The adapter takes a free address of the interface's network, then gets its new setup.
    size_t from = 0;
    EXPECT_FALSE(m_Program.Sim().WaitForLine("CHANGEIP", from).empty());
    // The log names the adapter by its hardware address without dashes. Windows messages are
    // pumped while waiting, so the page can carry on with the steps after the address change.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !m_Program.Sim().LinesWith("WRITE 00204A000001").empty(); },
                                      std::chrono::seconds(10)));
    kvtest::ui::PumpFor(std::chrono::milliseconds(300));  // the acknowledgment
    EXPECT_EQ(boxes.Count(), 0u);
    // The end of the progress run gives the inputs back and searches again.
    m_Program.Frame().EndProgress();
    // The new search does not have to be running when EndProgress returns. Waiting for its start
    // first keeps the wait for its end from being satisfied by the search that finished earlier.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Program.Doc().IsSearchRunning(); }, std::chrono::seconds(3)));
    EXPECT_TRUE(m_Page->GetDlgItem(IDC_SEND)->IsWindowEnabled());
    ASSERT_TRUE(m_Program.WaitForSearchEnd());
    EXPECT_EQ(boxes.Count(), 0u);
}

// With a second adapter at the first free-looking address of the interface (127.0.0.2, which no
// neighbour table shows on loopback), the change-IP step passes it by: the adapter being set is
// moved through 127.0.0.3, and the other one is left alone.
TEST(NodesetupIPPageTwoAdapters, TheTemporaryAddressIsNeverOneThatAnswers)
{
    if (!nodesetuptest::NamespaceRefusal().empty())
        GTEST_SKIP() << nodesetuptest::NamespaceRefusal();
    // The fixture starts its program without extra adapters, so this test starts its own and
    // repeats the same settling steps.
    CRunningNodesetup program;
    ASSERT_TRUE(program.Start({"00-20-4A-00-00-02/X7/127.0.0.2/10002/KVQ-X7MOD-0002"}));
    ASSERT_TRUE(program.WaitForSearchEnd());
    kvtest::ui::PumpUntil([&] { return !program.Frame().IsProgressVisible(); }, std::chrono::seconds(3));
    CNodesetupIPView* page = program.Doc().GetIPView();
    ASSERT_NE(page, nullptr);
    CListCtrl& entries = program.Doc().GetListView()->GetListCtrl();
    // Stays -1 until the row is found by the address in column 0; the order in which the two
    // adapters are listed is not assumed.
    int own = -1;
    for (int i = 0; i < entries.GetItemCount(); ++i) {
        if (entries.GetItemText(i, 0) == "127.0.0.101")
            own = i;
    }
    ASSERT_GE(own, 0);
    ASSERT_EQ(entries.GetItemCount(), 2);  // both adapters (the proxy service is not listed)
    program.Doc().GetListView()->SelectEntry(own);
    program.Doc().GetDeviceView();

    platform::ScopedMessageBoxAnswer boxes(IDOK);
    static_cast<CIPAddressCtrl*>(page->GetDlgItem(IDC_IPADDRESS))->SetAddress(127, 0, 0, 120);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND, BN_CLICKED), 0);
    size_t from = 0;
    const std::string change = program.Sim().WaitForLine("CHANGEIP", from);
    EXPECT_EQ(change, "CHANGEIP 127.0.0.3 taken");
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !program.Sim().LinesWith("WRITE 00204A000001").empty(); },
                                      std::chrono::seconds(10)));
    // 00204A000002 is the second adapter, started above as 00-20-4A-00-00-02; a write to it would
    // mean the setup went to the wrong device.
    EXPECT_TRUE(program.Sim().LinesWith("WRITE 00204A000002").empty());
    EXPECT_EQ(boxes.Count(), 0u);
    program.Frame().EndProgress();
    EXPECT_TRUE(program.WaitForSearchEnd());
}

TEST_F(NodesetupIPPage, UnacknowledgedSetupEndsTheRunWithTheFailure)
{
    // Makes the simulated adapter withhold its acknowledgment, and must be in force before the
    // send.
    ASSERT_TRUE(m_Program.Sim().Command("noack on"));
    platform::ScopedMessageBoxAnswer boxes(IDOK);
    Address(IDC_IPADDRESS).SetAddress(127, 0, 0, 121);
    Click(IDC_SEND);
    ASSERT_TRUE(m_Program.Frame().IsProgressVisible());
    // The failure only appears once the page has given up waiting, hence the long limit; the box
    // is recorded while messages are being pumped.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return boxes.Count() > 0; }, std::chrono::seconds(12)));
    EXPECT_EQ(boxes.Boxes()[0].text, "IP-Address assignment failed!");
    // The failure moves the progress to the end of its range, which is why the run finishes by
    // itself here, without a call to EndProgress.
    EXPECT_EQ(m_Program.Frame().GetProgressPos(), CMainFrame::kProgressRange);
    // The run ends at its next step, which gives the inputs back and searches again.
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return m_Program.Doc().IsSearchRunning(); }, std::chrono::seconds(3)));
    EXPECT_TRUE(m_Page->GetDlgItem(IDC_SEND)->IsWindowEnabled());
    EXPECT_TRUE(m_Program.WaitForSearchEnd());
}

TEST_F(NodesetupIPPage, UserSerialSettingNamesItsBaudRateAndStopBits)
{
    // Fills the list directly, with no exchange with the adapter. The count is asserted first
    // because the entries are then read by index: the default at 0, the user setting last at 3.
    m_Page->FillSerialPresets(0x89);
    auto* list = static_cast<CComboBox*>(m_Page->GetDlgItem(IDC_SERIALBAUD));
    ASSERT_EQ(list->GetCount(), 4);
    CString text;
    list->GetLBText(0, text);
    EXPECT_STREQ(text.GetString(), "57600 8N1 (default)");
    list->GetLBText(3, text);
    EXPECT_STREQ(text.GetString(), "208333 8N2 (USER)");
}

TEST_F(NodesetupIPPage, AdvancedSwitchGrowsTheWindowAndShowsTheFields)
{
    EXPECT_FALSE(Visible(IDC_GATEWAY_LABEL));
    // The switch is a toggle: this click adds 80 pixels to the frame, 500 to 580, and the second
    // one below takes them away again. The caption shows which way the next click goes.
    Click(IDC_ADVANCED);
    CRect frame;
    m_Program.Frame().GetWindowRect(&frame);
    EXPECT_EQ(frame.Height(), 580);
    EXPECT_TRUE(Visible(IDC_GATEWAY_LABEL));
    EXPECT_TRUE(Visible(IDC_PORT));
    EXPECT_STREQ(Text(IDC_ADVANCED).GetString(), "<< advanced");
    CRect group;
    m_Page->GetDlgItem(IDC_IP_GROUP)->GetWindowRect(&group);
    // Converted to page coordinates, the expected bottom edge does not depend on where the window
    // stands on the screen.
    m_Page->ScreenToClient(&group);
    EXPECT_EQ(group.bottom, 265);
    nodesetuptest::Picture(&m_Program.Frame(), "advanced");
    Click(IDC_ADVANCED);
    m_Program.Frame().GetWindowRect(&frame);
    EXPECT_EQ(frame.Height(), 500);
    EXPECT_FALSE(Visible(IDC_GATEWAY_LABEL));
    EXPECT_STREQ(Text(IDC_ADVANCED).GetString(), "advanced >>");
}

TEST_F(NodesetupIPPage, SecondRightDoubleClickListsEveryMakersAdapters)
{
    // Each gesture flips the state: the first hides the terminal name and sets the filter to 1,
    // the second brings the field back and sets it to 0. Checking after both shows that the way
    // back works as well.
    m_Page->SendMessage(WM_RBUTTONDBLCLK, 0, 0);
    EXPECT_FALSE(Visible(IDC_TERMINALNAME));
    EXPECT_EQ(m_Program.Doc().GetMakerFilter(), 1);
    m_Page->SendMessage(WM_RBUTTONDBLCLK, 0, 0);
    EXPECT_TRUE(Visible(IDC_TERMINALNAME));
    EXPECT_TRUE(Visible(IDC_RESET));
    EXPECT_EQ(m_Program.Doc().GetMakerFilter(), 0);
}

}  // namespace

}  // namespace NodesetupIPPageTests
