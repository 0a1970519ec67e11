// Module detection against the simulated bus module over loopback TCP: unknown addresses are
// asked for their identification at most once a second, identification answers create,
// keep or replace the module objects with the factory's labels, other masters get their
// entries, a module is announced once when its settings are known, and the tiles show what
// was found.
#include "BusTestSupport.h"

#include "ControlTestAccess.h"
#include "SimBusMembers.h"
#include "SimPalomir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/ModuleFactory.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleDA.h"
#include "vqapp/tarvos/modules/ModuleDUZ.h"
#include "vqapp/tarvos/modules/base/ModuleDummy.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"
#include "vqapp/tarvos/modules/ModuleTemp.h"
#include "vqapp/tarvos/modules/base/ModuleMaster.h"
#include "vqapp/tarvos/modules/ModulePBA.h"
#include "vqapp/tarvos/modules/ModulePalomir.h"
#include "vqlib/vqbas/util/gui/ZRColor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace module_detection_test {

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using kvtest::BusTest;
using kvtest::kBusPc;
using kvtest::kOnline;
using kvtest::Pump;
using kvtest::PumpUntil;
using simmodule::Bytes;

using ModuleDetectionTest = BusTest;

// Pumps the control's loop for `duration` (for absences that need time to show).
void PumpFor(std::chrono::milliseconds duration)
{
    kvtest::ui::PumpFor(duration);
}

TEST_F(ModuleDetectionTest, AnUnknownSenderIsAskedForItsIdentificationAtMostOnceASecond)
{
    // The module at 7 answers keep-alives and nothing else: it never identifies itself.
    StartBus({{7, simmodule::kKeepAliveOnlyTypeCode}});
    Connect();
    const Bytes request{0x11, kBusPc, 7, 0x08};
    ASSERT_TRUE(PumpUntil([&] { return Received(request) >= 1; }));

    // State telegrams every 50 ms for 2.5 s: the requests follow the seconds of the clock, at
    // most one for each second begun (three or four seconds' worth, counting the one above).
    const size_t first = Received(request);
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < 2500ms) {
        ASSERT_TRUE(m_sim->SendTelegram(Bytes{4, 7, kBusPc, 0}));
        PumpFor(50ms);
    }
    PumpFor(100ms);
    const size_t requests = Received(request) - first;
    EXPECT_GE(requests, 2u);
    EXPECT_LE(requests, 3u);
    EXPECT_EQ(ModuleAt(7), nullptr);
    EXPECT_EQ(NumberOfDetectedModules(), 0);
}

TEST_F(ModuleDetectionTest, IdentificationAnswersCreateKeepAndReplaceModules)
{
    StartBus({{5, 1}});
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(5) != nullptr; }));
    CModule* const first = ModuleAt(5);
    EXPECT_EQ(first->m_strLabel, "   M:05");
    EXPECT_EQ(first->m_nModuleType, 1);
    EXPECT_EQ(first->m_nDeviceType, 1);
    EXPECT_EQ(NumberOfDetectedModules(), 1);

    // The same code again: the object stays and nothing is added.
    ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(5, 1)));
    ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(9, 200)));  // a marker behind it
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(9) != nullptr; }));
    EXPECT_EQ(ModuleAt(5), first);
    EXPECT_EQ(NumberOfDetectedModules(), 2);

    // Another internal type replaces it, with the control's menu reset first.
    CTarvosCtrlTestAccess::SetCurrentMenu(*m_control, kMenuModule);
    const size_t resets = m_sink->Count(eventResetSoftkeyList);
    ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(5, 3)));
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(5) != nullptr && ModuleAt(5)->m_strLabel == "   H:05"; }));
    EXPECT_EQ(ModuleAt(5)->m_nModuleType, 2);
    EXPECT_EQ(NumberOfDetectedModules(), 2);
    EXPECT_EQ(m_sink->Count(eventResetSoftkeyList), resets + 1);
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), kMenuMain);
}

TEST_F(ModuleDetectionTest, TheSimulatedPalomirSensorIsAttachedByItsIdentification)
{
    StartBus({{6, simmodule::kPalomirTypeCode}});
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(6) != nullptr; }));
    EXPECT_NE(dynamic_cast<CModulePalomir*>(ModuleAt(6)), nullptr);
    EXPECT_EQ(ModuleAt(6)->m_strLabel, "   S:06");
    EXPECT_EQ(NumberOfDetectedModules(), 1);
    PumpFor(1200ms);  // past the next second, when an unattached sender is asked again
    EXPECT_EQ(Received(Bytes{0x11, kBusPc, 6, 0x08}), 1u) << "asked once, not again each second";
}

struct LabelRow {
    const char* what;
    Bytes telegram;
    int address;
    const char* label;
};

TEST_F(ModuleDetectionTest, FactoryAndMasterLabels)
{
    // Another PC at 105 announces itself every second.
    StartBus({{7, simmodule::kKeepAliveOnlyTypeCode}, {105, simmodule::kMasterTypeCode}});
    Connect();
    const LabelRow rows[] = {
        {"unknown code 200", IdentificationAnswer(7, 200), 7, "  C8?07"},
        {"code 255", IdentificationAnswer(11, 255), 11, "  FF?11"},
        {"code 17", IdentificationAnswer(12, 17), 12, "  AE:12"},
        {"code 120", IdentificationAnswer(13, 120), 13, "   G:13"},
        {"code 2", IdentificationAnswer(14, 2), 14, "   P:14"},
        {"code 12", IdentificationAnswer(15, 12), 15, "   S:15"},
        {"code 3", IdentificationAnswer(16, 3), 16, "   H:16"},
        {"master PC", Bytes{}, 105, " PC:105"},
        {"remote controller", Bytes{4, 112, kBusPc, 0}, 112, " RC:112"},
    };
    for (const LabelRow& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.telegram.empty()) {
            ASSERT_TRUE(m_sim->SendTelegram(row.telegram));
        }
        ASSERT_TRUE(PumpUntil([&] { return ModuleAt(row.address) != nullptr; }));
        EXPECT_EQ(ModuleAt(row.address)->m_strLabel, row.label);
    }
    EXPECT_NE(dynamic_cast<CModuleMaster*>(ModuleAt(105)), nullptr);
    EXPECT_NE(dynamic_cast<CModuleDummy*>(ModuleAt(7)), nullptr);
    EXPECT_NE(dynamic_cast<CPBAModule*>(ModuleAt(14)), nullptr);
    EXPECT_NE(dynamic_cast<CModulePalomir*>(ModuleAt(15)), nullptr);
    EXPECT_NE(dynamic_cast<CModuleDUZ*>(ModuleAt(16)), nullptr);
}

TEST_F(ModuleDetectionTest, TheFactoryMakesTheClassOfEachDeviceCode)
{
    struct Row {
        int code;
        const char* label;
        int moduleType;
        int deviceType;
        bool (*isClass)(CModule*);
    };
    const Row rows[] = {
        {24, "  DA:21", 6, 8, [](CModule* m) { return dynamic_cast<CModuleDA*>(m) != nullptr; }},
        {10, "  LA:21", 3, 8, [](CModule* m) { return dynamic_cast<CModuleAE*>(m) != nullptr; }},
        {9, "  VQ:21", 7, 9, [](CModule* m) { return dynamic_cast<CModuleHarrier*>(m) != nullptr; }},
        {255, "  FF?21", 3, 8, [](CModule* m) { return dynamic_cast<CModuleAE*>(m) != nullptr; }},
        {16, "   T:21", 5, 16, [](CModule* m) { return dynamic_cast<CModuleTemp*>(m) != nullptr; }},
        {100, "   G:21", 4, 100, [](CModule* m) { return dynamic_cast<CModuleGaging*>(m) != nullptr; }},
        {120, "   G:21", 4, 100, [](CModule* m) { return dynamic_cast<CModuleGaging*>(m) != nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::unique_ptr<CModule> module(MakeModule(&*m_control, row.code, 21, -1, CModuleIdentification{}));
        ASSERT_NE(module, nullptr);
        EXPECT_TRUE(row.isClass(module.get()));
        EXPECT_EQ(module->m_strLabel, row.label);
        EXPECT_EQ(module->m_nModuleType, row.moduleType);
        EXPECT_EQ(module->m_nDeviceType, row.deviceType);
    }
}

TEST_F(ModuleDetectionTest, AnAnswerShorterThan48IsIgnored)
{
    StartBus({{7, simmodule::kKeepAliveOnlyTypeCode}});
    Connect();
    // 41 data bytes make a message of 47 bytes, 42 one of 48.
    ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(8, 1, 41)));
    ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(9, 1, 42)));
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(9) != nullptr; }));
    EXPECT_EQ(ModuleAt(8), nullptr) << "sent before the one that arrived";
    EXPECT_EQ(ModuleAt(9)->m_strLabel, "   M:09");
}

TEST_F(ModuleDetectionTest, AModuleIsAnnouncedOnceAfterItsSettingsAnswer)
{
    // The balancer's module asks 17 [1], [0], [3], [4], then 16 [0]; the answer to the last fills
    // its settings, and the next state telegram announces it.
    const Bytes settingsRequest{16, kBusPc, 5, 0};
    size_t settingsRequestsAtEvent = 0;
    int settingAtEvent = -1;
    m_sink->onFired = [&](const kvtest::FiredEvent& event) {
        if (event.id != eventNewModuleDetected)
            return;
        settingsRequestsAtEvent = Received(settingsRequest);
        settingAtEvent = ModuleAt(5) != nullptr ? ModuleAt(5)->GetSetting(0) : -1;
    };
    StartBus({{5, 1}});
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return m_sink->Count(eventNewModuleDetected) >= 1; }));
    EXPECT_GE(settingsRequestsAtEvent, 1u);
    EXPECT_NE(settingAtEvent, 255);
    EXPECT_EQ(m_sink->Of(eventNewModuleDetected)[0].numbers, (std::vector<long>{5, 1}));
    EXPECT_TRUE(Logged("calling FireNewModuleDetected(address: 5, type:1)"));

    // More state telegrams announce nothing more.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_sim->SendTelegram(Bytes{4, 5, kBusPc, 0}));
    ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(9, 200)));  // a marker behind them
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(9) != nullptr; }));
    EXPECT_EQ(m_sink->Count(eventNewModuleDetected), 1u);

    // Replaced by another type, the address is not announced again.
    ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(5, 3)));
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(5)->m_nModuleType == 2; }));
    ModuleAt(5)->SetSetting(0, 0);
    ASSERT_TRUE(m_sim->SendTelegram(Bytes{4, 5, kBusPc, 0}));
    ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(10, 200)));
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(10) != nullptr; }));
    EXPECT_EQ(m_sink->Count(eventNewModuleDetected), 1u);
    m_sink->onFired = nullptr;
}

TEST_F(ModuleDetectionTest, TilesOfThreeDetectedModules)
{
    StartBus({{2, 1}, {5, 200}, {9, 3}});
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return NumberOfDetectedModules() == 3; }));
    m_control->Invalidate(FALSE);
    Pump();
    platform::ImageData image;
    ASSERT_TRUE(platform::RenderWindowToImageData(m_window, image));
    EXPECT_TRUE(platform::RenderWindowToPng(m_window, m_dir / "detected.png"));

    const COLORREF background = CZRColor(-0.1);
    const char* labels[] = {"   M:02", "  C8?05", "   H:09"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        const int left = 66 * i + 1;
        const int top = 1;
        EXPECT_EQ(ModuleAt(i == 0 ? 2 : i == 1 ? 5 : 9)->m_strLabel, labels[i]);
        // Online fill in the tile's plain upper part, right of the label.
        EXPECT_EQ(image.Pixel(left + 60, top + 3), kOnline);
        // The label's ink from (4, 2) of the tile on: dark pixels in its first rows.
        int ink = 0;
        for (int y = top + 2; y < top + 16; ++y)
            for (int x = left + 4; x < left + 60; ++x)
                ink += (image.Pixel(x, y) != kOnline && GetGValue(image.Pixel(x, y)) < 120) ? 1 : 0;
        EXPECT_GT(ink, 10);
        // Nothing of it left of x = 4 or above y = 2 of the tile.
        for (int y = top + 1; y < top + 16; ++y)
            for (int x = left + 1; x < left + 4; ++x)
                EXPECT_GE(GetGValue(image.Pixel(x, y)), 120) << x << "," << y;
        for (int x = left + 4; x < left + 60; ++x)
            EXPECT_GE(GetGValue(image.Pixel(x, top + 1)), 120) << x;
    }
    EXPECT_EQ(image.Pixel(200, 60), background);
    EXPECT_NE(image.Pixel(3, 10), 0u) << "no selection bar yet";

    // The selected balancer's tile gets its selection bars at both edges.
    ModuleAt(2)->SetSelected(1, 0);
    m_control->Invalidate(FALSE);
    Pump();
    platform::ImageData selected;
    ASSERT_TRUE(platform::RenderWindowToImageData(m_window, selected));
    EXPECT_TRUE(platform::RenderWindowToPng(m_window, m_dir / "detected-selected.png"));
    EXPECT_EQ(selected.Pixel(1 + 3, 1 + 10), 0u);
    EXPECT_EQ(selected.Pixel(1 + 61, 1 + 10), 0u);
    EXPECT_EQ(selected.Pixel(1 + 30, 1 + 3), kOnline) << "between the bars";
    EXPECT_EQ(selected.Pixel(67 + 3, 1 + 10), image.Pixel(67 + 3, 1 + 10)) << "the other tiles as they were";
}

}  // namespace

}  // namespace module_detection_test
