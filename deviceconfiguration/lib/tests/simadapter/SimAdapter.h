// Simulated serial-to-network adapters and proxy services on UDP port 30718, for the adapter
// library's tests, its benchmark and the demonstration. Each simulated device answers from an
// address of its own (127.0.0.x on loopback, or an address of a veth end); one listening socket
// on port 30718 of every address takes the broadcasts (discovery query, change-IP, reset). Like a
// device on one network, a device heeds only the broadcasts sent from its own network (that of
// the local interface address whose network holds its address), though the machine's other
// interfaces' broadcasts reach the listener too; its setup record's subnet mask is that network's.
// Single-threaded: Run polls the sockets and the command input until "quit" or the end of input.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace simadapter {

using Bytes = std::vector<uint8_t>;

// One row of the table of simulated devices.
struct AdapterRow {
    std::array<uint8_t, 6> mac{};
    std::string type = "X7";   // "X7", "X8", "DX" (a proxy service) or anything else
    std::string address;       // the address it answers from
    uint16_t port = 10001;     // setup record's channel-1 own TCP port; the proxy port for "DX"
    std::string terminalName;  // setup record's channel-1 terminal name
    bool falconUP = false;     // the FalconUP marker in its discovery answer
    int hostBits = 8;          // setup record's subnet mask (host bits): its network's
};

// A crowd of devices that answer the discovery query and nothing else (no setup record, no
// write, no change of address), each from an address of its own: `count` consecutive addresses
// from `firstAddress`, MAC 02-00-00 followed by the member's number (1 upwards). A crowd of a few
// hundred plays the silent adapters of a crowded network, one of thousands a flood of answers.
struct CrowdRow {
    int count = 0;
    std::string type = "X7";
    std::string firstAddress;
};

// "MAC/TYPE/ADDRESS[/PORT[/NAME[/UP]]]", MAC as six hex bytes separated by '-' or ':'.
bool ParseAdapterRow(const std::string& text, AdapterRow& row);
// "COUNT/TYPE/FIRST_ADDRESS", COUNT from 1 to 65535.
bool ParseCrowdRow(const std::string& text, CrowdRow& crowd);

// The 30-byte discovery answer and the 120-byte setup record of a row.
Bytes BuildDiscoveryAnswer(const AdapterRow& row);
Bytes BuildSetupRecord(const AdapterRow& row);

class CSimAdapters {
public:
    // `takeAddressOn`: the interface to which a temporary address is added with `ip` (empty:
    // the temporary address is already local, as every 127.x address is).
    // `quiet`: only the answers to commands are printed, no event lines.
    CSimAdapters(std::vector<AdapterRow> rows, std::string takeAddressOn, FILE* events, bool quiet = false,
                 std::vector<CrowdRow> crowds = {});
    ~CSimAdapters();
    CSimAdapters(const CSimAdapters&) = delete;
    CSimAdapters& operator=(const CSimAdapters&) = delete;

    // Binds every socket; false (reason on stderr) when one cannot be bound.
    bool Open();
    // Serves until "quit" or the end of `commandFd`.
    void Run(int commandFd);

private:
    struct Device {
        AdapterRow row;
        uint32_t network = 0;  // its network's address and mask (host order); mask 0: unknown,
        uint32_t mask = 0;     // every sender is heard
        Bytes record;
        int fd = -1;           // bound to the row's address, port 30718
        int temporaryFd = -1;  // bound to the temporary address after a change-IP broadcast
    };

    struct Crowd {
        CrowdRow row;
        uint32_t first = 0;    // its first member's address (host order)
        uint32_t network = 0;  // as Device
        uint32_t mask = 0;
    };

    // Its network, from the local interface addresses, and the setup record with its mask.
    static void PlaceInNetwork(Device& device);
    static bool Hears(uint32_t network, uint32_t mask, const sockaddr_in& from);
    // Every member's discovery answer to `to`, sent from the member's own address through the
    // listener (which takes the setup-record queries to the members and drops them).
    void AnswerFromCrowd(const Crowd& crowd, const sockaddr_in& to);
    void HandleListener();
    // The discovery query, the change-IP broadcast and the reset; false for anything else.
    bool HandleBroadcast(const uint8_t* datagram, size_t length, const sockaddr_in& from);
    void HandleDevice(Device& device, int fd);
    void TakeTemporaryAddress(Device& device, const uint8_t* address);
    bool Command(const std::string& line);
    void Event(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Answer(bool ok);

    std::vector<Device> m_Devices;
    std::vector<Crowd> m_Crowds;
    std::string m_TakeAddressOn;
    FILE* m_Events;
    int m_Listener = -1;
    bool m_Silent = false;
    bool m_Acknowledge = true;
    bool m_ShortRecord = false;
    bool m_Quit = false;
    bool m_Quiet = false;
};

}  // namespace simadapter
