// PROTOCOL_FIELD_LINE: one line of a record's contents at "ProtocolDetail" through the
// "Protocols" component, under the record's log ID, or without an ID when the ID is null (the
// families differ in that). Macros only; callable from any thread.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

#define PROTOCOL_FIELD_LINE(logID, ...)                                                                                \
    do {                                                                                                               \
        if ((logID) != nullptr)                                                                                        \
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, logID, __VA_ARGS__);                                                \
        else                                                                                                           \
            PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, __VA_ARGS__);                                                          \
    } while (0)
