/*
 * Publishes the log component "OPC_Client" with its three named levels through a static object,
 * and turns the printf-style arguments of a failed check into one finished text for the base
 * library's report.
 */
#include "vqdll/ncbridge/NcbridgeLog.h"

#include "vqlib/vqbas/BaseLog.h"

#include <cstdarg>
#include <cstdio>

CLogComponent* g_pLogOPCClient = nullptr;

namespace {

// The component with the names and colours of the library's own levels.
class CLogPublisherOPC_Client {
public:
    CLogPublisherOPC_Client() : m_Component("OPC_Client", &g_pLogOPCClient)
    {
        m_Component.AddLevelDescription(OPC_LEVEL_INTERFACE, 0x000000u);
        m_Component.AddLevelDescription(OPC_LEVEL_INTERNAL, 0x707070u);
        m_Component.AddLevelDescription(OPC_LEVEL_DATA, 0x909090u);
    }

private:
    CLogComponent m_Component;
};

CLogPublisherOPC_Client g_PublisherOPCClient;

}  // namespace

namespace Ncbridge {

void ReportFailedCheck(const char* file, DWORD line, const char* function, const char* expression, bool shown,
                       const char* format, ...)
{
    // A longer text is cut: vsnprintf writes at most 511 characters and the terminating zero.
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // The text goes through "%s", so a percent sign in it is not read as a format again.
    Base::ReportFailedCheck(g_pLogOPCClient, file, line, function, expression, nullptr, shown, "%s", message);
}

}  // namespace Ncbridge
