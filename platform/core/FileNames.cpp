#include "platform/core/FileNames.h"

#include <strings.h>

namespace platform {

namespace {

struct ExtensionMapping {
    const char* windows;
    const char* linux;  // replaces the extension; empty drops it
};

constexpr ExtensionMapping kMappings[] = {
    {".exe", ""},
    {".dll", ".so"},
    {".ocx", ".so"},
    {".mdb", ".db"},
};

}  // namespace

std::string MapSystemFileName(const std::string& windowsName)
{
    const size_t slash = windowsName.find_last_of("/\\");
    const size_t dot = windowsName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return windowsName;
    const char* extension = windowsName.c_str() + dot;
    for (const ExtensionMapping& mapping : kMappings) {
        if (strcasecmp(extension, mapping.windows) == 0)
            return windowsName.substr(0, dot) + mapping.linux;
    }
    return windowsName;
}

}  // namespace platform
