// CPreBalProcedure through its own face: the step it stands at, the module data that leave step 0,
// and the steps outside its ranges, which take no event.
#include "ProcedureTestSupport.h"

#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

#include <gtest/gtest.h>

namespace prebalproceduretests {

using namespace Trimpage;
using namespace trimpagetest;

namespace {

class PreBalProcedureTest : public testing::Test {
protected:
    void SetUp() override { ResetDatabase(); }
};

TEST_F(PreBalProcedureTest, ModuleDataLeaveStepZeroForTheParametersOnce)
{
    ProcedurePage p(false);
    CPreBalProcedure& procedure = p.Page().EditableProcedure();
    EXPECT_EQ(procedure.GetStep(), 0);
    EXPECT_FALSE(procedure.IsConfigurationLoaded());
    procedure.HandleProcedureEvent(PreBalProcedure::kEventNext);
    EXPECT_EQ(procedure.GetStep(), 0) << "only the modules' data leave step 0";
    p.Start(false);
    EXPECT_EQ(procedure.GetStep(), 1);
    EXPECT_TRUE(procedure.IsConfigurationLoaded());
    procedure.HandleProcedureEvent(PreBalProcedure::kEventModuleData);
    EXPECT_EQ(procedure.GetStep(), 1) << "the parameters stay";
}

TEST_F(PreBalProcedureTest, StepsOutsideItsRangesTakeNoEvent)
{
    ProcedurePage p(false);
    p.Start(false);
    CPreBalProcedure& procedure = p.Page().EditableProcedure();
    const int events[] = {PreBalProcedure::kEventSpeed, PreBalProcedure::kEventVector, PreBalProcedure::kEventNext,
                          PreBalProcedure::kEventBack,  PreBalProcedure::kEventOK,     PreBalProcedure::kEventSave};
    for (const int step : {3, 22, 99, 109}) {
        procedure.SetStep(step);
        const size_t menus = p.Control().menus.size();
        const size_t keys = p.Control().keys.size();
        for (const int event : events)
            procedure.HandleProcedureEvent(event);
        EXPECT_EQ(procedure.GetStep(), step);
        EXPECT_EQ(p.Control().menus.size(), menus) << "step " << step;
        EXPECT_EQ(p.Control().keys.size(), keys) << "step " << step;
    }
}

}  // namespace

}  // namespace prebalproceduretests
