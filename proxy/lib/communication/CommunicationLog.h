// The log component "Communication" of the proxy's transports and its level names. The
// component is a static object of the deliverable that carries the library; the pointer is
// null before it exists and after it is gone, and every macro tests it. Any thread.
#pragma once

#include "vqlib/vqbas/BaseLog.h"

namespace Proxy {
extern CLogComponent* g_pLogCommunication;
}

#define COMM_LEVEL_ERROR LOGLEVEL_ERROR
#define COMM_LEVEL_WARNING LOGLEVEL_WARNING
#define COMM_LEVEL_INFO LOGLEVEL_INFO
#define COMM_LEVEL_DEBUG LOGLEVEL_DEBUG
#define COMM_LEVEL_INTERFACE LOG_LEVEL_ARGS(0x00004000u, "Interface")

// One line named after the object it concerns (`id`: the receiver's name).
#define COMM_LOG(id, level, ...)                                                                                       \
    do {                                                                                                               \
        CLogComponent* const commLogComponent = ::Proxy::g_pLogCommunication;                                          \
        if (commLogComponent && (commLogComponent->GetLevel() & ::Base::LevelBit(level))) [[unlikely]]                 \
            commLogComponent->LogID(level, id, __VA_ARGS__);                                                           \
    } while (0)

// A check that yields whether `expr` held; a failure is logged and shown in the "Error" box.
#define COMM_CHECK(expr, id, ...)                                                                                      \
    (__builtin_expect(static_cast<bool>(expr), 1) ||                                                                   \
     (::Base::ReportFailedCheck(::Proxy::g_pLogCommunication, __FILE__, static_cast<DWORD>(__LINE__), __func__, #expr, \
                                id, true, __VA_ARGS__),                                                                \
      false))
