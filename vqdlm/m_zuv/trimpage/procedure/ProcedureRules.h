// The rules of the pre-balancing procedure that need no window: the events of the procedure and
// the soft-key commands that raise them, the soft-key menus and key masks, the run numbers of
// the screens, the speed tolerance, the moves of the test masses and the screw cells of the
// position grids. Pure functions; any thread; owns nothing.
#pragma once

#include "platform/core/CString.h"

#include <cstdint>

namespace Trimpage {

namespace PreBalProcedure {

// Events of CPreBalWindow::HandleProcedureEvent.
enum Event : int {
    kEventShown = 1,
    kEventSpeed = 4,
    kEventVector = 5,
    kEventNext = 6,
    kEventCheckWeights = 7,
    kEventBack = 8,
    kEventUp = 9,
    kEventDown = 10,
    kEventSaveAsKey = 11,
    kEventOK = 12,
    kEventRebalance = 13,
    kEventMoveBothUp = 14,    // both masses +10 degrees
    kEventMoveApart = 15,     // first +10, second -10
    kEventMoveTogether = 16,  // first -10, second +10
    kEventMoveBothDown = 17,  // both masses -10 degrees
    kEventIncPressed = 18,
    kEventIncReleased = 19,
    kEventDecPressed = 20,
    kEventDecReleased = 21,
    kEventExtras = 22,
    kEventSave = 23,
    kEventTab0 = 24,
    kEventTab1 = 25,
    kEventTab2 = 26,
    kEventModuleChanged = 27,
    kEventModuleData = 30,
    kEventEditScrewTable = 31,
};

// Soft-key commands (wParam of WM_USER+52) that do not map to an event.
constexpr int kCommandJump = 17;
constexpr int kCommandAddScrewRow = 21;
constexpr int kCommandDeleteScrewRow = 22;

// The event of a soft-key command, or 0 for a command that raises none.
int EventOfCommand(std::intptr_t command);

// The control's pre-balancing soft-key menus.
enum Menu : int {
    kMenuNext = 1,          // Jump, Next
    kMenuSave = 2,          // Jump, Save
    kMenuExtras = 3,        // Extras, Jump, Next
    kMenuCheckWeights = 4,  // Check weights, Jump, Save
    kMenuRebalance = 6,     // Re-balance, Jump, OK
    kMenuMoveMasses = 7,    // the four mass moves, Jump, Save
    kMenuCorrection = 8,    // Up, Down, Inc, Dec, Jump, OK
    kMenuParameters = 9,    // Up, Down, Inc, Dec, Edit screw table, Jump, Save
    kMenuScrewTable = 10,   // Up, Down, Add, Delete, Back, Jump, Save
};

// Key masks: bit k enables the key in position k.
constexpr std::uint64_t kKeysAll = 255;
constexpr std::uint64_t kKeysNoStore = 191;          // all but position 6 (Next, Save, OK)
constexpr std::uint64_t kKeysNoEditTable = 239;      // all but position 4 (Edit screw table)
constexpr std::uint64_t kKeysNoExtrasNoStore = 189;  // all but positions 1 and 6
constexpr std::uint64_t kKeysJumpStore = 224;        // positions 5 to 7
constexpr std::uint64_t kKeysJumpOnly = 160;         // positions 5 and 7
constexpr std::uint64_t kKeysTerminated = 159;       // all but positions 5 and 6

// --- Run numbers of the screens -------------------------------------------------------------
// Runs 1, 2, 3 and the two-plane test runs 21, 22 belong to the calibration; 4 to 20 are the
// re-balancing runs 1 to 17.
bool IsCalibrationRun(int run);
// The step number the title shows: the run itself for a calibration run, else run - 3.
int ShownStep(int run);
// The language-text keys of the run's title and of the instructions of its screens.
const char* RunTitleKey(int run);
// The measuring screen's instruction on tab 1 (calibration) or tab 2 (re-balancing).
const char* MeasuringInstructionKey(int tab, int run);
// The correction screen's instruction for weights or screws.
const char* CorrectionInstructionKey(int run, bool screws);

// --- Speed ------------------------------------------------------------------------------------
// |current - calibrated| <= tolerance (a difference equal to the tolerance is in tolerance).
bool InSpeedTolerance(int current, int calibrated, std::uint32_t tolerance);
// Speeds above this start the initial run from the neutral screen and end the adjustment of
// the test masses by hand (rpm).
constexpr int kStartRpm = 10;
// Speeds above this enable the store key of the initial run (rpm).
constexpr int kStoreRpm = 450;
// An averaged plane-1 magnitude above this in re-balancing run 1 asks for the masses to be
// repositioned (um/s).
constexpr double kRepositionMagnitude = 1000.0;

// --- Masses -----------------------------------------------------------------------------------
// One of the four move keys (events 14 to 17) on the two masses of a plane: 10 degrees per key;
// scaling direction 1 swaps the keys of events 14 and 17. Results lie in 0..359.
void MoveMasses(int event, int scalingDirection, int& angle1, int& angle2);
// Inc (event 18) or Dec (event 20) on one mass: one degree, reversed by scaling direction 1,
// wrapping 360 to 0 and -1 to 359.
int StepMassDegree(int angle, int event, int scalingDirection);

// --- Screws -----------------------------------------------------------------------------------
// The hole number (from 1) of a screw angle in radians on a ring of `holes` holes.
int HoleNumber(int holes, double angle);
// A screw weight with at most 5 significant digits.
CString ScrewWeightText(double weight);
// The angle of a plane-2 screw result as the display of plane 2 shows it: 2 pi - angle, and 0
// when that lies within 1e-8 of 2 pi; a missing screw (-1) stays missing.
double MirroredScrewAngle(double angle);
// How many screws a position grid shows for a run: one for the test runs 2, 21 and 22, else 2.
int ScrewsShown(int run);

// --- Messages ---------------------------------------------------------------------------------
// "<head> (" + plane texts + ")": for each plane whose test run changed nothing,
// "<plane><sep1>" for plane 1 and " <plane><sep2>" for plane 2 (sep "1"/"2" or " 1"/" 2").
CString PlaneListMessage(const CString& head, const CString& planeText, bool plane1Changed, bool plane2Changed,
                         bool spaceBeforeNumber);

}  // namespace PreBalProcedure

}  // namespace Trimpage
