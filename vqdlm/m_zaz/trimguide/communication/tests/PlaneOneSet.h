// The set blocks of set 2 "Wheel" of a one-plane pre-balancer, as the simulated pre-balancer
// stores them behind the set number: plane 1 on speed input 0 with sensor adaption 3, plane 2 on
// speed input 1 with adaption 4, mode 1, analog scaling 1. Shared by the communication's and the
// guide page's tests.
#pragma once

#include "vqlib/vqprt/wren/Plane.h"
#include "vqlib/vqprt/wren/Set.h"
#include "vqlib/vqprt/wren/SetParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace trimguidetest {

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

}  // namespace trimguidetest
