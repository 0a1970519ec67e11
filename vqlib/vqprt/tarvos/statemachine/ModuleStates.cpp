/*
 * Decides whether a module-state telegram is reported: an answer by its record's decoding, an
 * indication by length.
 */
#include "vqlib/vqprt/tarvos/statemachine/ModuleStates.h"

namespace Tarvos {

bool CModuleStates::DecodeModuleState(CModuleStateResponse& record, const BYTE* data, UINT length, bool indication)
{
    // The same minimum as in Decode, whose highest offset is 7.
    constexpr UINT kShortestIndication = 8;  // bytes
    if (!indication)
        return record.Decode(data, length) != 0;
    if (length < kShortestIndication)
        return false;
    record.Decode(data, length);
    return true;
}

const char* CModuleStates::ModuleStateToString(int state)
{
    return StateNameOf(state, {"eModuleStateIdle", "eQueryModuleState"});
}

}  // namespace Tarvos
