// The sensor configuration page against the simulated Merlin module: the refresh chain after the
// attach, the menus and key masks, the sensor pictures (files of the control directory, the
// fallbacks, names refused), the channel selection, a sensor action with its progress, measured
// values, going offline and online, and every receive slot given back.
#include "ProbesetupFixture.h"

#include "platform/testing/ui/UiTestKit.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace probesetup {
namespace {

using simmodule::Bytes;

// The colour at the middle of a window's client area.
uint32_t MiddleColour(CWnd& window)
{
    pagetest::Pump();
    const platform::ImageData picture = kvtest::ui::Picture(window.GetSafeHwnd());
    const size_t middle = static_cast<size_t>(picture.height / 2) * static_cast<size_t>(picture.width) +
                          static_cast<size_t>(picture.width / 2);
    return picture.pixels.at(middle) & 0xFFFFFFu;
}

TEST_F(ProbesetupPage, TheAttachReadsStateSettingsConfigurationAndChannelZero)
{
    Open();
    const std::vector<Bytes> expected = {{8}, {16, 5}, {17, 2}, {16, 7, 0}};
    const std::vector<Bytes> requests = Requests();
    ASSERT_GE(requests.size(), expected.size());
    EXPECT_EQ(std::vector<Bytes>(requests.begin(), requests.begin() + 4), expected);
    // Menu 12 while waiting, then the keys of an expert with a digital sensor.
    ASSERT_FALSE(Menus().empty());
    EXPECT_EQ(Menus().front(), std::make_pair(12, 128));
    EXPECT_EQ(Menus().back(), std::make_pair(12, 255));
    EXPECT_EQ(page->GetMenu(), CProbesetupWnd::kNormal);
    // The tiles show the configuration: channel 0's title and its selection.
    EXPECT_EQ(page->Tile(0).TitleLine()->Label().GetText(), "M00  P0");
    EXPECT_EQ(page->Tile(3).TitleLine()->Label().GetText(), "M03  ");
    EXPECT_TRUE(page->Tile(0).IsSelected());
    EXPECT_EQ(page->LifeList().GetLifeList().GetSize(), 2);
    EXPECT_EQ(page->Preview().GetPictureSource(), (ControlDirectory() + "/DIG0.bmp").c_str());
    EXPECT_EQ(MiddleColour(page->Preview()), kDigitalColour);
}

TEST_F(ProbesetupPage, AnOperatorGetsTheOperatorKeysAndAnAnalogSensorItsOwnPicture)
{
    SetSensor(0, SensorEntry("A0", 0, 0x01, ""));  // identification 0, grey: analog
    Open(kOperator);
    EXPECT_TRUE(page->IsAnalog());
    EXPECT_EQ(Menus().back(), std::make_pair(12, 241));
    EXPECT_EQ(page->Preview().GetPictureSource(), (ControlDirectory() + "/analog_0_3.bmp").c_str());
    EXPECT_EQ(MiddleColour(page->Preview()), kAnalogColour);
}

TEST_F(ProbesetupPage, AnExpertWithAnAnalogSensorGetsItsKeys)
{
    SetSensor(0, SensorEntry("A0", 0, 0x01, ""));
    Open(kExpert);
    EXPECT_EQ(Menus().back(), std::make_pair(12, 243));
}

// Probe types from the bus and the picture they show (no name reaches outside the control
// directory; none of them falls back to the resource while nosensor.bmp is there).
struct PictureCase {
    const char* type;
    const char* file;  // in the control directory
    uint32_t colour;
};

TEST_F(ProbesetupPage, APictureNameFromTheBusIsAFileOfTheControlDirectoryOrNosensor)
{
    const PictureCase cases[] = {
        {"DIG0", "DIG0.bmp", kDigitalColour},
        {" DIG0 ", "DIG0.bmp", kDigitalColour},  // blanks around the type are trimmed
        {"XYZ", "nosensor.bmp", kNoSensorColour},
        {"../x", "nosensor.bmp", kNoSensorColour},
        {"..", "nosensor.bmp", kNoSensorColour},
        {"/x", "nosensor.bmp", kNoSensorColour},
        {"a.b", "nosensor.bmp", kNoSensorColour},
    };
    for (const PictureCase& c : cases) {
        SetSensor(0, SensorEntry("P0", 1, 0x21, c.type));
        Open();
        EXPECT_EQ(page->Preview().GetPictureSource(), (ControlDirectory() + "/" + c.file).c_str()) << c.type;
        EXPECT_EQ(MiddleColour(page->Preview()), c.colour) << c.type;
        host->DeleteView();
        host.reset();
    }
}

TEST_F(ProbesetupPage, WithoutNosensorTheDefaultPictureShows)
{
    const std::string noSensor = ControlDirectory() + "/nosensor.bmp";
    std::filesystem::rename(noSensor, noSensor + ".away");
    SetSensor(0, SensorEntry("P0", 1, 0x21, "XYZ"));
    Open();
    std::filesystem::rename(noSensor + ".away", noSensor);
    EXPECT_EQ(page->Preview().GetPictureSource(), "#4004");
}

TEST_F(ProbesetupPage, AnEmptyProbeTypeLoadsNothingAndShowsTheDefaultPictureUnscaled)
{
    SetSensor(0, SensorEntry("P0", 1, 0x21, ""));
    Open();
    EXPECT_EQ(page->Preview().GetPictureSource(), "");
    pagetest::Pump();
    const platform::ImageData picture = kvtest::ui::Picture(page->Preview().GetSafeHwnd());
    ASSERT_LT(picture.height, 150) << "too low to centre the picture: it sits at (0, 0)";
    EXPECT_EQ(picture.pixels.at(60 * static_cast<size_t>(picture.width) + 75) & 0xFFFFFFu, 0x808080u)
        << "the probe body";
}

TEST(SensorPictureName, OnlyLettersDigitsDashAndUnderscoreMakeAName)
{
    for (const char* good : {"DIG0", "analog_0_3", "analog_4_7", "T-1", "a", "Z9_-x"})
        EXPECT_TRUE(CSensorPreviewWnd::IsSafePictureName(good)) << good;
    for (const char* bad : {"", "../x", "..", ".", "a/b", "a\\b", "a.b", "a b", "x:", "\xC3\xBC", "a\tb", "~"})
        EXPECT_FALSE(CSensorPreviewWnd::IsSafePictureName(bad)) << bad;
}

TEST_F(ProbesetupPage, RotateFromTheLastChannelAsksForChannelZero)
{
    Open();
    for (int channel = 1; channel < 8; ++channel) {
        host->Send(WM_MODULEACTION, 48, 0);
        ASSERT_TRUE(WaitForProperties(channel)) << channel;
        EXPECT_FALSE(page->Tile(channel - 1).IsSelected());
    }
    sim.ClearReceived();
    host->Send(WM_MODULEACTION, 48, 0);
    ASSERT_TRUE(WaitForProperties(0));
    EXPECT_EQ(Requests().front(), (Bytes{16, 7, 0}));
}

TEST_F(ProbesetupPage, AClickOnATileAsksForItsChannelAndSelectsItWithTheAnswer)
{
    Open();
    sim.ClearReceived();
    CRect client;
    page->Tile(2).GetClientRect(&client);
    kvtest::ui::Click(page->Tile(2).GetSafeHwnd(), POINT{client.Width() / 2, client.Height() - 5});
    ASSERT_TRUE(WaitForProperties(2));
    EXPECT_FALSE(page->Tile(0).IsSelected());
    EXPECT_EQ(Requests().front(), (Bytes{16, 7, 2}));
}

TEST_F(ProbesetupPage, ASensorActionShowsItsProgressAndEndsWithTheChannelsProperties)
{
    Open();
    // The progress telegrams far enough apart that the loop sees each position.
    simmodule::MerlinState state = merlin->State();
    state.progressInterval = std::chrono::milliseconds(250);
    merlin->SetState(state);
    std::vector<int> positions;
    sim.ClearReceived();
    host->Send(WM_SENSORCOMMAND, 3, 0);  // retract the jaw: action 20
    EXPECT_TRUE(page->ProgressBar().IsWindowVisible());
    EXPECT_EQ(Menus().back(), std::make_pair(14, 192));
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        positions.push_back(page->ProgressBar().GetPos());
        return !(page->ProgressBar().GetStyle() & WS_VISIBLE) && page->GetState() == Merlin::CMerlinProtocol::eIdle;
    }));
    EXPECT_EQ(page->ProgressBar().GetPos(), 127) << "progress 0 puts the bar at 127";
    EXPECT_NE(std::find(positions.begin(), positions.end(), 124), positions.end()) << "progress 3";
    const std::vector<Bytes> requests = Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0], (Bytes{16, 9, 0, 1, 20, 'S'})) << "channel 0, its sensor 1, action 20, start";
    EXPECT_EQ(requests[1], (Bytes{16, 7, 0}));
}

TEST_F(ProbesetupPage, MeasuredValuesGoToTheTilesValueLines)
{
    Open();
    ASSERT_TRUE(merlin->SendMeasuredValues({100, 200, 300, 400, 500, 600, 700, 800}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->Tile(7).ValueLine()->GetValue() == 800.0; }));
    EXPECT_EQ(page->Tile(0).ValueLine()->GetValue(), 100.0);
}

TEST_F(ProbesetupPage, OfflineHidesThePanelsOnceAndOnlineReadsTheModuleAgain)
{
    Open();
    const size_t menus = Menus().size();
    host->Send(WM_MODULEOFFLINE, 0, 0);
    EXPECT_TRUE(page->IsOffline());
    EXPECT_FALSE(page->Tile(0).GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(page->Preview().GetStyle() & WS_VISIBLE);
    ASSERT_EQ(Menus().size(), menus + 1);
    EXPECT_EQ(Menus().back(), std::make_pair(12, 128));
    host->Send(WM_MODULEOFFLINE, 0, 0);
    EXPECT_EQ(Menus().size(), menus + 1) << "a second offline sends no second menu";
    sim.ClearReceived();
    host->Send(WM_MODULEOFFLINE, 1, 0);
    EXPECT_FALSE(page->IsOffline());
    EXPECT_TRUE(page->Tile(0).GetStyle() & WS_VISIBLE);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Requests().empty(); }));
    EXPECT_EQ(Requests().front(), Bytes{8});
}

}  // namespace
}  // namespace probesetup
