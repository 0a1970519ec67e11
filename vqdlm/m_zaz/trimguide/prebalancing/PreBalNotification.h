// CPreBalNotification: what a run tells the NC: the step, the action the NC is to perform, and
// weight and angle of weights 1 to 3 of both planes; encoded as the 14 integers of the NC's
// notification item. A plain value; user-interface thread.
#pragma once

#include "platform/core/Collections.h"

namespace Trimguide {

struct CPreBalNotification {
    enum Step : int {
        eInactive = 0,
        eParameter = 1,
        eParameterWithReBal = 2,
        eSetup = 3,
        eReBalActive = 4,
        eFailure = 5,
        eSetupAborted = 6,
        eSetupSuccess = 7,
        eRebalSuccess = 8,
        eSetupOverTarget = 9,   // final pre-balancing measurement over the target
        eRebalOverTarget = 10,  // final re-balancing measurement over the target
    };
    enum Action : int {
        eNone = 0,
        eSetSpindleSpeed = 1,
        eSpindleStart = 2,
        eSpindleStop = 3,
        eSetWeights = 4,
        eMeasure = 5,
        eMeasurementValuesOK = 6,
    };
    static constexpr int kNCDataCount = 14;

    // Empties the array and fills it with step, action, then (angle, weight) of weights 1 to 3
    // of plane 1 and of plane 2; logs the record; returns 1.
    int Encode(CArray<int, int const&>& data) const;
    // "trimpageNotification" and a block with the step and action names and every weight.
    void Log() const;
    // The names of steps and actions; any other value asserts "impossible" (with the box) and
    // gives "UNDEFINED Step" / "UNDEFINED Action".
    static const char* trimpageStepToString(int step);
    static const char* ActionToString(int action);

    int m_Step = 0;
    int m_Action = 0;
    int m_Plane1Weight[3] = {0, 0, 0};
    int m_Plane1Angle[3] = {0, 0, 0};  // degrees; -1 for an entry a plane does not use
    int m_Plane2Weight[3] = {0, 0, 0};
    int m_Plane2Angle[3] = {0, 0, 0};

    bool operator==(const CPreBalNotification&) const = default;
};

}  // namespace Trimguide
