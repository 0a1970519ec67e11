/*
 * Tries the port number stored in a file first and otherwise lets the system choose one, which it
 * then stores for the next start.
 */
#include "SimKeptPort.h"

#include "SimModule.h"

#include <cstdio>
#include <fstream>

namespace simmodule {

namespace {

// The port the file names; 0 when it is missing or holds no port number.
uint16_t ReadKeptPort(const std::string& file)
{
    std::ifstream in(file);
    unsigned long port = 0;
    std::string rest;
    // Text after the number disqualifies the file as well: "5000 x" counts as no port.
    if (!(in >> port) || port == 0 || port > 65535 || (in >> rest))
        return 0;
    return static_cast<uint16_t>(port);
}

bool WriteKeptPort(const std::string& file, uint16_t port)
{
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << port << '\n';
        // Closing flushes the buffer, so a write error shows in the check below, before the
        // rename.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool ListenOnKeptPort(CSimModule& sim, const std::string& file, uint32_t address)
{
    const uint16_t kept = ReadKeptPort(file);
    if (kept != 0 && sim.ListenTcp(kept, address))
        return true;
    // Port() is known only once listening has succeeded, hence the order.
    return sim.ListenTcp(0, address) && WriteKeptPort(file, sim.Port());
}

}  // namespace simmodule
