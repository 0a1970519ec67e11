// The records of a hydro balancer as the settings page holds them: CHBASet, one parameter set
// (20 typed parameters: set number, speed input and limits, unbalance limits, balancing
// strategy and times, the nozzle timings, sample-and-hold and the two-plane flag), and
// CHBAConfiguration, the module's configuration (four flags, eight data rates, four
// configuration bytes). Each parameter keeps its shown, stored, limit and previous values
// (CByteParameter, CWordParameter of the settings-grid library).
// Thread: the page's GUI thread. Owner: the page data (CHBAPageData).
#pragma once

#include "vqlib/vqgui/gridctrl/Parameter.h"

#include <utility>

namespace HydroBal {

class CHBASet {
public:
    static constexpr int kParams = 20;

    CHBASet();
    virtual ~CHBASet() = default;
    CHBASet(const CHBASet&) = delete;
    CHBASet& operator=(const CHBASet&) = delete;

    // Calls f(parameter, n) for parameter n = 1..20 in record order, each as its own type.
    template <class F>
    void ForEach(F&& f)
    {
        f(m_setNumber, 1);
        f(m_rpmInput, 2);
        f(m_internalRpm, 3);
        f(m_sensorAdaptation, 4);
        f(m_unbalanceLimit1, 5);
        f(m_unbalanceLimit2, 6);
        f(m_rpmLimit1, 7);
        f(m_rpmLimit2, 8);
        f(m_rpmOutputScaling, 9);
        f(m_unbalanceOffset, 10);
        f(m_turnOffThreshold, 11);
        f(m_balancingStrategy, 12);
        f(m_maximumBalancingTime, 13);
        f(m_reactionIntensity, 14);
        f(m_impulseDuration, 15);
        f(m_numberOfMeasurements, 16);
        f(m_settleTime, 17);
        f(m_sampleAndHold, 18);
        f(m_twoPlane, 19);
        f(m_parameter20, 20);
    }
    // Calls f on parameter n (1..20) only; nothing for another n.
    template <class F>
    void Visit(int n, F&& f)
    {
        ForEach([n, &f](auto& p, int k) {
            if (k == n)
                f(p);
        });
    }
    // The text key of parameter n's row label ("" for parameter 20 and any other n).
    static const char* Key(int n);

    CByteParameter m_setNumber{1, 4, 1};
    CByteParameter m_rpmInput{0, 3, 0};
    CWordParameter m_internalRpm{100, 30000, 30000};
    CByteParameter m_sensorAdaptation{0, 7, 0};
    CWordParameter m_unbalanceLimit1{0, 200, 10};
    CWordParameter m_unbalanceLimit2{50, 2000, 200};
    CWordParameter m_rpmLimit1{400, 40000, 3000};
    CWordParameter m_rpmLimit2{400, 40000, 40000};
    CByteParameter m_rpmOutputScaling{0, 2, 0};
    CByteParameter m_unbalanceOffset{0, 100, 0};
    CByteParameter m_turnOffThreshold{0, 200, 0};
    CByteParameter m_balancingStrategy{0, 2, 0};
    CWordParameter m_maximumBalancingTime{0, 360, 90};
    CByteParameter m_reactionIntensity{1, 10, 2};
    CByteParameter m_impulseDuration{1, 20, 50};  // the default lies above the range, as the module's
    CByteParameter m_numberOfMeasurements{0, 28, 0};
    CByteParameter m_settleTime{1, 50, 50};
    CByteParameter m_sampleAndHold{1, 3, 0};  // the default lies below the range, as the module's
    CByteParameter m_twoPlane{0, 1, 0};
    CByteParameter m_parameter20{0, 10, 0};  // travels in the record, never shown
};

class CHBAConfiguration {
public:
    static constexpr int kParams = 16;

    CHBAConfiguration();
    virtual ~CHBAConfiguration() = default;
    CHBAConfiguration(const CHBAConfiguration&) = delete;
    CHBAConfiguration& operator=(const CHBAConfiguration&) = delete;

    // Parameter n (1..16): 1 RPM_INPUT_TYPE, 2 UNBAL_LIMIT_TEXT, 3 FROZEN_UNBAL_VIS,
    // 4 CHAMBERS_TEXT, 5..12 the data rates, 13..16 the configuration bytes.
    CByteParameter& Param(int n) { return m_params[n - 1]; }
    static const char* Key(int n);

private:
    CByteParameter m_params[kParams] = {{0, 1, 1},  {0, 1, 1},  {0, 1, 1},  {0, 1, 1},  {0, 15, 7}, {0, 15, 7},
                                        {0, 15, 7}, {0, 15, 7}, {0, 15, 7}, {0, 15, 7}, {0, 15, 7}, {0, 15, 7},
                                        {0, 30, 0}, {0, 30, 0}, {0, 30, 0}, {0, 30, 0}};
};

}  // namespace HydroBal
