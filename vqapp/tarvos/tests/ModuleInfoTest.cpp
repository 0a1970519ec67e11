// What the control tells of a bus address (GetModuleType, GetModuleName through IDispatch) and
// the warning of an address conflict: on the simulated bus a second PC answers at the PC's own
// address 100 and a mechanical balancer never takes its data-rate configuration, so its module
// object gives up and reports the conflict; the box is answered by the platform's hook.
#include "ControlTestAccess.h"
#include "PageTestSupport.h"

#include "SimBusMembers.h"
#include "SimFaultyModules.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/modules/base/DeviceModule.h"
#include "vqapp/tarvos/modules/base/ModuleMaster.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace module_info_test {

using namespace std::chrono_literals;

namespace {

using kvtest::kBusPc;
using kvtest::PageTest;
using kvtest::PumpUntil;

using ModuleInfoTest = PageTest;

constexpr BYTE kInfoZuv = 5;

// Pumps the control's loop for `duration`: long enough for a posted message to be handled.
void InfoPumpFor(std::chrono::milliseconds duration)
{
    kvtest::ui::PumpFor(duration);
}

TEST_F(ModuleInfoTest, TypeAndNameOfTheModuleObjectAtAnAddress)
{
    StartBus({{kBusPc, simmodule::kTwinPcTypeCode}, {kInfoZuv, 1}});
    Connect();
    ASSERT_TRUE(m_sim->SendTelegram({4, kInfoZuv, kBusPc, 0}));
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(kBusPc) != nullptr && ModuleAt(kInfoZuv) != nullptr; }));
    struct Row {
        SHORT address;
        SHORT type;
        const char* name;
    };
    const Row rows[] = {
        {kBusPc, 0, " PC:100"},  // a control-center PC has no module type
        {kInfoZuv, ModuleType_ZUV, "   M:05"},
        {77, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(GetModuleType(row.address), row.type);
        EXPECT_EQ(GetModuleName(row.address), row.name);
    }
    for (const char* line :
         {"GetModuleType(moduleID=100) called", "GetModuleType() returns: 0 [", "GetModuleType() returns: 1 [",
          "GetModuleName(moduleID=5) called", "GetModuleName() returns:    M:05 ["})
        EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(ModuleInfoTest, TheAddressConflictIsShownOnceUntilTheControlIsEnabledAgain)
{
    platform::ScopedMessageBoxAnswer boxes(IDOK);
    ASSERT_EQ(SelectLanguage("Deutsch"), 1);
    // The second PC answers the first keep-alive before the balancer does: its object exists
    // before the balancer has been asked for anything.
    StartBus({{kBusPc, simmodule::kTwinPcTypeCode}, {kInfoZuv, simmodule::kRateRefusingBalancerTypeCode}});
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return boxes.Count() >= 1; }));
    const platform::MessageBoxRequest box = boxes.Boxes().front();
    EXPECT_EQ(box.text, "Ein weiteres Gerät antwortet unter der Busadresse dieses PCs '100' - bitte die Busadressen "
                        "prüfen!");
    EXPECT_EQ(box.caption, "Korvel Cockpit");
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONWARNING);
    auto* zuv = dynamic_cast<CDeviceModule*>(ModuleAt(kInfoZuv));
    ASSERT_NE(zuv, nullptr);
    EXPECT_EQ(zuv->m_bRateDisabled, 1) << "the balancer gave up configuring its rates";
    EXPECT_GE(m_sim->CountReceived([](const simmodule::Bytes& t) {
        return t.size() == 14 && t[0] == 17 && t[2] == kInfoZuv && t[3] == 0;
    }),
              static_cast<size_t>(CDeviceModule::kMaxRateSends));

    // Further reports show nothing until the control is enabled again.
    ::PostMessage(m_window, WM_ADDRESSCONFLICT, 0, 0);
    ::PostMessage(m_window, WM_ADDRESSCONFLICT, 0, 0);
    InfoPumpFor(200ms);
    EXPECT_EQ(boxes.Count(), 1u);

    ASSERT_EQ(EnableActiveX(0), 0);
    m_sink->fired.clear();
    Connect();
    ::PostMessage(m_window, WM_ADDRESSCONFLICT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return boxes.Count() >= 2; }));
    ::PostMessage(m_window, WM_ADDRESSCONFLICT, 0, 0);
    InfoPumpFor(200ms);
    EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(ModuleInfoTest, AConflictReportWithoutAModuleAtThePcsAddressShowsNothing)
{
    platform::ScopedMessageBoxAnswer boxes(IDOK);
    StartBus({});
    Connect();
    ::PostMessage(m_window, WM_ADDRESSCONFLICT, 0, 0);
    InfoPumpFor(200ms);
    EXPECT_EQ(boxes.Count(), 0u);

    // The report left the flag clear: with a PC at 100 the next one is shown.
    m_control->GetModuleList()->AddModule(new CModuleMaster(&*m_control, kBusPc, " PC:100"));
    ::PostMessage(m_window, WM_ADDRESSCONFLICT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return boxes.Count() >= 1; }));
}

}  // namespace

}  // namespace module_info_test
