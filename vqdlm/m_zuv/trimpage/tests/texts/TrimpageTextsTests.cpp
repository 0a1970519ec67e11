// Every language text the balancer pre-balancing page asks for (its tabs, grids, instructions,
// warnings, messages and the choice texts of its data sets) is among the default texts of the
// control center's database, which its GetText lookup reads, in each language of the file: a
// missing one would show as its ID.
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqlib/vqbas/defaultdb/testing/MissingDefaultTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trimpagetextstests {

using namespace Trimpage;
using namespace PreBalProcedure;

namespace {

TEST(TrimpageTexts, TheTextsOfThePageExistInEachLanguage)
{
    std::vector<std::string> keys = {
        // tabs, group labels and module titles
        "PREBAL_PARAMETERS_TEXT", "PREBAL_CALIBRATION_TEXT", "PREBAL_RE_BALANCING_TEXT", "SETUP", "SETNAME", "STEP",
        "PLANE", "MODULE", "SET", "PB_PLANE_TEXT", "PB_STEP_TEXT",
        // grids
        "PB_SET_Name_TEXT", "PB_SET_NAME_TEXT2", "PB_SET_MachineName_TEXT", "PB_BAL_SET_SaveAsSetNr_TEXT",
        "PB_CALIB_MODE_TEXT", "PB_SET_CALIB_DATE", "PB_SET_CALIB_TIME", "PB_SECOND_PLANE_SLAVE_ID_TEXT",
        "PB_IS_CALIBRATED_TEXT", "PB_CALIBRATED_RPM_TEXT", "PB_CURRENT_RPM_TEXT", "PB_RPM_TOLERANCE_TEXT",
        "PB_RPM_UNIT_TEXT", "PB_UNBAL_TOLERANCE_TEXT", "PB_UNBAL_VALUE_TEXT", "PB_VALUE_TEXT", "PB_ANGLE_TEXT",
        "PB_WEIGHT1_TEXT", "PB_WEIGHT2_TEXT", "PB_SCREWWEIGHT_TEXT", "PB_SCREWANGLE_TEXT", "PB_SCREW_TABLE_TEXT",
        "PB_SCREW_WEIGHTS_TEXT", "PB_REFERENCE_ELEMENT_TEXT", "PB_HOLE_RADIUS_TEXT", "PB_NUMBER_OF_HOLES_TEXT",
        "PB_ROTATION_DIRECTION_TEXT", "PB_SCALINGDIRECTION_TEXT", "PB_SENSOR_ADAPTATION_TEXT", "PB_NEW_TEXT",
        // choice texts of the data sets
        "NO", "YES", "CW_TEXT", "CCW_TEXT", "DIV_BY_6_TEXT", "DIV_BY_3_TEXT", "DIV_BY_2_TEXT", "DIV_BY_1_TEXT",
        "FIVE_DIV_BY_6_TEXT", "FIVE_DIV_BY_3_TEXT", "FIVE_DIV_BY_2_TEXT", "FIVE_DIV_BY_1_TEXT", "WEIGHT_COMP_TEXT",
        "SCREW_COMP_TEXT",
        // instructions that are not chosen by the procedure rules
        "PB_STOP_SPINDLE_TEXT", "PB_RUN_AT_DESIRED_RPM_TEXT", "PB_RUN_AT_SELECTED_RPM_TEXT", "PB_MOVE_TO_NEUTRAL_TEXT",
        "PB_SCREWS_TO_NEUTRAL_TEXT", "PB_MOVE_TO_GIVEN_POSITION_TEXT3", "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT3",
        // warning line
        "PB_UNBAL_OVER_LIMIT_TEXT", "PB_ACC_PICKUP_TEXT", "PB_OUT_OF_LOCK_TEXT", "PB_UW_LIMIT2_TEXT",
        "PB_REPOSITION_WEIGHTS",
        // messages and prompts
        "ENTER_NEW_SET_NAME_TEXT", "PB_NAME_EXISTS_STORE_ANYWAY", "PB_ENTER_CHANGE_SCREW_DATA_TEXT",
        "PB_ENTER_NEW_SCREWSET_NAME_TEXT", "PB_NO_SCREW_ENTRIES_TEXT", "PB_CANNOT_BALANCE1",
        "PB_BAL_CAPACITY_TOO_SMALL", "PB_TERMINATE_TEXT", "PB_TERMINATE_TEXT2",
        "PB_WARNING_SENSOR_ADAPTATION_NOT_OK_TEXT", "SAVE_QUERY"};
    // The run titles and the instructions the procedure rules choose for each run and tab.
    for (int run = 1; run <= 22; ++run) {
        keys.emplace_back(RunTitleKey(run));
        keys.emplace_back(CorrectionInstructionKey(run, false));
        keys.emplace_back(CorrectionInstructionKey(run, true));
        for (int tab = 1; tab <= 2; ++tab)
            keys.emplace_back(MeasuringInstructionKey(tab, run));
    }
    EXPECT_EQ(MissingDefaultTexts("LanguageSetCenter", keys), std::vector<std::string>{});
}

}  // namespace

}  // namespace trimpagetextstests
