// The control between the container and a balancer's pre-balancing page, through IDispatch and
// the page's window messages, with the modules on the simulated bus: SetPrebalancingState goes
// to the page only on page 110 for a balancer or pre-balancer that shows one; the page's state
// reports become PrebalancingStateChanged on page 110; the page's end of a run works as the key
// END_PREBALANCING; the guide page follows the control's size on page 110.
#include "BusTestSupport.h"

#include "ControlTestAccess.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/modules/ModuleDUZ.h"
#include "vqapp/tarvos/modules/ModulePBA.h"
#include "vqapp/tarvos/modules/ModuleQ5.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace prebalancing_requests_test {

using namespace kvtest;

namespace {

using simmodule::Bytes;

// The same numbers stand in the module labels and in the logged and sent texts the tests expect,
// so they have to be changed together. The Q5 module has no constant here because its class fixes
// its address.
constexpr BYTE kPrebalZuv = 5;
constexpr BYTE kPrebalDuz = 6;
constexpr BYTE kPrebalPba = 9;

// A module's settings page: answers WM_SETPREBALANCINGSTATE with `answer` and records the states
// it was asked for.
class StatePage : public CWnd {
public:
    // Any answer other than 0 counts as taken: the tests use 1 and 5 for that and 0 for a refusal.
    LRESULT answer = 1;
    std::vector<WPARAM> asked;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message ends here and its state is recorded even when the answer is a refusal, so a
        // test can tell a page that refused from one that was never asked.
        if (message == WM_SETPREBALANCINGSTATE) {
            asked.push_back(wParam);
            return answer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PrebalancingRequests : public BusTest {
protected:
    // The modules are put into the list by hand, without any announcement on the bus, so their
    // classes and addresses are known. The page is a child of the fixture's window and belongs to
    // no module until a test assigns it.
    void SetUp() override
    {
        BusTest::SetUp();
        StartBus({});
        Connect();
        auto& list = *m_control->GetModuleList();
        list.AddModule(new CModuleZUV(&*m_control, kPrebalZuv, "   M:05"));
        list.AddModule(new CModuleDUZ(&*m_control, kPrebalDuz, "   H:06"));
        list.AddModule(new CPBAModule(&*m_control, kPrebalPba, "   P:09"));
        list.AddModule(new CQ5Module(&*m_control, "     Q5"));
        ASSERT_TRUE(m_page.Create(nullptr, "page", WS_CHILD, CRect(0, 0, 50, 50), CWnd::FromHandle(m_window), 77));
    }
    void TearDown() override
    {
        // The page goes first, while its parent window, which the base fixture looks after, still
        // exists.
        m_page.DestroyWindow();
        BusTest::TearDown();
    }
    SHORT SetPrebalancingState(LONG address, LONG state)
    {
        VARIANT result{};
        EXPECT_EQ(InvokeMember(m_control.Dispatch(), 33, {LongArgument(address), LongArgument(state)}, &result), S_OK);
        EXPECT_EQ(result.vt, VT_I2);
        return result.iVal;
    }
    // Deselects first, so at most one module is selected afterwards. Address 0 leaves none
    // selected.
    void Select(BYTE address)
    {
        m_control->GetModuleList()->DeselectModules();
        if (address != 0)
            ModuleAt(address)->SetSelected(1, 0);
    }

    StatePage m_page;
};

// The results separate the stages a request can reach: 1 for the wrong page or no module, 2 for a
// module without a page, 3 for a page that refuses and 0 for one that accepts. The Q5 row returns
// 0 as well although its page is never asked, which is why the recorded states are compared too.
TEST_F(PrebalancingRequests, TheStateReachesOnlyTheSettingsPageOfABalancer)
{
    struct Case {
        const char* what;
        int page;
        LONG address;
        bool showsPage;  // the module's settings page is the recording page
        LRESULT answer;
        SHORT expected;
        std::vector<WPARAM> asked;
    };
    const Case kCases[] = {
        {"not on the settings page", 100, kPrebalZuv, true, 1, 1, {}},
        {"no module at the address", 110, 42, false, 1, 1, {}},
        {"a Q5 module is no balancer", 110, CQ5Module::kAddress, true, 1, 0, {}},
        {"the module shows no page", 110, kPrebalDuz, false, 1, 2, {}},
        {"the page refuses", 110, kPrebalZuv, true, 0, 3, {2}},
        {"the page takes it", 110, kPrebalZuv, true, 1, 0, {2}},
        {"the hydro balancer's page", 110, kPrebalDuz, true, 5, 0, {2}},
        {"the pre-balancer's page", 110, kPrebalPba, true, 1, 0, {2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CTarvosCtrlTestAccess::SetCurrentPage(*m_control, c.page);
        // The page is taken from all four modules before each case, so only the addressed module
        // can show it and nothing is carried over from the case before.
        for (CModule* module :
             {ModuleAt(kPrebalZuv), ModuleAt(kPrebalDuz), ModuleAt(kPrebalPba), ModuleAt(CQ5Module::kAddress)})
            module->m_pActiveView = nullptr;
        if (CModule* module = ModuleAt(c.address); module != nullptr && c.showsPage)
            module->m_pActiveView = &m_page;
        m_page.answer = c.answer;
        m_page.asked.clear();
        EXPECT_EQ(SetPrebalancingState(c.address, 2), c.expected);
        EXPECT_EQ(m_page.asked, c.asked);
    }
    EXPECT_TRUE(Logged("SetPrebalancingState(address=5, newState=2) called"));
    EXPECT_TRUE(Logged("SetPrebalancingState() returns: 3 ["));
    // The page belongs to the fixture and is destroyed in TearDown, so no module may keep a
    // pointer to it.
    for (CModule* module :
         {ModuleAt(kPrebalZuv), ModuleAt(kPrebalDuz), ModuleAt(kPrebalPba), ModuleAt(CQ5Module::kAddress)})
        module->m_pActiveView = nullptr;
}

// Every report is answered with 0 and logged as received, whether or not it is passed on. Firing
// needs both page 110 and a selected module, whose address becomes the first number: state 2 with
// info 0x12 from module 5 gives 5, 2, 0x12.
TEST_F(PrebalancingRequests, ThePagesStateReportsAreFiredOnTheSettingsPageOnly)
{
    struct Case {
        const char* what;
        int page;
        BYTE selected;  // 0: none
        WPARAM state;
        LPARAM info;
        std::vector<long> fired;  // empty: none
        const char* logged;
    };
    const Case kCases[] = {
        {"a module's menu page", 100, kPrebalZuv, 2, 0x12, {}, nullptr},
        {"the settings page",
         110,
         kPrebalZuv,
         2,
         0x12,
         {kPrebalZuv, 2, 0x12},
         "FirePrebalancingStateChanged: 5, 2, 0x00000012"},
        {"the pre-balancer",
         110,
         kPrebalPba,
         0,
         1,
         {kPrebalPba, 0, 1},
         "FirePrebalancingStateChanged: 9, 0, 0x00000001"},
        {"no module selected", 110, 0, 1, 0, {}, "impossible"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CTarvosCtrlTestAccess::SetCurrentPage(*m_control, c.page);
        Select(c.selected);
        // The sink and the log keep what earlier cases left, so each case compares with the counts
        // taken just before its message.
        const size_t before = m_sink->Count(eventPrebalancingStateChanged);
        const size_t calls = CountLogged("OnPrebalstateChanged called.");
        EXPECT_EQ(m_control->SendMessage(WM_PREBALSTATECHANGED, c.state, c.info), 0);
        EXPECT_EQ(CountLogged("OnPrebalstateChanged called."), calls + 1);
        if (c.fired.empty()) {
            EXPECT_EQ(m_sink->Count(eventPrebalancingStateChanged), before);
        } else {
            ASSERT_EQ(m_sink->Count(eventPrebalancingStateChanged), before + 1);
            EXPECT_EQ(m_sink->Of(eventPrebalancingStateChanged).back().numbers, c.fired);
        }
        if (c.logged != nullptr) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
    }
}

// Both messages are answered with 1, so the answer does not show whether a run was ended. Only the
// telegram on the bus does, and it has to carry the address of the selected module.
TEST_F(PrebalancingRequests, ThePagesEndOfARunWorksAsTheEndKey)
{
    const Bytes endState{8, kBusPc, kPrebalZuv, 1, 0};
    // Without a selected module nothing is sent.
    Select(0);
    EXPECT_EQ(m_control->SendMessage(WM_PREBALTERMINATE, 0, 0), 1);
    Select(kPrebalZuv);
    EXPECT_EQ(m_control->SendMessage(WM_PREBALTERMINATE, 0, 0), 1);
    // The telegram reaches the other side of the bus some time after the message was handled, so
    // the test pumps until it has arrived and only then counts.
    ASSERT_TRUE(PumpUntil([&] { return Received(endState) >= 1; }));
    EXPECT_EQ(Received(endState), 1u) << "once: the first message had no module to end";
}

TEST_F(PrebalancingRequests, TheGuidePageFollowsTheControlsSizeOnTheSettingsPage)
{
    // The module at 5 stays selected for all cases, so only the page number and the size of the
    // control change.
    CModule* zuv = ModuleAt(kPrebalZuv);
    Select(kPrebalZuv);
    // The guide page as the module shows it: a view of "trimguide.dll" with the page window.
    auto* view = new CModuleView(&zuv->m_viewList);
    view->m_strDLLName = "TrimGuide.dll";
    view->m_pWnd = &m_page;
    zuv->m_viewList.AddTail(view);
    // Gives the page a known place away from both the origin and the position used on page 110. On
    // page 100 it has to stay there: 3, 4 with a size of 50 by 50 is the rectangle 3, 4, 53, 54.
    m_page.MoveWindow(3, 4, 50, 50);

    struct Case {
        int page;
        int width;
        int height;
        CRect placed;  // the page window in the control's client area
    };
    // On page 110 the guide keeps 10 free at the left, right and bottom and 30 at the top. A
    // control of 520 by 310 therefore places it from 10, 30 to 510, 300, and one of 300 by 200
    // shrinks it to 290, 190.
    const Case kCases[] = {
        {100, 500, 300, CRect(3, 4, 53, 54)},
        {110, 520, 310, CRect(10, 30, 510, 300)},
        {110, 300, 200, CRect(10, 30, 290, 190)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.page);
        // The page number is set before the control is resized, because the size change is what
        // places the guide. Each case uses a size different from the one before, so there is a
        // change to react to.
        CTarvosCtrlTestAccess::SetCurrentPage(*m_control, c.page);
        m_control->MoveWindow(0, 0, c.width, c.height);
        Pump();
        CRect placed;
        // The rectangle comes in screen coordinates and is converted, so that the comparison does
        // not depend on where the control's window lies on the screen.
        m_page.GetWindowRect(&placed);
        m_control->ScreenToClient(&placed);
        EXPECT_TRUE(placed.EqualRect(&c.placed))
            << placed.left << "," << placed.top << "," << placed.right << "," << placed.bottom;
    }
    // The view goes before the window it names (it takes the window's system window along).
    delete view;
}

}  // namespace

}  // namespace prebalancing_requests_test
