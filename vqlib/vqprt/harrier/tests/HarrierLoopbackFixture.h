// The fixture of the Harrier loopback tests: the families' loopback fixture with a simulated
// Harrier module at address 5, the PC at address 100 and a recording Harrier protocol object.
// Requests run on the loop thread (Call, Start); the test thread waits for the callbacks with
// bounds (Await).
#pragma once

#include "HarrierTestSupport.h"
#include "SimHarrier.h"
#include "SimModule.h"

#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <memory>

namespace harriertest {

using simmodule::CSimHarrier;
using simmodule::CSimModule;
using simmodule::kHarrierTypeCode;

inline long long MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

class HarrierLoopback : public prototest::FamilyLoopback<CRecordingHarrier, CSimHarrier> {
protected:
    void SetUp() override
    {
        Log();
        Connect(kPc, {{kModule, kHarrierTypeCode}}, kModule, kModule);
    }

    // Runs a request and returns when it was made (the result must be 1).
    Clock::time_point Start(const std::function<int(CRecordingHarrier&)>& request)
    {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(Call(request), 1);
        return start;
    }

    // The telegrams with `command` the module got, in order.
    std::vector<Bytes> ReceivedWith(BYTE command) const
    {
        std::vector<Bytes> found;
        for (const Bytes& telegram : sim->Received()) {
            if (!telegram.empty() && telegram[0] == command)
                found.push_back(telegram);
        }
        return found;
    }

    CSimHarrier*& harrier = device;
};

}  // namespace harriertest
