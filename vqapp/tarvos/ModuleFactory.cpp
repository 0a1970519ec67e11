#include "vqapp/tarvos/ModuleFactory.h"

#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleDA.h"
#include "vqapp/tarvos/modules/ModuleDUZ.h"
#include "vqapp/tarvos/modules/base/ModuleDummy.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"
#include "vqapp/tarvos/modules/ModulePBA.h"
#include "vqapp/tarvos/modules/ModulePalomir.h"
#include "vqapp/tarvos/modules/ModuleTemp.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"
#include "vqlib/vqbas/ModuleType.h"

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

// Device type code -> class. Rows with `make` null stand in a CModuleDummy until their class
// exists.
const CodedRow kRows[] = {
    {1, {ModuleType_ZUV, "   M:%02d", false, MakeFactoryModule<CModuleZUV>}},
    {2, {ModuleType_ZAZ, "   P:%02d", false, MakeFactoryModule<CPBAModule>}},
    {3, {ModuleType_DUZ, "   H:%02d", false, MakeFactoryModule<CModuleDUZ>}},
    {8, {ModuleType_AE, "  AE:%02d", false, MakeFactoryModule<CModuleAE>}},
    {17, {ModuleType_AE, "  AE:%02d", false, MakeFactoryModule<CModuleAE>}},
    {10, {ModuleType_AE, "  LA:%02d", false, MakeFactoryModule<CModuleAE>}},
    {11, {ModuleType_AE, "  S6:%02d", false, MakeFactoryModule<CModuleAE>}},
    {255, {ModuleType_AE, "  %02X?%02d", true, MakeFactoryModule<CModuleAE>}},
    {9, {ModuleType_HARRIER, "  VQ:%02d", false, MakeFactoryModule<CModuleHarrier>}},
    {12, {ModuleType_PALOMIR, "   S:%02d", false, MakeFactoryModule<CModulePalomir>}},
    {16, {ModuleType_TEMP, "   T:%02d", false, MakeFactoryModule<CModuleTemp>}},
    {24, {ModuleType_DA, "  DA:%02d", false, MakeFactoryModule<CModuleDA>}},
    {100, {ModuleType_VUVERI, "   G:%02d", false, MakeFactoryModule<CModuleGaging>}},
    {120, {ModuleType_VUVERI, "   G:%02d", false, MakeFactoryModule<CModuleGaging>}},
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
