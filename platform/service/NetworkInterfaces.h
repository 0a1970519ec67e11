// The IPv4 addresses of the machine's network interfaces (loopback included), as dotted texts,
// and the networks they sit on. Any thread; owns nothing.
#pragma once

#include "platform/core/Export.h"

#include <cstdint>
#include <string>
#include <vector>

// Empty when the interfaces cannot be read.
PLATFORM_API std::vector<std::string> GetLocalIPv4Addresses();

// One interface's IPv4 address and network mask, host byte order.
struct LocalIPv4Network {
    uint32_t address = 0;
    uint32_t mask = 0;
    bool Contains(uint32_t other) const { return (other & mask) == (address & mask); }
};

// Empty when the interfaces cannot be read.
PLATFORM_API std::vector<LocalIPv4Network> GetLocalIPv4Networks();
