// The IPv4 addresses of the machine's network interfaces (loopback included), as dotted texts.
// Any thread; owns nothing.
#pragma once

#include "platform/core/Export.h"

#include <string>
#include <vector>

// Empty when the interfaces cannot be read.
PLATFORM_API std::vector<std::string> GetLocalIPv4Addresses();
