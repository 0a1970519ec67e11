// CHydroBalPageFixture: the fixture of the tests of the hydro balancer's pages (mechview1 to 3,
// vectortrim): the page plug-in loaded by the control's page host against the simulated hydro
// balancer at module 6 over loopback TCP. The test sends the module's live telegrams to the PC
// (`Send`, `SendState`) and counts the plain requests (command, PC, module) the page sent.
//
// Thread: the test's thread, which is the user-interface thread. Owned by GoogleTest (one per
// test).
#pragma once

#include "SimHydroBal.h"
#include "SimModule.h"

#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

namespace pagetest {

class CHydroBalPageFixture : public CSimPageFixture<simmodule::CSimHydroBal> {
protected:
    using Bytes = simmodule::Bytes;
    using CSimBalStream = simmodule::CSimBalStream;
    static constexpr BYTE kModule = 6;
    static constexpr BYTE kPc = 100;

    // The plug-in `dllName` ("mechview2.dll") for the hydro balancer at kModule.
    explicit CHydroBalPageFixture(const char* dllName)
        : CSimPageFixture(kModule, simmodule::kHydroBalRecordsTypeCode, dllName)
    {
    }

    // Sends the module's live telegram `command` to the PC.
    void Send(BYTE command) { ASSERT_TRUE(module->SendLive(command, kPc)); }
    // Sends a state telegram: the measurement state and status byte 7, the other bytes 0.
    void SendState(BYTE state, BYTE byte7 = 0)
    {
        module->SetState({state, byte7, 0, 0, 0});
        Send(CSimBalStream::kState);
    }
    // How many plain requests `command` (command, PC, module) the module got.
    size_t CountRequests(BYTE command) const
    {
        return sim.CountReceived([command](const Bytes& t) { return t == Bytes{command, kPc, kModule}; });
    }

    simmodule::CSimHydroBal*& module = device;
};

}  // namespace pagetest
