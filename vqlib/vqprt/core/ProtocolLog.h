// The "Protocols" log component, through which all device protocol code logs, and its level
// bits. The component itself is one of the base library's publishers (vqlib/vqbas), so every
// deliverable that carries the protocol code has its own copy; Base::g_pLogProtocols is null
// before it exists and after it is gone, and logging is then skipped.
//
// "Protocol" marks every request sent and every answer or indication received,
// "ProtocolDetail" state changes, callback calls and record contents, "ProtocolData" the byte
// dumps of sent and received telegrams. Callable from any thread (the component locks itself).
#pragma once

#include "vqlib/vqbas/BaseLog.h"

#define PROTOCOL_LEVEL_ERROR LOGLEVEL_ERROR
#define PROTOCOL_LEVEL_WARNING LOGLEVEL_WARNING
#define PROTOCOL_LEVEL_INFORMATION LOGLEVEL_INFO
#define PROTOCOL_LEVEL_ENVELOPE LOG_LEVEL_ARGS(0x20000000u, "Envelope")
#define PROTOCOL_LEVEL_TIMER LOG_LEVEL_ARGS(0x01000000u, "Timer")
#define PROTOCOL_LEVEL_PROTOCOL LOG_LEVEL_ARGS(0x00001000u, "Protocol")
#define PROTOCOL_LEVEL_DETAIL LOG_LEVEL_ARGS(0x00010000u, "ProtocolDetail")
#define PROTOCOL_LEVEL_DATA LOG_LEVEL_ARGS(0x00100000u, "ProtocolData")

// True when the component exists and lets the level through (a level macro is five arguments).
#define PROTOCOL_LOG_IS_ON(...)                                                                                        \
    (::Base::g_pLogProtocols != nullptr && (::Base::g_pLogProtocols->GetLevel() & ::Base::LevelBit(__VA_ARGS__)) != 0u)

// PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "...", ...): one entry when the level is on; a level
// that is off formats nothing.
#define PROTOCOL_LOG(level, ...)                                                                                       \
    do {                                                                                                               \
        if (PROTOCOL_LOG_IS_ON(level))                                                                                 \
            ::Base::g_pLogProtocols->Log(level, __VA_ARGS__);                                                          \
    } while (0)
// An entry prefixed with the function and line, for errors and warnings.
#define PROTOCOL_LOG_FUNC(level, ...)                                                                                  \
    do {                                                                                                               \
        if (PROTOCOL_LOG_IS_ON(level))                                                                                 \
            ::Base::g_pLogProtocols->LogFunc(level, __VA_ARGS__);                                                      \
    } while (0)
// A caption and a hexadecimal dump of `length` bytes.
#define PROTOCOL_LOG_DUMP(level, data, length, ...)                                                                    \
    do {                                                                                                               \
        if (PROTOCOL_LOG_IS_ON(level))                                                                                 \
            ::Base::g_pLogProtocols->LogDump(level, data, static_cast<DWORD>(length), __VA_ARGS__);                    \
    } while (0)

// An entry under a log ID (a protocol object's module name), as the device families log.
#define PROTOCOL_LOG_ID(level, id, ...)                                                                                \
    do {                                                                                                               \
        if (PROTOCOL_LOG_IS_ON(level))                                                                                 \
            ::Base::g_pLogProtocols->LogID(level, id, __VA_ARGS__);                                                    \
    } while (0)
// A failed check of the condition text `expr` about the object `id` (a log ID; null for none):
// logged at "Error" through "Protocols", and with `box` also shown in the "Error" box. The one
// form of the checks below and of the device families' own check macros.
#define PROTOCOL_REPORT_CHECK(expr, id, box, ...)                                                                      \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, expr, id,     \
                              box, __VA_ARGS__)
// A failed check under a log ID with the expression text `expr`: logged only (LOG), or also
// shown in the "Error" box (BOX).
#define PROTOCOL_CHECK_LOG_ID(id, expr, ...) PROTOCOL_REPORT_CHECK(expr, id, false, __VA_ARGS__)
#define PROTOCOL_CHECK_BOX_ID(id, expr, ...) PROTOCOL_REPORT_CHECK(expr, id, true, __VA_ARGS__)

// A check of the protocol code; yields whether `expr` held (see BaseLog.h).
#define PROTOCOL_CHECK(expr, ...)                                                                                      \
    (static_cast<bool>(expr) || (PROTOCOL_REPORT_CHECK(#expr, nullptr, false, __VA_ARGS__), false))
// A branch that must not be reached: logged as the check "FALSE" and shown in the "Error" box.
#define PROTOCOL_CHECK_FALSE(...) PROTOCOL_REPORT_CHECK("FALSE", nullptr, true, __VA_ARGS__)

namespace ProtocolCore {

// The log ID of a record built without one (the families name it LogIDOrDefault).
inline const char* LogIDOrDefault(const char* logID)
{
    return logID != nullptr ? logID : "notSet";
}

}  // namespace ProtocolCore
