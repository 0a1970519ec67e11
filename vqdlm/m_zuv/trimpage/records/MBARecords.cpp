/*
 * Puts the value ranges of the balancer records in force on construction and takes over
 * configuration values reported by a module. The set record applies explicit limits to each
 * parameter, while the configuration record resets those of its six. A reported value then goes by
 * index to the shared template, which lifts the limits while storing it.
 */
#include "vqdlm/m_zuv/trimpage/records/MBARecords.h"

namespace Trimpage {

namespace {

template <class T>
void InForce(CParameter<T>& p, T min, T max)
{
    p.SetMin(min);
    p.SetMax(max);
}

}  // namespace

CMBASet::CMBASet()
{
    // The same ranges stand in the header's member initialisers and Set functions, so a changed
    // limit must be changed there too.
    InForce<uint8_t>(m_SetNumber, 1, 4);
    InForce<uint8_t>(m_RpmInput, 0, 3);
    InForce<uint16_t>(m_InternalRpm, 100, 30000);
    InForce<uint8_t>(m_SensorAdaptation, 0, 7);
    InForce<uint16_t>(m_UnbalanceLimit1, 0, 200);
    InForce<uint16_t>(m_UnbalanceLimit2, 50, 2000);
    InForce<uint16_t>(m_RpmLimit1, 400, 40000);
    InForce<uint16_t>(m_RpmLimit2, 400, 40000);
    InForce<uint8_t>(m_RpmOutputScaling, 0, 2);
    InForce<uint8_t>(m_UnbalanceOffset, 0, 100);
    InForce<uint8_t>(m_TurnOffThreshold, 0, 200);
    InForce<uint8_t>(m_BalancingStrategy, 0, 2);
    InForce<uint16_t>(m_MaxBalancingTime, 0, 360);
    InForce<uint8_t>(m_ReactionIntensity, 2, 10);
    InForce<uint8_t>(m_ImpulseDuration, 0, 16);
    InForce<uint8_t>(m_NumberOfMeasurements, 1, 3);
    InForce<uint8_t>(m_SpareParameter, 0, 1);
    InForce<uint8_t>(m_SampleAndHold, 0, 10);
}

CMBAConfiguration::CMBAConfiguration()
{
    m_baudRate.ResetLimits();
    m_temperatureThreshold.ResetLimits();
    m_testFlags.ResetLimits();
    m_assignedSlave.ResetLimits();
    m_further1.ResetLimits();
    m_further2.ResetLimits();
}

uint8_t CMBAConfiguration::SetFromModule(int index, uint8_t v)
{
    struct Row {
        CByteParameter* parameter;
        uint8_t min;
        uint8_t max;
        uint8_t def;
    };
    const Row rows[] = {{&m_baudRate, 0, 19, 5},   {&m_temperatureThreshold, 0, 200, 60},
                        {&m_testFlags, 0, 255, 0}, {&m_assignedSlave, 0, 99, 0},
                        {&m_further1, 0, 255, 0},  {&m_further2, 0, 255, 0}};
    // The value comes back here as well, so the result does not tell whether it was stored.
    if (index < 0 || index >= 6)
        return v;
    const Row& row = rows[index];
    // The qualification is needed because the member function hides the template of the same name.
    return Trimpage::SetFromModule<uint8_t>(*row.parameter, v, row.min, row.max, row.def);
}

}  // namespace Trimpage
