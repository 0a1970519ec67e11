// The IP sub-page on a real window (offscreen): a shown connection fills the combo and read-only
// controls ("192.168.10.10" for an invalid address), "Manual configuration" makes them writable
// and a typed address or port changes the connection (a port the link store would refuse, such as
// 70000 or "7001x", is refused with the address parser's message and the held port shown again), and a search
// result lists only "X7"/"X8" adapters with the local port of their setup records, or says "No
// Adapters Found..."; selecting a found adapter copies it into the connection. The adapter combo
// shows each item's picture (prompt, empty search, found adapter, the connection's own address,
// manual configuration), checked in the drawn combo (with KV_PICTURE_DIR set also written there
// as relaysetup_moduleip_<state>.png). The search result is handed to the page as the adapter
// search reports it (no network here).
#include "proxy/relaysetup/pages/PageModuleIP.h"
#include "proxy/relaysetup/model/ProxyConfiguration.h"

#include "proxy/relaysetup/pages/PageNotify.h"

#include "RecordedBoxes.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

class CIPPageHost : public CWnd {
public:
    CIPPageHost()
    {
        LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, windowClass, "ip page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
    ~CIPPageHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
    int notes = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER_CTRLNOTIFY) {
            if (reinterpret_cast<CZRCtrlNotify*>(lParam)->m_nCode == RelaySetup::kNotifyModelChanged)
                ++notes;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

Lantronix::CAdapterInformationEx Adapter(const char* address, const char* type, int localPort)
{
    Lantronix::CAdapterInformationEx adapter;
    adapter.AdapterIP.SetFromString(address);
    adapter.SoftwareType = type;
    if (localPort >= 0)
        adapter.GetConfiguration()->GetChannel(1).SetOwnTCPPort(static_cast<WORD>(localPort));
    return adapter;
}

class PageModuleIP : public ::testing::Test {
protected:
    PageModuleIP()
    {
        EXPECT_EQ(m_model.Decode("1,0,1,|8000,10.0.0.9:10001,;", ""), 1);
        EXPECT_TRUE(m_page.Create(0, &m_host));
        m_page.ShowWindow(SW_SHOW);
        m_connection = dynamic_cast<CDProxyIPModuleConnection*>(m_model.GetPorts()[0]->GetConnections()[0].get());
        m_page.ShowItem(m_connection);
    }
    ~PageModuleIP() override { m_page.DestroyWindow(); }

    CComboBox& Combo() { return *static_cast<CComboBox*>(m_page.GetDlgItem(CPageModuleIP::kAdapterCombo)); }
    CModuleIPComboBox& Adapters()
    {
        auto* combo = dynamic_cast<CModuleIPComboBox*>(m_page.GetDlgItem(CPageModuleIP::kAdapterCombo));
        EXPECT_NE(combo, nullptr);
        return *combo;
    }
    // The pixels of the drawn combo whose colour is the picture colour of `kind`, in its left
    // part (where the shown item's picture lies).
    int PicturePixels(const platform::ImageData& picture, CModuleIPComboBox::ItemKind kind)
    {
        const uint32_t rgb = CModuleIPComboBox::PictureColour(kind);
        const COLORREF colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        int count = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < std::min(picture.width, 28); ++x)
                if ((picture.Pixel(x, y) & 0xFFFFFFu) == colour)
                    ++count;
        return count;
    }
    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        for (int i = 0; i < Combo().GetCount(); ++i) {
            CString text;
            Combo().GetLBText(i, text);
            items.emplace_back(text.GetString());
        }
        return items;
    }
    void Choose(int index)
    {
        Combo().SetCurSel(index);
        m_page.SendMessage(WM_COMMAND, MAKEWPARAM(CPageModuleIP::kAdapterCombo, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(Combo().GetSafeHwnd()));
    }
    bool PortReadOnly() { return (m_page.GetDlgItem(CPageModuleIP::kPort)->GetStyle() & ES_READONLY) != 0; }

    CDProxyConfiguration m_model;
    CIPPageHost m_host;
    CPageModuleIP m_page;
    CDProxyIPModuleConnection* m_connection = nullptr;
};

TEST_F(PageModuleIP, ShownConnectionAndManualEdits)
{
    EXPECT_EQ(Items(), (std::vector<std::string>{"Please select module", "10.0.0.9:10001", "Manual configuration"}));
    EXPECT_EQ(Combo().GetCurSel(), 1);
    CString port;
    m_page.GetDlgItemText(CPageModuleIP::kPort, port);
    EXPECT_STREQ(port.GetString(), "10001");
    EXPECT_TRUE(PortReadOnly());

    Choose(2);  // manual
    EXPECT_FALSE(PortReadOnly());
    static_cast<CIPAddressCtrl*>(m_page.GetDlgItem(CPageModuleIP::kAddress))->SetAddress(10, 0, 0, 20);
    kvtest::ui::Pump();
    EXPECT_STREQ(m_connection->GetText().GetString(), "10.0.0.20:10001");
    m_page.SetDlgItemText(CPageModuleIP::kPort, "7001");
    kvtest::ui::Pump();
    EXPECT_STREQ(m_connection->GetText().GetString(), "10.0.0.20:7001");
    EXPECT_GE(m_host.notes, 2);

    // Typed ports the link store would refuse are refused: the connection keeps its port, the
    // edit shows it again and the user is told why.
    kvtest::CRecordedBoxes portBoxes;
    std::vector<std::string>& boxes = portBoxes.m_Texts;
    const char* const refused[] = {"99999", "70000", "7001x", "abc", "0", "-1"};
    for (const char* typed : refused) {
        boxes.clear();
        const int notes = m_host.notes;
        m_page.SetDlgItemText(CPageModuleIP::kPort, typed);
        kvtest::ui::Pump();
        EXPECT_STREQ(m_connection->GetText().GetString(), "10.0.0.20:7001") << typed;
        EXPECT_EQ(m_host.notes, notes) << typed;
        CString edit;
        m_page.GetDlgItemText(CPageModuleIP::kPort, edit);
        EXPECT_STREQ(edit.GetString(), "7001") << typed;
        const std::string endpoint = std::string("10.0.0.20:") + typed;
        EXPECT_EQ(boxes,
                  std::vector<std::string>{Base::CIPAddress::DescribeEndpointRefusal(endpoint.c_str()).GetString()})
            << typed;
    }
    // An emptied edit is a port still being typed: nothing is changed, nothing is said.
    boxes.clear();
    m_page.SetDlgItemText(CPageModuleIP::kPort, "");
    kvtest::ui::Pump();
    EXPECT_STREQ(m_connection->GetText().GetString(), "10.0.0.20:7001");
    EXPECT_TRUE(boxes.empty());

    // An invalid address shows the stand-in.
    CDProxyIPModuleConnection fresh(m_model.GetPorts()[0].get());
    m_page.ShowItem(&fresh);
    DWORD shown = 0;
    static_cast<CIPAddressCtrl*>(m_page.GetDlgItem(CPageModuleIP::kAddress))->GetAddress(shown);
    EXPECT_EQ(shown, Base::CIPAddress("192.168.10.10").GetHostOrder());
}

TEST_F(PageModuleIP, SearchResultListsTheAdaptersOfTheSystem)
{
    Base::CAKArray<Lantronix::CAdapterInformationEx> adapters;
    adapters.Add(Adapter("10.0.0.7", "X7", 10002));
    adapters.Add(Adapter("10.0.0.8", "DX", 8000));  // another proxy
    adapters.Add(Adapter("10.0.0.9", "X8", -1));    // no setup record read
    m_page.OnAdapterInformationsProcessed(adapters);
    EXPECT_EQ(Items(),
              (std::vector<std::string>{"Please select module", "10.0.0.7", "10.0.0.9", "Manual configuration"}));
    EXPECT_EQ(Combo().GetCurSel(), 2);  // the one the connection names
    Choose(1);
    EXPECT_STREQ(m_connection->GetText().GetString(), "10.0.0.7:10002");
    EXPECT_EQ(Items(), (std::vector<std::string>{"Please select module", "10.0.0.7:10002", "Manual configuration"}));
    EXPECT_EQ(m_host.notes, 1);

    Base::CAKArray<Lantronix::CAdapterInformationEx> none;
    none.Add(Adapter("10.0.0.8", "DX", 8000));
    m_page.OnAdapterInformationsProcessed(none);
    EXPECT_EQ(Items(), (std::vector<std::string>{"No Adapters Found...", "Manual configuration"}));
    EXPECT_EQ(Combo().GetCurSel(), 0);
    EXPECT_FALSE(m_page.IsSearching());
}

TEST_F(PageModuleIP, TheAdapterComboShowsThePictureOfTheShownItem)
{
    EXPECT_NE(Adapters().GetImageList(), nullptr);
    struct PictureCase {
        const char* name;
        std::function<void()> step;
        CModuleIPComboBox::ItemKind shown;
        std::vector<CModuleIPComboBox::ItemKind> kinds;  // of every item, in order
    };
    using K = CModuleIPComboBox;
    const PictureCase cases[] = {
        {"connection", [] {}, K::kConnection, {K::kPrompt, K::kConnection, K::kManual}},
        {"found",
         [this] {
             Base::CAKArray<Lantronix::CAdapterInformationEx> adapters;
             adapters.Add(Adapter("10.0.0.7", "X7", 10002));
             adapters.Add(Adapter("10.0.0.9", "X8", 10001));
             m_page.OnAdapterInformationsProcessed(adapters);
         },
         K::kFoundAdapter,
         {K::kPrompt, K::kFoundAdapter, K::kFoundAdapter, K::kManual}},
        {"prompt",
         [this] { Adapters().Select(0); },
         K::kPrompt,
         {K::kPrompt, K::kFoundAdapter, K::kFoundAdapter, K::kManual}},
        {"none",
         [this] {
             Base::CAKArray<Lantronix::CAdapterInformationEx> none;
             m_page.OnAdapterInformationsProcessed(none);
         },
         K::kNoAdapters,
         {K::kNoAdapters, K::kManual}},
        {"manual", [this] { Choose(1); }, K::kManual, {K::kNoAdapters, K::kManual}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.step();
        std::vector<CModuleIPComboBox::ItemKind> kinds;
        for (int i = 0; i < Combo().GetCount(); ++i)
            kinds.push_back(Adapters().GetItemKind(i));
        EXPECT_EQ(kinds, c.kinds);
        const HWND combo = Combo().GetSafeHwnd();
        ::InvalidateRect(combo, nullptr, TRUE);
        kvtest::ui::Pump();
        const platform::ImageData picture = kvtest::ui::Picture(combo);
        if (const char* folder = std::getenv("KV_PICTURE_DIR")) {
            EXPECT_TRUE(platform::RenderWindowToPng(
                combo,
                (std::filesystem::path(folder) / (std::string("relaysetup_moduleip_") + c.name + ".png")).string()));
        }
        for (int kind = 0; kind < K::kItemKinds; ++kind) {
            const int pixels = PicturePixels(picture, static_cast<K::ItemKind>(kind));
            if (kind == c.shown)
                EXPECT_GE(pixels, 20) << "the shown item's picture, kind " << kind;
            else
                EXPECT_EQ(pixels, 0) << "no other picture, kind " << kind;
        }
    }
    EXPECT_STREQ(m_connection->GetText().GetString(), "10.0.0.9:10001")
        << "the prompt and the manual item change nothing";
}

}  // namespace
