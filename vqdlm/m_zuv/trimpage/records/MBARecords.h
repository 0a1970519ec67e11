// The balancer module records of the pre-balancing page: CMBASet (the 18 parameters of a
// balancer's active set), CMBAIdentification (the identification texts of a module) and the
// module configuration record, with the operation that takes a value as a module reported it.
// UI thread; the page window owns one of each per module (master and slave).
#pragma once

#include "platform/core/CString.h"
#include "vqlib/vqgui/gridctrl/ModuleConfigParams.h"
#include "vqlib/vqgui/gridctrl/Parameter.h"

#include <cstdint>

namespace Trimpage {

// A value as the module reported it: value, stored value and previous value all become `v`
// without a range check, the limits and default in force become the parameter's built-in ones
// (`min`, `max`, `def`), and the received flag stays as it was. Returns `v`.
template <class T>
T SetFromModule(CParameter<T>& parameter, T v, T min, T max, T def)
{
    const int32_t received = parameter.m_received;
    parameter.SetMin(0);
    parameter.SetMax(CParameter<T>::kUnknown);
    parameter.SetValue(v);
    parameter.ClearStored();
    parameter.SetReceived(v);
    parameter.MarkUnchanged();
    parameter.SetMin(min);
    parameter.SetMax(max);
    parameter.SetDefault(def);
    parameter.m_received = received;
    return v;
}

class CMBASet {
public:
    CMBASet();
    virtual ~CMBASet() = default;
    CMBASet(const CMBASet&) = delete;
    CMBASet& operator=(const CMBASet&) = delete;

    // The set-from-module operations, one per parameter, each with that parameter's fixed
    // range and default.
    uint8_t SetSetNumber(uint8_t v) { return SetFromModule<uint8_t>(m_SetNumber, v, 1, 4, 1); }
    uint8_t SetRpmInput(uint8_t v) { return SetFromModule<uint8_t>(m_RpmInput, v, 0, 3, 0); }
    uint16_t SetInternalRpm(uint16_t v) { return SetFromModule<uint16_t>(m_InternalRpm, v, 100, 30000, 30000); }
    uint8_t SetSensorAdaptation(uint8_t v) { return SetFromModule<uint8_t>(m_SensorAdaptation, v, 0, 7, 0); }
    uint16_t SetUnbalanceLimit1(uint16_t v) { return SetFromModule<uint16_t>(m_UnbalanceLimit1, v, 0, 200, 10); }
    uint16_t SetUnbalanceLimit2(uint16_t v) { return SetFromModule<uint16_t>(m_UnbalanceLimit2, v, 50, 2000, 200); }
    uint16_t SetRpmLimit1(uint16_t v) { return SetFromModule<uint16_t>(m_RpmLimit1, v, 400, 40000, 3000); }
    uint16_t SetRpmLimit2(uint16_t v) { return SetFromModule<uint16_t>(m_RpmLimit2, v, 400, 40000, 40000); }
    uint8_t SetRpmOutputScaling(uint8_t v) { return SetFromModule<uint8_t>(m_RpmOutputScaling, v, 0, 2, 0); }
    uint8_t SetUnbalanceOffset(uint8_t v) { return SetFromModule<uint8_t>(m_UnbalanceOffset, v, 0, 100, 0); }
    uint8_t SetTurnOffThreshold(uint8_t v) { return SetFromModule<uint8_t>(m_TurnOffThreshold, v, 0, 200, 0); }
    uint8_t SetBalancingStrategy(uint8_t v) { return SetFromModule<uint8_t>(m_BalancingStrategy, v, 0, 2, 0); }
    uint16_t SetMaxBalancingTime(uint16_t v) { return SetFromModule<uint16_t>(m_MaxBalancingTime, v, 0, 360, 90); }
    uint8_t SetReactionIntensity(uint8_t v) { return SetFromModule<uint8_t>(m_ReactionIntensity, v, 2, 10, 2); }
    uint8_t SetImpulseDuration(uint8_t v) { return SetFromModule<uint8_t>(m_ImpulseDuration, v, 0, 16, 0); }
    uint8_t SetNumberOfMeasurements(uint8_t v) { return SetFromModule<uint8_t>(m_NumberOfMeasurements, v, 1, 3, 0); }
    uint8_t SetSpareParameter(uint8_t v) { return SetFromModule<uint8_t>(m_SpareParameter, v, 0, 1, 0); }
    uint8_t SetSampleAndHold(uint8_t v) { return SetFromModule<uint8_t>(m_SampleAndHold, v, 0, 10, 1); }

    CByteParameter m_SetNumber{1, 4, 1};
    CByteParameter m_RpmInput{0, 3, 0};
    CWordParameter m_InternalRpm{100, 30000, 30000};
    CByteParameter m_SensorAdaptation{0, 7, 0};
    CWordParameter m_UnbalanceLimit1{0, 200, 10};
    CWordParameter m_UnbalanceLimit2{50, 2000, 200};
    CWordParameter m_RpmLimit1{400, 40000, 3000};
    CWordParameter m_RpmLimit2{400, 40000, 40000};
    CByteParameter m_RpmOutputScaling{0, 2, 0};
    CByteParameter m_UnbalanceOffset{0, 100, 0};
    CByteParameter m_TurnOffThreshold{0, 200, 0};
    CByteParameter m_BalancingStrategy{0, 2, 0};
    CWordParameter m_MaxBalancingTime{0, 360, 90};
    CByteParameter m_ReactionIntensity{2, 10, 2};
    CByteParameter m_ImpulseDuration{0, 16, 0};
    CByteParameter m_NumberOfMeasurements{1, 3, 0};
    CByteParameter m_SpareParameter{0, 1, 0};
    CByteParameter m_SampleAndHold{0, 10, 1};
};

class CMBAIdentification {
public:
    CMBAIdentification() = default;
    virtual ~CMBAIdentification() = default;
    CMBAIdentification(const CMBAIdentification&) = delete;
    CMBAIdentification& operator=(const CMBAIdentification&) = delete;

    uint8_t m_raw[28] = {};
    CString m_moduleType;
    CString m_productionYear;
    CString m_productionWeek;
    CString m_firstVersion;   // "%.1f"
    CString m_secondVersion;  // "%.2f"
    CString m_articleNumber;  // six hexadecimal digits
    CString m_moduleNumber;
    CString m_operatingHours;
};

// The configuration record of a module, with the set-from-module operations of its six
// parameters.
class CMBAConfiguration : public CModuleConfigParams {
public:
    CMBAConfiguration();
    // Parameter `index` 0..5 in the order of the record; other indexes do nothing.
    uint8_t SetFromModule(int index, uint8_t v);
};

}  // namespace Trimpage
