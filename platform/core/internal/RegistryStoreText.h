// The registry file's text: the export style of the registry editor in its "REGEDIT4" form,
// whose texts are in the process code page (UTF-8 here):
//
//     REGEDIT4
//
//     [HKEY_LOCAL_MACHINE\Software\Korvel Quellmark GmbH\FeatureFlags]
//     "UseNewDefaultGeometry"=dword:00000001
//     "Title"="Grinding \"cell\" 4"
//     @="default value"
//     "Raw"=hex:01,02,ff
//     "Path"=hex(2):25,54,4d,50,25,00          (REG_EXPAND_SZ: UTF-8 bytes with the NUL)
//
// Every key has its own section (also empty ones); roots appear only with values. Strings
// escape '\\', '"', CR and LF; hex lists may continue on the next line after a trailing '\'.
// Lines starting with ';' are comments. Internal to the registry; pure functions.
#pragma once

#include "platform/core/internal/RegistryStoreTree.h"

#include <memory>
#include <string>

namespace platform::registry {

struct ParseResult {
    std::unique_ptr<KeyNode> tree;  // null when the text could not be read
    size_t errorLine = 0;           // 1-based line of the first error
    std::string error;              // what is wrong there
};

// An empty (or blank) text is an empty registry; anything else must start with "REGEDIT4".
ParseResult ParseRegistryText(const std::string& text);
std::string FormatRegistryText(const KeyNode& tree);

}  // namespace platform::registry
