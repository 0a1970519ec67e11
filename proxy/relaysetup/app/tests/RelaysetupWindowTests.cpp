// The configurator's window rendered offscreen, with pixel checks: the tree shows the proxy, its
// port and an IP and a serial connection with icons 0 to 3; deleting port 8000's only connection
// turns the port's icon to 5, puts "Failure: proxy port(8000) has no destinations" into the
// status bar and "*" after the title; a right click offers the "&Edit" menu; the close prompt
// stores an edit, and keeps the window with an error when the configuration cannot be stored; a
// burst of 500 event-log entries leaves the newest 100 rows with the last one visible,
// "Infomation" with icon 0 and "Error" with icon 2; on a 640 x 480 screen the frame starts at
// the screen's corner.
// COM1 is a pseudo-terminal mapped through KV_COM_PORTS; message boxes are answered through the
// platform's hook.
#include "RelaysetupTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/service/EventLog.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/ui/ScreenCase.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/app/RelaysetupPictures.h"
#include "proxy/relaysetup/model/ProxyItemRules.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using RelaySetup::CProxyItemRules;
using relaysetuptest::CRelaysetupInstallation;

// Report gets only the id, so an entry's type has to come from it. By the Windows convention the
// top two bits are the severity: 01 is information (0x4...), 11 is error (0xC...).
constexpr DWORD kEntryInformation = 0x40000101;
constexpr DWORD kEntryError = 0xC0000102;

// The picture helpers give colours as 0xRRGGBB, while a COLORREF keeps red in its lowest byte.
// 0x112233 becomes RGB(0x11, 0x22, 0x33), which is 0x00332211.
COLORREF AsColorRef(uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFFu, (rgb >> 8) & 0xFFu, rgb & 0xFFu);
}

// Pixels of `colour` in the band of five rows around y, from x `left` to `right`.
int CountColour(const platform::ImageData& image, int left, int right, int y, COLORREF colour)
{
    // Only exact matches count, so a blended edge pixel adds nothing. `right` itself is left out:
    // a band 20 pixels wide can give at most 5 x 20 = 100.
    int count = 0;
    for (int row = y - 2; row <= y + 2; ++row)
        for (int x = left; x < right; ++x)
            count += image.Pixel(x, row) == colour ? 1 : 0;
    return count;
}

// Each test starts the program itself, so it can fill the store first. The fixture supplies the
// COM1 mapping and answers message boxes from a queue, and the destructor closes a program that a
// test left running.
class RelaysetupWindow : public ::testing::Test {
protected:
    RelaysetupWindow() : m_ComMap("KV_COM_PORTS", ("COM1=" + m_Com1.SlavePath()).c_str())
    {
        // Answers are used up in the order the boxes appear, and a box beyond the queue gets IDOK,
        // so an unexpected box does not block the test. Its text is still kept in m_Boxes, where a
        // count shows it.
        m_PreviousHook = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& box) {
            m_Boxes.push_back(box.text);
            if (m_Answers.empty())
                return IDOK;
            const int answer = m_Answers.front();
            m_Answers.pop_front();
            return answer;
        });
    }
    ~RelaysetupWindow() override
    {
        // The program goes first: a box shown while it closes still reaches the lambda above,
        // which uses this fixture's members.
        m_Installation.Close();
        platform::SetMessageBoxHook(m_PreviousHook);
    }

    CString Title()
    {
        CString title;
        m_Installation.Frame().GetWindowText(title);
        return title;
    }
    void Command(UINT id) { m_Installation.Frame().SendMessage(WM_COMMAND, id, 0); }
    void Select(const void* object)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on with the old
        // selection, though it is already marked as failed.
        const HTREEITEM item = m_Installation.View().FindItem(object);
        ASSERT_NE(item, nullptr);
        m_Installation.View().SelectTreeItem(item);
        kvtest::ui::Pump();
    }
    // The icon colour's pixels just before the item's label in the tree's picture.
    int IconPixels(const platform::ImageData& tree, const void* object, uint32_t colour)
    {
        CVw& view = m_Installation.View();
        const HTREEITEM item = view.FindItem(object);
        CRect text;
        // TRUE asks for the label's rectangle alone, without the icon, so the icon lies to its
        // left. For a label starting at x = 40 the band searched is x 20 to 39, around the label's
        // middle row.
        EXPECT_TRUE(view.GetTree().GetItemRect(item, &text, TRUE));
        return CountColour(tree, text.left - 20, text.left, text.CenterPoint().y, AsColorRef(colour));
    }

    // The order of these members matters: m_ComMap is built from m_Com1's path, and the mapping
    // has to be in the environment before a test starts the program. Destruction runs the other
    // way round.
    kvtest::CPtyPair m_Com1;
    kvtest::ScopedEnv m_ComMap;
    CRelaysetupInstallation m_Installation;
    platform::MessageBoxHandler m_PreviousHook;
    std::vector<std::string> m_Boxes;
    std::deque<int> m_Answers;
};

TEST_F(RelaysetupWindow, TreeShowsEachItemWithTheIconOfItsKind)
{
    // One port, 8000, with two connections: the IP address first, then "1@9", which is COM1 at
    // 57600 as in the default configuration. The model keeps this order, which the array of
    // objects below relies on.
    ASSERT_TRUE(relaysetuptest::WriteStore(m_Installation.Xdb(), "1,0,1,|8000,127.0.0.1:9001,1@9,;", ""));
    ASSERT_TRUE(m_Installation.Start());
    CDProxyConfiguration& model = m_Installation.App().GetConfiguration();
    ASSERT_EQ(model.GetPorts().size(), 1u);
    const CDProxyServerPort& port = *model.GetPorts()[0];
    ASSERT_EQ(port.GetConnections().size(), 2u);
    const void* objects[4] = {&model, &port, port.GetConnections()[0].get(), port.GetConnections()[1].get()};

    relaysetuptest::Picture(&m_Installation.Frame(), "tree-icons");
    const platform::ImageData tree = relaysetuptest::Picture(&m_Installation.View().GetTree(), "tree-icons-tree");
    // The index is also the expected icon: 0 the proxy, 1 the port, 2 the IP and 3 the serial
    // connection. The picture is checked as well as the image number, since a right number alone
    // would not prove that the icon was drawn.
    for (int icon = 0; icon < 4; ++icon) {
        SCOPED_TRACE(icon);
        EXPECT_EQ(m_Installation.View().GetItemImage(m_Installation.View().FindItem(objects[icon])), icon);
        EXPECT_GE(IconPixels(tree, objects[icon], RelaySetup::TreeIconColour(icon)), 12);
        // A valid item must not show a single pixel of the cross that marks a failed one.
        EXPECT_EQ(IconPixels(tree, objects[icon], RelaySetup::kFailureCrossColour), 0);
    }
    EXPECT_STREQ(m_Installation.Frame().GetStatusText().GetString(), "Ready");
    EXPECT_STREQ(Title().GetString(), "Korvel System 4700 Proxy Configurator");
}

TEST_F(RelaysetupWindow, DeletingThePortsOnlyConnectionMarksThePortAndTheTitle)
{
    ASSERT_TRUE(m_Installation.Start());  // the default: port 8000 with COM1 at 57600
    CDProxyConfiguration& model = m_Installation.App().GetConfiguration();
    // The port stays in the model when its connection is deleted, so this pointer can be used to
    // the end of the test. The connection's own pointer is not kept, because the deletion ends
    // that object.
    const CDProxyServerPort* port = model.GetPorts()[0].get();
    Select(port->GetConnections()[0].get());
    Command(RelaySetup::ID_EDIT_DELETE);
    // The failure text need not be there when the command returns, so messages are pumped until
    // the status bar shows something other than nothing or "Ready". The exact text is compared
    // afterwards, which gives a readable message on a mismatch.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        return !m_Installation.Frame().GetStatusText().IsEmpty() && m_Installation.Frame().GetStatusText() != "Ready";
    }));

    EXPECT_TRUE(port->GetConnections().empty());
    EXPECT_EQ(m_Installation.View().GetItemImage(m_Installation.View().FindItem(port)), 5);
    EXPECT_STREQ(m_Installation.Frame().GetStatusText().GetString(), "Failure: proxy port(8000) has no destinations");
    EXPECT_STREQ(Title().GetString(), "Korvel System 4700 Proxy Configurator*");
    EXPECT_TRUE(m_Installation.Doc().IsModified());
    relaysetuptest::Picture(&m_Installation.Frame(), "port-without-destinations");
    const platform::ImageData tree =
        relaysetuptest::Picture(&m_Installation.View().GetTree(), "port-without-destinations-tree");
    // The icon's colour and the cross have to appear in the same band, so each needs only 6 pixels
    // here, against 12 for an icon without a cross.
    EXPECT_GE(IconPixels(tree, port, RelaySetup::TreeIconColour(5)), 6);
    EXPECT_GE(IconPixels(tree, port, RelaySetup::kFailureCrossColour), 6);
    // The proxy is valid only with all its ports: icon 4.
    EXPECT_EQ(m_Installation.View().GetItemImage(m_Installation.View().FindItem(&model)), 4);
    EXPECT_GE(IconPixels(tree, &model, RelaySetup::TreeIconColour(4)), 6);
    EXPECT_GE(IconPixels(tree, &model, RelaySetup::kFailureCrossColour), 6);
}

TEST_F(RelaysetupWindow, AnotherBaudRateChangesTheItemTextAndMarksTheTitle)
{
    ASSERT_TRUE(m_Installation.Start());
    const CDProxyModuleConnection* serial =
        m_Installation.App().GetConfiguration().GetPorts()[0]->GetConnections()[0].get();
    Select(serial);
    CVw& view = m_Installation.View();
    // Selecting a connection has to bring up the link item page, since the serial page used below
    // belongs to it.
    EXPECT_EQ(view.GetPageIndex(), CVw::kPageLinkItem);
    const HTREEITEM item = view.FindItem(serial);
    EXPECT_STREQ(view.GetTree().GetItemText(item).GetString(), "COM1@57600");

    CPageModuleSerial& page = view.GetLinkItemPage().GetSerialPage();
    CWnd* baud = page.GetDlgItem(CPageModuleSerial::kBaudCombo);
    ASSERT_NE(baud, nullptr);
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE that a
    // user's choice would cause is sent by hand below, with the control id in the low word and the
    // notification code in the high word.
    baud->SendMessage(CB_SETCURSEL, 5, 0);  // 9600
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CPageModuleSerial::kBaudCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(baud->GetSafeHwnd()));
    kvtest::ui::Pump();
    EXPECT_STREQ(view.GetTree().GetItemText(item).GetString(), "COM1@9600");
    EXPECT_STREQ(Title().GetString(), "Korvel System 4700 Proxy Configurator*");
    relaysetuptest::Picture(&m_Installation.Frame(), "serial-9600");
}

TEST_F(RelaysetupWindow, RightClickOffersTheEditMenu)
{
    ASSERT_TRUE(m_Installation.Start());
    const CDProxyServerPort* port = m_Installation.App().GetConfiguration().GetPorts()[0].get();
    Select(port);
    std::vector<std::string> entries;
    // Stands in for the user while the menu is tracked: it reads the entries from the menu it is
    // handed and returns the id of the chosen command, here "Add &IP Connection".
    platform::ScopedTrackMenuAnswer answer([&entries](const platform::TrackMenuRequest& request) -> UINT {
        for (int i = 0; i < ::GetMenuItemCount(request.menu); ++i) {
            char text[64] = {};
            ::GetMenuString(request.menu, static_cast<UINT>(i), text, static_cast<int>(sizeof text), MF_BYPOSITION);
            // A separator has no text and leaves the buffer empty, which is the "" before
            // "&Delete" in the expected list.
            entries.emplace_back(text);
        }
        return RelaySetup::ID_EDIT_ADD_IP;
    });
    // The tree reports a right click on its selected item when its short timer fires.
    m_Installation.View().GetTree().SendMessage(WM_TIMER, kZRTreeRightClickTimer, 0);
    kvtest::ui::Pump();
    EXPECT_EQ(entries,
              (std::vector<std::string>{"Add &Link", "Add &Serial Connection", "Add &IP Connection", "", "&Delete"}));
    // The chosen command has to be carried out as well: the default serial connection stays at
    // index 0 and the new IP connection follows at index 1.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return port->GetConnections().size() == 2; }));
    EXPECT_STREQ(CProxyItemRules::ItemText(*port->GetConnections()[1]).GetString(), "192.168.0.50:8000");
}

TEST_F(RelaysetupWindow, ClosePromptKeepsTheWindowWhenTheConfigurationCannotBeStored)
{
    ASSERT_TRUE(m_Installation.Start());
    const CDProxyServerPort* port = m_Installation.App().GetConfiguration().GetPorts()[0].get();
    Select(port->GetConnections()[0].get());
    Command(RelaySetup::ID_EDIT_DELETE);
    // IDYES answers the question whether to store, IDOK the error box that follows because a port
    // without destinations cannot be stored.
    m_Answers = {IDYES, IDOK};
    m_Installation.Frame().SendMessage(WM_CLOSE);
    kvtest::ui::Pump();
    ASSERT_EQ(m_Boxes.size(), 2u);
    EXPECT_EQ(m_Boxes[0],
              "The configuration has changed. Do you want to store the configuration as the new system configuration "
              "and restart the service?");
    EXPECT_NE(m_Installation.App().GetMainFrame(), nullptr);  // the edits are still there to correct
    EXPECT_TRUE(m_Installation.Doc().IsModified());
    // The store still has the default string with "1@9" in it, so the failed attempt wrote nothing
    // of the edit.
    EXPECT_EQ(relaysetuptest::ReadStore(m_Installation.Xdb(), "ProxyLinks", "<none>"), "1,0,1,|8000,1@9,;");

    // "No" discards the edits and closes.
    m_Answers = {IDNO};
    // Both earlier answers are used up, so this second close meets the same question with IDNO as
    // the only answer in the queue.
    m_Installation.Frame().SendMessage(WM_CLOSE);
    kvtest::ui::Pump();
    EXPECT_EQ(m_Installation.App().GetMainFrame(), nullptr);
    EXPECT_EQ(relaysetuptest::ReadStore(m_Installation.Xdb(), "ProxyLinks", "<none>"), "1,0,1,|8000,1@9,;");
}

TEST_F(RelaysetupWindow, ClosePromptStoresAnEditWithoutStartingAStoppedService)
{
    ASSERT_TRUE(m_Installation.Start());
    const CDProxyServerPort* port = m_Installation.App().GetConfiguration().GetPorts()[0].get();
    Select(port);
    // Adding a connection keeps the configuration valid, unlike the deletion in the test before,
    // so this time storing can succeed.
    Command(RelaySetup::ID_EDIT_ADD_IP);
    EXPECT_STREQ(Title().GetString(), "Korvel System 4700 Proxy Configurator*");
    m_Answers = {IDYES};
    m_Installation.Frame().SendMessage(WM_CLOSE);
    kvtest::ui::Pump();
    // Only the question itself was shown; an error while storing would have added a second box.
    EXPECT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Installation.App().GetMainFrame(), nullptr);
    EXPECT_EQ(relaysetuptest::ReadStore(m_Installation.Xdb(), "ProxyLinks", "<none>"),
              "1,0,1,|8000,1@9,192.168.0.50:8000,;");
    EXPECT_FALSE(m_Installation.App().GetServiceState().IsRunning());
}

TEST_F(RelaysetupWindow, BurstOfEntriesLeavesTheNewest100WithTheLastVisible)
{
    ASSERT_TRUE(m_Installation.Start());
    // The source name has to be the one the view's reader follows. %1 in a template is replaced by
    // the string given to Report, so entry 400 reads "entry 400".
    platform::CEventLog writer("Falcon Proxy Service", {{kEntryInformation, "entry %1"}, {kEntryError, "failure %1"}});
    for (int i = 0; i < 500; ++i) {
        // Every tenth entry is an error: 9, 19 and so on up to 499. The last two entries therefore
        // differ in type, 498 information and 499 error, and rows 98 and 99 cover both icons.
        const bool error = i % 10 == 9;
        ASSERT_TRUE(writer.Report(error ? kEntryError : kEntryInformation, {std::to_string(i)}));
    }
    CZRListCtrl& list = m_Installation.View().GetEventList();
    // The count alone is not enough, as the list can hold 100 rows while later entries are still
    // on their way. The text of the last row shows that the end of the burst has arrived.
    ASSERT_TRUE(
        kvtest::ui::PumpUntil([&] { return list.GetItemCount() == 100 && list.GetItemText(99, 3) == "failure 499"; },
                              std::chrono::seconds(30)));

    // Of the entries 0 to 499 the newest 100 start at 500 - 100 = 400, and 400 % 10 is 0, so this
    // one is an information entry.
    EXPECT_STREQ(list.GetItemText(0, 3).GetString(), "entry 400");
    // The last row is in the visible part of the list.
    EXPECT_GT(list.GetTopIndex(), 90);
    CRect last;
    ASSERT_TRUE(list.GetItemRect(99, &last, LVIR_BOUNDS));
    CRect client;
    list.GetClientRect(&client);
    // The last row has to be visible in full, not cut off at the lower edge.
    EXPECT_LE(last.bottom, client.bottom);
    EXPECT_GT(last.top, client.top);
    auto rowImage = [&](int row) {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        EXPECT_TRUE(list.GetItem(&item));
        return item.iImage;
    };
    EXPECT_STREQ(list.GetItemText(98, 0).GetString(), "Infomation");
    EXPECT_EQ(rowImage(98), RelaySetup::kEventIconInformation);
    EXPECT_STREQ(list.GetItemText(99, 0).GetString(), "Error");
    EXPECT_EQ(rowImage(99), RelaySetup::kEventIconError);

    relaysetuptest::Picture(&m_Installation.Frame(), "event-burst");
    const platform::ImageData picture = relaysetuptest::Picture(&list, "event-burst-list");
    // Looks for the colour belonging to each row's image number inside its icon rectangle, so the
    // number and the drawn icon have to agree.
    for (int row : {98, 99}) {
        SCOPED_TRACE(row);
        CRect icon;
        ASSERT_TRUE(list.GetItemRect(row, &icon, LVIR_ICON));
        const COLORREF shown = AsColorRef(RelaySetup::EventIconColour(rowImage(row)));
        EXPECT_GE(CountColour(picture, icon.left, icon.right, icon.CenterPoint().y, shown), 10);
    }
}

// On a 640x480 screen the frame starts at the screen's top-left corner and lies whole on it,
// its status bar included.
[[maybe_unused]] const bool g_SmallScreen = kvtest::ui::RegisterScreenCase("RelaysetupSmallScreen", "Frame", [] {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    // The checks below mean something only if the work area is the whole small screen, so a
    // different size ends the case here.
    ASSERT_EQ(CRect(work), CRect(0, 0, 640, 480));
    CRelaysetupInstallation installation;
    ASSERT_TRUE(installation.Start());
    kvtest::ui::Pump();  // the frame's second fit to its form is posted
    CRect frame;
    installation.Frame().GetWindowRect(&frame);
    EXPECT_EQ(frame.TopLeft(), CPoint(0, 0));
    EXPECT_LE(frame.right, 640);
    EXPECT_LE(frame.bottom, 480);
});

TEST(RelaysetupSmallScreen, TheFrameStartsAtTheScreensCorner)
{
    // The two names have to match the registration above, and the size has to match the work area
    // that the case asserts.
    EXPECT_TRUE(kvtest::ui::RunScreenCase("RelaysetupSmallScreen", "Frame", 640, 480));
}

}  // namespace
