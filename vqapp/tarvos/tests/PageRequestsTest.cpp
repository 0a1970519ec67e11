// The control's small services to its pages and container, through IDispatch and window
// messages with the modules on the simulated bus: a loaded display layer is fired, the
// do-not-disturb flag takes 0 and 1 only, the gauging page's menu reaches a selected gauging
// module, a start page of 0 never changes the page, the selected module's data rates are read
// and configured, and the pre-balancing weight-position file goes at start-up and at the end
// unless the configuration store keeps it.
#include "BusTestSupport.h"

#include "ControlTestAccess.h"
#include "SimOsprey.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/base/ModuleDummy.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace page_requests_test {

using namespace kvtest;

namespace {

using simmodule::Bytes;

using PageRequests = BusTest;

// The text from `part` to the end of the line, of the last captured line that contains it;
// empty when none.
std::string LastLine(const platform::DebugOutputCapture& log, const std::string& part)
{
    std::string found;
    for (const std::string& text : log.Texts()) {
        if (const size_t at = text.find(part); at != std::string::npos)
            found = text.substr(at, text.find('\n', at) - at);
    }
    return found;
}

TEST_F(PageRequests, ALoadedDisplayLayerIsFiredWithTheCurrentPage)
{
    struct Case {
        int page;
        bool invalid;  // a page below 0 is reported as a failed check, and fired all the same
    };
    const Case kCases[] = {{7, false}, {110, false}, {-1, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.page);
        CTarvosCtrlTestAccess::SetCurrentPage(*m_control, c.page);
        EXPECT_EQ(m_control->SendMessage(WM_DISPLAYLAYERLOADED, 0, 0), 0);
        ASSERT_GE(m_sink->Count(eventDisplayLayerLoaded), 1u);
        EXPECT_EQ(m_sink->Of(eventDisplayLayerLoaded).back().numbers, std::vector<long>{c.page});
        EXPECT_TRUE(Logged("FireDisplayLayerLoaded: " + std::to_string(c.page)));
        EXPECT_EQ(Logged("Invalid current page/display layer!"), c.invalid);
    }
    EXPECT_TRUE(Logged("m_currentPage >= 0"));
    EXPECT_EQ(m_sink->Count(eventDisplayLayerLoaded), 3u);
}

TEST_F(PageRequests, DoNotDisturbTakesZeroAndOneOnly)
{
    struct Step {
        WPARAM value;
        const char* state;  // what the flag is afterwards
        bool refused;
    };
    const Step kSteps[] = {
        {1, "W_PAR_DISALLOW", false},
        {2, "W_PAR_DISALLOW", true},  // the flag keeps its value
        {0, "W_PAR_ALL_ALLOWED", false},
        {2, "W_PAR_ALL_ALLOWED", true},
    };
    size_t refusals = 0;
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(m_control->SendMessage(WM_DONOTDISTURB, s.value, 0), 1);
        EXPECT_EQ(LastLine(m_log, "new state: "), std::string("new state: ") + s.state);
        refusals += s.refused ? 1 : 0;
        EXPECT_EQ(CountLogged("not implemented!"), refusals);
    }
}

TEST_F(PageRequests, TheGaugingPagesMenuReachesASelectedGaugingModule)
{
    StartBus({});
    Connect();
    auto& list = *m_control->GetModuleList();
    auto* gaging = new CModuleGaging(&*m_control, 9, "   G:09");
    list.AddModule(gaging);
    list.AddModule(new CModuleZUV(&*m_control, 5, "   M:05"));

    const int first = gaging->m_nMenu;
    ASSERT_NE(first, 3);
    // The keys as the container has them now (UpdateCurrentMenu fires them all).
    ASSERT_EQ(InvokeMember(m_control.Dispatch(), 34, {}), S_OK);
    struct Case {
        const char* what;
        int selected;  // 0: none
        WPARAM menu;
        int gagingMenu;  // the gauging module's menu afterwards
        bool keysFired;  // the soft keys were fired again
    };
    const Case kCases[] = {
        {"no module selected", 0, 3, first, false}, {"a balancer selected", 5, 3, first, false},
        {"the gauging module", 9, 3, 3, true},      {"a menu above 20", 9, 21, 3, false},
        {"the same menu again", 9, 3, 3, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        list.DeselectModules();
        if (c.selected != 0)
            ModuleAt(c.selected)->SetSelected(1, 0);
        const size_t fired = m_sink->Count(eventResetSoftkeyList);
        EXPECT_EQ(m_control->SendMessage(WM_SETGAGINGMENU, c.menu, 0), 1);
        EXPECT_EQ(gaging->m_nMenu, c.gagingMenu);
        EXPECT_EQ(m_sink->Count(eventResetSoftkeyList), fired + (c.keysFired ? 1 : 0));
    }
}

TEST_F(PageRequests, AStartPageOfZeroNeverChangesThePage)
{
    StartBus({{5, 1}});
    VARIANT none{};
    ASSERT_EQ(InvokeMember(m_control.Dispatch(), 35, {ShortArgument(5), ShortArgument(0)}, &none), S_OK);
    EXPECT_EQ(none.vt, VT_EMPTY);
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return m_sink->Count(eventNewModuleDetected) >= 1; }));
    VARIANT page{};
    ASSERT_EQ(InvokeMember(m_control.Dispatch(), 32, {}, &page), S_OK);
    EXPECT_EQ(page.lVal, 1);
    EXPECT_FALSE(Logged("Changing current page (/startpage option)!"));
    EXPECT_TRUE(Logged("SetStartPage(moduleID=5, Page=0) called"));
    EXPECT_TRUE(Logged("SetStartPage() returns ["));
}

TEST_F(PageRequests, AStartPageIsShownOnceWhenItsModuleIsDetected)
{
    StartBus({{5, 1}});
    ASSERT_EQ(InvokeMember(m_control.Dispatch(), 35, {ShortArgument(5), ShortArgument(100)}), S_OK);
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return m_sink->Count(eventNewModuleDetected) >= 1; }));
    VARIANT page{};
    ASSERT_EQ(InvokeMember(m_control.Dispatch(), 32, {}, &page), S_OK);
    EXPECT_EQ(page.lVal, 100);
    EXPECT_EQ(CountLogged("Changing current page (/startpage option)!"), 1u);
    ASSERT_NE(m_control->GetModuleList()->GetSelectedModule(), nullptr);
    EXPECT_EQ(m_control->GetModuleList()->GetSelectedModule()->m_nAddress, 5);
    // The access level was not touched by the start page.
    EXPECT_EQ(m_control->GetValidAccessLevel(), 0x03000000);
}

TEST_F(PageRequests, DataRatesOfTheSelectedModule)
{
    constexpr BYTE kAe = 5;
    StartBus({{kAe, simmodule::kOspreyTypeCode}});  // a device that answers the module's queries
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(kAe) != nullptr; }));
    auto* ae = dynamic_cast<CModuleAE*>(ModuleAt(kAe));
    ASSERT_NE(ae, nullptr);
    // The device's chain ends with its ranges; the module then configures its rates once.
    ASSERT_TRUE(PumpUntil([&] {
        return ae->m_nConfigStep == 3 && ae->m_nMaxRate[3] != 0 && ae->m_bRateUnconfirmed == 0;
    })) << ae->m_nConfigStep
        << " " << ae->m_nMaxRate[3] << " " << ae->m_bRateUnconfirmed;
    m_control->GetModuleList()->AddModule(new CModuleDummy(&*m_control, 7, "  00?07"));

    auto rates = [&](std::vector<double>& values) {
        VARIANT args[4];
        for (int i = 0; i < 4; ++i) {
            VariantInit(&args[i]);
            args[i].vt = VT_R8 | VT_BYREF;
            args[i].pdblVal = &values[static_cast<size_t>(i)];
        }
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), 44, {args[0], args[1], args[2], args[3]}, &result), S_OK);
        return result.lVal;
    };
    auto configure = [&] {
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), 45, {}, &result), S_OK);
        return result.lVal;
    };

    // No module selected.
    std::vector<double> values{-1, -1, -1, -1};
    EXPECT_EQ(rates(values), -1);
    EXPECT_EQ(values, (std::vector<double>{-1, -1, -1, -1}));
    EXPECT_EQ(configure(), 255);

    // A module that has no rates: they read 0, and nothing is sent.
    ModuleAt(7)->SetSelected(1, 0);
    EXPECT_EQ(rates(values), 0);
    EXPECT_EQ(values, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(configure(), 254);

    // The acoustic-emission module: its rates, and its request is sent on the bus.
    m_control->GetModuleList()->DeselectModules();
    ae->SetSelected(1, 0);
    double own[4] = {-1, -1, -1, -1};
    ae->GetCurrentDataRate(&own[0], &own[1], &own[2], &own[3], nullptr);
    EXPECT_EQ(rates(values), 0);
    EXPECT_EQ(values, (std::vector<double>{own[0], own[1], own[2], own[3]}));
    EXPECT_GT(values[0], 0.0);
    auto requests = [&] {
        return m_sim->CountReceived(
            [](const Bytes& t) { return t.size() == 15 && t[0] == 17 && t[2] == kAe && t[4] == 1; });
    };
    // The device runs the codes the module wants: nothing to send.
    EXPECT_EQ(configure(), 254);
    // The module takes the device to run other codes (as after the device restarted): it sends.
    ae->m_nCurRate[0] = ae->m_nCurRate[0] == 0x10 ? 0x20 : 0x10;
    const size_t before = requests();
    EXPECT_EQ(configure(), 0);
    EXPECT_TRUE(PumpUntil([&] { return requests() > before; }));
    EXPECT_TRUE(Logged("GetCurrentDataRates() Out Params: dr1="));
}

// The weight-position file of the pre-balancing pages, at start-up and at the end of a control.
class WeightsFile : public TarvosTest {
protected:
    void SetUp() override
    {
        TarvosTest::SetUp();
        m_store = GetXmlDatabasePath().GetString();
        m_weights = GetPreBalancingTempFilePath().GetString();
        m_hadStore = CZRPath::FileExists(m_store.c_str());
        if (m_hadStore)
            m_storeText = ReadFile(m_store);
    }
    void TearDown() override
    {
        RestoreStore();
        CZRPath::DeleteFile(m_weights.c_str());
        TarvosTest::TearDown();
    }
    void RestoreStore()
    {
        if (m_hadStore)
            WriteFile(m_store, m_storeText);
        else
            CZRPath::DeleteFile(m_store.c_str());
    }
    void SetKeep(int deleteFile)
    {
        RestoreStore();
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        ASSERT_EQ(store.SetInt("system_4700", "DeletePrebalancingWeightsFile", deleteFile), 1);
        ASSERT_EQ(store.Save(), 1);
    }

    std::string m_store;
    std::string m_weights;
    bool m_hadStore = false;
    std::string m_storeText;
};

TEST_F(WeightsFile, GoesUnlessTheStoreKeepsIt)
{
    struct Case {
        const char* what;
        int store;  // -1 damaged, else the value of "DeletePrebalancingWeightsFile"
        bool kept;
    };
    const Case kCases[] = {
        {"a store that cannot be read", -1, false},
        {"the entry 1", 1, false},
        {"the entry 0 keeps the positions", 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.store < 0)
            ASSERT_TRUE(WriteFile(m_store, "<Korvel><damaged"));
        else
            SetKeep(c.store);
        // At start-up.
        ASSERT_TRUE(WriteFile(m_weights, "3.1\n"));
        auto control = std::make_unique<ControlHolder>();
        EXPECT_EQ(CZRPath::FileExists(m_weights.c_str()), c.kept);
        // At the end.
        ASSERT_TRUE(WriteFile(m_weights, "3.1\n"));
        control.reset();
        EXPECT_EQ(CZRPath::FileExists(m_weights.c_str()), c.kept);
    }
}

}  // namespace

}  // namespace page_requests_test
