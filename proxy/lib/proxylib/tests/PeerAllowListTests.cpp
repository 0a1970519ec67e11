// The hosts the proxy takes control centers from, as tables: this machine (the loopback network
// and the interfaces' addresses) and the hosts of the store's list, whatever separates them.
#include "proxy/lib/proxylib/PeerAllowList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t GateHost(const char* text)
{
    uint32_t address = 0;
    EXPECT_TRUE(Proxy::CPeerAllowList::ParseAddress(text, address)) << text;
    return address;
}

// This machine: the loopback network and one interface address.
std::vector<LocalIPv4Network> GateMachine()
{
    return {{GateHost("127.0.0.0"), 0xFF000000}, {GateHost("192.0.2.10"), 0xFFFFFFFF}};
}

TEST(PeerAllowList, ThisMachineAndTheListedHostsAreAllowed)
{
    struct Case {
        const char* list;
        const char* peer;
        bool allowed;
    };
    const Case cases[] = {
        {"", "127.0.0.1", true},
        {"", "127.10.20.30", true},
        {"", "192.0.2.10", true},
        {"", "192.0.2.11", false},
        {"", "198.51.100.7", false},
        {"198.51.100.7", "198.51.100.7", true},
        {"198.51.100.7", "198.51.100.8", false},
        {"198.51.100.7,198.51.100.8", "198.51.100.8", true},
        {" 198.51.100.7 ;  198.51.100.9\t", "198.51.100.9", true},
        {"198.51.100.7 198.51.100.9", "198.51.100.9", true},
        // A network is no host: it allows nothing, nor does a name or an address with a port.
        {"198.51.100.0/24", "198.51.100.7", false},
        {"host.example, 198.51.100.7:80", "198.51.100.7", false},
        {"0.0.0.0", "198.51.100.7", false},
    };
    for (const Case& c : cases) {
        Proxy::CPeerAllowList list(GateMachine);
        list.SetAllowed(c.list);
        EXPECT_EQ(list.Allows(GateHost(c.peer), 1000), c.allowed) << "\"" << c.list << "\" " << c.peer;
    }
}

TEST(PeerAllowList, PiecesThatAreNoAddressAreReturned)
{
    Proxy::CPeerAllowList list(GateMachine);
    EXPECT_EQ(list.SetAllowed("198.51.100.7, host.example;198.51.100.7:80,,256.1.1.1"),
              (std::vector<std::string>{"host.example", "198.51.100.7:80", "256.1.1.1"}));
    EXPECT_TRUE(list.Allows(GateHost("198.51.100.7"), 1000));
    EXPECT_TRUE(list.SetAllowed("").empty());
    EXPECT_FALSE(list.Allows(GateHost("198.51.100.7"), 1000));
}

TEST(PeerAllowList, TheMachinesAddressesAreReadAgainAfterTheirPeriod)
{
    std::vector<LocalIPv4Network> machine = {{GateHost("192.0.2.10"), 0xFFFFFFFF}};
    Proxy::CPeerAllowList list([&] { return machine; });
    const DWORD start = 0xFFFFF000;  // the tick wraps within the period
    EXPECT_FALSE(list.Allows(GateHost("192.0.2.20"), start));
    machine.push_back({GateHost("192.0.2.20"), 0xFFFFFFFF});
    EXPECT_FALSE(list.Allows(GateHost("192.0.2.20"), start + Proxy::CPeerAllowList::kMachineRefreshMs));
    EXPECT_TRUE(list.Allows(GateHost("192.0.2.20"), start + Proxy::CPeerAllowList::kMachineRefreshMs + 1));
}

}  // namespace
