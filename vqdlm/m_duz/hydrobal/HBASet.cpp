// CHBASet and CHBAConfiguration: construction and the row-label keys.
#include "vqdlm/m_duz/hydrobal/HBASet.h"

namespace HydroBal {

namespace {

const char* const kSetKeys[CHBASet::kParams] = {
    "SET_NUMBER",
    "RPM_INPUT",
    "INTERNAL_RPM",
    "SENSOR_ADAPTATION",
    "UNBALANCE_LIMIT_1",
    "UNBALANCE_LIMIT_2",
    "RPM_LIMIT_1",
    "RPM_LIMIT_2",
    "RPM_OUTPUT_SCALING",
    "UNBALANCE_OFFSET",
    "TURN_OFF_THRESHOLD",
    "BALANCING_STRATEGY",
    "MAXIMUM_BALANCING_TIME",
    "REACTION_INTENSITY",
    "DUZ_IMPULSE_DURATION",
    "DUZ_NUMBER_OF_MEASUREMENTS",
    "DUZ_SETTLE_TIME",
    "SAMPLE_AND_HOLD_SETTING",
    "TWO_PLANE_ABILITIES_ENABLED",
    "",
};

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

CHBASet::CHBASet()
{
    // Only the two-plane flag knows its limits before the module's limit records arrive.
    m_twoPlane.ResetLimits();
}

const char* CHBASet::Key(int n)
{
    return n >= 1 && n <= kParams ? kSetKeys[n - 1] : "";
}

CHBAConfiguration::CHBAConfiguration() = default;

const char* CHBAConfiguration::Key(int n)
{
    return n >= 1 && n <= kParams ? kConfigurationKeys[n - 1] : "";
}

}  // namespace HydroBal
