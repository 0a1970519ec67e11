// The proxy service program: names the log application, lets the service kit carry out the
// command line and ends with its result.
#include "proxy/falconproxy/FalconProxyService.h"
#include "proxy/falconproxy/ServiceLog.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (g_pLogFalconProxyService != nullptr)
        g_pLogFalconProxyService->SetApplicationName("FalconProxyService", 0);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int exitCode = 0;
    {
        CFalconProxyService service;
        exitCode = service.ProcessShellCommand(arguments);
    }
    return exitCode;
}
