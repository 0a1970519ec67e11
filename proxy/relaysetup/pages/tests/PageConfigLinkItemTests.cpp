// The link item page with its three sub-pages on a real window (offscreen): a port alone shows the
// empty sub-page, an IP and a serial connection their own; a typed port the address parser takes
// is stored, any other is refused with the parser's words and the port's number shown again; the
// sub-pages' changes reach the page's parent unchanged (code 202, the connection).
#include "proxy/relaysetup/pages/PageConfigLinkItem.h"

#include "proxy/relaysetup/model/ProxyConfiguration.h"
#include "proxy/relaysetup/pages/PageNotify.h"

#include "RecordedBoxes.h"

#include "platform/testing/PtyPair.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parent window of the page under test; it collects the model objects reported with code 202, in
// order of arrival.
class CLinkItemHost : public CWnd {
public:
    CLinkItemHost()
    {
        LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, windowClass, "view", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr);
    }
    ~CLinkItemHost() override
    {
        // Destroyed here, while the object is still a CLinkItemHost and its WindowProc override
        // still applies.
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
    std::vector<LPARAM> changed;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER_CTRLNOTIFY) {
            // The record lives on the sender's stack and is valid only during SendMessage, so its
            // value is copied out. Notifications with other codes are swallowed without being
            // recorded.
            const auto* record = reinterpret_cast<CZRCtrlNotify*>(lParam);
            if (record->m_nCode == RelaySetup::kNotifyModelChanged)
                changed.push_back(record->m_lValue);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PageConfigLinkItem : public ::testing::Test {
protected:
    PageConfigLinkItem() : m_map("KV_COM_PORTS", ("COM1=" + m_com1.SlavePath()).c_str())
    {
        EXPECT_EQ(m_model.Decode("1,0,1,|8000,10.0.0.9:10001,1@9,;", ""), 1);
        EXPECT_TRUE(m_page.Create(0, &m_host));
        m_page.ShowWindow(SW_SHOW);
    }
    // The page window goes first, while its parent window and the model it points into still
    // exist.
    ~PageConfigLinkItem() override { m_page.DestroyWindow(); }

    CDProxyServerPort* Port() { return m_model.GetPorts()[0].get(); }
    // Sets the text and then sends the edit's change notification itself. SendMessage returns
    // after the page has handled it, so a test can check the result at once.
    void TypePort(const char* text)
    {
        CWnd* edit = m_page.GetDlgItem(CPageConfigLinkItem::kPortEdit);
        edit->SetWindowText(text);
        CZRCtrlNotify record(edit, kZREditNotifyChanged, 0);
        m_page.SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(edit), reinterpret_cast<LPARAM>(&record));
    }

    // Must be declared before m_map, whose initializer reads the slave path.
    kvtest::CPtyPair m_com1;
    kvtest::ScopedEnv m_map;
    CDProxyConfiguration m_model;
    CLinkItemHost m_host;
    CPageConfigLinkItem m_page;
};

TEST_F(PageConfigLinkItem, SubPageFollowsTheSelectedItem)
{
    m_page.ShowItem(Port(), nullptr);
    EXPECT_EQ(m_page.GetSubPageIndex(), CPageConfigLinkItem::SubPageNull);
    CString text;
    m_page.GetDlgItemText(CPageConfigLinkItem::kPortEdit, text);
    EXPECT_STREQ(text.GetString(), "8000");
    m_page.ShowItem(Port(), Port()->GetConnections()[0].get());
    EXPECT_EQ(m_page.GetSubPageIndex(), CPageConfigLinkItem::SubPageIP);
    EXPECT_EQ(m_page.GetIPPage().GetItem(), Port()->GetConnections()[0].get());
    m_page.ShowItem(Port(), Port()->GetConnections()[1].get());
    EXPECT_EQ(m_page.GetSubPageIndex(), CPageConfigLinkItem::SubPageSerial);
    EXPECT_EQ(m_page.GetSerialPage().GetItem(), Port()->GetConnections()[1].get());
    // Merely showing an item must not count as a change of the model.
    EXPECT_TRUE(m_host.changed.empty());
}

TEST_F(PageConfigLinkItem, TypedPortsTheAddressParserRefusesAreRefusedAndSubPageChangesPassOn)
{
    m_page.ShowItem(Port(), nullptr);
    const LPARAM port = reinterpret_cast<LPARAM>(Port());
    // Covers both ends of the range, 1 and 65535, besides an ordinary port. Each accepted port
    // must be reported exactly once, which gives the three equal entries expected below.
    for (const auto& [typed, stored] : {std::pair{"8020", 8020}, {"65535", 65535}, {"1", 1}}) {
        TypePort(typed);
        EXPECT_EQ(Port()->GetPortNumber(), stored) << typed;
    }
    EXPECT_EQ(m_host.changed, (std::vector<LPARAM>(3, port)));

    // The port keeps its number, the edit shows it again, the user is told why, nothing is
    // reported.
    m_host.changed.clear();
    // The loop above left port 1 behind; 8020 is stored again as the known value that each refusal
    // must bring back.
    TypePort("8020");
    ASSERT_EQ(m_host.changed.size(), 1u);
    m_host.changed.clear();
    kvtest::CRecordedBoxes boxes;
    // The refused texts are numbers above 65535, a negative number, zero, trailing and pure
    // letters, and a leading space before an otherwise good port.
    for (const char* typed : {"99999", "70000", "-5", "0", "80x", "abc", " 8030"}) {
        boxes.m_Texts.clear();
        TypePort(typed);
        EXPECT_EQ(Port()->GetPortNumber(), 8020) << typed;
        CString edit;
        m_page.GetDlgItemText(CPageConfigLinkItem::kPortEdit, edit);
        EXPECT_STREQ(edit.GetString(), "8020") << typed;
        const std::string endpoint = std::string(CPageConfigLinkItem::kLocalEndpoint) + ":" + typed;
        // The expected words come from the parser itself, so the test checks that exactly one box
        // shows them, without fixing their wording.
        EXPECT_EQ(boxes.m_Texts,
                  std::vector<std::string>{Base::CIPAddress::DescribeEndpointRefusal(endpoint.c_str()).GetString()})
            << typed;
    }
    // An emptied edit is a port still being typed: nothing is changed, nothing is said.
    boxes.m_Texts.clear();
    TypePort("");
    EXPECT_EQ(Port()->GetPortNumber(), 8020);
    EXPECT_TRUE(boxes.m_Texts.empty());
    EXPECT_TRUE(m_host.changed.empty());

    m_page.ShowItem(Port(), Port()->GetConnections()[1].get());
    CWnd& serialPage = m_page.GetSerialPage();
    CWnd* baud = serialPage.GetDlgItem(CPageModuleSerial::kBaudCombo);
    // SetCurSel by program raises no CBN_SELCHANGE, so the command message a user's choice would
    // cause is sent by hand.
    static_cast<CComboBox*>(baud)->SetCurSel(5);
    serialPage.SendMessage(WM_COMMAND, MAKEWPARAM(CPageModuleSerial::kBaudCombo, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(baud->GetSafeHwnd()));
    // The list was empty before the selection, so the single entry stems from the baud rate. It
    // must name the connection, not the port that owns it.
    ASSERT_EQ(m_host.changed.size(), 1u);
    EXPECT_EQ(m_host.changed.back(), reinterpret_cast<LPARAM>(Port()->GetConnections()[1].get()));
}

}  // namespace
