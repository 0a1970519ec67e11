/*
 * Makes a module that plays a real device type with a fault switched on. The type code picks a
 * row, MakeDevice builds the played device under the same address, and the row's setUp changes it
 * before the caller gets it.
 */
#include "SimFaultyModules.h"

#include "SimMechBal.h"

namespace simmodule {

namespace {

void RefuseEveryRateConfiguration(CSimDevice& device)
{
    // The cast holds only for rows that play kMechBalTypeCode.
    static_cast<CSimMechBal&>(device).SetRateMode(CSimMechBal::RateMode::kRefuse);
}

const FaultyModuleRow kFaultyModuleRows[] = {
    {kRateRefusingBalancerTypeCode, kMechBalTypeCode, "never takes a data-rate configuration",
     RefuseEveryRateConfiguration},
};

}  // namespace

const FaultyModuleRow* FindFaultyModuleRow(BYTE typeCode)
{
    for (const FaultyModuleRow& row : kFaultyModuleRows) {
        if (row.typeCode == typeCode)
            return &row;
    }
    return nullptr;
}

std::unique_ptr<CSimDevice> MakeSimFaultyModule(const ModuleConfig& module, CSimDevice::Sender send)
{
    const FaultyModuleRow* const row = FindFaultyModuleRow(module.typeCode);
    if (row == nullptr)
        return nullptr;
    std::unique_ptr<CSimDevice> device = MakeDevice(ModuleConfig{module.address, row->playedTypeCode}, std::move(send));
    if (device != nullptr)
        row->setUp(*device);
    return device;
}

}  // namespace simmodule
