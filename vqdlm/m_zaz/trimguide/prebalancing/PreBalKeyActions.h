// The operator's key actions of a pre-balancing run, as the guide page passes them to the run
// and the run to its compensation methods. Values are fixed (the guide page maps its keys to
// them); 27 and above are unknown.
#pragma once

namespace Trimguide {

namespace PreBal {

enum KeyAction : int {
    eNext = 0,
    eRebalance = 1,
    eIncrement = 2,
    eDecrement = 3,
    eUp = 4,
    eDown = 5,
    eExtras = 6,
    eIncPosWeight1Down = 7,
    eIncPosWeight1Up = 8,
    eDecPosWeight1Down = 9,
    eDecPosWeight1Up = 10,
    eIncPosWeight2Down = 11,
    eIncPosWeight2Up = 12,
    eDecPosWeight2Down = 13,
    eDecPosWeight2Up = 14,
    eCheckWeightPositions = 15,
    eTogglePlane = 16,
    eNeutralPosition = 17,
    eChangeWeightPositions = 18,
    eNeutralPositionAdjusted = 19,
    ePositionAdoption = 20,
    eWeightSelection = 21,
    eStepSelection = 22,
    eDecPosActiveWeightDown = 23,
    eDecPosActiveWeightUp = 24,
    eIncPosActiveWeightDown = 25,
    eIncPosActiveWeightUp = 26,
    eKeyActionCount = 27,
};

// The name of a key action; "unknown action" (after the check "impossible") for any other value.
const char* KeyActionToString(int keyAction);

}  // namespace PreBal

}  // namespace Trimguide
