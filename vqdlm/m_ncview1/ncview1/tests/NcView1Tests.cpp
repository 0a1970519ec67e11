// The OPC data page loaded by the control's page test host against the simulated NC, served in
// the test process under the ProgID of the selected OPC connection, whose five link cells point at
// the NC's spindle rows: live values in the fields (the silver band, the green drive-load bar and
// the frame lines at their pixels), the rotation indicator by the speed's sign, "ERROR" for a
// refused item until the next value, an offline module leaving everything as it is, the one
// shared group that the items leave with the page, who connects the OPC client, and values that
// arrive before the page window exists.
#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/testing/OpcTestInstallation.h"
#include "vqdll/ncbridge/testing/SimNcForTests.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqdlm/m_ncview1/ncview1/OPCWindow.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("ncview1_tests");

// The OPC client's checks (an override that skips its item's own part) reach the captured output.
CLogComponent* g_pLogNcView1Test = nullptr;
CLogComponent g_componentNcView1Test("ncview1_tests", &g_pLogNcView1Test);
[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogNcView1Test);

constexpr int kWidth = 290;
constexpr int kHeight = 175;
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kActive = RGB(255, 128, 0);
constexpr COLORREF kShadow = RGB(113, 111, 100);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kGreen = RGB(0, 255, 0);
// The library's indicator pictures: a disc, grey standing, green forward, red backward; a point of
// the disc off the spoke (indicator at 250, 10; disc centre 12, 12).
constexpr POINT kDiscPoint{262, 17};
constexpr COLORREF kDiscStanding = RGB(128, 128, 128);
constexpr COLORREF kDiscForward = RGB(0, 192, 0);
constexpr COLORREF kDiscBackward = RGB(192, 0, 0);

constexpr const char* kModePath = "/bag/state/opmode";
constexpr const char* kActualPath = "/Channel/Spindle/actSpeed";
constexpr const char* kCmdPath = "/Channel/Spindle/cmdSpeed";
constexpr const char* kLoadPath = "/Channel/Spindle/driveLoad";
constexpr const char* kNamePath = "/Channel/Spindle/name";

using Field = COPCWindow::Field;

// The page's five link cells of the selected connection on the simulated NC's spindle rows.
std::string LinkSpindleRows()
{
    return kvtest::SetOpcLinkCells({
        {"OperatingMode", kModePath, "I4"},
        {"ActualSpindleSpeed", kActualPath, "R8"},
        {"CmdSpindleSpeed", kCmdPath, "R8"},
        {"DriveLoad", kLoadPath, "R8"},
        {"SpindleName", kNamePath, "BSTR"},
    });
}

// The page, counting the notifications of the items whose value the test sets before the page
// has its window.
class CCountingPage : public COPCWindow {
public:
    void OnOperationModeItemChanged(eOperatingMode mode, const CString& text, const FILETIME& timeStamp,
                                    WORD quality) override
    {
        COPCWindow::OnOperationModeItemChanged(mode, text, timeStamp, quality);
        ++m_Changes;
    }
    void OnCmdSpindleSpeedItemChanged(const double& value, const CString& text, const FILETIME& timeStamp,
                                      WORD quality) override
    {
        COPCWindow::OnCmdSpindleSpeedItemChanged(value, text, timeStamp, quality);
        ++m_Changes;
    }
    void OnSpindleNameItemChanged(const CString& text, const FILETIME& timeStamp, WORD quality) override
    {
        COPCWindow::OnSpindleNameItemChanged(text, timeStamp, quality);
        ++m_Changes;
    }
    int m_Changes = 0;  // of the three above
};

class NcView1Page : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::OpcTestInstallation();
        m_ProgID = LinkSpindleRows();
        m_pNC = std::make_unique<kvtest::CSimNcForTests>(m_ProgID);
        ASSERT_TRUE(m_pNC->IsServing());
        m_pConnection = &COPCConnection::CreateInstance();
        m_pConnection->AddRef("test");
    }
    void TearDown() override
    {
        m_Host.reset();
        if (m_pConnection != nullptr) {
            m_pConnection->Disconnect();
            m_pConnection->Release("test");
        }
        EXPECT_FALSE(m_Log.Contains("BaseClass not called"));
    }
    // The NC's spindle: mode AUTO, 12 and 1500 rpm, load 49.5 %, name "S1".
    void SetSpindle()
    {
        m_pNC->Set(kModePath, COleVariant(2));
        m_pNC->Set(kActualPath, COleVariant(12.0));
        m_pNC->Set(kCmdPath, COleVariant(1500.0));
        m_pNC->Set(kLoadPath, COleVariant(49.5));
        m_pNC->Set(kNamePath, COleVariant("S1"));
    }
    void Open()
    {
        m_Host.emplace("ncview1.dll", 7);
        ASSERT_TRUE(m_Host->Created());
        m_pPage = dynamic_cast<COPCWindow*>(m_Host->Page());
        ASSERT_NE(m_pPage, nullptr);
    }
    COPCWindow& Page() const { return *m_pPage; }
    // What a field shows: a label's text at its top left corner, the bar's text.
    CString Shown(Field field) const
    {
        switch (field) {
        case Field::kOperatingMode:
            return m_Host->ChildTextAt(160, 50);
        case Field::kActualSpeed:
            return m_Host->ChildTextAt(140, 80);
        case Field::kCmdSpeed:
            return m_Host->ChildTextAt(140, 110);
        case Field::kSpindleName:
            return m_Host->ChildTextAt(100, 15);
        case Field::kDriveLoad:
            break;
        }
        return Page().FieldText(Field::kDriveLoad);
    }
    bool Shows(Field field, const char* text) const
    {
        return pagetest::PumpUntil([&] { return Shown(field) == text; });
    }

    platform::DebugOutputCapture m_Log;
    platform::ScopedMessageBoxAnswer m_Boxes;
    std::string m_ProgID;
    std::unique_ptr<kvtest::CSimNcForTests> m_pNC;
    COPCConnection* m_pConnection = nullptr;
    std::optional<pagetest::CPageTestHost> m_Host;
    COPCWindow* m_pPage = nullptr;  // the loaded library's window
};

TEST_F(NcView1Page, LiveValuesFillTheFieldsOverTheSilverBandAndTheGreenBar)
{
    SetSpindle();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Shows(Field::kDriveLoad, "50%"));
    EXPECT_TRUE(Shows(Field::kOperatingMode, "AUTO"));
    EXPECT_TRUE(Shows(Field::kActualSpeed, "12.000"));
    EXPECT_TRUE(Shows(Field::kCmdSpeed, "1500.000"));
    EXPECT_TRUE(Shows(Field::kSpindleName, "S1"));
    EXPECT_EQ(Page().LoadBar().Position(), 50) << "49.5 rounds up";
    EXPECT_EQ(m_pConnection->GetOPCServer(), m_ProgID.c_str());

    const platform::ImageData picture = m_Host->Picture();
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    // The silver band 15..244 x 10..33, left of the spindle name's label and right of it.
    for (const POINT p : {POINT{16, 11}, POINT{60, 12}, POINT{243, 32}, POINT{230, 12}})
        EXPECT_EQ(picture.Pixel(p.x, p.y), kSilver) << p.x << "," << p.y;
    EXPECT_EQ(picture.Pixel(14, 20), kBackground);
    EXPECT_EQ(picture.Pixel(245, 36), kBackground);
    // Raised frame: white above and left, shadow right and below.
    EXPECT_EQ(picture.Pixel(150, 3), kWhite);
    EXPECT_EQ(picture.Pixel(3, 100), kWhite);
    EXPECT_EQ(picture.Pixel(kWidth - 4, 100), kShadow);
    EXPECT_EQ(picture.Pixel(150, kHeight - 4), kShadow);
    // The bar 140..269: 130 pixels, the first 65 green.
    EXPECT_EQ(picture.Pixel(141, 142), kGreen);
    EXPECT_EQ(picture.Pixel(204, 157), kGreen);
    EXPECT_EQ(picture.Pixel(206, 142), kBackground);
    EXPECT_EQ(picture.Pixel(268, 157), kBackground);
    EXPECT_EQ(picture.Pixel(kDiscPoint.x, kDiscPoint.y), kDiscForward);
}

TEST_F(NcView1Page, TheModeTextAndTheIndicatorFollowTheNC)
{
    SetSpindle();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Shows(Field::kActualSpeed, "12.000"));
    struct SpeedRow {
        double speed;
        const char* text;
        UINT bitmap;
        COLORREF disc;
    };
    const SpeedRow speeds[] = {{0.0, "0.000", COPCWindow::kSpindleStanding, kDiscStanding},
                               {-0.5, "-0.500", COPCWindow::kSpindleBackward, kDiscBackward},
                               {12.0, "12.000", COPCWindow::kSpindleForward, kDiscForward}};
    for (const SpeedRow& row : speeds) {
        SCOPED_TRACE(row.text);
        m_pNC->Set(kActualPath, COleVariant(row.speed));
        ASSERT_TRUE(Shows(Field::kActualSpeed, row.text));
        EXPECT_EQ(Page().SpinBitmap(), row.bitmap);
        EXPECT_EQ(m_Host->Picture().Pixel(kDiscPoint.x, kDiscPoint.y), row.disc);
    }
    struct ModeRow {
        int mode;
        const char* text;
    };
    for (const ModeRow& row : {ModeRow{0, "JOG"}, ModeRow{1, "MDA"}, ModeRow{7, "Unknown"}, ModeRow{2, "AUTO"}}) {
        m_pNC->Set(kModePath, COleVariant(row.mode));
        EXPECT_TRUE(Shows(Field::kOperatingMode, row.text)) << row.mode;
    }
}

// A path the NC refuses fails its item when it joins; "ERROR" stays until a value comes, here
// when the client connects again after the NC took the path back.
TEST_F(NcView1Page, ARefusedItemShowsErrorUntilItsNextValue)
{
    for (const char* path : {kModePath, kActualPath, kCmdPath, kLoadPath, kNamePath})
        m_pNC->Fail(path);
    ASSERT_NO_FATAL_FAILURE(Open());
    const CString error = GetText("ERROR");
    ASSERT_FALSE(error.IsEmpty());
    for (const Field field :
         {Field::kOperatingMode, Field::kActualSpeed, Field::kCmdSpeed, Field::kDriveLoad, Field::kSpindleName})
        EXPECT_TRUE(Shows(field, error)) << static_cast<int>(field);
    EXPECT_EQ(Page().LoadBar().Text(), error) << "no percentage on the bar";
    EXPECT_EQ(Page().SpinBitmap(), COPCWindow::kSpindleStanding);

    SetSpindle();
    m_pConnection->Disconnect();
    ASSERT_EQ(m_pConnection->Connect(m_ProgID.c_str(), 0), 1);
    EXPECT_TRUE(Shows(Field::kDriveLoad, "50%"));
    EXPECT_TRUE(Shows(Field::kOperatingMode, "AUTO"));
    EXPECT_TRUE(Shows(Field::kActualSpeed, "12.000"));
    EXPECT_TRUE(Shows(Field::kCmdSpeed, "1500.000"));
    EXPECT_TRUE(Shows(Field::kSpindleName, "S1"));
}

TEST_F(NcView1Page, ALostNcLeavesItsValuesGreyUntilItIsBack)
{
    constexpr Field kFields[] = {Field::kOperatingMode, Field::kActualSpeed, Field::kCmdSpeed, Field::kDriveLoad,
                                 Field::kSpindleName};
    const auto allStale = [&](bool stale) {
        for (const Field field : kFields)
            if (Page().FieldIsStale(field) != stale)
                return false;
        return true;
    };
    SetSpindle();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Shows(Field::kDriveLoad, "50%"));
    ASSERT_TRUE(Shows(Field::kSpindleName, "S1"));
    EXPECT_TRUE(allStale(false));

    // The NC goes away: the last values stay, grey, the bar's part too.
    m_pNC.reset();
    ASSERT_TRUE(pagetest::PumpUntil([&] { return allStale(true); }));
    EXPECT_TRUE(m_Log.Contains("connection lost (the server closed the connection)"));
    EXPECT_EQ(Shown(Field::kActualSpeed), "12.000");
    EXPECT_EQ(Shown(Field::kDriveLoad), "50%");
    EXPECT_EQ(m_Host->Picture().Pixel(141, 142), CExProgressCtrl::kStaleBarColour);
    EXPECT_EQ(m_pConnection->IsConnected(), 0);
    EXPECT_EQ(m_pConnection->IsReconnecting(), 1);

    // Back under the same ProgID: the client finds it by itself and the values are current again.
    m_pNC = std::make_unique<kvtest::CSimNcForTests>(m_ProgID);
    ASSERT_TRUE(m_pNC->IsServing());
    SetSpindle();
    m_pNC->Set(kLoadPath, COleVariant(30.0));
    ASSERT_TRUE(Shows(Field::kDriveLoad, "30%"));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return allStale(false); }));
    EXPECT_EQ(m_Host->Picture().Pixel(141, 142), kGreen);
    EXPECT_EQ(m_pConnection->IsConnected(), 1);
}

TEST_F(NcView1Page, AnOfflineModuleLeavesEveryValue)
{
    SetSpindle();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Shows(Field::kDriveLoad, "50%"));
    ASSERT_TRUE(Shows(Field::kSpindleName, "S1"));
    EXPECT_EQ(m_Host->Send(WM_MODULEOFFLINE), 1);
    pagetest::Pump();
    EXPECT_EQ(Shown(Field::kOperatingMode), "AUTO");
    EXPECT_EQ(Shown(Field::kActualSpeed), "12.000");
    EXPECT_EQ(Shown(Field::kCmdSpeed), "1500.000");
    EXPECT_EQ(Shown(Field::kDriveLoad), "50%");
    EXPECT_EQ(Shown(Field::kSpindleName), "S1");
    EXPECT_EQ(m_Host->Send(WM_DESTROYPENDING), 1);
}

TEST_F(NcView1Page, TheFiveItemsShareOneGroupAndLeaveWithThePage)
{
    SetSpindle();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Shows(Field::kSpindleName, "S1"));
    EXPECT_EQ(m_pNC->Nc().GroupCount(), 1);
    for (const char* path : {kModePath, kActualPath, kCmdPath, kLoadPath, kNamePath})
        EXPECT_EQ(m_pNC->Nc().ItemCount(path), 1) << path;
    m_Host->DeleteView();
    EXPECT_TRUE(pagetest::PumpUntil([&] { return m_pNC->Nc().GroupCount() == 0; }));
    for (const char* path : {kModePath, kActualPath, kCmdPath, kLoadPath, kNamePath})
        EXPECT_EQ(m_pNC->Nc().ItemCount(path), 0) << path;
    EXPECT_EQ(m_pConnection->IsConnected(), 1) << "the page leaves the connection to its other users";
}

// The page that connected the client and is its last user disconnects it when it goes.
TEST_F(NcView1Page, TheLastPageDisconnectsTheClientItConnected)
{
    SetSpindle();
    m_pConnection->Release("test");
    m_pConnection = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Shows(Field::kSpindleName, "S1"));
    m_Host->DeleteView();
    EXPECT_EQ(m_pNC->Nc().GroupCount(), 0);
    EXPECT_FALSE(m_Log.Contains("You should call COPCConnection::Disconnect"));
    COPCConnection& connection = COPCConnection::CreateInstance();
    connection.AddRef("test");
    EXPECT_EQ(connection.IsConnected(), 0);
    connection.Release("test");
}

// A client already connected, here to another server, stays as it is.
TEST_F(NcView1Page, APageLeavesAConnectedClientAsItIs)
{
    const std::string other = "Sim.Other.1";
    kvtest::CSimNcForTests otherNc(other);
    ASSERT_TRUE(otherNc.IsServing());
    otherNc.Set(kNamePath, COleVariant("S9"));
    ASSERT_EQ(m_pConnection->Connect(other.c_str(), 0), 1);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(Shows(Field::kSpindleName, "S9"));
    EXPECT_EQ(m_pConnection->GetOPCServer(), other.c_str());
    EXPECT_EQ(m_pNC->Nc().GroupCount(), 0);
}

TEST_F(NcView1Page, AFailedConnectionLeavesTheFieldsEmptyAndIsNotReported)
{
    m_pNC.reset();  // registered, but nobody serves
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(m_pConnection->IsConnected(), 0);
    pagetest::Pump();
    for (const Field field : {Field::kOperatingMode, Field::kActualSpeed, Field::kCmdSpeed, Field::kSpindleName})
        EXPECT_EQ(Shown(field), "") << static_cast<int>(field);
    EXPECT_EQ(Shown(Field::kDriveLoad), "0%");
    EXPECT_EQ(Page().SpinBitmap(), COPCWindow::kSpindleStanding);
    EXPECT_TRUE(m_Host->ParentMessages().empty());
    EXPECT_EQ(m_Boxes.Count(), 0u);
}

// Values that reach the items before their window is created only run the items' own part: the
// page starts with empty fields, the bar at 0 % and the spindle standing.
TEST_F(NcView1Page, ValuesBeforeTheWindowExistOnlyReachTheItems)
{
    SetSpindle();
    ASSERT_EQ(m_pConnection->Connect(m_ProgID.c_str(), 0), 1);
    CWnd top;
    ASSERT_TRUE(
        top.CreateEx(0, AfxRegisterWndClass(0), "screen", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    {
        CCountingPage page;
        ASSERT_TRUE(pagetest::PumpUntil([&] {
            return page.CActualSpindleSpeed::m_ValueText == "12.000" &&
                   page.CSpindleDriveLoad::m_ValueText == "49.500" && page.m_Changes >= 3;
        }));
        ASSERT_TRUE(page.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &top, 1));
        pagetest::Pump();
        for (const Field field : {Field::kOperatingMode, Field::kActualSpeed, Field::kCmdSpeed, Field::kSpindleName})
            EXPECT_EQ(page.FieldText(field), "") << static_cast<int>(field);
        EXPECT_EQ(page.FieldText(Field::kDriveLoad), "0%");
        EXPECT_EQ(page.SpinBitmap(), COPCWindow::kSpindleStanding);
        // The next change reaches the field.
        m_pNC->Set(kActualPath, COleVariant(-3.0));
        EXPECT_TRUE(pagetest::PumpUntil([&] { return page.FieldText(Field::kActualSpeed) == "-3.000"; }));
        EXPECT_EQ(page.SpinBitmap(), COPCWindow::kSpindleBackward);
    }
    top.DestroyWindow();
}

TEST_F(NcView1Page, TheSelectionFrameAndTheUnscaledSize)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const WPARAM selected : {WPARAM{1}, WPARAM{0}}) {
        SCOPED_TRACE(selected);
        EXPECT_EQ(m_Host->Send(WM_SELECTVIEW, selected), 1);
        const platform::ImageData picture = m_Host->Picture();
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        const COLORREF ring = selected != 0 ? kActive : kBackground;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(picture.Pixel(i, 100), ring) << i;
            EXPECT_EQ(picture.Pixel(kWidth - 1 - i, 100), ring) << i;
            EXPECT_EQ(picture.Pixel(150, kHeight - 1 - i), ring) << i;
        }
    }
    // The bar at 0 %: nothing green; the standing spindle's grey disc.
    const platform::ImageData picture = m_Host->Picture();
    EXPECT_EQ(picture.Pixel(141, 150), kBackground);
    EXPECT_EQ(picture.Pixel(kDiscPoint.x, kDiscPoint.y), kDiscStanding);
}

}  // namespace
