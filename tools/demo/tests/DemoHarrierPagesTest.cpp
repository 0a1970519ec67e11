// The Harrier module of the demonstration (type 9 at address 10, running its AE and streaming as
// `./build.sh run` starts it) with the demo's installation around it and the simulated NC's
// moving axis, served in the process under the ProgID the demo's simnc registers: the
// installation's page store offers the extended and the distance page for the Harrier's tile;
// both, as the add-view wizard leaves them by default, are rendered offscreen through the
// control's page host and checked at known pixels, the distance page's PNG for curve pixels.
#include "DemoFixture.h"
#include "SimCycleTables.h"
#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/core/Registry.h"
#include "platform/odbc/Odbc.h"
#include "platform/testing/OdbcTestConfig.h"
#include "platform/opc/simnc/SimNc.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/PageTable.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace DemoHarrierPagesTest {

namespace {

using namespace demotest;
using namespace std::chrono_literals;

// The program's application object comes from DemoPagesTest.cpp, compiled into the same test.

constexpr BYTE kHarrierDemoAddress = 10;  // the address build.sh gives the Harrier module
constexpr BYTE kHarrierDemoPc = 100;
constexpr COLORREF kHarrierDemoGreen = RGB(0, 255, 0);
constexpr COLORREF kHarrierDemoGrey = RGB(134, 134, 134);

class DemoHarrierPages : public DemoInstallation {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Prepare(), 0);
        m_env.emplace("KORVEL_ROOT_DIR", m_root.c_str());
        ASSERT_TRUE(SetRootDirectory(m_root.c_str()));
        platform::SetRegistryFile(m_root + "/registry.reg");
        // The installation's databases as the program opens them: ODBC set up for its cnf folder
        // and the drivers in the test's driver registry (read once per process).
        ASSERT_TRUE(platform::PrepareOdbcConfiguration(m_root + "/cnf"));
        ASSERT_TRUE(kvtest::InstallOdbcDrivers(platform::GetOdbcDriverRegistryText()));
        // The simulated NC as build.sh runs it, its machine moving the axis, registered under the
        // ProgID of the installation's selected OPC connection.
        COpcDatabase& opc = COpcDatabase::GetInstance();
        opc.AddRef("test");
        simnc::SimOptions options;
        options.progId = opc.GetSelectedOpcServer().GetString();
        opc.Release("test");
        ASSERT_FALSE(options.progId.empty());
        m_nc = std::make_unique<simnc::SimNc>(options);
        ASSERT_TRUE(m_nc->Start(m_ncDir / "nc.sock"));
        ASSERT_TRUE(m_nc->Register());
        m_sim = std::make_unique<simmodule::CSimModule>(std::vector<simmodule::ModuleConfig>{
            {kHarrierDemoAddress, simmodule::kHarrierTypeCode, simmodule::GrindingCycle(simmodule::kHarrierTypeCode)}});
        ASSERT_TRUE(m_sim->ListenTcp(0));
        SetTransmitAddress(kHarrierDemoPc);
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
        m_nc.reset();
        platform::SetRegistryFile("");
    }

    // The installed page for the Harrier, configured as the add-view wizard leaves it.
    void Load(const char* page, LPARAM configuration, COLORREF first, COLORREF second)
    {
        const std::string installed = m_root + "/ctrl/" + page + ".so";
        ASSERT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
        m_host = std::make_unique<pagetest::CPageTestHost>((std::string(page) + ".dll").c_str(), kHarrierDemoAddress);
        ASSERT_TRUE(m_host->Created());
        m_host->Configure(configuration);
        const COLORREF colours[2] = {first, second};
        m_host->Send(WM_SETCOLOR, 2, reinterpret_cast<LPARAM>(colours));
    }
    // Pixels of `colour` in the rectangle of the picture.
    template <class Picture, class Pixel>
    static int Count(const Picture& picture, Pixel pixel, COLORREF colour, const CRect& area)
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                count += pixel(picture, x, y) == colour ? 1 : 0;
        }
        return count;
    }
    static COLORREF Pixel(const platform::ImageData& picture, int x, int y) { return picture.Pixel(x, y); }
    static COLORREF PngPixel(const QImage& image, int x, int y)
    {
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // The page's picture as a PNG file below the build folder, read back.
    QImage Png(const char* name) const
    {
        const std::string folder = kvtest::BuildPath("artifacts");
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(platform::RenderWindowToPng(m_host->PageHandle(), path));
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }

    kvtest::TempDir m_ncDir;
    std::optional<kvtest::ScopedEnv> m_env;
    std::unique_ptr<simnc::SimNc> m_nc;
    std::unique_ptr<simmodule::CSimModule> m_sim;
    std::unique_ptr<pagetest::CPageTestHost> m_host;
};

TEST(DemoHarrierStore, TheStoreOffersTheExtendedAndTheDistancePageForTheHarrier)
{
    // The list the program writes into the store of a new installation for the Harrier's tile.
    const CModuleTypePages* harrier = FindModuleTypePages("HARRIER");
    ASSERT_NE(harrier, nullptr);
    std::string list = harrier->defaultList;
    std::transform(list.begin(), list.end(), list.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(list.find("harrier002"), std::string::npos) << list;
    EXPECT_NE(list.find("harrier003"), std::string::npos) << list;
}

// One test for both pages: the process's ODBC driver manager reads its set-up once, for the first
// installation it opens.
TEST_F(DemoHarrierPages, TheExtendedAndTheDistancePageDrawTheRunningAE)
{
    // The wizard's defaults: the AE as the one curve, green, the envelope blue.
    ASSERT_NO_FATAL_FAILURE(Load("harrier002", 1, kHarrierDemoGreen, RGB(0, 0, 255)));
    // A 290 x 210 page: the graph at (10, 10), its plot between the grey header and footer.
    const CRect band(12, 40, 278, 160);
    EXPECT_TRUE(
        kvtest::ui::PumpUntil([&] { return Count(m_host->Picture(), Pixel, kHarrierDemoGreen, band) >= 40; }, 15s));
    const QImage png = Png("demo-harrier002.png");
    ASSERT_FALSE(png.isNull());
    EXPECT_GE(Count(png, PngPixel, kHarrierDemoGreen, band), 40) << "the curve in the PNG";
    EXPECT_EQ(PngPixel(png, 145, 12), kHarrierDemoGrey) << "the header";
    m_host->DeleteView();
    m_host.reset();

    // The wizard's defaults: the AE channel, one colour per travel direction, 100 units visible,
    // the first geometric axis.
    ASSERT_NO_FATAL_FAILURE(Load("harrier003", 0x80 | (100 << 8), kHarrierDemoGreen, RGB(255, 255, 128)));
    const CString path(simnc::kPathAxisPosition);
    EXPECT_EQ(m_host->Send(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&path)), 1);
    // The plot at (21, 29) of the graph at (10, 10): 205 x 118 on a 290 x 210 page.
    const CRect plot(31, 39, 31 + 205, 39 + 118);
    const auto curve = [&](const auto& picture, auto pixel) {
        return Count(picture, pixel, kHarrierDemoGreen, plot) + Count(picture, pixel, RGB(255, 255, 128), plot);
    };
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return curve(m_host->Picture(), Pixel) >= 40; }, 15s));
    const QImage distance = Png("demo-harrier003.png");
    ASSERT_FALSE(distance.isNull());
    EXPECT_GE(curve(distance, PngPixel), 40) << "the curve in the PNG";
    EXPECT_EQ(PngPixel(distance, 145, 12), kHarrierDemoGrey) << "the header";
}

}  // namespace

}  // namespace DemoHarrierPagesTest
