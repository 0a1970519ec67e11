// The requests a two-plane page sends to its master and slave from its start until the first
// delivery has repeated the master's requests once: the states of both, the master's set and
// both configurations, the records 4 and 8 of both, the vectors of both, then the master's
// state, set, configuration and vector again. Shared by the page tests and the plug-in tests.
#pragma once

#include "SimModule.h"

#include <vector>

namespace trimpagetest {

inline std::vector<simmodule::Bytes> TwoPlaneStartRequests(BYTE pc, BYTE master, BYTE slave)
{
    return {
        {0x08, pc, master},    {0x08, pc, slave},    {0x1C, pc, master},    {0x1E, pc, master},   {0x1E, pc, slave},
        {0x11, pc, master, 4}, {0x11, pc, slave, 4}, {0x11, pc, master, 8}, {0x11, pc, slave, 8}, {0x10, pc, master, 0},
        {0x10, pc, slave, 0},  {0x08, pc, master},   {0x1C, pc, master},    {0x1E, pc, master},   {0x10, pc, master, 0},
    };
}

}  // namespace trimpagetest
