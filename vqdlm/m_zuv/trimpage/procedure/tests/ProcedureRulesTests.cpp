// The window-free rules of the pre-balancing procedure: command to event, run numbers and their
// texts, the speed tolerance edge, the mass moves with wrap and direction, the screw cells and the
// plane lists of the messages.
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

#include <gtest/gtest.h>

#include <numbers>

namespace procedurerulestests {

using namespace Trimpage;
using namespace PreBalProcedure;

TEST(ProcedureRules, CommandsGiveTheirEvents)
{
    // The index is the command and the entry its event, written as plain numbers so that
    // renumbering the Event enumerators fails here. The zeros stand at 17 and 19 to 22.
    const int expected[25] = {8, 6, 9, 10, 12, 13, 17, 16, 15, 14, 18, 19, 20, 21, 22, 23, 11, 0, 7, 0, 0, 0, 0, 8, 31};
    for (int command = 0; command < 25; ++command)
        EXPECT_EQ(EventOfCommand(command), expected[command]) << "command " << command;
    // Values beyond either end of the table must raise nothing.
    EXPECT_EQ(EventOfCommand(-1), 0);
    EXPECT_EQ(EventOfCommand(99), 0);
}

TEST(ProcedureRules, RunNumbers)
{
    struct Case {
        int run;
        bool calibration;
        int shown;
        const char* title;
    };
    // The runs sit on both sides of the borders, 3 against 4 and 20 against 21, where an
    // off-by-one in the range test would show.
    const Case cases[] = {{1, true, 1, "PB_SETUP_TEXT"},   {3, true, 3, "PB_SETUP_TEXT"},
                          {21, true, 21, "PB_SETUP_TEXT"}, {22, true, 22, "PB_SETUP_TEXT"},
                          {4, false, 1, "PB_REBAL_TEXT"},  {6, false, 3, "PB_REBAL_TEXT"},
                          {20, false, 17, "PB_REBAL_TEXT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        EXPECT_EQ(IsCalibrationRun(c.run), c.calibration);
        EXPECT_EQ(ShownStep(c.run), c.shown);
        // Compares the characters; equal keys need not share one pointer.
        EXPECT_STREQ(RunTitleKey(c.run), c.title);
    }
}

TEST(ProcedureRules, InstructionsOfTheScreens)
{
    EXPECT_STREQ(MeasuringInstructionKey(1, 1), "PB_GOON_BY_STORE_KEY_TEXT");
    // Runs 21 and 22 keep their own number as the shown step, so they never match step 3 and stay
    // with the store key.
    EXPECT_STREQ(MeasuringInstructionKey(1, 21), "PB_GOON_BY_STORE_KEY_TEXT");
    EXPECT_STREQ(MeasuringInstructionKey(1, 22), "PB_GOON_BY_STORE_KEY_TEXT");
    EXPECT_STREQ(MeasuringInstructionKey(1, 3), "PB_GOON_BY_OK_REBAL_TEXT");
    EXPECT_STREQ(MeasuringInstructionKey(2, 4), "PB_GOON_BY_STORE_OR_CHECK_TEXT");
    // Run 5 is shown as step 2, the one step of tab 2 that goes on by OK.
    EXPECT_STREQ(MeasuringInstructionKey(2, 5), "PB_GOON_BY_OK_REBAL_TEXT");
    EXPECT_STREQ(CorrectionInstructionKey(2, false), "PB_MOVE_TO_GIVEN_POSITION_TEXT");
    EXPECT_STREQ(CorrectionInstructionKey(21, true), "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT");
    // Run 5 is tested between its neighbours 4 and 6 because it alone among the re-balancing runs
    // takes the calibration wording.
    EXPECT_STREQ(CorrectionInstructionKey(5, true), "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT");
    EXPECT_STREQ(CorrectionInstructionKey(4, false), "PB_MOVE_TO_GIVEN_POSITION_TEXT2");
    EXPECT_STREQ(CorrectionInstructionKey(6, true), "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT2");
}

TEST(ProcedureRules, SpeedToleranceIncludesItsLimit)
{
    EXPECT_TRUE(InSpeedTolerance(1010, 1000, 10));
    EXPECT_TRUE(InSpeedTolerance(990, 1000, 10));
    EXPECT_FALSE(InSpeedTolerance(1011, 1000, 10));
    EXPECT_FALSE(InSpeedTolerance(989, 1000, 10));
    EXPECT_TRUE(InSpeedTolerance(0, 0, 0));
    // The difference is 5 - (-1) = 6, above the tolerance of 5: a negative calibrated speed is
    // handled as an ordinary number.
    EXPECT_FALSE(InSpeedTolerance(5, -1, 5));
}

TEST(ProcedureRules, MassMovesWrapAndFollowTheDirection)
{
    // a1 and a2 are the starting angles, e1 and e2 the angles expected after the move.
    struct Case {
        int event;
        int direction;
        int a1, a2;
        int e1, e2;
    };
    // Covered are wraps past either end (355 + 10 gives 5, 5 - 10 gives 355) and the exact hit 350
    // + 10 = 360, which must read 0. With direction 1, both-up lowers 20 to 10, while moving apart
    // still gives 10 and 350. The last row checks that an unrelated event changes nothing.
    const Case cases[] = {
        {kEventMoveBothUp, 0, 355, 5, 5, 15},      {kEventMoveBothDown, 0, 5, 355, 355, 345},
        {kEventMoveBothUp, 0, 350, 0, 0, 10},      {kEventMoveApart, 0, 0, 120, 10, 110},
        {kEventMoveTogether, 0, 0, 120, 350, 130}, {kEventMoveBothUp, 1, 20, 30, 10, 20},
        {kEventMoveBothDown, 1, 20, 30, 30, 40},   {kEventMoveApart, 1, 0, 0, 10, 350},
        {kEventNext, 0, 20, 30, 20, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.event << " direction " << c.direction << " " << c.a1);
        // MoveMasses writes through its references, so it works on copies and the case table stays
        // const.
        int a1 = c.a1;
        int a2 = c.a2;
        MoveMasses(c.event, c.direction, a1, a2);
        EXPECT_EQ(a1, c.e1);
        EXPECT_EQ(a2, c.e2);
    }
}

TEST(ProcedureRules, OneDegreeStepsWrap)
{
    EXPECT_EQ(StepMassDegree(359, kEventIncPressed, 0), 0);
    EXPECT_EQ(StepMassDegree(0, kEventDecPressed, 0), 359);
    // Direction 1 turns Inc into a step down, so from 0 it has to wrap to 359 in the next check,
    // and Dec from 359 has to reach 0.
    EXPECT_EQ(StepMassDegree(10, kEventIncPressed, 1), 9);
    EXPECT_EQ(StepMassDegree(0, kEventIncPressed, 1), 359);
    EXPECT_EQ(StepMassDegree(359, kEventDecPressed, 1), 0);
}

TEST(ProcedureRules, ScrewCells)
{
    constexpr double pi = std::numbers::pi;
    EXPECT_EQ(HoleNumber(12, 0.0), 1);
    // A quarter turn is 3 of the 12 pitches, and numbering starts at 1.
    EXPECT_EQ(HoleNumber(12, pi / 2), 4);
    // 12.5 holes' worth goes down, 12.6 up.
    EXPECT_EQ(HoleNumber(24, 12.5 * 2 * pi / 24), 13);
    EXPECT_EQ(HoleNumber(24, 12.6 * 2 * pi / 24), 14);
    // The limit counts significant digits, not decimals, and trailing zeros are dropped.
    EXPECT_EQ(ScrewWeightText(1.234567), CString("1.2346"));
    EXPECT_EQ(ScrewWeightText(20.0), CString("20"));
    // The "g" format changes to an exponent once the number has more integer digits than the five
    // allowed.
    EXPECT_EQ(ScrewWeightText(1234567.0), CString("1.2346e+06"));
    EXPECT_DOUBLE_EQ(MirroredScrewAngle(0.0), 0.0);
    // 2 pi - 1e-9 lies within the 1e-8 tolerance of a full turn and must therefore read 0.
    EXPECT_DOUBLE_EQ(MirroredScrewAngle(1e-9), 0.0);
    EXPECT_DOUBLE_EQ(MirroredScrewAngle(pi / 2), 1.5 * pi);
    EXPECT_DOUBLE_EQ(MirroredScrewAngle(-1.0), -1.0);
    EXPECT_EQ(ScrewsShown(2), 1);
    EXPECT_EQ(ScrewsShown(21), 1);
    EXPECT_EQ(ScrewsShown(22), 1);
    // Run 3 is a calibration run as well, yet it shows two screws, so the count does not follow
    // IsCalibrationRun.
    EXPECT_EQ(ScrewsShown(3), 2);
    EXPECT_EQ(ScrewsShown(4), 2);
}

TEST(ProcedureRules, PlaneListsOfTheMessages)
{
    // The flags mean "changed", so two false values list both planes.
    EXPECT_EQ(PlaneListMessage("Small", "Plane", false, false, false), CString("Small (Plane1 Plane2)"));
    // The space belongs to the text of plane 2 and stays behind the bracket when plane 1 is
    // missing.
    EXPECT_EQ(PlaneListMessage("Small", "Plane", true, false, false), CString("Small ( Plane2)"));
    EXPECT_EQ(PlaneListMessage("Small", "Plane", false, true, true), CString("Small (Plane 1)"));
    EXPECT_EQ(PlaneListMessage("Small", "Plane", false, false, true), CString("Small (Plane 1 Plane 2)"));
    // With both planes changed the brackets remain, empty; the function does not suppress the
    // message itself.
    EXPECT_EQ(PlaneListMessage("Small", "Plane", true, true, true), CString("Small ()"));
}

}  // namespace procedurerulestests
