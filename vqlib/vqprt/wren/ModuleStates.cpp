#include "vqlib/vqprt/wren/ModuleStates.h"

namespace Wren {

bool CModuleStates::DecodeModuleState(CModuleStateResponse& record, const BYTE* data, UINT length, bool indication)
{
    using ModuleTelegram::kHeaderLength;
    // An indication needs a record after the header; an answer of the bare header fails to decode.
    if (data == nullptr || length < kHeaderLength || (indication && length == kHeaderLength))
        return false;
    UINT consumed = 0;
    return record.Decode(data + kHeaderLength, length - kHeaderLength, &consumed, GetSwap()) != 0;
}

const char* CModuleStates::ModuleStateToString(int state)
{
    return StateNameOf(state, {"eModuleStateIdle", "eQueryModuleState", "eSetModuleState"});
}

}  // namespace Wren
