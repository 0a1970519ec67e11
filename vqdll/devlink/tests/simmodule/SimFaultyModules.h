// Modules of the module factory's device types that carry a fault of their own, as rows. A row's
// type code is the simulator's (it names the row in a ModuleConfig); the module identifies
// itself with the device type code it plays, and the row's set-up switches the fault on for the
// module's whole life. The rows: a mechanical balancer that never takes a data-rate
// configuration (it answers every one with the rates it had, so the PC sends it again).
// Pure data and a factory; any thread. The device made belongs to the module peer (CSimModule).
#pragma once

#include "SimDevices.h"

namespace simmodule {

inline constexpr BYTE kRateRefusingBalancerTypeCode = 0xF8;

struct FaultyModuleRow {
    BYTE typeCode;        // the simulator's code of the row
    BYTE playedTypeCode;  // the device type code the module reports
    const char* fault;    // what is wrong with it, for logs and listings
    void (*setUp)(CSimDevice& device);
};

// The row of `typeCode`, or null.
const FaultyModuleRow* FindFaultyModuleRow(BYTE typeCode);

// The played device with its fault switched on; null for a code without a row.
std::unique_ptr<CSimDevice> MakeSimFaultyModule(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
