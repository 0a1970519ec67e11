// The dispatch interface _DTarvos: one row per method (dispatch id = position), and the methods
// whose work is the control's own answer; the others live with their part of the control. The
// NC value methods are rows of NotAvailable here: they log their call and answer kNotAvailable.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosIds.h"
#include "vqapp/tarvos/TarvosInterfaces.h"

#include "platform/com/Bstr.h"

#include <optional>
#include <type_traits>

namespace {

using platform::com::DispatchTable;
using platform::com::Method;

// A pointer argument as the log shows it.
template <typename A>
auto LogArgument(A argument)
{
    if constexpr (std::is_pointer_v<A> && !std::is_same_v<A, LPCSTR>)
        return static_cast<const void*>(argument);
    else if constexpr (std::is_same_v<A, LPCSTR>)
        return argument != nullptr ? argument : "";
    else if constexpr (std::is_same_v<A, SHORT> || std::is_same_v<A, BYTE>)
        return static_cast<int>(argument);
    else
        return argument;
}

GUID ParseId(const char* text)
{
    return platform::GuidFromString(text).value_or(GUID_NULL);
}

}  // namespace

template <DispatchText Name, DispatchText ArgumentFormat, typename R, typename... A>
R CTarvosCtrl::NotAvailable(A... arguments)
{
    std::optional<CInterfaceCallLog> call;
    if constexpr (sizeof...(A) == 0)
        call.emplace(Name.value, nullptr);
    else
        call.emplace(Name.value, ArgumentFormat.value, LogArgument(arguments)...);
    if constexpr (std::is_void_v<R>) {
        call->ReturnsNothing();
    } else if constexpr (std::is_same_v<R, BSTR>) {
        call->ReturnsText("(null)");
        return nullptr;
    } else if constexpr (std::is_same_v<R, BYTE>) {
        return static_cast<BYTE>(call->Returns(0));
    } else {
        return static_cast<R>(call->Returns(kNotAvailable));
    }
}

// A method of a later part: one row with its id, name, argument format and C++ types.
#define TARVOS_NOT_AVAILABLE(id, name, format, ...) \
    Method<&CTarvosCtrl::NotAvailable<name, format, __VA_ARGS__>>(id, name)
#define TARVOS_NOT_AVAILABLE_HELP(id, name, format, ...) \
    Method<&CTarvosCtrl::NotAvailable<name, format, __VA_ARGS__>>(id, name, "method " name)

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
            TARVOS_NOT_AVAILABLE_HELP(26, "SetStringValue", "valueID=%d, stringValue=%s, retVal=%p", LONG, LONG,
                                      LPCSTR, LONG*),
            Method<&CTarvosCtrl::GetModuleSettings>(27, "GetModuleSettings", "method GetModuleSettings"),
            Method<&CTarvosCtrl::SaveModuleSettings>(28, "SaveModuleSettings", "method SaveModuleSettings"),
            Method<&CTarvosCtrl::ExportEnvelopeToFile>(29, "ExportEnvelopeToFile", "method ExportEnvelopeToFile"),
            Method<&CTarvosCtrl::ImportEnvelopeFromFile>(30, "ImportEnvelopeFromFile", "method ImportEnvelopeFromFile"),
            Method<&CTarvosCtrl::IsEnabled>(31, "IsEnabled", "method IsEnabled"),
            Method<&CTarvosCtrl::GetSelectedPage>(32, "GetSelectedPage", "method GetSelectedPage"),
            Method<&CTarvosCtrl::SetPrebalancingState>(33, "SetPrebalancingState", "method SetPrebalancingState"),
            Method<&CTarvosCtrl::UpdateCurrentMenu>(34, "UpdateCurrentMenu", "method UpdateCurrentMenu"),
            Method<&CTarvosCtrl::SetStartPage>(35, "SetStartPage", "method SetStartPage"),
            TARVOS_NOT_AVAILABLE_HELP(36, "GetValueString", "valueID=%d, pValue=%p", LONG, LONG, BSTR*),
            TARVOS_NOT_AVAILABLE_HELP(37, "SetValueString", "valueID=%d, lpszValue=%s", LONG, LONG, LPCSTR),
            TARVOS_NOT_AVAILABLE_HELP(38, "GetValueLong", "valueID=%d, pValue=%p", LONG, LONG, LONG*),
            TARVOS_NOT_AVAILABLE_HELP(39, "SetValueLong", "valueID=%d, lValue=%d", LONG, LONG, LONG),
            TARVOS_NOT_AVAILABLE_HELP(40, "GetValueDouble", "valueID=%d, pValue=%p", LONG, LONG, DOUBLE*),
            TARVOS_NOT_AVAILABLE_HELP(41, "SetValueDouble", "valueID=%d, dblValue=%f", LONG, LONG, DOUBLE),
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
