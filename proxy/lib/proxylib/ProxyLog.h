// The log component "FalconProxy" of the proxy library and its level names. The component is a
// static object of the deliverable that carries the library; the pointer is null before it
// exists and after it is gone, and every macro tests it. Any thread (the proxy itself runs on
// its service thread).
//
// Failed internal checks follow the library's convention: logged at "Error" with the check's
// text, shown in the "Error" box, and the operation goes on.
#pragma once

#include "vqlib/vqbas/BaseLog.h"

namespace Proxy {
extern CLogComponent* g_pLogFalconProxy;
}

#define PROXY_LEVEL_ERROR LOGLEVEL_ERROR
#define PROXY_LEVEL_WARNING LOGLEVEL_WARNING
#define PROXY_LEVEL_INFO LOGLEVEL_INFO
#define PROXY_LEVEL_DEBUG LOGLEVEL_DEBUG
#define PROXY_LEVEL_INTERFACE LOG_LEVEL_ARGS(0x00004000u, "Interface")
#define PROXY_LEVEL_KEEPALIVE LOG_LEVEL_ARGS(0x00080000u, "KeepAlive")
#define PROXY_LEVEL_DATA LOG_LEVEL_ARGS(0x00100000u, "Data")

// One line named after the object it concerns (`id`: a link's port text, a connection's name).
#define PROXY_LOG(id, level, ...)                                                                                      \
    do {                                                                                                               \
        CLogComponent* const proxyLogComponent = ::Proxy::g_pLogFalconProxy;                                           \
        if (proxyLogComponent && (proxyLogComponent->GetLevel() & ::Base::LevelBit(level))) [[unlikely]]               \
            proxyLogComponent->LogID(level, id, __VA_ARGS__);                                                          \
    } while (0)

// Whether lines of the level are written.
#define PROXY_LOGGED(level)                                                                                            \
    (::Proxy::g_pLogFalconProxy != nullptr && (::Proxy::g_pLogFalconProxy->GetLevel() & ::Base::LevelBit(level)) != 0)

#define PROXY_DUMP(id, level, data, length, ...)                                                                       \
    do {                                                                                                               \
        CLogComponent* const proxyLogComponent = ::Proxy::g_pLogFalconProxy;                                           \
        if (proxyLogComponent && (proxyLogComponent->GetLevel() & ::Base::LevelBit(level))) [[unlikely]]               \
            proxyLogComponent->LogDumpID(level, id, data, static_cast<DWORD>(length), __VA_ARGS__);                    \
    } while (0)

// A check that yields whether `expr` held; a failure is logged and shown in the "Error" box.
#define PROXY_CHECK(expr, id, ...)                                                                                     \
    (__builtin_expect(static_cast<bool>(expr), 1) ||                                                                   \
     (::Base::ReportFailedCheck(::Proxy::g_pLogFalconProxy, __FILE__, static_cast<DWORD>(__LINE__), __func__, #expr,   \
                                id, true, __VA_ARGS__),                                                                \
      false))
