// simnc: the simulated NC's OPC server as a program. Serves on a socket in the user's runtime
// folder, prints "READY <socket>", then takes commands from standard input, one per line:
// "set <path> <type> <value>", "fail <path>", "quit" (end of input quits too).
// Options: --progid <ProgID>, --register (ProgID, class and socket into the registry),
// --min-rate <ms>, --link-database (the empty link cells of the selected OPC connection of the
// installation's machine database get the simulated NC's paths, before it serves).
#include "tools/simnc/SimLinkDatabase.h"

#include "platform/opc/simnc/SimNc.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    simnc::SimOptions options;
    bool registerServer = false;
    bool linkDatabase = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--progid" && i + 1 < argc) {
            options.progId = argv[++i];
        } else if (argument == "--register") {
            registerServer = true;
        } else if (argument == "--link-database") {
            linkDatabase = true;
        } else if (argument == "--min-rate" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long rate = std::strtoul(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || rate > 3600000ul) {
                std::fprintf(stderr, "simnc: --min-rate takes milliseconds\n");
                return 2;
            }
            options.minRate = static_cast<DWORD>(rate);
        } else {
            std::fprintf(stderr, "usage: simnc [--progid <ProgID>] [--register] [--min-rate <ms>] [--link-database]\n");
            return 2;
        }
    }
    if (linkDatabase) {
        CString databaseError;
        if (!EnsureInstallationDirectories() || !EnsureDefaultDatabases(&databaseError)) {
            std::fprintf(stderr, "simnc: installation incomplete: %s\n", databaseError.GetString());
            return 1;
        }
        std::vector<std::string> filled;
        std::string error;
        if (!simnc::SimLinkDatabase(&filled, &error)) {
            std::fprintf(stderr, "simnc: %s\n", error.c_str());
            return 1;
        }
        std::string columns;
        for (const std::string& column : filled)
            columns += " " + column;
        std::fprintf(stderr, "simnc: %zu link cells filled%s\n", filled.size(), columns.c_str());
    }
    simnc::SimNc nc(options);
    const std::string socketPath = platform::opc::RuntimeSocketPath("simnc-" + options.progId + ".sock");
    if (!nc.Start(socketPath)) {
        std::fprintf(stderr, "simnc: cannot serve at %s\n", socketPath.c_str());
        return 1;
    }
    if (registerServer && !nc.Register()) {
        std::fprintf(stderr, "simnc: cannot register %s\n", options.progId.c_str());
        return 1;
    }
    std::printf("READY %s\n", socketPath.c_str());
    std::fflush(stdout);
    std::string line;
    bool quit = false;
    while (!quit && std::getline(std::cin, line)) {
        const std::string error = nc.Command(line, &quit);
        if (!error.empty())
            std::fprintf(stderr, "simnc: %s\n", error.c_str());
    }
    return 0;
}
