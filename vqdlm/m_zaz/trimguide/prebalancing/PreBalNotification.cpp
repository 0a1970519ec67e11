/*
 * Flattens a notification into the integer list for the NC and writes the same content to the log
 * in readable form. Encode fills the list and then calls Log, which takes the step and action
 * names from the two string functions.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalNotification.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

namespace Trimguide {

// The positions are fixed: 0 step, 1 action, 2 to 7 plane 1 and 8 to 13 plane 2, each as angle and
// weight in turn. The second weight of plane 2 is thus at 8 + 2 * 1 + 1 = 11. Old content of the
// array is dropped, so a reused array still ends with 14 entries.
int CPreBalNotification::Encode(CArray<int, int const&>& data) const
{
    PB_LOG(PB_LEVEL_FLOW, "trimpageNotification:: Encode called: %d", static_cast<int>(data.GetSize()));
    data.RemoveAll();
    data.Add(m_Step);
    data.Add(m_Action);
    for (int i = 0; i < 3; ++i) {
        data.Add(m_Plane1Angle[i]);
        data.Add(m_Plane1Weight[i]);
    }
    for (int i = 0; i < 3; ++i) {
        data.Add(m_Plane2Angle[i]);
        data.Add(m_Plane2Weight[i]);
    }
    Log();
    return 1;
}

void CPreBalNotification::Log() const
{
    // Saves the name lookups and formatting when the level is off.
    if (!LOG_IS_ON(g_pLogTrimguide, PB_LEVEL_FLOW))
        return;
    PB_LOG(PB_LEVEL_FLOW, "trimpageNotification");
    CLogBlockScope block(g_pLogTrimguide);
    PB_LOG(PB_LEVEL_FLOW, "Step: %s", trimpageStepToString(m_Step));
    PB_LOG(PB_LEVEL_FLOW, "Action: %s", ActionToString(m_Action));
    for (int i = 0; i < 3; ++i)
        PB_LOG(PB_LEVEL_FLOW, "Plane 1 Weight%d: Angle=%d Weight=%d", i + 1, m_Plane1Angle[i], m_Plane1Weight[i]);
    for (int i = 0; i < 3; ++i)
        PB_LOG(PB_LEVEL_FLOW, "Plane 2 Weight%d: Angle=%d Weight=%d", i + 1, m_Plane2Angle[i], m_Plane2Weight[i]);
}

const char* CPreBalNotification::trimpageStepToString(int step)
{
    // Indexed by the step number, so a new step needs its name at the same position.
    static const char* const kNames[] = {"Inactive",     "Parameter",       "ParameterWithReBal", "Setup",
                                         "ReBalActive",  "Failure",         "SetupAborted",       "SetupSuccess",
                                         "RebalSuccess", "SetupOverTarget", "RebalOverTarget"};
    if (step >= 0 && step < static_cast<int>(sizeof kNames / sizeof kNames[0]))
        return kNames[step];
    // After the check a text is still returned, because Log passes the result to %s.
    PB_CHECK_FALSE("impossible");
    return "UNDEFINED Step";
}

const char* CPreBalNotification::ActionToString(int action)
{
    static const char* const kNames[] = {"None",       "SetSpindleSpeed", "SpindleStart",       "SpindleStop",
                                         "SetWeights", "Measure",         "MeasurementValuesOK"};
    if (action >= 0 && action < static_cast<int>(sizeof kNames / sizeof kNames[0]))
        return kNames[action];
    PB_CHECK_FALSE("impossible");
    return "UNDEFINED Action";
}

}  // namespace Trimguide
