// The control and the Q5 module: made at 242 on switching on only when the group's HMI interface
// is enabled in the configuration store; the Q5 page's menu taken by the selected Q5 module on a
// free screen only; the page's parameter messages passed on to the module.
#include "BusTestSupport.h"

#include "vqapp/tarvos/modules/ModuleQ5.h"
#include "vqlib/vqbas/Q5Menu.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

namespace q5_module_control_test {

using namespace kvtest;

namespace {

// A menu whose key executions go nowhere.
class QuietQ5Menu : public CQ5Menu {
public:
    void onKeyUp(uint32_t) override {}
    void onKeyDown(uint32_t) override {}
    void onMenuChanged() override {}
};

// Six keys "HMI 0" to "HMI 5"; key 2 is disabled.
class FixedQ5Menu : public QuietQ5Menu {
public:
    FixedQ5Menu()
    {
        for (int position = 1; position <= 6; ++position) {
            CString caption;
            caption.Format("HMI %d", position - 1);
            addSoftKey(position, static_cast<uint32_t>(position), caption, 1, position != 3);
        }
    }
};

class Q5ModuleControl : public BusTest {
protected:
    void SetHmiInterface(int on)
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        ASSERT_EQ(store.SetInt("system_4700", "EnableVOXA", on), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    CQ5Module* Q5() { return dynamic_cast<CQ5Module*>(ModuleAt(CQ5Module::kAddress)); }
};

TEST_F(Q5ModuleControl, NoQ5ModuleWhileTheHmiInterfaceIsOff)
{
    SetHmiInterface(0);
    StartBus({});
    Connect();
    EXPECT_EQ(ModuleAt(CQ5Module::kAddress), nullptr);
    EXPECT_EQ(m_control->SendMessage(WM_VIEWPARAM0, 1, 5), 0) << "no module to pass the message to";
}

TEST_F(Q5ModuleControl, TheSelectedQ5ModuleTakesThePagesMenuOnAFreeScreen)
{
    SetHmiInterface(1);
    StartBus({});
    Connect();
    CQ5Module* q5 = Q5();
    ASSERT_NE(q5, nullptr);
    EXPECT_EQ(q5->m_strLabel, "     Q5");
    EXPECT_EQ(q5->m_nModuleType, ModuleType_Q5);
    // Switching on again keeps the one module.
    ASSERT_EQ(EnableActiveX(1), 0);
    EXPECT_EQ(Q5(), q5);
    q5 = Q5();

    FixedQ5Menu menu;
    // Not selected: the menu is not taken.
    m_control->SendMessage(WM_SETQ5MENU, reinterpret_cast<WPARAM>(&menu), 0);
    EXPECT_TRUE(q5->m_strMenuCaption[0][0].IsEmpty());
    q5->SetSelected(1, 0);
    EXPECT_EQ(m_control->SendMessage(WM_SETQ5MENU, reinterpret_cast<WPARAM>(&menu), 0), 0);
    EXPECT_EQ(q5->m_strMenuCaption[0][0], "HMI 0");
    EXPECT_EQ(q5->m_strMenuCaption[0][5], "HMI 5");
    EXPECT_NE(q5->m_nMenuCode[0][2] & CDeviceModule::kStateDisableBit, 0) << "key 2 is not enabled";
    EXPECT_EQ(q5->m_nMenuCode[0][1] & CDeviceModule::kStateDisableBit, 0);

    // A rotating menu of seven keys: the sixth key on screen pages, and the page's second half
    // replaces the first when the page switches.
    QuietQ5Menu rotating;
    for (int position = 1; position <= 7; ++position) {
        rotating.Position(position).caption.Format("Key %d", position);
        rotating.Position(position).occupied = 1;
        rotating.Position(position).enabled = 1;
    }
    m_control->SendMessage(WM_SETQ5MENU, reinterpret_cast<WPARAM>(&rotating), 0);
    EXPECT_EQ(q5->m_strMenuCaption[0][4], "Key 5");
    EXPECT_EQ(q5->m_strMenuCaption[0][5], ">>");
    rotating.m_nPage = 1;
    m_control->SendMessage(WM_SETQ5MENU, reinterpret_cast<WPARAM>(&rotating), 0);
    EXPECT_EQ(q5->m_strMenuCaption[0][0], "Key 6");
    EXPECT_EQ(q5->m_strMenuCaption[0][1], "Key 7");
    EXPECT_TRUE(q5->m_strMenuCaption[0][2].IsEmpty());
    EXPECT_NE(q5->m_nMenuCode[0][2] & CDeviceModule::kStateDisableBit, 0) << "an empty definition is not enabled";
    EXPECT_EQ(q5->m_strMenuCaption[0][5], "<<");
    EXPECT_EQ(q5->m_nMenuCode[0][5] & CDeviceModule::kStateDisableBit, 0) << "the paging key is always enabled";

    // The page's parameter messages reach the module (which answers 1 for them).
    EXPECT_EQ(m_control->SendMessage(WM_VIEWPARAM0 + 2, 1, 5), 1);
    EXPECT_EQ(m_control->SendMessage(WM_SAVEVIEWS, 0, 0), 1);
    SetHmiInterface(0);
}

}  // namespace

}  // namespace q5_module_control_test
