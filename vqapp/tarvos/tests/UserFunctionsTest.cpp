// CUserFunctions on its own: real records of the machine database (a SQLite file through ODBC,
// opened without a control) run over a model whose requests are recorded, so that what a function
// asks (set switch, page, module selection, the way back) and the next menu are seen directly.
#include "vqapp/tarvos/UserFunctions.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/plantdata/MdbViews.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace user_functions_alone {

constexpr int kUserFunctionMenu = 10;
constexpr int kPageShown = 0x1000;
constexpr int kPreviousPage = 4;

// Writes each request of the model as text: "set 5 3", "page 105 5", "select 5", "return"; the
// security level of the last page asked for beside.
class RecordingRequests final {
public:
    explicit RecordingRequests(CControlModel& model)
    {
        model.moduleSetRequested.Connect(
            [this](int address, int set) { Add("set " + std::to_string(address) + " " + std::to_string(set)); });
        model.pageRequested.Connect([this](int page, int parameter, int security) {
            Add("page " + std::to_string(page) + " " + std::to_string(parameter));
            lastSecurity = security;
        });
        model.moduleSelectionRequested.Connect([this](int address) { Add("select " + std::to_string(address)); });
        model.previousPageRequested.Connect([this] { Add("return"); });
    }

    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

    int lastSecurity = -1;

private:
    void Add(std::string call) { m_calls.push_back(std::move(call)); }
    std::vector<std::string> m_calls;
};

class UserFunctionsRun : public kvtest::TarvosTest {
protected:
    void TearDown() override
    {
        for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position)
            MDB_DeleteFunction(position);
        kvtest::TarvosTest::TearDown();
    }

    static void Store(int position, int address, int page, int set)
    {
        _MacroFN_ function{};
        function.ModuleID = address;
        function.ModuleType = static_cast<_ModuleType_>(3);
        function.PageID = page;
        function.Set = set;
        ASSERT_EQ(MDB_AddFunction(position, &function), TRUE);
    }

    kvtest::CMachineDatabase m_database;
    kvtest::CPartsAround m_around;
};

TEST_F(UserFunctionsRun, AFunctionAsksTheControlAndTheWayBackDependsOnItsPage)
{
    ASSERT_EQ(MDB_GetNumberOfFunctions(), 0);
    struct Case {
        int address;
        int page;
        int set;
        std::vector<std::string> run;
        int menuAfterRun;
        char back;  // 'b' "IDI_BACK", 'm' the end of the module page
        std::vector<std::string> leave;
        int menuAfterLeave;
    };
    const Case cases[] = {
        // A set switch only: the user-function menu; back deselects.
        {5, 0, 3, {"set 5 3", "select 5"}, kUserFunctionMenu, 'b', {"select -1"}, kMenuFunctions},
        // A free screen: shown without a module; back shows the previous page again.
        {5, 3, 0, {"page 3 0", "select 5"}, kUserFunctionMenu, 'b', {"select -1", "page 4 0"}, kMenuFunctions},
        // A module page: shown for the module, the keys stay as the page left them; its end
        // ends the function.
        {5, 105, 0, {"page 105 5", "select 5"}, kPageShown, 'm', {"return", "select -1"}, kMenuFunctions},
        // A free screen for a module: the end of a module page leads back to the user-function menu.
        {5, 3, 0, {"page 3 0", "select 5"}, kUserFunctionMenu, 'm', {"return"}, kUserFunctionMenu},
    };
    auto* module = new CModule(5, 3, 0, "A");
    m_around.modules.AddModule(module);
    m_around.pages.SetPreviousPage(kPreviousPage);
    m_around.access.SetLevel(kAccessAdministrator);
    RecordingRequests host(m_around.model);
    CUserFunctions functions(m_around.model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Store(0, c.address, c.page, c.set);
        EXPECT_EQ(functions.ShowFirstPage(), kMenuFunctions);
        EXPECT_EQ(functions.RunKey(0), c.menuAfterRun);
        EXPECT_EQ(host.Take(), c.run);
        EXPECT_EQ(functions.Running().PageID, c.page);
        EXPECT_EQ(c.back == 'b' ? functions.Leave() : functions.LeaveModulePage(*module), c.menuAfterLeave);
        EXPECT_EQ(host.Take(), c.leave);
        EXPECT_EQ(host.lastSecurity, c.page != 0 ? 3 : -1) << "at the administrator's security";
        host.lastSecurity = -1;
        MDB_DeleteFunction(0);
    }
    // A key without a function asks nothing, stays on the function menu and leaves the function
    // that runs (the last one: its free screen) as it is.
    EXPECT_EQ(functions.RunKey(0), kMenuFunctions);
    EXPECT_TRUE(host.Take().empty());
    EXPECT_EQ(functions.Running().PageID, 3);
}

}  // namespace user_functions_alone
}  // namespace
