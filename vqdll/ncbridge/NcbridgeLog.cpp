#include "vqdll/ncbridge/NcbridgeLog.h"

#include "vqlib/vqbas/BaseLog.h"

#include <cstdarg>
#include <cstdio>

CLogComponent* g_pLogOPCClient = nullptr;

namespace {

CLogComponent g_componentOPCClient("OPC_Client", &g_pLogOPCClient);

}  // namespace

namespace Ncbridge {

void ReportFailedCheck(const char* file, DWORD line, const char* function, const char* expression, bool shown,
                       const char* format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    Base::ReportFailedCheck(g_pLogOPCClient, file, line, function, expression, nullptr, shown, "%s", message);
}

}  // namespace Ncbridge
