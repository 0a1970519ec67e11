// The records of a hydro balancer as the settings page holds them: CHBASet, one parameter set
// (the balancers' set of vqdlm/pageframe/balancerset), and CHBAConfiguration, the module's
// configuration (four flags, eight data rates, four configuration bytes). Each parameter keeps its
// shown, stored, limit and previous values (CByteParameter, CWordParameter of the settings-grid
// library).
// Thread: the page's GUI thread. Owner: the page data (CHBAPageData).
#pragma once

#include "vqdlm/pageframe/balancerset/BalancerSet.h"
#include "vqlib/vqgui/gridctrl/Parameter.h"

namespace HydroBal {

// The hydro balancer's set is the balancers' set (24 bytes).
using CHBASet = BalancerSet::CBalancerSet;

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
