// The serial sub-page on a real window (offscreen): its COM list holds the ports that exist (COM1
// and COM3 are pseudo-terminals mapped through KV_COM_PORTS), a shown connection on a port that
// is missing is added to the list, and a new baud rate or COM port changes the connection and is
// reported to the parent with code 202 ("COM1@57600" becomes "COM1@9600").
#include "proxy/relaysetup/pages/PageModuleSerial.h"

#include "proxy/relaysetup/model/ProxyItemRules.h"
#include "proxy/relaysetup/pages/PageNotify.h"

#include "platform/testing/PtyPair.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Initialised for its effect, during this file's static initialisation, so the call has been made
// before a test of this file creates a window.
[[maybe_unused]] const bool g_PagesApplication = kvtest::ui::UseApplication("relaysetup_pages_tests");

class CPageHost : public CWnd {
public:
    CPageHost()
    {
        LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, windowClass, "link item", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
    // The window is destroyed while the object is still a CPageHost. Messages sent during
    // destruction therefore reach the WindowProc override above the base class, which a call from
    // the base destructor would no longer do.
    ~CPageHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
    std::vector<std::pair<int, LPARAM>> notes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER_CTRLNOTIFY) {
            // The two fields are copied out instead of keeping the pointer, because the tests read
            // them after the message has returned and the record need not live that long.
            const auto* record = reinterpret_cast<CZRCtrlNotify*>(lParam);
            notes.emplace_back(record->m_nCode, record->m_lValue);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PageModuleSerial : public ::testing::Test {
protected:
    // Member order matters here: both pseudo-terminals are declared before m_map, so their slave
    // paths exist when the variable's text is built, and the variable is set before the body
    // creates the page.
    PageModuleSerial() : m_map("KV_COM_PORTS", ("COM1=" + m_com1.SlavePath() + ";COM3=" + m_com3.SlavePath()).c_str())
    {
        // Each link is a COM number and a baud index: "1@9" is COM1 at index 9 (57600) and "42@10"
        // is COM42 at index 10 (115200).
        EXPECT_EQ(m_model.Decode("1,0,1,|8000,1@9,42@10,;", ""), 1);
        EXPECT_TRUE(m_page.Create(0, &m_host));
        m_page.ShowWindow(SW_SHOW);
    }
    ~PageModuleSerial() override { m_page.DestroyWindow(); }

    CDProxySerialModuleConnection* Serial(size_t index)
    {
        // Null when the link is not a serial one. The model keeps ownership, so the pointer is
        // good only while m_model holds that connection.
        return dynamic_cast<CDProxySerialModuleConnection*>(m_model.GetPorts()[0]->GetConnections()[index].get());
    }
    CComboBox& Combo(int id) { return *static_cast<CComboBox*>(m_page.GetDlgItem(id)); }
    void Choose(int id, int index)
    {
        // SetCurSel does not send CBN_SELCHANGE, so the message a user's choice would cause is
        // sent by hand; without it the page would not learn of the new selection.
        Combo(id).SetCurSel(index);
        m_page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(Combo(id).GetSafeHwnd()));
    }
    CString ComText()
    {
        CString text;
        Combo(CPageModuleSerial::kComCombo).GetLBText(Combo(CPageModuleSerial::kComCombo).GetCurSel(), text);
        return text;
    }

    kvtest::CPtyPair m_com1;
    kvtest::CPtyPair m_com3;
    kvtest::ScopedEnv m_map;
    CDProxyConfiguration m_model;
    CPageHost m_host;
    CPageModuleSerial m_page;
};

TEST_F(PageModuleSerial, ListsTheExistingPortsAndTheRates)
{
    CComboBox& com = Combo(CPageModuleSerial::kComCombo);
    EXPECT_GE(com.FindStringExact(-1, "COM1"), 0);
    EXPECT_GE(com.FindStringExact(-1, "COM3"), 0);
    CComboBox& baud = Combo(CPageModuleSerial::kBaudCombo);
    // ASSERT ends the test here on another count, since index 10 is read below.
    ASSERT_EQ(baud.GetCount(), 11);
    CString text;
    baud.GetLBText(0, text);
    EXPECT_STREQ(text.GetString(), "300");
    baud.GetLBText(10, text);
    EXPECT_STREQ(text.GetString(), "115200");

    m_page.ShowItem(Serial(1));  // COM42 does not exist: it is added for the connection
    EXPECT_STREQ(ComText().GetString(), "COM42");
    EXPECT_EQ(baud.GetCurSel(), 10);
}

TEST_F(PageModuleSerial, SelectionsChangeTheConnectionAndNotify)
{
    CDProxySerialModuleConnection* serial = Serial(0);
    m_page.ShowItem(serial);
    EXPECT_STREQ(ComText().GetString(), "COM1");
    EXPECT_STREQ(RelaySetup::CProxyItemRules::ItemText(*serial).GetString(), "COM1@57600");
    Choose(CPageModuleSerial::kBaudCombo, 5);
    EXPECT_STREQ(RelaySetup::CProxyItemRules::ItemText(*serial).GetString(), "COM1@9600");
    const int com3 = Combo(CPageModuleSerial::kComCombo).FindStringExact(-1, "COM3");
    // A result of -1 would clear the selection instead of choosing a port, so the test stops
    // first.
    ASSERT_GE(com3, 0);
    Choose(CPageModuleSerial::kComCombo, com3);
    EXPECT_EQ(serial->GetComPort(), 3);
    EXPECT_EQ(serial->GetPortExists(), 1);
    // One note for the baud rate and one for the COM port. The exact count also shows that
    // ShowItem reports nothing.
    ASSERT_EQ(m_host.notes.size(), 2u);
    for (const auto& [code, value] : m_host.notes) {
        EXPECT_EQ(code, RelaySetup::kNotifyModelChanged);
        EXPECT_EQ(value, reinterpret_cast<LPARAM>(serial));
    }
}

}  // namespace
