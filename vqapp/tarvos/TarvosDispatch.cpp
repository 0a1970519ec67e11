// The dispatch interface _DTarvos: one row per method (dispatch id = position), and the methods
// whose work is the control's own answer; the others live with their part of the control.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"
#include "vqapp/tarvos/TarvosIds.h"
#include "vqapp/tarvos/TarvosInterfaces.h"

#include "platform/com/Bstr.h"
#include "vqlib/vqbas/config/TarvosDispatchIds.h"

namespace {

using platform::com::DispatchTable;
using platform::com::Method;

// Turns an id's text form into the binary GUID for the three id functions below. Text that does
// not parse raises no error: value_or makes it GUID_NULL, so a mistyped constant would show up
// only as a null interface or class id.
GUID ParseId(const char* text)
{
    return platform::GuidFromString(text).value_or(GUID_NULL);
}

}  // namespace

// The table ties each dispatch id and name to a member of CTarvosCtrl itself, which is why methods
// carried out in CImpl still need a one-line forwarder on the control. Containers may bind by
// number, so a row keeps its id and its place, and a new method goes at the end. The reference
// returned stays valid for the life of the process.
const platform::com::DispatchTable<CTarvosCtrl>& TarvosDispatchInterface()
{
    // Built on the first call and only once, even if two threads arrive together. IsValidPage
    // alone spells out its variant types: VARIANT_BOOL is a plain short in C++, so a by-reference
    // boolean cannot be told from a by-reference VT_I2 by the parameter's type.
    static const DispatchTable<CTarvosCtrl> table(
        TarvosDispatchIid(), kTarvosDispatchName,
        {
            Method<&CTarvosCtrl::SoftkeyEvent>(kDispSoftkeyEvent, "SoftkeyEvent"),
            Method<&CTarvosCtrl::DeleteSelectedElements>(kDispDeleteSelectedElements, "DeleteSelectedElements"),
            Method<&CTarvosCtrl::SelectLanguage>(kDispSelectLanguage, "SelectLanguage"),
            Method<&CTarvosCtrl::SelectCommMedia>(kDispSelectCommMedia, "SelectCommMedia"),
            Method<&CTarvosCtrl::EnableActiveX>(kDispEnableActiveX, "EnableActiveX"),
            Method<&CTarvosCtrl::FreezeActiveX>(kDispFreezeActiveX, "FreezeActiveX"),
            Method<&CTarvosCtrl::IsValidPage, VT_I4, VT_I4, VT_I4, VT_BOOL | VT_BYREF>(kDispIsValidPage, "IsValidPage"),
            Method<&CTarvosCtrl::SelectPage>(kDispSelectPage, "SelectPage"),
            Method<&CTarvosCtrl::SoftkeyExecutionUp>(kDispSoftkeyExecutionUp, "SoftkeyExecutionUp"),
            Method<&CTarvosCtrl::SoftkeyExecutionDown>(kDispSoftkeyExecutionDown, "SoftkeyExecutionDown"),
            Method<&CTarvosCtrl::OnlineHelp>(kDispOnlineHelp, "OnlineHelp"),
            Method<&CTarvosCtrl::ShowDisplayLayer>(kDispShowDisplayLayer, "ShowDisplayLayer"),
            Method<&CTarvosCtrl::SelectModule>(kDispSelectModule, "SelectModule"),
            Method<&CTarvosCtrl::GetNumberOfDetectedModules>(kDispGetNumberOfDetectedModules,
                                                             "GetNumberOfDetectedModules"),
            Method<&CTarvosCtrl::EnableDebugging>(kDispEnableDebugging, "EnableDebugging"),
            Method<&CTarvosCtrl::GetModuleState>(kDispGetModuleState, "GetModuleState"),
            Method<&CTarvosCtrl::SetModuleState>(kDispSetModuleState, "SetModuleState"),
            Method<&CTarvosCtrl::SwitchToSet>(kDispSwitchToSet, "SwitchToSet"),
            Method<&CTarvosCtrl::ChangeModuleSettings>(kDispChangeModuleSettings, "ChangeModuleSettings"),
            Method<&CTarvosCtrl::GetModuleType>(kDispGetModuleType, "GetModuleType"),
            Method<&CTarvosCtrl::CreateSeriesStartup>(kDispCreateSeriesStartup, "CreateSeriesStartup"),
            Method<&CTarvosCtrl::ImportSeriesStartup>(kDispImportSeriesStartup, "ImportSeriesStartup"),
            Method<&CTarvosCtrl::GetModuleName>(kDispGetModuleName, "GetModuleName"),
            Method<&CTarvosCtrl::SelectCommMedia2>(kDispSelectCommMedia2, "SelectCommMedia2"),
            Method<&CTarvosCtrl::ShowScreen>(kDispShowScreen, "ShowScreen", "method ShowScreen"),
            Method<&CTarvosCtrl::SetStringValue>(kDispSetStringValue, "SetStringValue", "method SetStringValue"),
            Method<&CTarvosCtrl::GetModuleSettings>(kDispGetModuleSettings, "GetModuleSettings",
                                                    "method GetModuleSettings"),
            Method<&CTarvosCtrl::SaveModuleSettings>(kDispSaveModuleSettings, "SaveModuleSettings",
                                                     "method SaveModuleSettings"),
            Method<&CTarvosCtrl::ExportEnvelopeToFile>(kDispExportEnvelopeToFile, "ExportEnvelopeToFile",
                                                       "method ExportEnvelopeToFile"),
            Method<&CTarvosCtrl::ImportEnvelopeFromFile>(kDispImportEnvelopeFromFile, "ImportEnvelopeFromFile",
                                                         "method ImportEnvelopeFromFile"),
            Method<&CTarvosCtrl::IsEnabled>(kDispIsEnabled, "IsEnabled", "method IsEnabled"),
            Method<&CTarvosCtrl::GetSelectedPage>(kDispGetSelectedPage, "GetSelectedPage", "method GetSelectedPage"),
            Method<&CTarvosCtrl::SetPrebalancingState>(kDispSetPrebalancingState, "SetPrebalancingState",
                                                       "method SetPrebalancingState"),
            Method<&CTarvosCtrl::UpdateCurrentMenu>(kDispUpdateCurrentMenu, "UpdateCurrentMenu",
                                                    "method UpdateCurrentMenu"),
            Method<&CTarvosCtrl::SetStartPage>(kDispSetStartPage, "SetStartPage", "method SetStartPage"),
            Method<&CTarvosCtrl::GetValueString>(kDispGetValueString, "GetValueString", "method GetValueString"),
            Method<&CTarvosCtrl::SetValueString>(kDispSetValueString, "SetValueString", "method SetValueString"),
            Method<&CTarvosCtrl::GetValueLong>(kDispGetValueLong, "GetValueLong", "method GetValueLong"),
            Method<&CTarvosCtrl::SetValueLong>(kDispSetValueLong, "SetValueLong", "method SetValueLong"),
            Method<&CTarvosCtrl::GetValueDouble>(kDispGetValueDouble, "GetValueDouble", "method GetValueDouble"),
            Method<&CTarvosCtrl::SetValueDouble>(kDispSetValueDouble, "SetValueDouble", "method SetValueDouble"),
            Method<&CTarvosCtrl::GetBridgeheadVersionString>(
                kDispGetBridgeheadVersionString, "GetBridgeheadVersionString", "method GetBridgeheadVersionString"),
            Method<&CTarvosCtrl::GetApiVersion>(kDispGetApiVersion, "GetApiVersion", "method GetApiVersion"),
            Method<&CTarvosCtrl::GetCurrentDataRates>(kDispGetCurrentDataRates, "GetCurrentDataRates",
                                                      "method GetCurrentDataRates"),
            Method<&CTarvosCtrl::ConfigModuleDataRates>(kDispConfigModuleDataRates, "ConfigModuleDataRates",
                                                        "method ConfigModuleDataRates"),
            Method<&CTarvosCtrl::GetMeasurementData>(kDispGetMeasurementData, "GetMeasurementData",
                                                     "method GetMeasurementData"),
            Method<&CTarvosCtrl::GetMeasurementDataSamples>(kDispGetMeasurementDataSamples, "GetMeasurementDataSamples",
                                                            "method GetMeasurementDataSamples"),
            Method<&CTarvosCtrl::SetChannelMaskForNewMeasurementDataEvent>(
                kDispSetChannelMaskForNewMeasurementDataEvent, "SetChannelMaskForNewMeasurementDataEvent",
                "method SetChannelMaskForNewMeasurementDataEvent"),
        },
        kTarvosDispatchHelpString);
    return table;
}

// The id is parsed on the first call and the same object is handed out from then on, so callers
// may keep the reference. The dispatch table's construction makes such a call, hence a
// function-local static instead of a global whose initialization order across source files would
// be open.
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
    // Parsed once, like the two interface ids; later calls cost no parsing.
    static const CLSID clsid = ParseId(kTarvosControlClassId);
    return clsid;
}

// --- the methods answered here ---------------------------------------------------------------

LONG CTarvosCtrl::FreezeActiveX(SHORT value)
{
    // The value goes into the call log and nowhere else: no state is read or changed, and the
    // answer is 1 for a value of 0 as for any other.
    CInterfaceCallLog call("FreezeActiveX", "value=%d", static_cast<int>(value));
    return call.Returns(1);
}

// The flag is only logged. The log component's level, which TarvosLogIsOn checks, is not touched
// here.
void CTarvosCtrl::EnableDebugging(SHORT bEnable)
{
    CInterfaceCallLog call("EnableDebugging", "bEnable=%d", static_cast<int>(bEnable));
    call.ReturnsNothing();
}

BYTE CTarvosCtrl::IsEnabled()
{
    return m_impl->IsEnabled();
}

// Answers from the connection state in the shared model, so it needs no part of its own.
BYTE CTarvosCtrl::CImpl::IsEnabled()
{
    CInterfaceCallLog call("IsEnabled", nullptr);
    // Narrowed to BYTE before it is logged, so the log shows exactly what the container receives:
    // 1 stays 1, while a value of 256 would read 0 in both. The outer cast brings the logged
    // result back to the method's return type.
    return static_cast<BYTE>(call.Returns(static_cast<BYTE>(m_model.Connection().LastEnable())));
}

LONG CTarvosCtrl::GetNumberOfDetectedModules()
{
    return m_impl->GetNumberOfDetectedModules();
}

// Reads the same count the drawing uses: while it is 0 and the database did open, Draw shows the
// "no module" text. Unlike its neighbours, it reports its result through ReturnsWithoutDuration.
LONG CTarvosCtrl::CImpl::GetNumberOfDetectedModules()
{
    CInterfaceCallLog call("GetNumberOfDetectedModules", nullptr);
    return call.ReturnsWithoutDuration(m_model.Modules().GetModuleCount());
}

LONG CTarvosCtrl::GetSelectedPage()
{
    return m_impl->GetSelectedPage();
}

// Hands out the navigator's page number unchanged, without a range check. Callers must not take it
// for a free screen: Draw gives a page box only to 1 to 99, and ScreenShown allows for negative
// numbers.
LONG CTarvosCtrl::CImpl::GetSelectedPage()
{
    CInterfaceCallLog call("GetSelectedPage", nullptr);
    return call.Returns(m_parts.Pages().CurrentPage());
}

void CTarvosCtrl::UpdateCurrentMenu()
{
    m_impl->UpdateCurrentMenu();
}

// Shows the menu again with the same Show(1) that ends a change of the NC's access level, but
// without first marking the level keys or overlaying the menu as FollowNcAccessLevel does. The
// keys reach the container through this object's CSoftkeyEvents methods.
void CTarvosCtrl::CImpl::UpdateCurrentMenu()
{
    CInterfaceCallLog call("UpdateCurrentMenu", nullptr);
    m_model.Menu().Show(1);
    call.ReturnsNothing();
}

// Each call returns a newly allocated BSTR that belongs to the caller, who releases it with
// SysFreeString, as COM requires of a returned string.
BSTR CTarvosCtrl::GetBridgeheadVersionString()
{
    CInterfaceCallLog call("GetBridgeheadVersionString", nullptr);
    // The narrow constant is logged as it stands; only the returned copy is converted from UTF-8
    // to the wide characters of a BSTR.
    call.ReturnsText(kBridgeheadVersion);
    return platform::BstrFromUtf8(kBridgeheadVersion);
}

// Answers with a constant and does not go through m_impl, so the result depends on neither the bus
// nor the modules.
LONG CTarvosCtrl::GetApiVersion()
{
    CInterfaceCallLog call("GetApiVersion", nullptr);
    return call.Returns(kTarvosApiVersion);
}
