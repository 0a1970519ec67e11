// The Osprey module of the demonstration (type 11, playing its grinding cycle as `./build.sh run`
// starts it) with the demo's installation around it: its frequency page, as the Osprey tile's
// AE_SETUP screen shows it after the module class's data transmission request in set-up mode,
// and its envelope view, as the add-view wizard leaves it, each rendered offscreen through the
// control's page host and checked at known pixels.
#include "DemoFixture.h"
#include "SimCycleTables.h"
#include "SimModule.h"
#include "SimOsprey.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <optional>
#include <vector>

namespace DemoAEPagesTest {

namespace {

using namespace demotest;

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("demo_tests");

constexpr BYTE kDemoOsprey = 8;  // the address build.sh gives the Osprey module
constexpr BYTE kDemoPc = 100;

class DemoAEPages : public DemoInstallation {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Prepare(), 0);
        m_env.emplace("KORVEL_ROOT_DIR", m_root.c_str());
        ASSERT_TRUE(SetRootDirectory(m_root.c_str()));
        m_sim = std::make_unique<simmodule::CSimModule>(std::vector<simmodule::ModuleConfig>{
            {kDemoOsprey, simmodule::kOspreyTypeCode, simmodule::GrindingCycle(simmodule::kOspreyTypeCode)}});
        ASSERT_TRUE(m_sim->ListenTcp(0));
        SetTransmitAddress(kDemoPc);
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", m_sim->Port()), 1);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return IsConnected() == 1 && m_sim->IsLinked(); }));
    }
    void TearDown() override
    {
        if (m_host)
            m_host->DeleteView();
        CloseConnection();
        kvtest::ui::PumpUntil([] { return GetWorkload() == 0.0; });
        m_host.reset();
        EXPECT_EQ(GetWorkload(), 0.0) << "receive slots left held";
        m_sim.reset();
    }

    // The data transmission request of the Osprey module class: the fourth channel's rate code in
    // data byte 7, the mode ('1' set-up for the AE_SETUP screen, '3' otherwise) last.
    void TransmissionRequest(BYTE fourthRate, BYTE mode)
    {
        BYTE request[12] = {0, 0, 0, 0xB0, 0xB0, 0xB0, 0, fourthRate, 0, 0, 0, mode};
        SendData(17, kDemoOsprey, request, sizeof request);
    }
    bool Load(const char* library, int width, int height)
    {
        m_host = std::make_unique<pagetest::CPageTestHost>(library, kDemoOsprey, 0);
        if (!m_host->Created())
            return false;
        m_host->Page()->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
        return true;
    }
    // The page's picture as a PNG file in the installation's log folder, read back.
    QImage Png(const std::string& name) const
    {
        const std::string path = m_root + "/log/" + name;
        EXPECT_TRUE(platform::RenderWindowToPng(m_host->Page()->GetSafeHwnd(), path));
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }
    static COLORREF At(const QImage& image, int x, int y)
    {
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // Whether the column x of the picture holds `colour` between rows top and bottom.
    static bool ColumnHolds(const platform::ImageData& picture, int x, int top, int bottom, COLORREF colour)
    {
        for (int y = top; y < bottom; ++y) {
            if (picture.Pixel(x, y) == colour)
                return true;
        }
        return false;
    }

    std::optional<kvtest::ScopedEnv> m_env;
    std::unique_ptr<simmodule::CSimModule> m_sim;
    std::unique_ptr<pagetest::CPageTestHost> m_host;
};

TEST_F(DemoAEPages, FrequencyPageShowsFourBandsAndTheGreyOutsideTheOffsetBand)
{
    TransmissionRequest(0xA0, '1');  // 500 groups a second of band levels
    ASSERT_TRUE(Load("emitbasicband.dll", 800, 500));
    // An 800 x 500 page: the graphs at (11, 11), (405, 11), (11, 225), (405, 225), 390 x 210 and
    // 385 x 210 at most; the plot starts 23 pixels right of and 31 below a graph's corner.
    const struct {
        int left;
        int top;
        COLORREF colour;
    } bands[] = {
        {11, 11, RGB(255, 255, 0)}, {405, 11, RGB(0, 255, 0)}, {11, 225, RGB(0, 255, 255)}, {405, 225, RGB(255, 0, 0)}};
    for (const auto& band : bands) {
        EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
            const platform::ImageData picture = m_host->Picture();
            return ColumnHolds(picture, band.left + 40, band.top + 31, band.top + 180, band.colour);
        })) << "band at "
            << band.left << ", " << band.top;
    }
    // The PNG of the page: each band's colour in its graph's column; the demo's set has offset 0
    // in range 0..25 %, so above 78 % of the scale the plot is grey.
    const QImage png = Png("emitbasicband.png");
    ASSERT_FALSE(png.isNull());
    for (const auto& band : bands) {
        bool found = false;
        for (int y = band.top + 31; y < band.top + 180 && !found; ++y)
            found = At(png, band.left + 40, y) == band.colour;
        EXPECT_TRUE(found) << "band at " << band.left << ", " << band.top << " in the PNG";
    }
    EXPECT_EQ(At(png, 11 + 200, 11 + 35), RGB(134, 134, 134));
}

TEST_F(DemoAEPages, TimeGraphSpreadsTheLabelsOfTheSetsSixLimits)
{
    TransmissionRequest(0xB0, '3');
    ASSERT_TRUE(Load("emitbasic1.dll", 290, 210));
    m_host->Configure(0x716);  // the three channels, as the demo's view has them
    // The graph lies at (10, 10), 270 x 190; label i (1..4 the AE limits, U the voltage, C the
    // crash limit) is white on blue in the strip from x 238 + 7 (i - 1), 7 wide, at its limit's
    // height. Each limit of the demo's set has a value of its own, so no two labels share a row.
    const auto labelTop = [](const platform::ImageData& picture, int label) {
        const int left = 10 + 270 - 42 + 7 * label;
        for (int y = 30; y < 10 + 190 - 33; ++y) {
            for (int x = left; x < left + 7; ++x) {
                if (picture.Pixel(x, y) == RGB(0, 0, 255))
                    return y;
            }
        }
        return -1;
    };
    std::vector<int> tops;
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
        const platform::ImageData picture = m_host->Picture();
        tops.clear();
        for (int label = 0; label < 6; ++label)
            tops.push_back(labelTop(picture, label));
        std::vector<int> sorted = tops;
        std::sort(sorted.begin(), sorted.end());
        return sorted.front() >= 0 && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    })) << ::testing::PrintToString(tops);
    EXPECT_LT(tops[3], tops[0]) << "limit 4 above limit 1";
    Png("emitbasic1-limits.png");
}

TEST_F(DemoAEPages, EnvelopeViewShowsTheSignalInItsBand)
{
    TransmissionRequest(0xB0, '3');  // 1000 envelope samples a second
    ASSERT_TRUE(Load("envview1.dll", 600, 320));
    m_host->Configure(0x100);
    // The simulator's samples cycle through the values 100, 110, 150 and 90 in the envelope
    // 80..140, about twenty to a pixel column: a column the curve has passed shows, from the
    // bottom up, the band alone below the lowest value, the signal in its colour inside the band
    // and in the colour of a signal outside it above the band, and nothing below the envelope.
    // (Between 90 and 150 the band shows only in the newest column, until the curve covers it.)
    CRect client;
    m_host->Page()->GetClientRect(&client);
    const int h = client.Height() - 20 - 73;
    const auto rowOf = [&](int value) { return 10 + 29 + static_cast<int>(h - value * h / 201.0); };
    const struct {
        int value;
        COLORREF colour;
        bool shown;                             // whether the row holds the colour, or must not
    } rows[] = {{145, RGB(255, 255, 0), true},  // the signal above the band
                {120, RGB(0, 255, 0), true},    // the signal inside the band
                {85, RGB(0, 64, 128), true},    // the band below the signal
                {70, RGB(0, 64, 128), false}};  // below the envelope, no band
    const auto columnShows = [&](const auto& pixel, int x) {
        return std::all_of(std::begin(rows), std::end(rows),
                           [&](const auto& row) { return (pixel(x, rowOf(row.value)) == row.colour) == row.shown; });
    };
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
        const platform::ImageData picture = m_host->Picture();
        const auto pixel = [&](int x, int y) { return picture.Pixel(x, y); };
        for (int x = 40; x < 300; ++x) {
            if (columnShows(pixel, x))
                return true;
        }
        return false;
    })) << "no column of the graph shows the signal in its band";
    const QImage png = Png("envview1.png");
    ASSERT_FALSE(png.isNull());
    const auto pngPixel = [&](int x, int y) { return At(png, x, y); };
    int columns = 0;
    for (int x = 40; x < 300; ++x)
        columns += columnShows(pngPixel, x) ? 1 : 0;
    EXPECT_GT(columns, 0) << "the signal in its band in the PNG";
}

}  // namespace

}  // namespace DemoAEPagesTest
