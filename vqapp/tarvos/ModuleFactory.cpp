#include "vqapp/tarvos/ModuleFactory.h"

#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleDA.h"
#include "vqapp/tarvos/modules/ModuleDUZ.h"
#include "vqapp/tarvos/modules/ModuleDummy.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"
#include "vqapp/tarvos/modules/ModulePBA.h"
#include "vqapp/tarvos/modules/ModulePalomir.h"
#include "vqapp/tarvos/modules/ModuleTemp.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"

namespace {

constexpr int kFirstRemoteController = 110;

CModule* MakeZuv(CWnd* control, int address, const CString& label, int page, const CModuleIdentification& /*id*/)
{
    return new CModuleZUV(control, address, label, page);
}

CModule* MakeAe(CWnd* control, int address, const CString& label, int page, const CModuleIdentification& /*id*/)
{
    return new CModuleAE(control, address, label, page);
}

CModule* MakeHarrier(CWnd* control, int address, const CString& label, int page,
                     const CModuleIdentification& /*id*/)
{
    return new CModuleHarrier(control, address, label, page);
}

CModule* MakeTemp(CWnd* control, int address, const CString& label, int page, const CModuleIdentification& /*id*/)
{
    return new CModuleTemp(control, address, label, page);
}

CModule* MakeDa(CWnd* control, int address, const CString& label, int page, const CModuleIdentification& /*id*/)
{
    return new CModuleDA(control, address, label, page);
}

CModule* MakeGaging(CWnd* control, int address, const CString& label, int page, const CModuleIdentification& /*id*/)
{
    return new CModuleGaging(control, address, label, page);
}

CModule* MakeDuz(CWnd* control, int address, const CString& label, int page, const CModuleIdentification& /*id*/)
{
    return new CModuleDUZ(control, address, label, page);
}

CModule* MakePba(CWnd* control, int address, const CString& label, int page, const CModuleIdentification& /*id*/)
{
    return new CPBAModule(control, address, label, page);
}

CModule* MakePalomir(CWnd* control, int address, const CString& label, int page, const CModuleIdentification& /*id*/)
{
    return new CModulePalomir(control, address, label, page);
}

struct CodedRow {
    int deviceCode;
    CModuleFactoryRow row;
};

// Device type code -> class. Rows with `make` null stand in a CModuleDummy until their class
// exists.
const CodedRow kRows[] = {
    {1, {1, "   M:%02d", false, MakeZuv}},
    {2, {9, "   P:%02d", false, MakePba}},
    {3, {2, "   H:%02d", false, MakeDuz}},
    {8, {3, "  AE:%02d", false, MakeAe}},
    {17, {3, "  AE:%02d", false, MakeAe}},
    {10, {3, "  LA:%02d", false, MakeAe}},
    {11, {3, "  S6:%02d", false, MakeAe}},
    {255, {3, "  %02X?%02d", true, MakeAe}},
    {9, {7, "  VQ:%02d", false, MakeHarrier}},
    {12, {8, "   S:%02d", false, MakePalomir}},
    {16, {5, "   T:%02d", false, MakeTemp}},
    {24, {6, "  DA:%02d", false, MakeDa}},
    {100, {4, "   G:%02d", false, MakeGaging}},
    {120, {4, "   G:%02d", false, MakeGaging}},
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
