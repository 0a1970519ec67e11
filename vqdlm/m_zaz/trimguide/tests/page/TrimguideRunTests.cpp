// A two-plane pre-balancing taken from its first step to its result, as an operator takes it on
// the machine: the guide page plug-in loaded by the page host, the simulated pre-balancer over
// loopback TCP, the simulated NC behind the page's OPC items, and the NC program of the
// demonstration (CSimSpindleByNc) running the pre-balancer's spindle as the page asks the NC. The
// test presses the keys each step's menu offers and checks the menu and the NC's step and action
// of every step, the verdict within the target and the calibrated configuration in the database.
#include "SimModule.h"
#include "SimSpindleByNc.h"
#include "SimWren.h"
#include "TestPreBalancer.h"
#include "GuidePageSupport.h"
#include "TrimguideTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqprt/wren/Plane.h"
#include "vqlib/vqprt/wren/Set.h"
#include "vqlib/vqprt/wren/SetParams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TrimguideRunTests {

using namespace Trimguide;

namespace {

using Request = simmodule::CSimSpindleByNc::Request;

using guidepagetest::kModule, guidepagetest::kPc, guidepagetest::kSetMenu, guidepagetest::kStateChanged,
    guidepagetest::kTwoPlaneKey, guidepagetest::kWrenTwoPlanes;
constexpr int kTargetUnbalance = 10;
constexpr const char* kResult = "/NC/Result";
// Keys of the module's menus, as the page receives them.
constexpr WPARAM kStart = 102;  // "Einrichten" of the pre-balancing screen
constexpr WPARAM kNext = 4500;
constexpr WPARAM kSaveAndBack = 4510;

// Set 2 "Wheel" of a two-plane pre-balancer (mode 4), behind its set number.
std::vector<BYTE> TwoPlaneSetBlocks()
{
    Wren::CSet set("test");
    set.SetSetNumber(2);
    Wren::CSetParams* params = set.GetSetParams();
    params->SetMode(Wren::CSetParams::eTwoPlane);
    params->SetAnalogScaling(1);
    params->SetSetName("Wheel");
    set.GetFirstPlane()->SetSensorAdaption(3);
    set.GetFirstPlane()->SetRPMInput(0);
    set.GetSecondPlane()->SetSensorAdaption(4);
    set.GetSecondPlane()->SetRPMInput(0);
    BYTE buffer[256];
    UINT written = 0;
    EXPECT_EQ(set.Encode(buffer, sizeof buffer, &written), 1);
    return std::vector<BYTE>(buffer + 1, buffer + written);
}

// A two-plane configuration "Wheel" with weights in both planes, not calibrated yet.
void StoreTwoPlaneConfiguration()
{
    PreBalDB::CPreBalDatabase db(kTwoPlaneKey);
    auto& config = db.ReadConfiguration("Wheel");
    config.SetIsCalibrated(0);
    config.SetRPMTolerance(50);
    config.SetTargetUnbalance(kTargetUnbalance);
    config.SetNumberOfSamples(4);
    guidepagetest::MakeTwoPlanes(config);
    ASSERT_EQ(db.WriteConfiguration(), 1);
}

class TrimguideRun : public pagetest::CSimPageFixture<simmodule::CSimWren> {
protected:
    TrimguideRun() : CSimPageFixture(kModule, simmodule::kWrenTypeCode, nullptr) {}

    void SetUp() override
    {
        trimguidetest::Installation();
        nc = std::make_unique<trimguidetest::CNCLink>(std::vector<trimguidetest::CNCLink::Link>{
            {"trimpageInterfaceFromNC", "/NC/Request", "I4", COleVariant(0)},
            {"trimpageInterfaceToNC", kResult, "BSTR", COleVariant("{0|0|0|0|0|0|0|0|0|0|0|0|0|0}")},
            {"trimpageInterfaceToNCWarnings", "/NC/Warning", "UI4", COleVariant(0, VT_UI4)}});
        ASSERT_TRUE(nc->Connected());
        trimguidetest::EmptyDatabase();
        std::filesystem::remove(CWeightPositionStore::GetFilePath());
        StoreTwoPlaneConfiguration();
        SetTransmitAddress(kPc);
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        spindle = std::make_unique<simmodule::CSimSpindleByNc>(*wren, nc->ProgId(), kResult);
        host = std::make_unique<pagetest::CPageTestHost>("trimguide.dll", kModule,
                                                         pagetest::InitParameter{kWrenTwoPlanes});
        ASSERT_TRUE(host->Created());
        ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kStateChanged, 0, 0); }))
            << "the configuration of " << kTwoPlaneKey << " was not reported";
    }
    void PrepareDevice() override
    {
        trimguidetest::PrepareTestPreBalancer(*wren);
        wren->StoreSet(2, TwoPlaneSetBlocks());
        wren->SwitchActiveSetItself(2);
        // The wheel turns as the grinding left it; the stream stands for the module's data rates.
        wren->SetMeasuredValues(0, 2400, 90, 74, 52);
        wren->SetMeasuredValues(1, 2400, 54, static_cast<WORD>(-47), static_cast<WORD>(-27));
        wren->Stream(std::chrono::milliseconds(50));
    }
    void TearDown() override
    {
        spindle.reset();
        CSimPageFixture::TearDown();
        SetTransmitAddress(100);
    }
    bool HostGot(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return guidepagetest::HostGot(*host, message, wParam, lParam);
    }
    // The menu the page asked the host for last; none before the first.
    std::optional<int> Menu() const
    {
        std::optional<int> menu;
        for (const auto& m : host->ParentMessages())
            if (m.message == kSetMenu)
                menu = static_cast<int>(m.wParam);
        return menu;
    }
    // What the page told the NC last: step and action.
    std::optional<Request> Told() const
    {
        const std::string shown = nc->NC().Shown(kResult);
        return simmodule::CSimSpindleByNc::Parse(shown.substr(shown.find(':') + 1));
    }
    // Pumps until the page shows `menu` and has told the NC `step` and `action`.
    bool Reached(int menu, int step, int action)
    {
        return pagetest::PumpUntil(
            [&] {
                const std::optional<Request> told = Told();
                return Menu() == menu && told && told->step == step && told->action == action;
            },
            std::chrono::seconds(30));
    }
    std::string Where() const
    {
        const std::optional<Request> told = Told();
        return "menu " + std::to_string(Menu().value_or(-99)) + ", step " + std::to_string(told ? told->step : -1) +
               ", action " + std::to_string(told ? told->action : -1) + ", wheel step " +
               std::to_string(wren->PreBalancingStep()) + ", speed " + std::to_string(wren->MeasuredSpeed(0));
    }
    void Press(WPARAM key, LPARAM argument = 0) { host->Send(WM_MODULEACTION, key, argument); }

    std::unique_ptr<trimguidetest::CNCLink> nc;  // outlives the page's items
    std::unique_ptr<simmodule::CSimSpindleByNc> spindle;
    platform::ScopedMessageBoxAnswer quietBoxes;
    simmodule::CSimWren*& wren = device;
};

// The NC's steps and actions: setup 3, setup success 7; run at the calibration speed 1, start the
// spindle 2, stop it 3, set weights 4, measuring 5, values complete 6.
TEST_F(TrimguideRun, ATwoPlanePreBalancingRunsFromItsFirstStepToItsResult)
{
    Press(kStart);
    // 1/16 while the spindle turns: stop it or confirm; the NC is asked to stop it.
    ASSERT_TRUE(Reached(28, 3, 3)) << Where();
    // The spindle stands: 2/16, the weights to neutral, then "Next".
    ASSERT_TRUE(Reached(30, 3, 4)) << Where();
    EXPECT_EQ(wren->MeasuredSpeed(0), 0);
    Press(kNext);
    // 3/16: the NC runs the spindle at the calibration speed; "Next" once it turns at speed.
    ASSERT_TRUE(Reached(0, 3, 1)) << Where();
    ASSERT_TRUE(pagetest::PumpUntil([&] { return wren->MeasuredSpeed(0) == 2400; }, std::chrono::seconds(10)))
        << Where();
    // The page takes the speed from the stream: a few rounds of it after the run-up.
    const size_t streamed = wren->StreamedCount();
    ASSERT_TRUE(pagetest::PumpUntil([&] { return wren->StreamedCount() >= streamed + 6 * 10; }));
    Press(kNext);

    // The neutral measurement, then for each plane: stop, its test weight, start, measure.
    struct Stage {
        const char* name;
        int wheelStep;  // the step of the wheel's table measured
    };
    const Stage stages[] = {{"neutral", 0}, {"test weight plane 1", 1}, {"test weight plane 2", 2}};
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        ASSERT_TRUE(Reached(0, 3, 6)) << "the measurement completes: " << Where();
        EXPECT_EQ(wren->PreBalancingStep(), stage.wheelStep);
        Press(kNext);
        ASSERT_TRUE(Reached(4, 3, 3)) << "the NC is asked to stop the spindle: " << Where();
        if (stage.wheelStep < 2) {
            // The test weight shown; "Next" once it is set; the NC starts the spindle.
            ASSERT_TRUE(Reached(32, 3, 4)) << Where();
            Press(kNext);
        } else {
            // The correction shown; "Next" once it is set.
            ASSERT_TRUE(Reached(0, 3, 4)) << Where();
            Press(kNext);
        }
        ASSERT_TRUE(Reached(4, 3, 2)) << "the NC is asked to start the spindle: " << Where();
    }
    // 16/16: the result within the target, to be kept with "save and back".
    ASSERT_TRUE(Reached(5, 7, 5)) << Where();
    EXPECT_EQ(wren->PreBalancingStep(), 3) << "the correction set";
    Press(kSaveAndBack, 5);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return HostGot(kSetMenu, static_cast<WPARAM>(-1), 0); }));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return wren->PreBalancingStep() == -1; }))
        << "the run's end ends the wheel's pre-balancing";

    host.reset();  // the page closes its database
    PreBalDB::CPreBalDatabase db(kTwoPlaneKey);
    const auto& config = db.ReadConfiguration("Wheel");
    EXPECT_EQ(config.IsCalibrated(), 1);
    EXPECT_NEAR(static_cast<double>(config.GetCalibratedRPM()), 2400.0, 50.0);
}

}  // namespace

}  // namespace TrimguideRunTests
