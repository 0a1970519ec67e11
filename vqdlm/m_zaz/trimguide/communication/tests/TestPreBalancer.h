// The pre-balancer of the communication's and the guide page's tests: the set blocks of its set 2
// "Wheel" and the simulated pre-balancer that identifies itself and holds that set.
#pragma once

#include "SimWren.h"

#include "vqlib/vqprt/wren/Plane.h"
#include "vqlib/vqprt/wren/Set.h"
#include "vqlib/vqprt/wren/SetParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace trimguidetest {

// The set blocks of set 2 "Wheel" of a one-plane pre-balancer, as the simulated pre-balancer
// stores them behind the set number: plane 1 on speed input 0 with sensor adaption 3, plane 2 on
// speed input 1 with adaption 4, mode 1, analog scaling 1.
inline std::vector<BYTE> PlaneOneSetBlocks()
{
    Wren::CSet set("test");
    set.SetSetNumber(2);
    Wren::CSetParams* params = set.GetSetParams();
    params->SetMode(1);
    params->SetAnalogScaling(1);
    params->SetSetName("Wheel");
    set.GetFirstPlane()->SetSensorAdaption(3);
    set.GetFirstPlane()->SetRPMInput(0);
    set.GetSecondPlane()->SetSensorAdaption(4);
    set.GetSecondPlane()->SetRPMInput(1);
    BYTE buffer[256];
    UINT written = 0;
    EXPECT_EQ(set.Encode(buffer, sizeof buffer, &written), 1);
    return std::vector<BYTE>(buffer + 1, buffer + written);  // behind the set number
}

// The simulated pre-balancer identified as article 0A1B2C, serial 512, with set 2 stored.
inline void PrepareTestPreBalancer(simmodule::CSimWren& wren)
{
    std::vector<BYTE> identification(45, 0);
    identification[0] = simmodule::kWrenTypeCode;
    identification[5] = 0x0A;
    identification[6] = 0x1B;
    identification[7] = 0x2C;
    identification[9] = 0x02;  // serial 512
    wren.SetIdentification(identification);
    wren.StoreSet(2, PlaneOneSetBlocks());
}

}  // namespace trimguidetest
