// CPageNavigator on its own: the page selection runs against a real module list, soft keys and
// view selection, with a recording host, so that what a page change asks of the control (a
// redraw, the pages' reports to the container) and of the model (a gauging key sequence) is seen
// directly; the model's requests of a page, a module selection and the way back are carried out.
#include "vqapp/tarvos/PageNavigator.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/BusConnection.h"
#include "vqapp/tarvos/ControlMenu.h"
#include "vqapp/tarvos/HelpTopics.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/ViewSelection.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace page_navigator {

// The only module in the list has this address. The tests use kBalancerAt + 1, which is 6, as an
// address where no module exists.
constexpr int kBalancerAt = 5;

// Writes each call as text: "redraw", "layer 7", "prebal 5 3 9", and the model's request of a
// gauging key sequence as "gaging 4".
class RecordingHost final : public CPageNavigatorHost {
public:
    explicit RecordingHost(CControlModel& model)
    {
        // The slot captures this, so the host must stay at one address for as long as the model
        // can fire the signal.
        model.gagingSequenceRequested.Connect([this](LONG parameter) { Add("gaging " + std::to_string(parameter)); });
    }

    bool HasWindow() const override { return m_window; }
    void Redraw() override { Add("redraw"); }
    // Leaving and showing a screen are not recorded, so the expected lists hold only redraws,
    // reports and gauging requests.
    void ScreenLeaving() override {}
    void ScreenShown(int) override {}
    void DisplayLayerLoaded(int page) override { Add("layer " + std::to_string(page)); }
    void PrebalancingStateChanged(LONG address, LONG state, LONG info) override
    {
        Add("prebal " + std::to_string(address) + " " + std::to_string(state) + " " + std::to_string(info));
    }

    void SetWindow(bool window) { m_window = window; }
    // Hands over the calls and leaves the list empty, so each check sees only what happened since
    // the last Take.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    void Add(std::string call) { m_calls.push_back(std::move(call)); }
    bool m_window = true;
    std::vector<std::string> m_calls;
};

// Counts the key lists the menu fires.
class CountingEvents final : public CSoftkeyEvents {
public:
    void ResetSoftkeyList() override {}
    void AddSoftkey(const char*, const char*, const char*, LONG, SHORT, SHORT, LONG) override {}
    void UpdateSoftkeyList() override { ++updates; }
    // Compared before and after a step, not with a fixed number, so that earlier key lists do not
    // matter.
    int updates = 0;
};

class PageNavigatorTest : public kvtest::TarvosTest {
protected:
    // The body runs after all members are built, so the navigator already exists when the menus
    // and the module are added.
    PageNavigatorTest()
    {
        m_model.BuildMenus();
        m_modules.AddModule(new CModule(kBalancerAt, ModuleType_ZUV, 0, "B"));
    }

    kvtest::CTextIdCaptions m_captions;
    CountingEvents m_events;
    // Declaration order matters: the model is built from the two members above, and the
    // references, the host and the navigator below need the model. Destruction runs the other way,
    // so the navigator goes first.
    CControlModel m_model{m_captions, m_events};
    CSystemConfiguration& m_modules = m_model.Modules();
    CSoftkeyBar& m_softkeys = m_model.Softkeys();
    CAccessLevel& m_access = m_model.Access();
    CBusConnection& m_connection = m_model.Connection();
    RecordingHost m_host{m_model};
    CPageNavigator m_pages{m_host, m_model};
};

TEST_F(PageNavigatorTest, ModulePagesPassTheFreeScreenZeroAndReturnToThePageBeforeTheFirst)
{
    const LONG security = CAccessLevel::SecurityOf(m_access.Level());
    struct Step {
        LONG page;
        LONG address;
        LONG result;
        int current;
        int previous;
        int menu;
    };
    // The rows share one navigator, so each starts from the state the row before left. The fifth
    // returns 0 although address 6 has no module, because page 110 is already shown. The sixth
    // asks for another page there and gets 6; pages 110 and 4 stay, but the menu has already
    // fallen back to the main one.
    const Step steps[] = {
        {4, -1, 0, 4, 1, kMenuMain},
        {4, -1, 0, 4, 1, kMenuMain},                           // the page shown: nothing to do
        {100, kBalancerAt, 0, 100, 4, kMenuSettings},          // the module's menu page
        {110, kBalancerAt, 0, 110, 4, kMenuPrebalancing},      // through 0: the page before stays
        {110, kBalancerAt + 1, 0, 110, 4, kMenuPrebalancing},  // the page shown: nothing to do
        {120, kBalancerAt + 1, 6, 110, 4, kMenuMain},          // no module there: refused after 0
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.page);
        EXPECT_EQ(m_pages.SelectPage(step.page, 0, 0, 0, step.address, 1, security, 0), step.result);
        EXPECT_EQ(m_pages.CurrentPage(), step.current);
        EXPECT_EQ(m_pages.PreviousPage(), step.previous);
        EXPECT_EQ(m_softkeys.CurrentMenu(), step.menu);
    }
    // Drops the calls made by the table, so that the last check covers the way back alone.
    m_host.Take();
    m_pages.ReturnToPreviousPage();
    EXPECT_EQ(m_pages.CurrentPage(), 4);
    // Going back from 110 to 4 asks the host for nothing, not even a redraw.
    EXPECT_TRUE(m_host.Take().empty());
}

TEST_F(PageNavigatorTest, NothingChangesWithoutAWindowOrWhileAPageAsksNotToBeDisturbed)
{
    m_host.SetWindow(false);
    // The result tells the refusals apart: 1 without a window, 2 while the page must not be
    // disturbed, 0 when the page is shown.
    EXPECT_EQ(m_pages.ShowDisplayLayer(7, -1, 0), 1);
    EXPECT_EQ(m_pages.CurrentPage(), 1);
    m_host.SetWindow(true);

    // The result is 1 for setting and for clearing the flag, so the state has to be read
    // separately.
    EXPECT_EQ(m_pages.OnDoNotDisturb(1), 1);
    EXPECT_TRUE(m_pages.DoNotDisturb());
    EXPECT_EQ(m_pages.ShowDisplayLayer(7, -1, 0), 2);
    EXPECT_EQ(m_pages.CurrentPage(), 1);
    // Nothing has emptied the list since the start of the test, so this covers both refusals.
    EXPECT_TRUE(m_host.Take().empty());

    EXPECT_EQ(m_pages.OnDoNotDisturb(0), 1);
    const int updatesBefore = m_events.updates;
    EXPECT_EQ(m_pages.ShowDisplayLayer(7, -1, 0), 0);
    EXPECT_EQ(m_pages.CurrentPage(), 7);
    EXPECT_EQ(m_pages.Navigation(), 0);
    EXPECT_EQ(m_host.Take(), (std::vector<std::string>{"redraw", "redraw"})) << "the module selection, the page";
    EXPECT_GT(m_events.updates, updatesBefore) << "the main menu is shown";
}

TEST_F(PageNavigatorTest, TheModelsRequestsOfAPageAModuleAndTheWayBackAreCarriedOut)
{
    const int security = static_cast<int>(CAccessLevel::SecurityOf(m_access.Level()));
    m_model.pageRequested(7, 0, security);
    EXPECT_EQ(m_pages.CurrentPage(), 7);
    EXPECT_EQ(m_host.Take(), std::vector<std::string>{"redraw"}) << "the page";

    // Moves away from the main menu first; otherwise finding the main menu after the deselection
    // would prove nothing.
    m_model.Menu().SetCurrent(kMenuManagement);
    m_model.moduleSelectionRequested(-1);
    EXPECT_EQ(m_softkeys.CurrentMenu(), kMenuMain) << "deselected";
    EXPECT_EQ(m_host.Take(), std::vector<std::string>{"redraw"});

    m_model.pageRequested(100, kBalancerAt, security);
    EXPECT_EQ(m_pages.CurrentPage(), 100);
    // Page 7 is remembered when 100 opens, and the request below leads back to it.
    EXPECT_EQ(m_pages.PreviousPage(), 7);
    m_model.previousPageRequested();
    EXPECT_EQ(m_pages.CurrentPage(), 7);
}

TEST_F(PageNavigatorTest, ThePagesReportsGoToTheHostWithTheCurrentPageAndTheSelectedModule)
{
    ASSERT_EQ(m_pages.SelectPage(7, 0, 0, 0, -1, 0, 0, 0), 0);
    m_host.Take();
    EXPECT_EQ(m_pages.OnDisplayLayerLoaded(), 0);
    // The result is 0 whether or not a report is passed on, so only the recorded calls show the
    // difference.
    EXPECT_EQ(m_pages.OnPrebalStateChanged(3, 9), 0) << "not on the settings page: nothing";
    EXPECT_EQ(m_host.Take(), (std::vector<std::string>{"layer 7"}));

    // Success is 1 here, whereas SelectPage answers 0.
    ASSERT_EQ(m_pages.OnSelectModulePage(110, kBalancerAt), 1);
    EXPECT_EQ(m_pages.CurrentPage(), 110);
    EXPECT_EQ(m_pages.Navigation(), 1);
    m_host.Take();
    EXPECT_EQ(m_pages.OnPrebalStateChanged(3, 9), 0);
    // The caller gives only state 3 and info 9; the leading 5 is the address of the selected
    // module.
    EXPECT_EQ(m_host.Take(), (std::vector<std::string>{"prebal 5 3 9"}));

    EXPECT_EQ(m_pages.OnSetHelpContext(0x20010), 1);
    // The expected topic comes from the same conversion function, so this checks that the topic is
    // stored, not how a context maps to it.
    EXPECT_EQ(m_model.Pages().HelpTopic(), HelpTopicOfContext(0x20010));
    m_model.Pages().ClearHelpTopic();
    EXPECT_TRUE(m_model.Pages().HelpTopic().IsEmpty());
}

TEST_F(PageNavigatorTest, IsValidPageComparesWithThePageShownAndRefusesModulePagesAndNoBus)
{
    ASSERT_EQ(m_pages.SelectPage(3, 0, 0, 0, -1, 0, 0, 0), 0);
    struct Case {
        LONG page;
        bool connected;
        LONG result;
        VARIANT_BOOL valid;
    };
    // Rows without a bus must come first, since the loop can connect but never disconnects.
    // Without a bus the result is 1, yet page 3 still compares as valid. With a bus, 100 gives a
    // plain mismatch with result 0, while 101 is refused with 2.
    const Case cases[] = {
        {3, false, 1, 1}, {101, false, 1, 0}, {3, true, 0, 1}, {4, true, 0, 0}, {100, true, 0, 0}, {101, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        if (c.connected && m_connection.Connected() == 0)
            m_connection.OnReport(0);
        ASSERT_EQ(m_connection.Connected() != 0, c.connected);
        // Starts at 7, a value no row expects, so a call that left the flag unwritten would fail
        // the check even when its result is not 0.
        VARIANT_BOOL valid = 7;
        EXPECT_EQ(m_pages.IsValidPage(c.page, 0, 0, &valid), c.result);
        EXPECT_EQ(valid, c.valid);
    }
}

}  // namespace page_navigator
}  // namespace
