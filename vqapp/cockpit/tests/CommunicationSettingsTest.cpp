// The communication page of a bus channel offscreen: its rows and their pictures written as a PNG
// and read back (serial ports as pseudo-terminals under the COM mapping, a search result made by
// the test), the configured connection's row, the manual input, the function keys' wraps and
// jumps, invalid settings texts, and a real search on the loopback interface of the program's
// network namespace against simadapter (the "SEARCHING" row, then the rows of what it plays).
#include "CockpitProcess.h"
#include "SimAdapterProcess.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/cockpit/CommunicationSettingsDlg.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace CommunicationSettingsTest {

namespace {

using namespace std::chrono_literals;

// The colours of the row pictures (bitmap 192) that the tests look for.
constexpr COLORREF kManualColour = RGB(240, 200, 0);
constexpr COLORREF kSearchingColour = RGB(0, 0, 255);
constexpr COLORREF kProxyColour = RGB(0, 160, 0);
constexpr COLORREF kAdapterColour = RGB(0, 128, 192);
constexpr COLORREF kSerialColour = RGB(192, 96, 0);
constexpr COLORREF kUnreachableColour = RGB(220, 0, 0);

Lantronix::CAdapterInformationEx Proxy(const char* address, WORD port)
{
    Lantronix::CAdapterInformation information;
    information.AdapterIP.SetFromString(address);
    information.SoftwareType = "DX";
    information.ProxyPort = port;
    return Lantronix::CAdapterInformationEx(information);
}

// An adapter of `type`; with a setup record when `name` is given.
Lantronix::CAdapterInformationEx Adapter(const char* type, const char* address, WORD ownPort = 0,
                                         const char* name = nullptr)
{
    Lantronix::CAdapterInformation information;
    information.AdapterIP.SetFromString(address);
    information.SoftwareType = type;
    Lantronix::CAdapterInformationEx adapter(information);
    if (name != nullptr) {
        Lantronix::CConfiguration record;
        record.GetChannel(1).SetOwnTCPPort(ownPort);
        record.GetChannel(1).SetTerminalName(name);
        adapter.SetConfiguration(&record);
    }
    return adapter;
}

class CommunicationPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCommunicationSettingsDlg::RegisterTemplate();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "settings", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420,
                                      nullptr, nullptr));
        // COM1 is the environment's pseudo-terminal; COM2 to COM20 name nothing unless a test
        // gives COM3 a line.
        for (unsigned port = 2; port <= 20; ++port)
            platform::SetComPortDevice(port, m_dir / "no-such-line");
    }
    void TearDown() override
    {
        m_page.reset();
        m_parent.DestroyWindow();
        for (unsigned port = 2; port <= 20; ++port)
            platform::SetComPortDevice(port, "");
    }
    void GiveCom3ALine()
    {
        m_com3 = std::make_unique<kvtest::CPtyPair>();
        ASSERT_TRUE(m_com3->IsOpen());
        platform::SetComPortDevice(3, m_com3->SlavePath());
    }
    // The page made and loaded, hidden (so no search starts).
    CCommunicationSettingsDlg& Make(int channel, int medium, const char* comPort, const char* connection,
                                    int enabled = 1)
    {
        m_page = std::make_unique<CCommunicationSettingsDlg>(channel);
        EXPECT_TRUE(m_page->Create(CCommunicationSettingsDlg::kTemplateId, &m_parent));
        m_page->SetEnabled(enabled);
        m_page->SetMedia(medium);
        m_page->SetPcAddress(100);
        m_page->SetComPort(comPort);
        m_page->SetIPAndPort(connection);
        m_page->DisplayConfiguration();
        return *m_page;
    }
    // A made search result handed over, then the page shown (the list is complete: no search).
    void Deliver(std::vector<Lantronix::CAdapterInformationEx> adapters)
    {
        Base::CAKArray<Lantronix::CAdapterInformationEx> list;
        for (auto& adapter : adapters)
            list.Add(adapter);
        m_page->OnAdaptersEx(list);
        m_page->ShowWindow(SW_SHOW);
        kvtest::ui::Pump();
    }
    std::vector<std::string> Rows(int column = 0)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < m_page->ConnectionList().GetItemCount(); ++row)
            rows.emplace_back(m_page->ConnectionList().GetItemText(row, column).GetString());
        return rows;
    }
    int Image(int row)
    {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        m_page->ConnectionList().GetItem(&item);
        return item.iImage;
    }
    int Selected() { return m_page->ConnectionList().GetNextItem(-1, LVNI_SELECTED); }
    CString Shown(int id)
    {
        CString text;
        m_page->GetDlgItemText(id, text);
        return text;
    }
    bool Visible(int id) { return m_page->GetDlgItem(id)->IsWindowVisible() != FALSE; }
    // The page written as a PNG file and read back from it.
    platform::ImageData Png(const char* name)
    {
        constexpr UINT kCommPngResource = 0x7E31;  // an id no cockpit test registers otherwise
        m_page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        kvtest::ui::Pump();
        const char* folder = std::getenv("KV_PICTURE_DIR");  // to look at them
        const std::string file = (folder != nullptr ? std::string(folder) : m_dir.Path()) + "/" + name + ".png";
        platform::ImageData image;
        if (!platform::RenderWindowToPng(m_page.get(), file) ||
            !platform::RegisterBitmapResourceFile(kCommPngResource, file))
            return image;
        if (const HBITMAP bitmap = platform::LoadBitmapResource(kCommPngResource)) {
            platform::ReadBitmapPixels(bitmap, image);
            ::DeleteObject(bitmap);
        }
        return image;
    }
    // Pixels of exactly `colour` in the picture place of `row`.
    int PicturePixels(const platform::ImageData& picture, int row, COLORREF colour)
    {
        CRect place;
        m_page->ConnectionList().GetItemRect(row, &place, LVIR_ICON);
        m_page->ConnectionList().ClientToScreen(&place);
        m_page->ScreenToClient(&place);
        int count = 0;
        for (int y = place.top; y < place.bottom; ++y) {
            for (int x = place.left; x < place.right; ++x)
                count += picture.Pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    kvtest::TempDir m_dir;
    CWnd m_parent;
    std::unique_ptr<kvtest::CPtyPair> m_com3;
    std::unique_ptr<CCommunicationSettingsDlg> m_page;
    platform::ScopedMessageBoxAnswer m_boxes;
};

TEST_F(CommunicationPage, ATerminalNameIsCutIntoItsPiecesOnlyWhereItIsLaidOutSo)
{
    Make(0, 0, "1", "192.168.10.10:8000");
    struct Case {
        const char* name;
        const char* shown;
    } const cases[] = {
        {"KVQ-X7MOD-0001", "-X7MOD SN:0001"},    // 14 characters, the pieces apart at 9
        {"KVQ-X7DEM 0042", "-X7DEM SN:0042"},    // any separator that is no letter or digit
        {"KVQ-X7DEMO-0001", "KVQ-X7DEMO-0001"},  // one too many: cut, its serial number would lose a digit
        {"KVQ-X7MODA0001", "KVQ-X7MODA0001"},    // no separator between the pieces
        {"KVQ-X8", "KVQ-X8"},                    // too short for the pieces
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver({Adapter("X7", "10.0.0.6:30718", 10001, c.name)});
        const std::vector<std::string> addresses = Rows();
        const auto row = std::find(addresses.begin(), addresses.end(), "10.0.0.6:10001");
        ASSERT_NE(row, addresses.end());
        EXPECT_EQ(Rows(1)[static_cast<size_t>(row - addresses.begin())], c.shown);
    }
}

TEST_F(CommunicationPage, RowsOfASearchResultWithTheirPicturesInThePng)
{
    GiveCom3ALine();
    Make(0, 0, "3", "192.168.10.10:8000");
    Deliver({Proxy("10.0.0.5:30718", 9100), Adapter("X7", "10.0.0.6:30718", 10001, "KVQ-X7MOD-0001"),
             Adapter("X8", "10.0.0.7:30718"), Adapter("Z9", "10.0.0.8:30718", 1, "KVQ-Z9MOD-0001"),
             Adapter("X8", "10.0.0.9:30718", 10009, "KVQ-X8"), Adapter("X7", "10.0.0.10:30718", 10010, "")});
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"COM 1", "COM 3", "10.0.0.5:9100", "10.0.0.6:10001", "10.0.0.7",
                                        "10.0.0.9:10009", "10.0.0.10:10010", GetText("MANUAL_IP_INPUT").GetString()}));
    // The terminal name's characters 3 to 8 and 10 to 13; a name not laid out so is shown whole.
    const std::string serial = GetText("SERIAL_COMMUNICATION").GetString();
    EXPECT_EQ(Rows(1),
              (std::vector<std::string>{serial, serial, GetText("ETHERNET_PROXY").GetString(), "-X7MOD SN:0001",
                                        GetText("UNREACHABLE").GetString(), "KVQ-X8", "", ""}));
    const int images[] = {7, 7, 5, 6, 8, 6, 6, 0};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(Image(row), images[row]) << row;
    EXPECT_EQ(Selected(), 1);  // COM 3, the configured port
    EXPECT_TRUE(m_page->IsListComplete());

    const platform::ImageData picture = Png("communication-rows");
    ASSERT_FALSE(picture.IsEmpty());
    // Unselected rows show their pictures unblended: of the 128 pixels of colour, all but the
    // last line of the picture, which the row's height cuts, are there.
    const struct {
        int row;
        COLORREF colour;
    } shown[] = {{0, kSerialColour}, {2, kProxyColour}, {3, kAdapterColour}, {4, kUnreachableColour}};
    for (const auto& c : shown) {
        EXPECT_GE(PicturePixels(picture, c.row, c.colour), 116) << c.row;
        EXPECT_EQ(PicturePixels(picture, c.row, kSearchingColour), 0) << c.row;
    }
    EXPECT_EQ(PicturePixels(picture, 1, kSerialColour), 0);  // the selected row's is blended
    // The manual input, scrolled into view.
    m_page->ConnectionList().EnsureVisible(7, FALSE);
    EXPECT_GE(PicturePixels(Png("communication-rows-end"), 7, kManualColour), 116);
}

TEST_F(CommunicationPage, TheConfiguredConnectionChoosesItsRow)
{
    const auto found = [] {
        return std::vector<Lantronix::CAdapterInformationEx>{Proxy("192.168.10.5:30718", 8000),
                                                             Adapter("X7", "192.168.10.6:30718")};
    };
    const struct {
        const char* name;
        bool com3;
        int medium;
        const char* comPort;
        const char* connection;
        bool proxyFound;
        int selected;
        int builtMedium;
        const char* builtComPort;
        const char* builtIp;
        const char* builtPort;
    } cases[] = {
        {"COM 3 existing", true, 0, "3", "192.168.10.10:8000", true, 1, 0, "3", "192.168.10.10", "8000"},
        {"COM 3 missing: row 0", false, 0, "3", "192.168.10.10:8000", true, 0, 0, "1", "192.168.10.10", "8000"},
        {"the proxy's address", false, 1, "1", "192.168.10.5:8000", true, 1, 1, "1", "192.168.10.5", "8000"},
        {"unknown address: manual", false, 1, "1", "192.168.10.5:8000", false, 1, 1, "1", "192.168.10.5", "8000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.com3)
            GiveCom3ALine();
        Make(0, c.medium, c.comPort, c.connection);
        Deliver(c.proxyFound ? found() : std::vector<Lantronix::CAdapterInformationEx>{});
        EXPECT_EQ(Selected(), c.selected);
        const bool manual = c.selected == static_cast<int>(Rows().size()) - 1;
        EXPECT_EQ(Visible(CCommunicationSettingsDlg::kPortEdit), manual);
        if (manual) {
            const char* octets[] = {"192", "168", "10", "5"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Shown(CCommunicationSettingsDlg::kFirstOctetEdit + i), octets[i]);
            EXPECT_EQ(Shown(CCommunicationSettingsDlg::kPortEdit), "8000");
        }
        m_page->BuildConfiguration();
        EXPECT_EQ(m_page->GetMedia(), c.builtMedium);
        EXPECT_EQ(m_page->GetComPort(), c.builtComPort);
        EXPECT_EQ(m_page->GetIP(), c.builtIp);
        EXPECT_EQ(m_page->GetPort(), c.builtPort);
        EXPECT_EQ(m_page->ConnectionList().GetItemCount(), 0);  // emptied by the confirmation
        m_page.reset();
        platform::SetComPortDevice(3, m_dir / "no-such-line");
    }
}

TEST_F(CommunicationPage, AnAdapterWithoutRecordGivesTcpWithPortZero)
{
    Make(0, 0, "1", "192.168.10.10:8000");
    Deliver({Adapter("X7", "10.1.1.7:30718")});
    ASSERT_EQ(Rows(), (std::vector<std::string>{"COM 1", "10.1.1.7", GetText("MANUAL_IP_INPUT").GetString()}));
    m_page->Jump(1);  // to the list
    m_page->UpDownHandler(1);
    EXPECT_EQ(Selected(), 1);
    m_page->BuildConfiguration();
    EXPECT_EQ(m_page->GetMedia(), 1);
    EXPECT_EQ(m_page->GetIP(), "10.1.1.7");
    EXPECT_EQ(m_page->GetPort(), "0");
}

TEST_F(CommunicationPage, PcAddressIsClampedAndWraps)
{
    Make(0, 0, "1", "192.168.10.10:8000");
    Deliver({});
    CWnd* edit = m_page->GetDlgItem(CCommunicationSettingsDlg::kPcAddressEdit);
    for (const auto& [typed, shown] : {std::pair{"99", "100"}, {"115", "109"}, {"104", "104"}}) {
        edit->SetWindowText(typed);
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(CCommunicationSettingsDlg::kPcAddressEdit, EN_KILLFOCUS),
                            reinterpret_cast<LPARAM>(edit->GetSafeHwnd()));
        EXPECT_EQ(Shown(CCommunicationSettingsDlg::kPcAddressEdit), shown) << typed;
    }
    ASSERT_EQ(m_page->GetJumpMark(), 0);
    edit->SetWindowText("109");
    m_page->UpDownHandler(1);
    EXPECT_EQ(m_page->GetPcAddress(), 100);
    m_page->UpDownHandler(0);
    EXPECT_EQ(m_page->GetPcAddress(), 109);
    EXPECT_EQ(Shown(CCommunicationSettingsDlg::kPcAddressEdit), "109");
}

TEST_F(CommunicationPage, JumpsOctetsPortAndListWrap)
{
    Make(0, 0, "1", "192.168.10.10:8000");
    Deliver({Proxy("10.0.0.5:30718", 9100)});
    // A row other than the manual input: the mark toggles between the first field and the list.
    for (const int expected : {1, 0, 1}) {
        m_page->Jump(1);
        EXPECT_EQ(m_page->GetJumpMark(), expected);
    }
    // The list wraps both ways.
    m_page->UpDownHandler(0);  // before COM 1: the last row, the manual input
    EXPECT_EQ(Selected(), 2);
    EXPECT_TRUE(Visible(CCommunicationSettingsDlg::kPortEdit));
    m_page->UpDownHandler(1);  // past the last row: row 0
    EXPECT_EQ(Selected(), 0);
    m_page->UpDownHandler(0);
    ASSERT_EQ(Selected(), 2);
    EXPECT_TRUE(Visible(CCommunicationSettingsDlg::kMarkList));

    // With the manual input chosen the mark visits all seven fields, both ways.
    for (const int expected : {2, 3, 4, 5, 6, 0, 1}) {
        m_page->Jump(1);
        EXPECT_EQ(m_page->GetJumpMark(), expected);
    }
    for (const int expected : {0, 6}) {
        m_page->Jump(0);
        EXPECT_EQ(m_page->GetJumpMark(), expected);
    }
    EXPECT_TRUE(Visible(CCommunicationSettingsDlg::kMarkPortLeft));
    EXPECT_TRUE(Visible(CCommunicationSettingsDlg::kMarkPortRight));
    EXPECT_FALSE(Visible(CCommunicationSettingsDlg::kMarkList));

    m_page->SetDlgItemText(CCommunicationSettingsDlg::kPortEdit, "65535");
    m_page->UpDownHandler(1);
    EXPECT_EQ(Shown(CCommunicationSettingsDlg::kPortEdit), "0");
    m_page->UpDownHandler(0);
    EXPECT_EQ(Shown(CCommunicationSettingsDlg::kPortEdit), "65535");
    for (int i = 0; i < 4; ++i)
        m_page->Jump(0);  // back to the first octet
    ASSERT_EQ(m_page->GetJumpMark(), 2);
    EXPECT_TRUE(Visible(CCommunicationSettingsDlg::kMarkFirstOctet));
    m_page->SetDlgItemText(CCommunicationSettingsDlg::kFirstOctetEdit, "0");
    m_page->UpDownHandler(0);
    EXPECT_EQ(Shown(CCommunicationSettingsDlg::kFirstOctetEdit), "255");
    m_page->UpDownHandler(1);
    EXPECT_EQ(Shown(CCommunicationSettingsDlg::kFirstOctetEdit), "0");

    // The confirmed manual input: the octets with the port.
    m_page->SetDlgItemText(CCommunicationSettingsDlg::kFirstOctetEdit, "172");
    m_page->BuildConfiguration();
    EXPECT_EQ(m_page->GetMedia(), 1);
    EXPECT_EQ(m_page->GetConfiguredConnection().GetAddressAndPortText(), "172.168.1.42:65535");
}

TEST_F(CommunicationPage, TheSecondChannelIsSwitchedWithTheFirstField)
{
    Make(1, 0, "1", "192.168.10.10:8000", 0);
    m_page->ShowWindow(SW_SHOW);
    kvtest::ui::Pump();
    EXPECT_FALSE(Visible(CCommunicationSettingsDlg::kPcAddressEdit));
    EXPECT_TRUE(Visible(CCommunicationSettingsDlg::kEnabledCheck));
    EXPECT_EQ(m_page->ConnectionList().GetItemCount(), 0);  // switched off: nothing searched
    EXPECT_FALSE(m_page->GetDlgItem(CCommunicationSettingsDlg::kConnectionList)->IsWindowEnabled());
    m_page->Jump(1);
    EXPECT_EQ(m_page->GetJumpMark(), 0);  // a channel switched off keeps the mark on its check box
    Deliver({});                          // a result while switched off is ignored
    EXPECT_EQ(m_page->ConnectionList().GetItemCount(), 0);
}

TEST_F(CommunicationPage, InvalidSettingsTextsAndEditValues)
{
    platform::DebugOutputCapture log;
    Make(0, 1, "7", "10.2.3.4:502");
    // No port named (the second channel's setting of a new installation) is COM 1 without a
    // word; a text that names no port of 1 to 19 is COM 1 with a warning.
    m_page->SetComPort("7");
    m_page->SetComPort("");
    EXPECT_EQ(m_page->GetComPort(), "1");
    EXPECT_FALSE(log.Contains("Invalid ComPort selected"));
    for (const char* text : {"20", "0", "COM3"}) {
        m_page->SetComPort("7");
        m_page->SetComPort(text);
        EXPECT_EQ(m_page->GetComPort(), "1") << text;
        EXPECT_TRUE(log.Contains(std::string("Invalid ComPort selected: ") + text)) << text;
    }
    for (const char* text : {"10.2.3:502", "nonsense", ":80"}) {
        m_page->SetIPAndPort(text);
        EXPECT_EQ(m_page->GetConfiguredConnection().GetAddressAndPortText(), "10.2.3.4:502") << text;
    }
    EXPECT_TRUE(log.Contains("no valid IP"));

    // Values outside their ranges are refused by the data exchange with its message.
    Deliver({});
    const size_t before = m_boxes.Count();
    m_page->SetDlgItemText(CCommunicationSettingsDlg::kFirstOctetEdit + 2, "256");
    EXPECT_FALSE(m_page->UpdateData(TRUE));
    m_page->SetDlgItemText(CCommunicationSettingsDlg::kFirstOctetEdit + 2, "10");
    m_page->SetDlgItemText(CCommunicationSettingsDlg::kPortEdit, "65536");
    EXPECT_FALSE(m_page->UpdateData(TRUE));
    EXPECT_EQ(m_boxes.Count(), before + 2);
}

// A real search on the namespace's loopback interface against simulated devices.
TEST_F(CommunicationPage, SearchShowsSearchingThenTheFoundProxyAndAdapters)
{
    if (!kvtest::cockpit::NetworkRefusal().empty())
        GTEST_SKIP() << kvtest::cockpit::NetworkRefusal();
    kvtest::SimAdapterProcess sim({"--adapter", "00-00-00-00-00-00/DX/127.0.0.110/9100", "--adapter",
                                   "00-20-4A-00-00-01/X7/127.0.0.101/10001/KVQ-X7MOD-0001", "--adapter",
                                   "00-20-4A-00-00-03/X8/127.0.0.103/10003/OTHERMAKER"});
    ASSERT_TRUE(sim.WaitReady());
    Make(0, 1, "1", "127.0.0.110:9100");
    m_page->ShowWindow(SW_SHOW);
    kvtest::ui::Pump();
    const std::string searching = std::string(GetText("SEARCHING").GetString()) + "...";
    ASSERT_EQ(Rows(), std::vector<std::string>{searching});
    EXPECT_EQ(Image(0), CCommunicationSettingsDlg::kImageSearching);
    EXPECT_FALSE(m_page->IsListComplete());
    const platform::ImageData picture = Png("communication-searching");
    EXPECT_GE(PicturePixels(picture, 0, kSearchingColour), 116);

    // Choosing the searching row changes nothing, nor does a jump leave the first two fields.
    m_page->Jump(1);
    m_page->UpDownHandler(1);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(m_page->GetMedia(), 1);
    EXPECT_EQ(m_page->GetUsedConnection().GetAddressAndPortText(), "127.0.0.110:9100");
    m_page->Jump(1);
    m_page->Jump(1);
    EXPECT_EQ(m_page->GetJumpMark(), 1);

    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_page->IsListComplete() != 0; }, 15s));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"COM 1", "127.0.0.110:9100", "127.0.0.101:10001",
                                                GetText("MANUAL_IP_INPUT").GetString()}));
    EXPECT_EQ(Rows(1)[2], "-X7MOD SN:0001");
    EXPECT_EQ(Selected(), 1);  // the configured proxy
    const platform::ImageData rows = Png("communication-found");
    EXPECT_GE(PicturePixels(rows, 0, kSerialColour), 116);
    EXPECT_GE(PicturePixels(rows, 2, kAdapterColour), 116);
    EXPECT_GE(PicturePixels(rows, 3, kManualColour), 116);
    EXPECT_TRUE(sim.LinesWith("QUERY F8 000000000000").empty());  // the proxy is never asked
}

// Confirming while the search runs keeps what was loaded.
TEST_F(CommunicationPage, ConfirmingWhileSearchingKeepsTheLoadedValues)
{
    if (!kvtest::cockpit::NetworkRefusal().empty())
        GTEST_SKIP() << kvtest::cockpit::NetworkRefusal();
    Make(0, 1, "1", "10.9.8.7:4001");
    m_page->ShowWindow(SW_SHOW);
    kvtest::ui::Pump();
    ASSERT_EQ(m_page->ConnectionList().GetItemCount(), 1);
    m_page->BuildConfiguration();
    EXPECT_EQ(m_page->GetMedia(), 1);
    EXPECT_EQ(m_page->GetIP(), "10.9.8.7");
    EXPECT_EQ(m_page->GetPort(), "4001");
}

}  // namespace

}  // namespace CommunicationSettingsTest
