// The dispatch interface _DTarvos: one row per method (dispatch id = position), and the methods
// whose work is the control's own answer; the others live with their part of the control.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosIds.h"
#include "vqapp/tarvos/TarvosInterfaces.h"

#include "platform/com/Bstr.h"

namespace {

using platform::com::DispatchTable;
using platform::com::Method;

GUID ParseId(const char* text)
{
    return platform::GuidFromString(text).value_or(GUID_NULL);
}

}  // namespace

const platform::com::DispatchTable<CTarvosCtrl>& TarvosDispatchInterface()
{
    static const DispatchTable<CTarvosCtrl> table(
        TarvosDispatchIid(), kTarvosDispatchName,
        {
            Method<&CTarvosCtrl::SoftkeyEvent>(1, "SoftkeyEvent"),
            Method<&CTarvosCtrl::DeleteSelectedElements>(2, "DeleteSelectedElements"),
            Method<&CTarvosCtrl::SelectLanguage>(3, "SelectLanguage"),
            Method<&CTarvosCtrl::SelectCommMedia>(4, "SelectCommMedia"),
            Method<&CTarvosCtrl::EnableActiveX>(5, "EnableActiveX"),
            Method<&CTarvosCtrl::FreezeActiveX>(6, "FreezeActiveX"),
            Method<&CTarvosCtrl::IsValidPage, VT_I4, VT_I4, VT_I4, VT_BOOL | VT_BYREF>(7, "IsValidPage"),
            Method<&CTarvosCtrl::SelectPage>(8, "SelectPage"),
            Method<&CTarvosCtrl::SoftkeyExecutionUp>(9, "SoftkeyExecutionUp"),
            Method<&CTarvosCtrl::SoftkeyExecutionDown>(10, "SoftkeyExecutionDown"),
            Method<&CTarvosCtrl::OnlineHelp>(11, "OnlineHelp"),
            Method<&CTarvosCtrl::ShowDisplayLayer>(12, "ShowDisplayLayer"),
            Method<&CTarvosCtrl::SelectModule>(13, "SelectModule"),
            Method<&CTarvosCtrl::GetNumberOfDetectedModules>(14, "GetNumberOfDetectedModules"),
            Method<&CTarvosCtrl::EnableDebugging>(15, "EnableDebugging"),
            Method<&CTarvosCtrl::GetModuleState>(16, "GetModuleState"),
            Method<&CTarvosCtrl::SetModuleState>(17, "SetModuleState"),
            Method<&CTarvosCtrl::SwitchToSet>(18, "SwitchToSet"),
            Method<&CTarvosCtrl::ChangeModuleSettings>(19, "ChangeModuleSettings"),
            Method<&CTarvosCtrl::GetModuleType>(20, "GetModuleType"),
            Method<&CTarvosCtrl::CreateSeriesStartup>(21, "CreateSeriesStartup"),
            Method<&CTarvosCtrl::ImportSeriesStartup>(22, "ImportSeriesStartup"),
            Method<&CTarvosCtrl::GetModuleName>(23, "GetModuleName"),
            Method<&CTarvosCtrl::SelectCommMedia2>(24, "SelectCommMedia2"),
            Method<&CTarvosCtrl::ShowScreen>(25, "ShowScreen", "method ShowScreen"),
            Method<&CTarvosCtrl::SetStringValue>(26, "SetStringValue", "method SetStringValue"),
            Method<&CTarvosCtrl::GetModuleSettings>(27, "GetModuleSettings", "method GetModuleSettings"),
            Method<&CTarvosCtrl::SaveModuleSettings>(28, "SaveModuleSettings", "method SaveModuleSettings"),
            Method<&CTarvosCtrl::ExportEnvelopeToFile>(29, "ExportEnvelopeToFile", "method ExportEnvelopeToFile"),
            Method<&CTarvosCtrl::ImportEnvelopeFromFile>(30, "ImportEnvelopeFromFile", "method ImportEnvelopeFromFile"),
            Method<&CTarvosCtrl::IsEnabled>(31, "IsEnabled", "method IsEnabled"),
            Method<&CTarvosCtrl::GetSelectedPage>(32, "GetSelectedPage", "method GetSelectedPage"),
            Method<&CTarvosCtrl::SetPrebalancingState>(33, "SetPrebalancingState", "method SetPrebalancingState"),
            Method<&CTarvosCtrl::UpdateCurrentMenu>(34, "UpdateCurrentMenu", "method UpdateCurrentMenu"),
            Method<&CTarvosCtrl::SetStartPage>(35, "SetStartPage", "method SetStartPage"),
            Method<&CTarvosCtrl::GetValueString>(36, "GetValueString", "method GetValueString"),
            Method<&CTarvosCtrl::SetValueString>(37, "SetValueString", "method SetValueString"),
            Method<&CTarvosCtrl::GetValueLong>(38, "GetValueLong", "method GetValueLong"),
            Method<&CTarvosCtrl::SetValueLong>(39, "SetValueLong", "method SetValueLong"),
            Method<&CTarvosCtrl::GetValueDouble>(40, "GetValueDouble", "method GetValueDouble"),
            Method<&CTarvosCtrl::SetValueDouble>(41, "SetValueDouble", "method SetValueDouble"),
            Method<&CTarvosCtrl::GetBridgeheadVersionString>(42, "GetBridgeheadVersionString",
                                                             "method GetBridgeheadVersionString"),
            Method<&CTarvosCtrl::GetApiVersion>(43, "GetApiVersion", "method GetApiVersion"),
            Method<&CTarvosCtrl::GetCurrentDataRates>(44, "GetCurrentDataRates", "method GetCurrentDataRates"),
            Method<&CTarvosCtrl::ConfigModuleDataRates>(45, "ConfigModuleDataRates", "method ConfigModuleDataRates"),
            Method<&CTarvosCtrl::GetMeasurementData>(46, "GetMeasurementData", "method GetMeasurementData"),
            Method<&CTarvosCtrl::GetMeasurementDataSamples>(47, "GetMeasurementDataSamples",
                                                            "method GetMeasurementDataSamples"),
            Method<&CTarvosCtrl::SetChannelMaskForNewMeasurementDataEvent>(
                48, "SetChannelMaskForNewMeasurementDataEvent", "method SetChannelMaskForNewMeasurementDataEvent"),
        },
        kTarvosDispatchHelpString);
    return table;
}

const IID& TarvosDispatchIid()
{
    static const IID iid = ParseId(kTarvosDispatchId);
    return iid;
}

const IID& TarvosEventsIid()
{
    static const IID iid = ParseId(kTarvosEventsId);
    return iid;
}

const CLSID& TarvosClassId()
{
    static const CLSID clsid = ParseId(kTarvosControlClassId);
    return clsid;
}

// --- the methods answered here ---------------------------------------------------------------

LONG CTarvosCtrl::FreezeActiveX(SHORT value)
{
    CInterfaceCallLog call("FreezeActiveX", "value=%d", static_cast<int>(value));
    return call.Returns(1);
}

void CTarvosCtrl::EnableDebugging(SHORT bEnable)
{
    CInterfaceCallLog call("EnableDebugging", "bEnable=%d", static_cast<int>(bEnable));
    call.ReturnsNothing();
}

BYTE CTarvosCtrl::IsEnabled()
{
    CInterfaceCallLog call("IsEnabled", nullptr);
    return static_cast<BYTE>(call.Returns(static_cast<BYTE>(m_connection.LastEnable())));
}

LONG CTarvosCtrl::GetNumberOfDetectedModules()
{
    CInterfaceCallLog call("GetNumberOfDetectedModules", nullptr);
    return call.ReturnsWithoutDuration(m_systemConfiguration.GetModuleCount());
}

LONG CTarvosCtrl::GetSelectedPage()
{
    CInterfaceCallLog call("GetSelectedPage", nullptr);
    return call.Returns(m_nCurrentPage);
}

void CTarvosCtrl::UpdateCurrentMenu()
{
    CInterfaceCallLog call("UpdateCurrentMenu", nullptr);
    ShowMenu(1);
    call.ReturnsNothing();
}

BSTR CTarvosCtrl::GetBridgeheadVersionString()
{
    CInterfaceCallLog call("GetBridgeheadVersionString", nullptr);
    call.ReturnsText(kBridgeheadVersion);
    return platform::BstrFromUtf8(kBridgeheadVersion);
}

LONG CTarvosCtrl::GetApiVersion()
{
    CInterfaceCallLog call("GetApiVersion", nullptr);
    return call.Returns(kTarvosApiVersion);
}
