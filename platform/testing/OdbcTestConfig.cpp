/*
 * Builds driver registry text and writes it where ODBCSYSINI points.
 */
#include "platform/testing/OdbcTestConfig.h"

#include "platform/testing/TempDir.h"

#include <cstdlib>

namespace kvtest {

std::string OdbcConfigFolder()
{
    const char* folder = std::getenv("ODBCSYSINI");
    return folder != nullptr ? folder : "";
}

bool InstallOdbcDrivers(const std::string& registryText)
{
    const std::string folder = OdbcConfigFolder();
    // Without a folder the path would become /odbcinst.ini, so nothing is written.
    return !folder.empty() && WriteFile(folder + "/odbcinst.ini", registryText);
}

std::string OdbcDriverRegistry(std::initializer_list<const char*> names, const std::string& library)
{
    std::string text;
    // Names A and B with library x.so give [A], Driver=x.so, [B], Driver=x.so, each on its own
    // line.
    for (const char* name : names)
        text += std::string("[") + name + "]\nDriver=" + library + "\n";
    return text;
}

}  // namespace kvtest
