// The device configurator's window on a private network namespace against simadapter: the
// frame's size (scaled on a denser screen) and place (at the corner of a 640 x 480 screen),
// "searching..." while the first search runs, then the adapter of the system listed and the proxy
// service not, the picture of its connection (the dotted line, the interface lines in black and
// grey), the COM ports of the software-update mode, and the time-driven progress display.
#include "NodesetupTestSupport.h"

#include "deviceconfiguration/app/NodesetupDeviceView.h"
#include "deviceconfiguration/app/NodesetupIPView.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupListView.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/NetNamespace.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/ScreenCase.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nodesetuptest::CRunningNodesetup;

class NodesetupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!nodesetuptest::NamespaceRefusal().empty())
            GTEST_SKIP() << nodesetuptest::NamespaceRefusal();
    }
};

struct CListEntry {
    std::string text;
    int image;
};

std::vector<CListEntry> Entries(CNodesetupDoc& doc)
{
    std::vector<CListEntry> entries;
    CNodesetupListView* list = doc.GetListView();
    if (list == nullptr)
        return entries;
    for (int i = 0; i < list->GetListCtrl().GetItemCount(); ++i)
        entries.push_back({list->GetListCtrl().GetItemText(i, 0).GetString(), list->GetEntryImage(i)});
    return entries;
}

// Pixels of exactly `colour` in the rectangle.
int CountColour(const platform::ImageData& image, int left, int top, int right, int bottom, COLORREF colour)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += image.Pixel(x, y) == colour ? 1 : 0;
    return count;
}

// The smallest colour channel in the rectangle.
int Darkest(const platform::ImageData& image, int left, int top, int right, int bottom)
{
    int darkest = 0xFF;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const COLORREF pixel = image.Pixel(x, y);
            darkest = std::min({darkest, static_cast<int>(GetRValue(pixel)), static_cast<int>(GetGValue(pixel)),
                                static_cast<int>(GetBValue(pixel))});
        }
    return darkest;
}

TEST(NodesetupScale, FactorsFollowTheDensityAndTheDigitizedAspect)
{
    struct Case {
        int aspect, dpi;
        double horizontal, vertical;
    } const cases[] = {
        {96, 96, 1.0, 1.0},     // the usual screen: nothing grows
        {120, 120, 1.25, 1.2},  // 120 dpi: 120 / 96 across, 120 / 100 down
        {144, 96, 1.44, 1.44},  // the fonts' aspect alone
        {96, 80, 1.0, 1.0},     // never below 1
    };
    for (const Case& c : cases) {
        const CNodesetupApp::CScale scale = CNodesetupApp::ComputeScale(c.aspect, c.aspect, c.dpi, c.dpi);
        EXPECT_DOUBLE_EQ(scale.HorizontalFactor, c.horizontal) << c.aspect << " " << c.dpi;
        EXPECT_DOUBLE_EQ(scale.VerticalFactor, c.vertical) << c.aspect << " " << c.dpi;
    }
}

TEST_F(NodesetupWindow, SearchesAtStartThenListsTheAdapterAndDrawsItsConnection)
{
    // A second interface whose address the picture shows in grey.
    kvtest::VethPair veth("ns47cfg0", "192.0.2.1/24", "ns47cfg1", "");
    if (!veth.Error().empty())
        GTEST_SKIP() << veth.Error();
    CRunningNodesetup program;
    ASSERT_TRUE(program.Start());
    CRect frame;
    program.Frame().GetWindowRect(&frame);
    EXPECT_EQ(frame.Width(), 650);
    EXPECT_EQ(frame.Height(), 500);

    auto entries = Entries(program.Doc());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "searching...");
    EXPECT_EQ(entries[0].image, CNodesetupDoc::eImageSearching);
    EXPECT_TRUE(program.Frame().IsProgressVisible());
    EXPECT_STREQ(program.Frame().GetStatusText().GetString(), "Searching for devices...");
    // While the search runs it cannot be started again, nor the other mode chosen.
    CToolBar& tools = program.Frame().GetToolBar();
    EXPECT_FALSE(tools.IsButtonEnabled(Nodesetup::ID_SEARCH_DEVICES));
    EXPECT_FALSE(tools.IsButtonEnabled(Nodesetup::ID_SOFTWARE_UPDATE));
    EXPECT_TRUE(tools.IsButtonEnabled(Nodesetup::ID_IP_CONFIGURATION));
    EXPECT_TRUE(tools.IsButtonChecked(Nodesetup::ID_IP_CONFIGURATION));
    nodesetuptest::Picture(&program.Frame(), "searching");

    ASSERT_TRUE(program.WaitForSearchEnd());
    // The second interface's broadcasts reach simadapter too, but its adapter is on loopback's
    // network and answers there only: it is listed once; the proxy service makes no entry.
    entries = Entries(program.Doc());
    ASSERT_EQ(program.Doc().GetNetAdapterCount(), 2);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "127.0.0.101");
    EXPECT_EQ(entries[0].image, CNodesetupDoc::eImageSetupRecord);
    kvtest::ui::PumpUntil([&] { return !program.Frame().IsProgressVisible(); }, std::chrono::seconds(3));
    EXPECT_STREQ(program.Frame().GetStatusText().GetString(), "Ready");
    EXPECT_TRUE(tools.IsButtonEnabled(Nodesetup::ID_SEARCH_DEVICES));
    EXPECT_TRUE(tools.IsButtonEnabled(Nodesetup::ID_SOFTWARE_UPDATE));
    nodesetuptest::Picture(&program.Frame(), "listed");

    CNodesetupDeviceView* picture = program.Doc().GetPictureView();
    ASSERT_NE(picture, nullptr);
    {
        const int entry = 0;
        program.Doc().GetListView()->SelectEntry(entry);
        program.Doc().GetDeviceView();
        EXPECT_EQ(picture->GetEntry(), entry);
        const platform::ImageData image = nodesetuptest::Picture(picture, "connection");
        const int w = image.width;
        const int a = (image.height - 115) / 12;
        // The dotted connection: from x 120 on, every other stretch black.
        const int line = CountColour(image, 120, a + 45, w - 140, a + 46, RGB(0, 0, 0));
        EXPECT_GT(line, (w - 260) / 4);
        EXPECT_LT(line, (w - 260) * 3 / 4);
        EXPECT_NE(image.Pixel(118, a + 45), RGB(0, 0, 0));
        // "IP(%d):   %s" of each local interface, 15 pixels apart: black for the interface the
        // selected entry answered through, grey for the other.
        const std::string own = program.Doc().GetDevice(entry)->m_LocalAddress.GetAddressText().GetString();
        for (int i = 0; i < 2; ++i) {
            const std::string local =
                program.Doc().GetNetAdapter(i)->GetNetworkAdapterAddress().GetAddressText().GetString();
            const int top = a + 125 + 15 * i;
            // Text is smoothed: its darkest pixel tells its colour (grey text stays near 0x80).
            const int darkest = Darkest(image, 50, top, 200, top + 14);
            if (local == own) {
                EXPECT_LT(darkest, 0x40) << entry << " " << i;
            } else {
                EXPECT_GE(darkest, 0x78) << entry << " " << i;
                EXPECT_LE(darkest, 0x88) << entry << " " << i;
            }
        }
    }
}

// The texts the picture view draws for the selected entry.
std::set<std::string> DrawnTexts(CNodesetupDeviceView& picture, const std::string& record)
{
    {
        kvtest::ScopedEnv shown("KV_SHOWN_TEXTS_FILE", record.c_str());
        nodesetuptest::Picture(&picture, "drawn");
    }
    std::set<std::string> texts;
    std::istringstream lines(kvtest::ReadFile(record));
    for (std::string line; std::getline(lines, line);)
        texts.insert(line);
    return texts;
}

TEST_F(NodesetupWindow, TheDeviceSideShowsTheNamesPiecesOrTheWholeNameAndThePcSideTheMaskInTheField)
{
    struct Case {
        const char* row;
        const char* address;
        std::vector<std::string> drawn;
        std::vector<std::string> notDrawn;
    } const cases[] = {
        {nodesetuptest::kOwnAdapterRow, "127.0.0.101", {"-X7MOD", "SN: 0001"}, {"KVQ-X7MOD-0001"}},
        {"00-20-4A-00-00-05/X7/127.0.0.105/10005/KVQ-X7DEMO-0005",
         "127.0.0.105",
         {"KVQ-X7DEMO-0005"},
         {"-X7DEM", "SN: -000"}},
    };
    CRunningNodesetup program;
    ASSERT_TRUE(program.Start({cases[1].row}));
    ASSERT_TRUE(program.WaitForSearchEnd());
    const std::vector<CListEntry> entries = Entries(program.Doc());
    ASSERT_EQ(entries.size(), 2u);
    CNodesetupDeviceView* picture = program.Doc().GetPictureView();
    ASSERT_NE(picture, nullptr);
    kvtest::TempDir dir;
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const CListEntry& entry) { return entry.text == c.address; });
        ASSERT_NE(found, entries.end());
        const int entry = static_cast<int>(found - entries.begin());
        program.Doc().GetListView()->SelectEntry(entry);
        program.Doc().GetDeviceView();
        const std::set<std::string> drawn = DrawnTexts(*picture, dir / ("shown" + std::to_string(run++)));
        for (const std::string& text : c.drawn)
            EXPECT_EQ(drawn.count(text), 1u) << text;
        for (const std::string& text : c.notDrawn)
            EXPECT_EQ(drawn.count(text), 0u) << text;
        // Beside the PC the mask of its loopback interface, which the adapter's record and so
        // the subnet field of the address page hold too.
        EXPECT_EQ(drawn.count("Subnet mask: 255.0.0.0"), 1u);
        CIPAddressCtrl* field =
            static_cast<CIPAddressCtrl*>(program.Doc().GetIPView()->GetDlgItem(Nodesetup::IDC_SUBNET));
        ASSERT_NE(field, nullptr);
        BYTE a = 0, b = 0, m = 0, d = 0;
        ASSERT_EQ(field->GetAddress(a, b, m, d), 4);
        EXPECT_EQ(std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(m) + "." + std::to_string(d),
                  "255.0.0.0");
    }
}

TEST_F(NodesetupWindow, DenserScreenScalesTheFrame)
{
    platform::SetScreenDpi(120, 120);
    platform::SetDigitizedAspect(120, 120);
    CRunningNodesetup program;
    const bool started = program.Start();
    platform::SetScreenDpi(0, 0);
    platform::SetDigitizedAspect(0, 0);
    ASSERT_TRUE(started);
    CRect frame;
    program.Frame().GetWindowRect(&frame);
    EXPECT_EQ(frame.Width(), 812);
    EXPECT_EQ(frame.Height(), 600);
    // Normal, hot and disabled pictures on a screen of more than 8 bits per pixel.
    CToolBar& tools = program.Frame().GetToolBar();
    ASSERT_NE(tools.GetImageList(), nullptr);
    EXPECT_EQ(tools.GetImageList()->GetImageCount(), 3);
    EXPECT_NE(tools.GetHotImageList(), nullptr);
    EXPECT_NE(tools.GetDisabledImageList(), nullptr);
    EXPECT_NE(tools.GetHotImageList(), tools.GetDisabledImageList());
    // The border does not size the window: every border and client hit answers as plain border.
    const CPoint inside = frame.CenterPoint();
    EXPECT_EQ(program.Frame().SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTBORDER);
    nodesetuptest::Picture(&program.Frame(), "scaled");
}

TEST_F(NodesetupWindow, SoftwareUpdateListsTheComPortsBeforeTheAdapters)
{
    kvtest::CPtyPair com1;
    kvtest::CPtyPair com3;
    ASSERT_TRUE(com1.IsOpen());
    ASSERT_TRUE(com3.IsOpen());
    for (unsigned port = 1; port <= CNodesetupDoc::kHighestComPort; ++port)
        platform::SetComPortDevice(port, "/nonexistent/nodesetup-com" + std::to_string(port));
    platform::SetComPortDevice(1, com1.SlavePath());
    platform::SetComPortDevice(3, com3.SlavePath());

    CRunningNodesetup program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForSearchEnd());
    kvtest::ui::PumpUntil([&] { return !program.Frame().IsProgressVisible(); }, std::chrono::seconds(3));
    program.Frame().SendMessage(WM_COMMAND, Nodesetup::ID_SOFTWARE_UPDATE, 0);
    EXPECT_EQ(program.Doc().GetConfigMode(), Nodesetup::kModeSoftwareUpdate);
    auto entries = Entries(program.Doc());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "COM1");
    EXPECT_EQ(entries[0].image, CNodesetupDoc::eImageComFree);
    EXPECT_EQ(entries[1].text, "COM3");
    EXPECT_EQ(entries[1].image, CNodesetupDoc::eImageComFree);
    EXPECT_EQ(entries[2].text, "127.0.0.101");
    EXPECT_EQ(entries[2].image, CNodesetupDoc::eImageSetupRecord + CNodesetupDoc::eImageUpdateOffset);
    EXPECT_EQ(program.Doc().GetDevice(1)->m_ComPort, 3);
    nodesetuptest::Picture(&program.Frame(), "softwareupdate");

    program.Frame().SendMessage(WM_COMMAND, Nodesetup::ID_IP_CONFIGURATION, 0);
    entries = Entries(program.Doc());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "127.0.0.101");
    EXPECT_EQ(entries[0].image, CNodesetupDoc::eImageSetupRecord);
    EXPECT_EQ(program.Doc().GetDevice(0)->m_ComPort, 0);
    for (unsigned port = 1; port <= CNodesetupDoc::kHighestComPort; ++port)
        platform::SetComPortDevice(port, "");
}

TEST_F(NodesetupWindow, CrowdedSearchEndsSoonAndItsLastEntrySaysHowManyWereLeftOut)
{
    // 70 adapters that never send their setup record beside the two above: 72 answers, 64 taken
    // (the proxy service among them, never listed), 8 left out.
    const int crowd = 70;
    const int left = crowd + 2 - Lantronix::CXPortNetAdapter::kMaxAdaptersPerSearch;
    CRunningNodesetup program;
    ASSERT_TRUE(program.Start({}, {"--crowd", std::to_string(crowd) + "/X7/127.1.0.1"}));
    // Asked one by one, their records would have held "searching..." for 175 s.
    ASSERT_TRUE(program.WaitForSearchEnd());
    auto entries = Entries(program.Doc());
    const size_t devices = static_cast<size_t>(Lantronix::CXPortNetAdapter::kMaxAdaptersPerSearch - 1);
    ASSERT_EQ(program.Doc().GetDevices().GetSize(), static_cast<INT_PTR>(devices));
    ASSERT_EQ(entries.size(), devices + 1);
    EXPECT_EQ(entries[0].text, "127.0.0.101");  // it answered first
    EXPECT_EQ(entries[0].image, CNodesetupDoc::eImageSetupRecord);
    EXPECT_EQ(entries[1].image, CNodesetupDoc::eImageNoSetupRecord);
    EXPECT_EQ(entries.back().text, std::to_string(left) + " more devices not listed (list full)");
    EXPECT_EQ(entries.back().image, CNodesetupDoc::eImageError);
    nodesetuptest::Picture(&program.Frame(), "crowdedsearch");

    // Selected, the entry shows no device; the mode switches leave it last and as it is.
    program.Doc().GetListView()->SelectEntry(static_cast<int>(devices));
    program.Doc().GetDeviceView();
    EXPECT_EQ(program.Doc().GetDevice(static_cast<int>(devices)), nullptr);
    kvtest::ui::PumpUntil([&] { return !program.Frame().IsProgressVisible(); }, std::chrono::seconds(3));
    for (const UINT command : {Nodesetup::ID_SOFTWARE_UPDATE, Nodesetup::ID_IP_CONFIGURATION}) {
        program.Frame().SendMessage(WM_COMMAND, command, 0);
        entries = Entries(program.Doc());
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().text, std::to_string(left) + " more devices not listed (list full)");
        EXPECT_EQ(entries.back().image, CNodesetupDoc::eImageError);
        EXPECT_EQ(entries.size(), static_cast<size_t>(program.Doc().GetDevices().GetSize()) + 1);
    }
}

class CRecordingFinish : public CProgressTimerInterface {
public:
    void OnProgressFinished() override { ++m_Calls; }
    int m_Calls = 0;
};

TEST_F(NodesetupWindow, ProgressNeverGoesBackAndEndsAtTheNextStep)
{
    CRunningNodesetup program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForSearchEnd());
    kvtest::ui::PumpUntil([&] { return !program.Frame().IsProgressVisible(); }, std::chrono::seconds(3));
    CRecordingFinish finish;
    // 100 s: no timer step comes during the checks.
    program.Frame().StartProgress("Configuring the device...", 100000, &finish);
    program.Frame().SetProgress(50);
    EXPECT_EQ(program.Frame().GetProgressPos(), 5);
    program.Frame().SetProgress(20);
    EXPECT_EQ(program.Frame().GetProgressPos(), 5);
    // A short run ends at its eleventh step and calls the interface once.
    program.Frame().StartProgress(nullptr, 100, &finish);
    EXPECT_EQ(program.Frame().GetProgressPos(), 0);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return finish.m_Calls == 1; }, std::chrono::seconds(5)));
    EXPECT_FALSE(program.Frame().IsProgressVisible());
    EXPECT_STREQ(program.Frame().GetStatusText().GetString(), "Ready");
}

// On a 640 x 480 screen the fixed 650 x 500 frame cannot lie on the work area: it opens at the work
// area's top-left corner, so its menu and the most of it are visible, and stays there when a mode
// switch sizes it again.
[[maybe_unused]] const bool g_SmallScreen = kvtest::ui::RegisterScreenCase("NodesetupSmallScreen", "Frame", [] {
    if (!nodesetuptest::NamespaceRefusal().empty())
        GTEST_SKIP() << nodesetuptest::NamespaceRefusal();
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    ASSERT_EQ(CRect(work), CRect(0, 0, 640, 480));
    CRunningNodesetup program;
    ASSERT_TRUE(program.Start());
    CRect frame;
    program.Frame().GetWindowRect(&frame);
    EXPECT_EQ(frame, CRect(0, 0, 650, 500));
    ASSERT_TRUE(program.WaitForSearchEnd());
    program.Frame().SendMessage(WM_COMMAND, Nodesetup::ID_SOFTWARE_UPDATE, 0);
    program.Frame().GetWindowRect(&frame);
    EXPECT_EQ(frame, CRect(0, 0, 650, 500));
    program.Frame().SendMessage(WM_COMMAND, Nodesetup::ID_IP_CONFIGURATION, 0);
    program.Frame().GetWindowRect(&frame);
    EXPECT_EQ(frame, CRect(0, 0, 650, 500));
});

TEST_F(NodesetupWindow, OnASmallScreenTheFrameOpensAtTheWorkAreasCorner)
{
    EXPECT_TRUE(kvtest::ui::RunScreenCase("NodesetupSmallScreen", "Frame", 640, 480));
}

}  // namespace
