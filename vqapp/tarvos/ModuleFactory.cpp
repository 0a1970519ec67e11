#include "vqapp/tarvos/ModuleFactory.h"

#include "vqapp/tarvos/modules/base/ModuleDummy.h"
#include "vqlib/vqbas/ModuleType.h"

// The module classes the factory makes, written by the build from vqlib/vqbas/module-types.txt.
#include "ModuleFactoryClasses.inc"

namespace {

constexpr int kFirstRemoteController = 110;

// The constructor of module class T behind the table's one signature; every class takes the
// control, address, label and screen and reads nothing of the identification record.
template <class T>
CModule* MakeFactoryModule(CWnd* control, int address, const CString& label, int page,
                           const CModuleIdentification& /*id*/)
{
    return new T(control, address, label, page);
}

struct CodedRow {
    int deviceCode;
    CModuleFactoryRow row;
};

// Device type code -> class: the device codes of the module types, written by the build from
// vqlib/vqbas/module-types.txt.
const CodedRow kRows[] = {
#include "ModuleFactoryRows.inc"
};

const CModuleFactoryRow kUnknownCode{0, "  %02X?%02d", true, nullptr};

}  // namespace

const CModuleFactoryRow& FindModuleFactoryRow(int deviceCode)
{
    for (const CodedRow& coded : kRows) {
        if (coded.deviceCode == deviceCode)
            return coded.row;
    }
    return kUnknownCode;
}

CString FormatModuleLabel(const CModuleFactoryRow& row, int deviceCode, int address)
{
    CString label;
    if (row.labelShowsCode)
        label.Format(row.labelFormat, static_cast<unsigned>(deviceCode), address);
    else
        label.Format(row.labelFormat, address);
    return label;
}

CModule* MakeModule(CWnd* control, int deviceCode, int address, int page, const CModuleIdentification& id)
{
    const CModuleFactoryRow& row = FindModuleFactoryRow(deviceCode);
    const CString label = FormatModuleLabel(row, deviceCode, address);
    if (row.make != nullptr)
        return row.make(control, address, label, page, id);
    auto* standIn = new CModuleDummy(control, address, label);
    standIn->m_nModuleType = row.moduleType;
    standIn->m_nDeviceType = deviceCode;
    return standIn;
}

CString MasterLabel(int address)
{
    CString label;
    label.Format(address < kFirstRemoteController ? " PC:%03d" : " RC:%03d", address);
    return label;
}
