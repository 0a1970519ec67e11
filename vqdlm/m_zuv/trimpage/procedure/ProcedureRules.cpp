// The rules of the pre-balancing procedure that need no window.
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Trimpage {

namespace PreBalProcedure {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// 0..359 after a move of 10 degrees: above 360 loses 360, below 0 gains 360, then modulo 360.
int Wrap(int angle)
{
    // At most one turn is taken off here: 355 + 10 = 365 becomes 5, while exactly 360 fails the
    // test and is turned into 0 by the modulo below.
    if (angle > 360)
        angle -= 360;
    if (angle < 0)
        angle += 360;
    // The inner % keeps the sign of a negative value, so 360 is added before the second modulo;
    // even an angle several turns out lands in 0..359.
    return ((angle % 360) + 360) % 360;
}

}  // namespace

// No event has the value 0, so 0 can stand for "raises nothing". Commands 17, 21 and 22, which
// have constants of their own, end in the default branch, as do 19 and 20.
int EventOfCommand(std::intptr_t command)
{
    switch (command) {
    case 0:
    case 23:
        return kEventBack;
    case 1:
        return kEventNext;
    case 2:
        return kEventUp;
    case 3:
        return kEventDown;
    case 4:
        return kEventOK;
    case 5:
        return kEventRebalance;
    case 6:
        // Commands 6 to 9 run against the event order (6 gives 17, 9 gives 14), so a fixed offset
        // cannot replace these cases.
        return kEventMoveBothDown;
    case 7:
        return kEventMoveTogether;
    case 8:
        return kEventMoveApart;
    case 9:
        return kEventMoveBothUp;
    case 10:
        return kEventIncPressed;
    case 11:
        return kEventIncReleased;
    case 12:
        return kEventDecPressed;
    case 13:
        return kEventDecReleased;
    case 14:
        return kEventExtras;
    case 15:
        return kEventSave;
    case 16:
        return kEventSaveAsKey;
    case 18:
        return kEventCheckWeights;
    case 24:
        return kEventEditScrewTable;
    default:
        return 0;
    }
}

bool IsCalibrationRun(int run)
{
    // Zero and negative runs count as calibration too.
    return run < 4 || run > 20;
}

int ShownStep(int run)
{
    return IsCalibrationRun(run) ? run : run - 3;
}

const char* RunTitleKey(int run)
{
    return IsCalibrationRun(run) ? "PB_SETUP_TEXT" : "PB_REBAL_TEXT";
}

const char* MeasuringInstructionKey(int tab, int run)
{
    // The shown step decides, not the raw run: on tab 2, run 5 is step 2. A tab other than 2 gets
    // the calibration wording.
    const int shown = ShownStep(run);
    if (tab == 2)
        return shown == 2 ? "PB_GOON_BY_OK_REBAL_TEXT" : "PB_GOON_BY_STORE_OR_CHECK_TEXT";
    return shown == 3 ? "PB_GOON_BY_OK_REBAL_TEXT" : "PB_GOON_BY_STORE_KEY_TEXT";
}

const char* CorrectionInstructionKey(int run, bool screws)
{
    // Run 5, the second re-balancing step, shares the calibration wording; runs 4 and 6 to 20 get
    // the TEXT2 keys.
    if (IsCalibrationRun(run) || run == 5)
        return screws ? "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT" : "PB_MOVE_TO_GIVEN_POSITION_TEXT";
    return screws ? "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT2" : "PB_MOVE_TO_GIVEN_POSITION_TEXT2";
}

bool InSpeedTolerance(int current, int calibrated, std::uint32_t tolerance)
{
    // Widening before the subtraction keeps two distant ints from overflowing, and the signed
    // comparison below avoids mixing in unsigned arithmetic.
    const long long difference = std::llabs(static_cast<long long>(current) - calibrated);
    return difference <= static_cast<long long>(tolerance);
}

void MoveMasses(int event, int scalingDirection, int& angle1, int& angle2)
{
    // Only the two moves in a common direction are swapped; moving apart or together ignores the
    // scaling direction.
    if (scalingDirection == 1) {
        if (event == kEventMoveBothUp)
            event = kEventMoveBothDown;
        else if (event == kEventMoveBothDown)
            event = kEventMoveBothUp;
    }
    int d1 = 0;
    int d2 = 0;
    switch (event) {
    case kEventMoveBothUp:
        d1 = 10;
        d2 = 10;
        break;
    case kEventMoveApart:
        d1 = 10;
        d2 = -10;
        break;
    case kEventMoveTogether:
        d1 = -10;
        d2 = 10;
        break;
    case kEventMoveBothDown:
        d1 = -10;
        d2 = -10;
        break;
    default:
        // Other events leave both angles exactly as they were, without even wrapping them.
        return;
    }
    angle1 = Wrap(angle1 + d1);
    angle2 = Wrap(angle2 + d2);
}

int StepMassDegree(int angle, int event, int scalingDirection)
{
    int delta = event == kEventIncPressed ? 1 : event == kEventDecPressed ? -1 : 0;
    if (scalingDirection == 1)
        delta = -delta;
    angle += delta;
    // The edges snap instead of using a modulo, which is right only for one-degree steps from an
    // angle already in 0..359.
    if (angle > 359)
        angle = 0;
    if (angle < 0)
        angle = 359;
    return angle;
}

int HoleNumber(int holes, double angle)
{
    // The angle becomes a count of hole pitches, and hole 1 lies at angle 0: pi/2 on 12 holes is 3
    // pitches, so hole 4.
    return TrimMath::RoundAngle(holes * angle / kTwoPi) + 1;
}

CString ScrewWeightText(double weight)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", weight);
    return CString(text);
}

double MirroredScrewAngle(double angle)
{
    if (angle == -1.0)
        return angle;
    const double mirrored = kTwoPi - angle;
    // Angle 0 mirrors to a full turn, which has to be shown as 0; the tolerance also catches
    // angles a rounding error away from it.
    return std::fabs(mirrored - kTwoPi) < 1e-8 ? 0.0 : mirrored;
}

int ScrewsShown(int run)
{
    return run == 2 || run == 21 || run == 22 ? 1 : 2;
}

CString PlaneListMessage(const CString& head, const CString& planeText, bool plane1Changed, bool plane2Changed,
                         bool spaceBeforeNumber)
{
    CString text = head + " (";
    const CString sep = spaceBeforeNumber ? " " : "";
    // A flag that is false puts its plane on the list. The space before plane 2 is added even when
    // plane 1 is left out.
    if (!plane1Changed)
        text += planeText + sep + "1";
    if (!plane2Changed)
        text += " " + planeText + sep + "2";
    text += ")";
    return text;
}

}  // namespace PreBalProcedure

}  // namespace Trimpage
