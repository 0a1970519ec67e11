// CModulePageRequests on its own: the answers of SetPrebalancingState by page, module type and
// the balancer's page window (a recording window), the start-page option handed to the detector,
// and the data-rate methods without a selected module. Module objects without a device; no bus.
#include "vqapp/tarvos/ModulePageRequests.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
namespace module_page_requests {

constexpr int kBalancerAt = 5;
constexpr int kTemperatureAt = 6;
// Of the two pages the table below tries, 110 and 1, only this one lets a state through to the
// balancer's window.
constexpr int kSettingsPage = 110;

// A balancer's settings page: answers WM_SETPREBALANCINGSTATE with `answer` and records the
// states it was asked for.
class StatePage : public CWnd {
public:
    LRESULT answer = 1;
    std::vector<WPARAM> asked;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETPREBALANCINGSTATE) {
            asked.push_back(wParam);
            // Returned without asking the base class, so the sender gets exactly the number the
            // row has set.
            return answer;
        }
        // Everything else, such as the messages of creating and destroying the window, needs the
        // base class's handling.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ModulePageRequestsTest : public kvtest::TarvosTest {
protected:
    ModulePageRequestsTest()
    {
        // The body runs after the member initializers, so m_balancer exists here although it is
        // declared further down.
        m_around.modules.AddModule(m_balancer);
        m_around.modules.AddModule(new CModule(kTemperatureAt, ModuleType_TEMP, 0, "T"));
    }
    void SetUp() override
    {
        kvtest::TarvosTest::SetUp();
        // Created here and not in the constructor, because a fatal assertion needs a function that
        // returns void.
        ASSERT_TRUE(m_page.Create(nullptr, "page", WS_CHILD, CRect(0, 0, 50, 50), &m_window, 77));
    }
    void TearDown() override
    {
        // The table's last row leaves this pointing at m_page; it is cleared first so that the
        // module keeps no view whose window is gone.
        m_balancer->m_pActiveView = nullptr;
        m_page.DestroyWindow();
        kvtest::TarvosTest::TearDown();
    }

    kvtest::CContainerWindow m_window;
    StatePage m_page;
    kvtest::CPartsAround m_around;
    CModule* m_balancer = new CModule(kBalancerAt, ModuleType_ZUV, 0, "M");
    // Takes the model of m_around and so has to be declared after it: members are initialized in
    // the order of their declaration.
    CModulePageRequests m_requests{m_around.model};
};

// The result tells how far the request got: 1 off the settings page or without a module, 0 for a
// module that is no balancer, 2 for a balancer without a page window. Once the window is asked,
// its answer 0 becomes 3 and a nonzero one such as 5 becomes 0. A result of 0 alone therefore does
// not show that a page took the state; only m_page.asked does.
TEST_F(ModulePageRequestsTest, ThePrebalancingStateReachesOnlyABalancersSettingsPage)
{
    struct Case {
        const char* what;
        int page;
        LONG address;
        bool showsPage;
        LRESULT answer;
        SHORT result;
        std::vector<WPARAM> asked;
    };
    const Case cases[] = {
        {"another page", 1, kBalancerAt, true, 1, 1, {}},
        {"no module there", kSettingsPage, 7, false, 1, 1, {}},
        {"no balancer", kSettingsPage, kTemperatureAt, false, 1, 0, {}},
        {"no page window", kSettingsPage, kBalancerAt, false, 1, 2, {}},
        {"the page refuses", kSettingsPage, kBalancerAt, true, 0, 3, {2}},
        {"the page takes it", kSettingsPage, kBalancerAt, true, 5, 0, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row sets page, view and answer anew and empties the record, so the rows do not
        // depend on their order.
        m_around.pages.SetCurrentPage(c.page);
        m_balancer->m_pActiveView = c.showsPage ? &m_page : nullptr;
        m_page.answer = c.answer;
        m_page.asked.clear();
        EXPECT_EQ(m_requests.SetPrebalancingState(c.address, 2), c.result);
        EXPECT_EQ(m_page.asked, c.asked);
    }
}

TEST_F(ModulePageRequestsTest, TheStartPageGoesToTheDetectorAndNoModuleHasNoRates)
{
    m_requests.SetStartPage(kBalancerAt, 42);
    // The other module asks first: it must get nothing and must leave the 42 for the balancer.
    EXPECT_EQ(m_around.detector.TakeStartPage(kTemperatureAt), 0);
    EXPECT_EQ(m_around.detector.TakeStartPage(kBalancerAt), 42);

    // A marker to show that the call, which fails with the same number, writes no other value
    // through the pointer.
    DOUBLE rate = -1;
    EXPECT_EQ(m_requests.GetCurrentDataRates(&rate, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(rate, -1) << "left as it was";
    EXPECT_EQ(m_requests.ConfigModuleDataRates(), 255);
}

}  // namespace module_page_requests
}  // namespace
