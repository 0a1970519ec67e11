// The log components of the proxy service program: "FalconProxyService" (the service; its name
// is also the log application's) and "ServiceBase" (the service base). Static objects of the
// program; the pointers are null before they exist. Any thread.
#pragma once

#include "vqlib/vqbas/BaseLog.h"

extern CLogComponent* g_pLogFalconProxyService;
extern CLogComponent* g_pLogServiceBase;

#define SERVICE_LOG(level, ...)                                                                                        \
    do {                                                                                                               \
        CLogComponent* const serviceLog = g_pLogFalconProxyService;                                                    \
        if (serviceLog && (serviceLog->GetLevel() & ::Base::LevelBit(level)))                                          \
            serviceLog->Log(level, __VA_ARGS__);                                                                       \
    } while (0)

#define SERVICE_CHECK(expr, ...)                                                                                       \
    (static_cast<bool>(expr) ||                                                                                        \
     (::Base::ReportFailedCheck(g_pLogFalconProxyService, __FILE__, static_cast<DWORD>(__LINE__), __func__, #expr,     \
                                nullptr, true, __VA_ARGS__),                                                           \
      false))
