// The guide page plug-in loaded by the control's page host and fed by the simulated pre-balancer
// over loopback TCP, on a real SQLite pre-balancing database in a temporary installation: the
// bring-up asks one query at a time, the set and identification open the machine's configuration
// under its key and report its calibration to the host; the layout (tabs left, help right) and the
// run that takes the whole client area when a soft key starts it, drawn offscreen; a two-plane run
// with its inactive plane hatched; the NC coupling with the simulated NC behind the OPC client.
#include "SimModule.h"
#include "SimTarvos.h"
#include "SimWren.h"
#include "TestPreBalancer.h"
#include "GuidePageSupport.h"
#include "TrimguideTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Printing.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqprt/wren/Plane.h"
#include "vqlib/vqprt/wren/Set.h"
#include "vqlib/vqprt/wren/SetParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace TrimguidePageTests {

using namespace Trimguide;

namespace {

using PreBalDB::CTypeBase;
using simmodule::Bytes;

using guidepagetest::kModule, guidepagetest::kPc, guidepagetest::kSetMenu, guidepagetest::kStateChanged,
    guidepagetest::kSetState, guidepagetest::kTwoPlaneKey;
constexpr const char* kMachineKey = "0#3#255-0-0A1B2C-512-2";
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kRing = RGB(192, 192, 192);
constexpr COLORREF kWeight = 0x683800;

// A configuration "Wheel" with weights for a machine key: one plane (plane 1) or two planes.
void StoreConfiguration(const char* machineKey, bool calibrated, bool twoPlanes)
{
    PreBalDB::CPreBalDatabase db(machineKey);
    auto& config = db.ReadConfiguration("Wheel");
    config.SetIsCalibrated(calibrated ? 1 : 0);
    config.SetCalibratedRPM(2000);
    config.SetRPMTolerance(50);
    config.SetTargetUnbalance(10);
    config.SetNumberOfSamples(4);
    config.SetCalibrationDateTime(CTime::GetCurrentTime());
    if (twoPlanes) {
        guidepagetest::MakeTwoPlanes(config);
    } else {
        auto& plane = config.CreateSinglePlane();
        plane.SetProximitySwitchInput(CTypeBase::ePlane1);
        plane.SetSensorAdaption(3);
        plane.SetRotationDirection(CTypeBase::eCW);
        plane.CreateWeightCompensationTableEntry().SetPlane(CTypeBase::ePlane1);
    }
    ASSERT_EQ(db.WriteConfiguration(), 1);
}

// Pixels of the colour in the columns [left, right), counted apart by the parity of x - y.
std::pair<size_t, size_t> CountByDiagonalParity(const platform::ImageData& image, COLORREF colour, int left, int right)
{
    std::pair<size_t, size_t> counts;
    for (int y = 0; y < image.height; ++y)
        for (int x = left; x < right; ++x)
            if (image.Pixel(x, y) == colour)
                ((x - y) % 2 == 0 ? counts.first : counts.second) += 1;
    return counts;
}

size_t CountPixels(const platform::ImageData& image, COLORREF colour)
{
    size_t count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += image.Pixel(x, y) == colour ? 1 : 0;
    return count;
}

class TrimguidePage : public pagetest::CSimPageFixture<simmodule::CSimWren> {
protected:
    TrimguidePage() : CSimPageFixture(kModule, simmodule::kWrenTypeCode, "trimguide.dll") {}

    void SetUp() override
    {
        trimguidetest::Installation();
        trimguidetest::EmptyDatabase();
        std::filesystem::remove(CWeightPositionStore::GetFilePath());
        StoreConfiguration(kMachineKey, calibrated, false);
        SetTransmitAddress(kPc);
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        sim.ClearReceived();
        // The host's WM_INITWINDOW carries no module type here: the page says so and works with
        // the pre-balancer's mapper.
        ASSERT_NO_FATAL_FAILURE(Load());
    }
    void PrepareDevice() override
    {
        trimguidetest::PrepareTestPreBalancer(*wren);
        wren->SwitchActiveSetItself(2);  // nobody listens yet
        wren->SetMeasuredValues(0, 2000, 0, 5, 6);
    }
    void TearDown() override
    {
        CSimPageFixture::TearDown();
        SetTransmitAddress(100);
    }
    bool HostGot(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return guidepagetest::HostGot(*host, message, wParam, lParam);
    }
    std::vector<Bytes> Requests() const
    {
        std::vector<Bytes> requests;
        for (const Bytes& t : sim.Received())
            if (!t.empty() && t[0] != 4)
                requests.push_back(t);
        return requests;
    }
    CRect ChildRect(UINT id) const
    {
        CRect rect(-1, -1, -1, -1);
        if (CWnd* child = host->Page()->GetDlgItem(static_cast<int>(id))) {
            child->GetWindowRect(&rect);
            host->Page()->ScreenToClient(&rect);
        }
        return rect;
    }
    void Online()
    {
        ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kStateChanged, 0, calibrated ? 1 : 0); }))
            << "the configuration of " << kMachineKey << " was not reported";
    }

    bool calibrated = true;  // the stored configuration
    platform::ScopedMessageBoxAnswer quietBoxes;
    simmodule::CSimWren*& wren = device;
};

TEST_F(TrimguidePage, BringUpAsksOneQueryAtATimeAndReportsTheCalibratedConfiguration)
{
    Online();
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 5; }));
    pagetest::Pump();
    const std::vector<Bytes> expected = {{0x11, kPc, kModule, 8},
                                         {0x10, kPc, kModule, 2},
                                         {0x08, kPc, kModule},
                                         {0x1C, kPc, kModule},
                                         {0x1E, kPc, kModule}};
    EXPECT_EQ(Requests(), expected);
    // Without speedctrl.ini the page writes the speed settings -1, 10 and 30.
    CWeightPositionStore store;
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.m_RPM, -1);
    EXPECT_EQ(store.m_Increment, 10);
    EXPECT_EQ(store.m_IncrementBelow, 30);
}

TEST_F(TrimguidePage, TabsLeftHelpRightAndARunTakesTheWholeArea)
{
    Online();
    EXPECT_EQ(ChildRect(101), CRect(0, 0, 300, 440));
    EXPECT_EQ(ChildRect(103).left, 300);
    EXPECT_EQ(ChildRect(103).right, 600);

    host->Send(WM_MODULEACTION, 102, 0);  // start pre-balancing
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kStateChanged, 1, 0); }));
    host->Send(WM_MODULEACTION, 4502, 0);  // the planes with their weights
    EXPECT_EQ(host->Page()->GetDlgItem(103), nullptr) << "the help pane goes while a run draws";
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.width, 600);
    EXPECT_EQ(picture.height, 440);
    EXPECT_GT(CountPixels(picture, kBackground), 0u);
    EXPECT_GT(CountPixels(picture, kRing), 0u);
    EXPECT_GT(CountPixels(picture, kWeight), 0u);
    const std::string folder = kvtest::BuildPath(KV_TRIMGUIDE_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(), folder + "/trimguide-run.png"));

    host->Send(WM_MODULEACTION, 4501, 0);  // end the run: tabs and help come back
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kSetMenu, static_cast<WPARAM>(-1), 0); }));
    EXPECT_EQ(ChildRect(103).left, 300);
    EXPECT_TRUE(host->Page()->GetDlgItem(101)->IsWindowVisible());
}

// The configuration tab's header strip holds the name field and its spin: children of the
// strip, placed in its client area and drawn over it.
TEST_F(TrimguidePage, TheNameFieldAndSpinSitInTheHeaderStrip)
{
    Online();
    CWnd* header = host->Page()->GetDescendantWindow(2004);  // the configuration tab's strip
    ASSERT_NE(header, nullptr);
    CWnd* tab = header->GetParent();
    ASSERT_NE(tab, nullptr);
    CWnd* name = header->GetDlgItem(8000);
    CWnd* spin = header->GetDlgItem(2002);
    ASSERT_NE(name, nullptr) << "the name field is a child of the strip";
    ASSERT_NE(spin, nullptr) << "the spin is a child of the strip";
    EXPECT_EQ(tab->GetDlgItem(8000), nullptr);

    CRect client;
    tab->GetClientRect(&client);
    const int cx = client.Width();
    const auto inHeader = [&](CWnd& child) {
        CRect r;
        child.GetWindowRect(&r);
        header->ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(inHeader(*name), CRect(cx / 2 - 6, 2, cx - 32, 22));
    EXPECT_EQ(inHeader(*spin), CRect(cx - 31, 2, cx - 16, 22));

    CRect field;
    name->GetWindowRect(&field);
    host->Page()->ScreenToClient(&field);
    CRect strip;
    header->GetWindowRect(&strip);
    host->Page()->ScreenToClient(&strip);
    EXPECT_TRUE(strip.PtInRect(field.TopLeft()) && strip.PtInRect(CPoint(field.right - 1, field.bottom - 1)));
    ASSERT_TRUE(pagetest::PumpUntil(
        [&] { return host->Picture().Pixel(field.right - 4, field.bottom - 4) == RGB(255, 255, 255); }));
    const platform::ImageData picture = host->Picture();
    for (const CPoint beside : {CPoint(field.left - 2, field.top + 10), CPoint(field.left + 10, field.top - 1)}) {
        EXPECT_NE(picture.Pixel(beside.x, beside.y), RGB(255, 255, 255)) << "the strip around the field";
        EXPECT_NE(picture.Pixel(beside.x, beside.y), kBackground) << "the strip around the field";
    }
    const std::string folder = kvtest::BuildPath(KV_TRIMGUIDE_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(header->GetSafeHwnd(), folder + "/trimguide-header-strip.png"));
}

TEST_F(TrimguidePage, StateRequestsWithoutARun)
{
    Online();
    EXPECT_EQ(host->Send(kSetState, 0, 0), 0) << "nothing to end";
    EXPECT_EQ(host->Send(kSetState, 2, 0), 1) << "a calibrated configuration re-balances";
    EXPECT_EQ(host->Send(kSetState, 0, 0), 1);
}

// The re-balance key without a run starts a re-balancing run of the calibrated configuration;
// with that run going the key is the run's own: no second run starts and the run goes on.
TEST_F(TrimguidePage, TheReBalanceKeyStartsARunOrIsPassedToTheRunningOne)
{
    Online();
    host->Send(WM_MODULEACTION, 4499, 0);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kStateChanged, 2, 0); })) << "re-balancing";
    EXPECT_FALSE(host->Page()->GetDlgItem(101)->IsWindowVisible()) << "the run draws the page";

    host->ViewWindow().received.clear();
    host->Send(WM_MODULEACTION, 4499, 0);
    pagetest::Pump();
    EXPECT_FALSE(HostGot(kSetMenu, static_cast<WPARAM>(-1), 0)) << "the run goes on";
    EXPECT_FALSE(HostGot(kStateChanged, 1, 0)) << "no pre-balancing run replaces it";
    EXPECT_FALSE(host->Page()->GetDlgItem(101)->IsWindowVisible());
    EXPECT_EQ(host->Page()->GetDlgItem(103), nullptr);
}

// A configuration that is not calibrated cannot be re-balanced: the run the key made ends at once.
class TrimguidePageNotCalibrated : public TrimguidePage {
protected:
    TrimguidePageNotCalibrated() { calibrated = false; }
};

TEST_F(TrimguidePageNotCalibrated, TheReBalanceKeyEndsTheRunItCouldNotStart)
{
    Online();
    host->ViewWindow().received.clear();
    host->Send(WM_MODULEACTION, 4499, 0);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kSetMenu, static_cast<WPARAM>(-1), 0); }));
    EXPECT_TRUE(HostGot(kStateChanged, 0, 0)) << "no run, nothing calibrated";
    EXPECT_FALSE(HostGot(kStateChanged, 2, 0));
    EXPECT_TRUE(host->Page()->GetDlgItem(101)->IsWindowVisible()) << "the tabs are back";
    EXPECT_EQ(ChildRect(103).left, 300) << "and the help beside them";
}

TEST_F(TrimguidePage, ASecondInitWindowOnlyRefreshesTheSpeedSettings)
{
    Online();
    const std::string ini = trimguidetest::Installation().Cnf() + "/speedctrl.ini";
    ASSERT_TRUE(kvtest::WriteFile(ini, "[Configuration]\nRPM=1500\nINCREMENT=15\nINCREMENT_BELOW=45\n"));
    // The bring-up ends with its fifth request (the vector); its answer ends the chain.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 5; }));
    pagetest::Pump();
    sim.ClearReceived();
    EXPECT_EQ(host->Send(WM_INITWINDOW, kModule, 0), 1);
    std::filesystem::remove(ini);
    CWeightPositionStore store;
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.m_RPM, 1500);
    EXPECT_EQ(store.m_Increment, 15);
    EXPECT_EQ(store.m_IncrementBelow, 45);
    pagetest::Pump();
    EXPECT_TRUE(Requests().empty()) << "the page is initialised: no new bring-up";
}

TEST_F(TrimguidePage, TheEndOfTheViewEndsTheRunAndClosesTheDatabase)
{
    Online();
    host->Send(WM_MODULEACTION, 102, 0);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kStateChanged, 1, 0); }));
    EXPECT_EQ(host->Send(WM_DESTROYPENDING, 0, 0), 1);
    EXPECT_TRUE(HostGot(kSetMenu, static_cast<WPARAM>(-1), 0)) << "sent at once";
    // Without a database the start key does nothing.
    host->Send(WM_MODULEACTION, 102, 0);
    EXPECT_EQ(host->Send(kSetState, 2, 0), 0);
}

// The same module seen as a two-plane pre-balancer (after the end of the first view): plane 1
// shows its weights, plane 2 is hatched: every other diagonal of its ring is background, while
// plane 1's ring covers both.
TEST_F(TrimguidePage, TwoPlaneRunHatchesTheInactivePlane)
{
    Online();
    EXPECT_EQ(host->Send(WM_DESTROYPENDING, 0, 0), 1);
    StoreConfiguration(kTwoPlaneKey, true, true);
    host->ViewWindow().received.clear();
    // The answer to the bring-up's last query (the vector) may still be on its way: an
    // identification query refused meanwhile is asked again by the next WM_INITWINDOW, as the
    // page stays uninitialised until the identification answers.
    constexpr LPARAM kWrenTwoPlanes = (9 << 16) | 2;
    const Bytes identification = {0x11, kPc, kModule, 8};
    const auto asked = [&] {
        const std::vector<Bytes> requests = Requests();
        return std::find(requests.begin(), requests.end(), identification) != requests.end();
    };
    sim.ClearReceived();
    for (int attempt = 0; attempt < 20 && !asked(); ++attempt) {
        EXPECT_EQ(host->Send(WM_INITWINDOW, kModule, kWrenTwoPlanes), 1);
        pagetest::PumpUntil(asked, std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(asked());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kStateChanged, 0, 1); }))
        << "the calibrated configuration of " << kTwoPlaneKey << " was not reported";

    host->Send(WM_MODULEACTION, 102, 0);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kStateChanged, 1, 0); }));
    host->Send(WM_MODULEACTION, 4502, 0);  // plane 1 with its weights, plane 2 inactive
    const platform::ImageData picture = host->Picture();
    ASSERT_EQ(picture.width, 600);
    const auto plane1Ring = CountByDiagonalParity(picture, kRing, 0, 300);
    const auto plane2Ring = CountByDiagonalParity(picture, kRing, 300, 600);
    EXPECT_GT(plane1Ring.first, 0u);
    EXPECT_GT(plane1Ring.second, 0u);
    EXPECT_GT(plane2Ring.first + plane2Ring.second, 0u) << "plane 2 is drawn";
    // Hatched: the ring is left on one diagonal of two (a few pixels at the square's edge aside).
    EXPECT_LT(std::min(plane2Ring.first, plane2Ring.second) * 50, std::max(plane2Ring.first, plane2Ring.second));
    EXPECT_GT(CountPixels(picture, kWeight), 0u);
    const std::string folder = kvtest::BuildPath(KV_TRIMGUIDE_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(), folder + "/trimguide-two-planes.png"));
}

// The page of a balancer (plane 1) whose set turns the speed by a factor: each run the page
// makes is aborted at once, shown as the failure menu, and the operator ends it.
class TrimguidePageOfAGearedBalancer : public pagetest::CSimPageFixture<simmodule::CSimTarvos> {
protected:
    TrimguidePageOfAGearedBalancer() : CSimPageFixture(kModule, simmodule::kTarvosTypeCode, "trimguide.dll") {}

    void SetUp() override
    {
        trimguidetest::Installation();
        trimguidetest::EmptyDatabase();
        SetTransmitAddress(kPc);
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Load());
    }
    void PrepareDevice() override
    {
        device->SetIdentification(0x21, "0A1B2C", 17);
        device->SetSet(4, kRPMFactor, 3);
        device->SetModuleState(2, 0, 0, 0);
        device->SetSpeed(2000);
    }
    void TearDown() override
    {
        CSimPageFixture::TearDown();
        SetTransmitAddress(100);
    }
    bool HostGot(UINT message, WPARAM wParam) const { return HostCount(message, wParam) > 0; }
    size_t HostCount(UINT message, WPARAM wParam) const
    {
        size_t count = 0;
        for (const auto& m : host->ParentMessages())
            if (m.message == message && m.wParam == wParam)
                ++count;
        return count;
    }

    static constexpr BYTE kRPMFactor = 2;
    static constexpr LPARAM kBalancerPlane1 = (ModuleType_ZUV << 16) | 1;
    platform::ScopedMessageBoxAnswer quietBoxes;
};

TEST_F(TrimguidePageOfAGearedBalancer, EveryRunIsAbortedAndEndsByTheOperator)
{
    EXPECT_EQ(host->Send(WM_INITWINDOW, kModule, kBalancerPlane1), 1);
    constexpr WPARAM kFailureMenu = 7;
    // With the set the page opens its configuration, makes a run at once (aborted: the failure
    // menu) and asks for the module's state, whose answer (a changed state) aborts that run again:
    // all of it before the operator's runs, whenever the module's answer is read.
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        return HostGot(kStateChanged, 0) && HostCount(kSetMenu, kFailureMenu) == 2;
    })) << "the configuration is open and the module's state handled";
    for (int run = 0; run < 2; ++run) {
        host->ViewWindow().received.clear();
        host->Send(WM_MODULEACTION, 102, 0);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kSetMenu, kFailureMenu); })) << "aborted";
        EXPECT_FALSE(HostGot(kStateChanged, 1)) << "no step of the run is taken";
        EXPECT_FALSE(host->Page()->GetDlgItem(101)->IsWindowVisible()) << "the run shows its failure";
        host->Send(WM_MODULEACTION, 4501, 0);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kSetMenu, static_cast<WPARAM>(-1)); }));
        EXPECT_TRUE(host->Page()->GetDlgItem(101)->IsWindowVisible());
    }
}

// The page with the simulated NC behind its OPC connection (request, notification and warning
// items) and a configuration that is not calibrated.
class TrimguidePageWithNC : public TrimguidePage {
protected:
    void SetUp() override
    {
        calibrated = false;
        trimguidetest::Installation();
        nc = std::make_unique<trimguidetest::CNCLink>(std::vector<trimguidetest::CNCLink::Link>{
            {"trimpageInterfaceFromNC", "/NC/Request", "I4", COleVariant(0)},
            {"trimpageInterfaceToNC", "/NC/Result", "BSTR", COleVariant("{0|0|0|0|0|0|0|0|0|0|0|0|0|0}")},
            {"trimpageInterfaceToNCWarnings", "/NC/Warning", "UI4", COleVariant(0, VT_UI4)}});
        ASSERT_TRUE(nc->Connected());
        if (openWhileTheNCIsAway) {
            nc->StopServing();
            ASSERT_TRUE(pagetest::PumpUntil([&] { return nc->Reconnecting(); }));
        }
        TrimguidePage::SetUp();
    }
    std::vector<std::string> Writes(const char* path) const { return nc->Writes(path); }

    std::unique_ptr<trimguidetest::CNCLink> nc;  // outlives the page's items
    bool openWhileTheNCIsAway = false;
};

// The page opened while the NC is away: the connection tries it again.
class TrimguidePageOpenedWhileTheNCIsAway : public TrimguidePageWithNC {
protected:
    TrimguidePageOpenedWhileTheNCIsAway() { openWhileTheNCIsAway = true; }
};

// The database is ready: the NC learns step 1 (not calibrated: no re-balancing) and its request
// item is reset; a re-balancing request is refused, a start request runs the pre-balancing; the
// end of the view is step 0.
TEST_F(TrimguidePageWithNC, TheNCLearnsTheStepAndStartsARun)
{
    Online();
    // Texts are BSTR (8), the request I4 (3).
    ASSERT_TRUE(pagetest::PumpUntil([&] { return nc->NC().Shown("/NC/Result") == "8:{1|0|0|0|0|0|0|0|0|0|0|0|0|0}"; }));
    EXPECT_EQ(Writes("/NC/Request"), std::vector<std::string>{"3:0"});

    nc->NC().Set("/NC/Request", COleVariant(2));  // not calibrated: refused
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Writes("/NC/Request").size() >= 2; }));
    EXPECT_EQ(Writes("/NC/Request")[1], "3:-1");
    EXPECT_NE(host->Page()->GetDlgItem(103), nullptr) << "no run: the help pane stays";

    // The NC clears its request and asks for a start (the server may report only the last).
    nc->NC().Set("/NC/Request", COleVariant(0));
    nc->NC().Set("/NC/Request", COleVariant(1));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kStateChanged, 1, 0); }));
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Writes("/NC/Request").back() == "3:0"; }));

    EXPECT_EQ(host->Send(WM_DESTROYPENDING, 0, 0), 1);
    EXPECT_EQ(nc->NC().Shown("/NC/Result"), "8:{0|0|0|0|0|0|0|0|0|0|0|0|0|0}");
}

// The page's NC items were asked for while the NC was away: once it serves again, the client adds
// them by itself and the NC's requests reach the page, which answers them.
TEST_F(TrimguidePageOpenedWhileTheNCIsAway, TheNCsRequestsReachThePageWhenItIsBack)
{
    Online();
    ASSERT_TRUE(nc->Serve());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return nc->Connected(); }));

    nc->NC().Set("/NC/Request", COleVariant(2));  // not calibrated: refused
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Writes("/NC/Request").empty(); }));
    EXPECT_EQ(Writes("/NC/Request").back(), "3:-1");
    nc->NC().Set("/NC/Request", COleVariant(0));
    nc->NC().Set("/NC/Request", COleVariant(1));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kStateChanged, 1, 0); }));
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Writes("/NC/Request").back() == "3:0"; }));
}

}  // namespace

}  // namespace TrimguidePageTests
