// simadapter: plays serial-to-network adapters and proxy services on UDP port 30718 for tests,
// benchmarks and demonstrations.
//
//   simadapter [--quiet] [--take-address-on IFACE] [--netns IFACE ADDRESS/PREFIX[,...]] --adapter ROW...
//              [--crowd COUNT/TYPE/FIRST_ADDRESS...]
//
// Each --adapter ROW is "MAC/TYPE/ADDRESS[/PORT[/NAME[/UP]]]": MAC as 00-20-4A-00-00-01, TYPE "X7",
// "X8" or "DX" (a proxy service, PORT its TCP port), ADDRESS the address it answers from
// (127.0.0.x on loopback), PORT the channel-1 own TCP port of its setup record, NAME the
// channel-1 terminal name, "UP" the FalconUP marker in its discovery answer. Every row answers
// the discovery query 00 00 00 F6, the setup-record query F8 (with F9 and its record) and the
// write FD (acknowledged with 00 00 00 FB); the change-IP broadcast gives the row whose MAC ends
// in its bytes 14 and 15 the temporary address (added to IFACE with `ip` when
// --take-address-on is given; every 127.x address is local anyway); the reset 00 00 00 03 58 37
// is noted. Each --crowd plays COUNT devices of TYPE at the consecutive addresses from
// FIRST_ADDRESS (MACs 02-00-00-00-00-01 upwards) that heed only the discovery query:
//
//   datagram                  --adapter row               --crowd member
//   discovery query F6        one answer F7               one answer F7, every member at once
//   setup-record query F8     F9 with its record          none (silent)
//   write FD                  kept, acknowledged FB       none
//   change-IP broadcast       takes the address           none
//
// --netns makes the program enter a network namespace of its own, print
// "NETNS <pid>", wait until IFACE has been moved into it and put the addresses on it.
// When it is ready it prints "READY"; then it takes commands on stdin, one a line, each
// answered with "OK" or "ERR":
//   silent on|off   stop or resume answering
//   noack on|off    leave writes unacknowledged
//   short on|off    answer F8 with a record one byte short
//   quit            ends the program (so does the end of stdin)
// Events go to stdout as lines: "QUERY F6 from <sender>", "QUERY F8 <mac> at <address>", "WRITE <mac> <record hex>",
// "CHANGEIP <address> taken|refused|back", "RESET"; --quiet leaves them out (only "READY" and the
// answers to commands are printed).
#include "SimAdapter.h"

#include <net/if.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool SimAdapterEnterNamespace(const std::string& interfaceName, const std::string& address)
{
    if (::unshare(CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "simadapter: unshare(CLONE_NEWNET): %s\n", std::strerror(errno));
        return false;
    }
    std::printf("NETNS %d\n", static_cast<int>(::getpid()));
    std::fflush(stdout);
    // The test moves the interface in right after the line above; 5 s bound.
    for (int i = 0; i < 500 && ::if_nametoindex(interfaceName.c_str()) == 0; ++i)
        ::usleep(10000);
    if (::if_nametoindex(interfaceName.c_str()) == 0) {
        std::fprintf(stderr, "simadapter: %s did not arrive\n", interfaceName.c_str());
        return false;
    }
    std::string commands = "ip link set lo up";
    std::string rest = address;
    for (size_t comma = 0; !rest.empty(); rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1)) {
        comma = rest.find(',');
        commands += " && ip addr add " + rest.substr(0, comma) + " dev " + interfaceName;
    }
    commands += " && ip link set " + interfaceName + " up";
    return std::system((commands + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<simadapter::AdapterRow> rows;
    std::vector<simadapter::CrowdRow> crowds;
    std::string takeAddressOn;
    std::string netnsInterface;
    std::string netnsAddress;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        simadapter::AdapterRow row;
        simadapter::CrowdRow crowd;
        if (argument == "--adapter" && i + 1 < argc && simadapter::ParseAdapterRow(argv[i + 1], row)) {
            rows.push_back(row);
            ++i;
        } else if (argument == "--crowd" && i + 1 < argc && simadapter::ParseCrowdRow(argv[i + 1], crowd)) {
            crowds.push_back(crowd);
            ++i;
        } else if (argument == "--quiet") {
            quiet = true;
        } else if (argument == "--take-address-on" && i + 1 < argc) {
            takeAddressOn = argv[++i];
        } else if (argument == "--netns" && i + 2 < argc) {
            netnsInterface = argv[++i];
            netnsAddress = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: simadapter [--quiet] [--take-address-on IFACE] [--netns IFACE ADDRESS/PREFIX] "
                         "--adapter MAC/TYPE/ADDRESS[/PORT[/NAME[/UP]]]... [--crowd COUNT/TYPE/FIRST_ADDRESS]...\n");
            return 2;
        }
    }
    if (!netnsInterface.empty() && !SimAdapterEnterNamespace(netnsInterface, netnsAddress))
        return 1;
    simadapter::CSimAdapters adapters(rows, takeAddressOn, stdout, quiet, crowds);
    if (!adapters.Open())
        return 1;
    std::printf("READY\n");
    std::fflush(stdout);
    adapters.Run(STDIN_FILENO);
    return 0;
}
