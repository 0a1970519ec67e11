// The log component "ServiceBase" of the proxy service operations. A static object of the
// deliverable that carries the library; the pointer is null before it exists. Any thread.
#pragma once

#include "vqlib/vqbas/BaseLog.h"

namespace ProxyServiceControl {
extern CLogComponent* g_pLogServiceBase;
}

#define SERVICEBASE_LOG(level, ...)                                                                                    \
    do {                                                                                                               \
        CLogComponent* const serviceBaseLog = ::ProxyServiceControl::g_pLogServiceBase;                                \
        if (serviceBaseLog && (serviceBaseLog->GetLevel() & ::Base::LevelBit(level)))                                  \
            serviceBaseLog->Log(level, __VA_ARGS__);                                                                   \
    } while (0)
