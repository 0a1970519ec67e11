// CHBAConfiguration: construction and the row-label keys.
#include "vqdlm/m_duz/hydrobal/HBASet.h"

namespace HydroBal {

namespace {

// Gives the sixteen configuration parameters their text keys. Key(n) and Param(n) share the
// numbering 1..16, so the order here must match m_params in the header. Outside that range Key
// answers an empty string, while Param does no range check.
const char* const kConfigurationKeys[CHBAConfiguration::kParams] = {
    "RPM_INPUT_TYPE",
    "UNBAL_LIMIT_TEXT",
    "FROZEN_UNBAL_VIS",
    "CHAMBERS_TEXT",
    "DATARATE_RPM_SYNC",
    "DATARATE_RPM_ASYNC",
    "DATARATE_UNBALAMPL_SYNC",
    "DATARATE_UNBALAMPL_ASYNC",
    "DATARATE_UNBALCOORD_SYNC",
    "DATARATE_UNBALCOORD_ASYNC",
    "DATARATE_DIAG_CHANNEL_SYNC",
    "DATARATE_DIAG_CHANNEL_ASYNC",
    "CONFIG_RPM",
    "CONFIG_UNBAL",
    "CONFIG_UNBALCOORD",
    "CONFIG_DIAG_CHANNEL",
};

}  // namespace

CHBAConfiguration::CHBAConfiguration() = default;

const char* CHBAConfiguration::Key(int n)
{
    return n >= 1 && n <= kParams ? kConfigurationKeys[n - 1] : "";
}

}  // namespace HydroBal
