// simmodule: plays device modules on a bus link for tests and demonstrations.
//
//   simmodule [(--tcp PORT | --port-file FILE) [--address A.B.C.D] | --pty] [--cycle]
//             [--hexloader | --bootloader] [--module ADDRESS:TYPE]... [--nc-spindle ADDRESS]
//
// --tcp listens on 127.0.0.1:PORT (0, the default, takes a free port), as a serial-to-network
// adapter on port 8000 would; --port-file keeps the port in FILE from one start to the next: the
// port it names while that is free, else a free one, whose number goes into FILE (SimKeptPort.h);
// --address listens on another loopback address (127.x.y.z) instead; --pty opens a pseudo-terminal
// whose slave stands for a COM port.
// Each --module adds a module (bus address and device type code, decimal); without one, a
// module of type 1 at address 5 is played; a type with a simulated device family (SimDevices.cpp:
// 18 is the Palomir sensor module) plays that family. --cycle makes every module whose family has
// one play the demonstration's grinding cycle (SimCycleTables.h), so that its values move; without
// it they stay as scripted. --hexloader puts the first module into the bootstrap mode of the older
// modules (SimHexLoader.h): it takes the firmware loader's bytes until a reset. --bootloader plays a
// module's bootloader (SimBootloader.h) for frames of command 0x20. --nc-spindle runs the spindle of
// the pre-balancer at ADDRESS as the pre-balancing page asks the simulated NC (simnc's ProgID, its
// item /Sim/PreBal/ToNC; SimSpindleByNc.h), so that a pre-balancing can be taken to its end
// without a machine. When it is ready the program prints "READY <port>" or "READY <slave path>" on a
// line of its own, then takes commands on stdin, one per line, and answers each with "OK" or "ERR":
//   send HEX...      frames and writes a telegram (command source destination data...)
//   raw HEX...       writes bytes as they are
//   silent on|off    stop or resume answering
//   corrupt          the next frame written has a wrong CRC
//   split N          the next frame written goes out in N pieces
//   drop             ends the current TCP connection
//   received         prints the number of good telegrams seen so far
//   image            prints the length and the SHA-256 of the image the hex loader or the
//                    bootloader received
//   bootrule REQ status N | silent | type T
//                    changes the bootloader's answer to request REQ (decimal; T may be 0x..)
//   wheel ADDRESS    prints the speed plane 1 of the pre-balancer at ADDRESS measures and the
//                    step of its pre-balancing table (-1: none)
//   quit             ends the program (so does the end of stdin)
#include "SimBootloader.h"
#include "SimCycleTables.h"
#include "SimHexLoader.h"
#include "SimKeptPort.h"
#include "SimModule.h"
#include "SimSpindleByNc.h"
#include "SimWren.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

using simmodule::Bytes;
using simmodule::CSimModule;
using simmodule::ModuleConfig;

namespace {

struct Options {
    bool pty = false;
    bool cycle = false;
    bool hexLoader = false;
    bool bootloader = false;
    uint16_t port = 0;
    std::string portFile;            // keeps the port from start to start when not empty
    uint32_t address = 0x7F000001u;  // host byte order
    std::vector<ModuleConfig> modules;
    int ncSpindle = -1;  // the pre-balancer whose spindle follows the NC; -1 none
};

// simnc's ProgID and the item the pre-balancing page writes its requests to there.
constexpr const char* kNcProgId = "OPC.SINUMERIK.Machineswitch";
constexpr const char* kNcPreBalancingItem = "/Sim/PreBal/ToNC";

// A loopback address "127.x.y.z" in host byte order; false for anything else.
bool ParseLoopbackAddress(const std::string& text, uint32_t& address)
{
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return (address >> 24) == 127;
}

bool ParseNumber(const std::string& text, unsigned long limit, unsigned long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtoul(text.c_str(), &end, 10);
    return *end == '\0' && value <= limit;
}

bool ParseModule(const std::string& text, ModuleConfig& module)
{
    const size_t colon = text.find(':');
    unsigned long address = 0;
    unsigned long type = 0;
    if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), 127, address) ||
        !ParseNumber(text.substr(colon + 1), 255, type))
        return false;
    module.address = static_cast<BYTE>(address);
    module.typeCode = static_cast<BYTE>(type);
    return true;
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        unsigned long port = 0;
        ModuleConfig module;
        if (argument == "--pty") {
            options.pty = true;
        } else if (argument == "--cycle") {
            options.cycle = true;
        } else if (argument == "--hexloader") {
            options.hexLoader = true;
        } else if (argument == "--bootloader") {
            options.bootloader = true;
        } else if (argument == "--tcp" && i + 1 < argc && ParseNumber(argv[i + 1], 65535, port)) {
            options.port = static_cast<uint16_t>(port);
            ++i;
        } else if (argument == "--port-file" && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.portFile = argv[++i];
        } else if (argument == "--address" && i + 1 < argc && ParseLoopbackAddress(argv[i + 1], options.address)) {
            ++i;
        } else if (argument == "--module" && i + 1 < argc && ParseModule(argv[i + 1], module)) {
            options.modules.push_back(module);
            ++i;
        } else if (argument == "--nc-spindle" && i + 1 < argc && ParseNumber(argv[i + 1], 127, port)) {
            options.ncSpindle = static_cast<int>(port);
            ++i;
        } else {
            return false;
        }
    }
    if (options.pty && !options.portFile.empty())
        return false;
    if (options.modules.empty())
        options.modules.push_back(ModuleConfig{});
    for (ModuleConfig& module : options.modules)
        module = simmodule::ProgramModule(module.address, module.typeCode, options.cycle);
    return true;
}

bool ParseHex(std::istringstream& in, Bytes& bytes)
{
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(word.c_str(), &end, 16);
        if (*end != '\0' || value > 0xFF)
            return false;
        bytes.push_back(static_cast<BYTE>(value));
    }
    return !bytes.empty();
}

// "REQ status N", "REQ silent" or "REQ type T" (numbers decimal or 0x...).
bool ParseBootRule(std::istringstream& in, simmodule::CSimBootloader& bootloader)
{
    std::string request;
    std::string action;
    std::string value;
    unsigned long number = 0;
    if (!(in >> request >> action) || !ParseNumber(request, 0xFFFF, number))
        return false;
    simmodule::BootRule rule{static_cast<WORD>(number), simmodule::BootAction::kSilent, 0};
    if (action == "status" || action == "type") {
        if (!(in >> value))
            return false;
        char* end = nullptr;
        const unsigned long parsed = std::strtoul(value.c_str(), &end, 0);
        if (value.empty() || *end != '\0' || parsed > 0xFFFFFFFFul)
            return false;
        rule.action = action == "status" ? simmodule::BootAction::kStatus : simmodule::BootAction::kAnswerType;
        rule.value = static_cast<DWORD>(parsed);
    } else if (action != "silent") {
        return false;
    }
    bootloader.AddRule(rule);
    return true;
}

bool RunCommand(CSimModule& sim, const std::string& line, bool& quit)
{
    std::istringstream in(line);
    std::string command;
    in >> command;
    Bytes bytes;
    std::string word;
    if (command == "send")
        return ParseHex(in, bytes) && sim.SendTelegram(bytes);
    if (command == "raw")
        return ParseHex(in, bytes) && sim.SendRaw(bytes);
    if (command == "silent" && in >> word && (word == "on" || word == "off")) {
        sim.SetSilent(word == "on");
        return true;
    }
    if (command == "corrupt") {
        sim.CorruptNextCrc();
        return true;
    }
    unsigned long pieces = 0;
    if (command == "split" && in >> word && ParseNumber(word, 64, pieces)) {
        sim.SplitNextFrame(static_cast<int>(pieces));
        return true;
    }
    if (command == "drop")
        return sim.DropLink();
    if (command == "received") {
        std::printf("%zu\n", sim.Received().size());
        return true;
    }
    const auto* hexLoader = dynamic_cast<const simmodule::CSimHexLoader*>(sim.ByteMode());
    if (command == "image" && hexLoader != nullptr) {
        const Bytes image = hexLoader->Image();
        std::printf("%zu %s\n", image.size(), simmodule::Sha256Hex(image).c_str());
        return true;
    }
    if (command == "image" && sim.Bootloader() != nullptr) {
        std::printf("%s\n", sim.Bootloader()->ImageSummary().c_str());
        return true;
    }
    if (command == "bootrule" && sim.Bootloader() != nullptr)
        return ParseBootRule(in, *sim.Bootloader());
    unsigned long address = 0;
    if (command == "wheel" && in >> word && ParseNumber(word, 127, address)) {
        const auto* wren = dynamic_cast<const simmodule::CSimWren*>(sim.Device(static_cast<BYTE>(address)));
        if (wren == nullptr)
            return false;
        std::printf("%u %d\n", static_cast<unsigned>(wren->MeasuredSpeed(0)), wren->PreBalancingStep());
        return true;
    }
    if (command == "quit") {
        quit = true;
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [(--tcp PORT | --port-file FILE) [--address A.B.C.D] | --pty] [--cycle] "
                     "[--hexloader | --bootloader] [--module ADDRESS:TYPE]... [--nc-spindle ADDRESS]\n",
                     argv[0]);
        return 2;
    }
    CSimModule sim(options.modules);
    if (options.hexLoader)
        sim.SetByteMode(std::make_unique<simmodule::CSimHexLoader>(
            simmodule::EHexLoaderBehaviour::kNormal, options.modules.front().address,
            [&sim](const Bytes& bytes) { return sim.SendRaw(bytes); },
            [&sim](const Bytes& telegram) { return sim.SendTelegram(telegram); }));
    if (options.bootloader)
        sim.EnableBootloader();
    std::unique_ptr<simmodule::CSimSpindleByNc> ncSpindle;
    if (options.ncSpindle >= 0) {
        auto* wren = dynamic_cast<simmodule::CSimWren*>(sim.Device(static_cast<BYTE>(options.ncSpindle)));
        if (wren == nullptr) {
            std::fprintf(stderr, "simmodule: no pre-balancer at %d for --nc-spindle\n", options.ncSpindle);
            return 2;
        }
        ncSpindle = std::make_unique<simmodule::CSimSpindleByNc>(*wren, kNcProgId, kNcPreBalancingItem);
    }
    const bool opened = options.pty ? sim.OpenPty()
                        : options.portFile.empty()
                            ? sim.ListenTcp(options.port, options.address)
                            : simmodule::ListenOnKeptPort(sim, options.portFile, options.address);
    if (!opened) {
        std::fprintf(stderr, "simmodule: the link could not be opened: %s\n", std::strerror(errno));
        return 1;
    }
    if (options.pty)
        std::printf("READY %s\n", sim.PtyPath().c_str());
    else
        std::printf("READY %u\n", static_cast<unsigned>(sim.Port()));
    std::fflush(stdout);

    std::string line;
    bool quit = false;
    while (!quit && std::getline(std::cin, line)) {
        if (line.empty())
            continue;
        std::printf("%s\n", RunCommand(sim, line, quit) ? "OK" : "ERR");
        std::fflush(stdout);
    }
    return 0;
}
