// The IPv4 addresses of the machine's network interfaces (loopback included), as dotted texts,
// as the rows of the kernel's address table (one rtnetlink RTM_GETADDR dump) and the networks
// they sit on, and the kernel's neighbour table (RTM_GETNEIGH). Any thread; owns nothing.
#pragma once

#include "platform/core/Export.h"

#include <cstdint>
#include <string>
#include <vector>

// One IPv4 address of an interface, in the kernel's table order. Addresses host byte order.
struct LocalIPv4AddressRow {
    uint32_t interfaceIndex = 0;
    uint32_t address = 0;
    uint32_t mask = 0;
    bool loopback = false;      // the interface carries IFF_LOOPBACK
    bool permanent = false;     // the address has IFA_F_PERMANENT (configured, not leased)
    std::string interfaceName;  // empty when the interface's name cannot be read
};

// False when the kernel's address table cannot be read (rows then empty).
PLATFORM_API bool GetLocalIPv4AddressRows(std::vector<LocalIPv4AddressRow>& rows);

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

// The IPv4 addresses (host byte order) of the kernel's neighbour table that have a link-layer
// address (reachable, stale, delayed, probing or permanent entries). False when the table cannot
// be read.
PLATFORM_API bool GetIPv4Neighbours(std::vector<uint32_t>& addresses);
