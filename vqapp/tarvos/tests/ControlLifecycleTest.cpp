// The life of control objects in one process: the shared instance counter, the system
// configuration database that the first control opens and only the last one closes, the views
// of screen 0 that never outlive a control, a start-up without database, and the window.
#include "TarvosTestSupport.h"

#include "ControlTestAccess.h"
#include "vqapp/tarvos/SysConfigDb.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqdll/plantdata/MdbViews.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Checks what control objects do to process-wide state as they come and go: the instance counter,
// the system configuration database and the views stored in it. Each test starts with no instance
// and the database closed, so an open database later is the work of a control or of the test
// itself. The tests end a control's life by Reset or by leaving a scope, then look at the log and
// at what the database still holds.
class ControlLifecycleTest : public kvtest::TarvosTest {
protected:
    void SetUp() override
    {
        kvtest::TarvosTest::SetUp();
        MDB_Close(kSysConfigDataSource);
        ASSERT_EQ(CTarvosCtrlTestAccess::InstanceCount(), 0);
    }
    void TearDown() override
    {
        MDB_Close(kSysConfigDataSource);
        kvtest::TarvosTest::TearDown();
    }

    // Relies on MDB_GetView moving on to the next matching view with each call; the first non-zero
    // return ends the loop. Needs the database open.
    static int CountViews(int page)
    {
        _DLLView_ view{};
        int count = 0;
        while (MDB_GetView(page, 7, ModuleType_AE, &view) == 0)
            ++count;
        return count;
    }
    // A failed ASSERT here leaves only this helper, not the calling test, which then goes on to
    // its own counts.
    static void AddView(int page)
    {
        _DLLView_ view{};
        view.PageID = page;
        view.ModuleID = 7;
        view.ModuleType = ModuleType_AE;
        std::strcpy(view.DLLName, "emitbasic.dll");
        ASSERT_EQ(MDB_AddView(&view), 0);
    }
};

TEST_F(ControlLifecycleTest, TwoControlsShareTheCounterAndTheLastClosesTheDatabase)
{
    kvtest::ControlHolder first;
    EXPECT_EQ(CTarvosCtrlTestAccess::InstanceCount(), 1);
    EXPECT_TRUE(Logged("*** CREATING ACTIVEX OBJECT ***"));
    EXPECT_TRUE(Logged("Leaving ActiveX constructor..."));
    EXPECT_EQ(MDB_IsOpen(kSysConfigDataSource), 1);
    EXPECT_FALSE(CTarvosCtrlTestAccess::HasStartupErrors(*first));

    kvtest::ControlHolder second;
    EXPECT_TRUE(Logged("New Instance started (number of current Instances: 2)"));
    EXPECT_FALSE(CTarvosCtrlTestAccess::HasStartupErrors(*second));

    // The counter falls from 2 to 1, so the database has to stay open for the second control; only
    // the fall to 0 closes it.
    first.Reset();
    EXPECT_TRUE(Logged("*** DESTROYING ACTIVEX OBJECT (still running instances:1) ***"));
    EXPECT_EQ(MDB_IsOpen(kSysConfigDataSource), 1);

    second.Reset();
    EXPECT_TRUE(Logged("*** DESTROYING ACTIVEX OBJECT (still running instances:0) ***"));
    EXPECT_TRUE(Logged("Leaving ActiveX destructor..."));
    EXPECT_EQ(MDB_IsOpen(kSysConfigDataSource), 0);
}

TEST_F(ControlLifecycleTest, ViewsOfScreenZeroDoNotOutliveTheControl)
{
    {
        kvtest::ControlHolder control;
        AddView(0);
        AddView(0);
        AddView(3);
        EXPECT_EQ(CountViews(0), 2);
    }
    // The only control is gone and closed the database with it, so the test opens it again to
    // count. TearDown closes this one.
    ASSERT_EQ(MDB_Open(kSysConfigDataSource), 0);
    EXPECT_EQ(CountViews(0), 0);
    EXPECT_EQ(CountViews(3), 1);
    // The view of page 3 outlived the control and would otherwise stay in the table.
    ASSERT_EQ(MDB_DeleteViews(-1, -1, static_cast<_ModuleType_>(0)), 0);
}

TEST_F(ControlLifecycleTest, WithoutDatabaseTheControlConstructsWithAStartupError)
{
    const std::string file = kvtest::SharedInstallation().DbFile("SysConfig");
    const std::string away = file + ".away";
    ASSERT_EQ(std::rename(file.c_str(), away.c_str()), 0);
    {
        kvtest::ControlHolder control;
        EXPECT_TRUE(CTarvosCtrlTestAccess::HasStartupErrors(*control));
        // The text stops before the attempt's number, so it matches all five tries; the next check
        // pins the last one.
        EXPECT_EQ(CountLogged("Could not open SysConfig.mdb (attempt"), 5u);
        EXPECT_TRUE(Logged("Could not open SysConfig.mdb (attempt 5 of 5)"));
        // It still answers its container.
        VARIANT result;
        ASSERT_EQ(kvtest::InvokeMember(control.Dispatch(), 43, {}, &result), S_OK);
        EXPECT_EQ(result.lVal, 1);
    }
    ASSERT_EQ(std::rename(away.c_str(), file.c_str()), 0);
}

TEST_F(ControlLifecycleTest, TheWindowComesAndGoesWithTheContainer)
{
    // With a user function in the database the main menu offers the function menu.
    ASSERT_EQ(MDB_Open(kSysConfigDataSource), 0);
    _MacroFN_ function{};
    std::strcpy(function.Language1, "Wash");
    // Stored before the control exists, because the menu is expected to offer it as soon as the
    // window is there.
    ASSERT_TRUE(MDB_AddFunction(0, &function));

    // Declared before the controls, so it is destroyed after them and their parent window outlasts
    // them.
    kvtest::CContainerWindow container;
    kvtest::ControlHolder control;
    HWND window = nullptr;
    ASSERT_EQ(control->CreateControlWindow(container.GetSafeHwnd(), CRect(0, 0, 400, 150), 1, WS_VISIBLE, &window),
              S_OK);
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_NE(GetWindowLong(window, GWL_STYLE) & WS_CLIPCHILDREN, 0);
    EXPECT_NE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
    EXPECT_EQ(CTarvosCtrlTestAccess::MenuCode(*control, 0, 1), 0x8);

    ASSERT_EQ(control->DestroyControlWindow(), S_OK);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(Logged("deleting all visible views..."));
    // Only the window is gone: the first control object lives to the end of the test and keeps the
    // database open for this call and for the second control.
    ASSERT_TRUE(MDB_DeleteFunction(0));

    // Without user functions the key is empty.
    kvtest::ControlHolder second;
    ASSERT_EQ(second->CreateControlWindow(container.GetSafeHwnd(), CRect(0, 0, 400, 150), 2, WS_VISIBLE, &window),
              S_OK);
    EXPECT_EQ(CTarvosCtrlTestAccess::MenuCode(*second, 0, 1), 0x1000);
}

}  // namespace
