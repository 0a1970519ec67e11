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
// A key has its own section when it holds values or has no subkeys; the keys on the way to a
// section are implied by its path (the reader creates them), so the text grows with the data
// and not with the square of the depth. Roots appear only with values; a path nests at most
// kMaxKeyDepth names below its root. Strings escape '\\', '"', CR and LF; hex lists may
// continue on the next line after a trailing '\'. Lines starting with ';' are comments.
// Internal to the registry; pure functions.
#pragma once

#include "platform/core/internal/RegistryStoreTree.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace platform::registry {

struct ParseResult {
    std::unique_ptr<KeyNode> tree;  // null when the text could not be read
    size_t errorLine = 0;           // 1-based line of the first error
    std::string error;              // what is wrong there
};

// The largest registry file the store reads, and so the largest it writes (bytes).
inline constexpr size_t kMaxRegistryFileBytes = 64u << 20;

// An empty (or blank) text is an empty registry; anything else must start with "REGEDIT4".
// Takes time and memory in proportion to the text.
ParseResult ParseRegistryText(const std::string& text);
// The text of the tree; nullopt when it would be longer than maxBytes (it is given up as
// soon as it is, so memory stays near maxBytes).
std::optional<std::string> FormatRegistryText(const KeyNode& tree, size_t maxBytes);

}  // namespace platform::registry
