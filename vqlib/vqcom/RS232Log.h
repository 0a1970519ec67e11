// The serial port's log component "RS232Comm" and its log and check macros. Every line of the
// port and its threads carries the port text ("COMx", "COM3") as its identifier.
//
// Each deliverable that carries the serial-port library has its own copy of the component (a
// static object of RS232Log.cpp) and of the pointer below; the macros test the pointer and the
// level mask inline, so a level that is off formats nothing and evaluates no identifier.
// Callable from any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/BaseLog.h"

namespace RS232 {

// Null while the component does not exist.
extern CLogComponent* g_pLogRS232Comm;

}  // namespace RS232

#define RS232_LEVEL_ERROR LOGLEVEL_ERROR
#define RS232_LEVEL_WARNING LOGLEVEL_WARNING
#define RS232_LEVEL_INFORMATION LOGLEVEL_INFO
#define RS232_LEVEL_DEBUG LOGLEVEL_DEBUG
#define RS232_LEVEL_INTERFACE LOG_LEVEL_ARGS(0x00004000u, "Interface")
#define RS232_LEVEL_DATA LOG_LEVEL_ARGS(0x20000000u, "Data")

// RS232_LOG(PortText(), RS232_LEVEL_DEBUG, "format", ...): `id` yields a CString.
#define RS232_LOG(id, level, ...)                                                                                      \
    do {                                                                                                               \
        CLogComponent* const rs232LogComponent = ::RS232::g_pLogRS232Comm;                                             \
        if (rs232LogComponent && (rs232LogComponent->GetLevel() & ::Base::LevelBit(level)))                            \
            rs232LogComponent->LogID(level, (id).GetString(), __VA_ARGS__);                                            \
    } while (0)

// A dump of `length` bytes at `data` under a caption.
#define RS232_DUMP(id, level, data, length, ...)                                                                       \
    do {                                                                                                               \
        CLogComponent* const rs232LogComponent = ::RS232::g_pLogRS232Comm;                                             \
        if (rs232LogComponent && (rs232LogComponent->GetLevel() & ::Base::LevelBit(level)))                            \
            rs232LogComponent->LogDumpID(level, (id).GetString(), data, length, __VA_ARGS__);                          \
    } while (0)

// A check; yields whether `expr` held. A failure is logged at "Error" with the expression.
#define RS232_CHECK(id, expr, ...)                                                                                     \
    (static_cast<bool>(expr) ||                                                                                        \
     (::Base::ReportFailedCheck(::RS232::g_pLogRS232Comm, __FILE__, static_cast<DWORD>(__LINE__), __func__, #expr,     \
                                (id).GetString(), false, __VA_ARGS__),                                                 \
      false))

// A branch that must not be reached: the check "FALSE", also shown in the "Error" box.
#define RS232_CHECK_FALSE(id, ...)                                                                                     \
    ::Base::ReportFailedCheck(::RS232::g_pLogRS232Comm, __FILE__, static_cast<DWORD>(__LINE__), __func__, "FALSE",     \
                              (id).GetString(), true, __VA_ARGS__)
