// The control as its container drives it: every method of _DTarvos through IDispatch and its type
// information, the errors of Invoke, the fixed answers and their log lines, and a sink on
// _DTarvosEvents that receives every event.
#include "TarvosTestSupport.h"

#include "platform/com/Bstr.h"
#include "platform/com/ConnectionPoint.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using DispatchInterfaceTest = kvtest::TarvosTest;

// These short names keep the table below readable. kNone is VT_EMPTY, which the type description
// must carry as the result type of a method without a result; VT_VOID would not match.
constexpr VARTYPE kShort = VT_I2;
constexpr VARTYPE kLong = VT_I4;
constexpr VARTYPE kText = VT_BSTR;
constexpr VARTYPE kNone = VT_EMPTY;

// One expected method. The parameters stand in declaration order, and a reference parameter is a
// single value such as VT_BOOL | VT_BYREF that is compared whole, so a description built from
// VT_PTR and a nested type would fail.
struct MethodRow {
    DISPID id;
    // Used three times per row: as the trace text of a failure, as the name to look up and as part
    // of the expected help text.
    const char* name;
    std::vector<VARTYPE> parameters;
    VARTYPE result;
};

// The contract with the container: ids, names, parameter types and results.
const std::vector<MethodRow> kMethods = {
    {1, "SoftkeyEvent", {kShort, kLong, kShort}, kShort},
    {2, "DeleteSelectedElements", {}, kShort},
    {3, "SelectLanguage", {kText}, kShort},
    {4, "SelectCommMedia", {kLong, kLong, kText, kText}, kShort},
    {5, "EnableActiveX", {kShort}, kLong},
    {6, "FreezeActiveX", {kShort}, kLong},
    {7, "IsValidPage", {kLong, kLong, kLong, VT_BOOL | VT_BYREF}, kLong},
    {8, "SelectPage", {kLong, kLong, kLong, kLong, kLong, kShort, kLong, kLong}, kLong},
    {9, "SoftkeyExecutionUp", {kLong}, kLong},
    {10, "SoftkeyExecutionDown", {kLong}, kLong},
    {11, "OnlineHelp", {VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF}, kLong},
    {12, "ShowDisplayLayer", {kLong, kLong, kLong}, kLong},
    {13, "SelectModule", {kLong}, kShort},
    {14, "GetNumberOfDetectedModules", {}, kLong},
    {15, "EnableDebugging", {kShort}, kNone},
    {16, "GetModuleState", {}, kLong},
    {17, "SetModuleState", {kShort}, kShort},
    {18, "SwitchToSet", {kShort}, kShort},
    {19, "ChangeModuleSettings", {kLong, kLong}, kLong},
    {20, "GetModuleType", {kShort}, kShort},
    {21, "CreateSeriesStartup", {kText}, kShort},
    {22, "ImportSeriesStartup", {kText, kShort, VT_I2 | VT_BYREF, kLong}, kShort},
    {23, "GetModuleName", {kShort}, kText},
    {24, "SelectCommMedia2", {kLong, kText, kText}, kShort},
    {25, "ShowScreen", {kShort}, kShort},
    {26, "SetStringValue", {kLong, kText, VT_I4 | VT_BYREF}, kLong},
    {27, "GetModuleSettings", {kLong}, kLong},
    {28, "SaveModuleSettings", {kLong}, kLong},
    {29, "ExportEnvelopeToFile", {kText, kShort, kShort}, kShort},
    {30, "ImportEnvelopeFromFile", {kText, kShort, kShort}, kShort},
    {31, "IsEnabled", {}, VT_UI1},
    {32, "GetSelectedPage", {}, kLong},
    {33, "SetPrebalancingState", {kLong, kLong}, kShort},
    {34, "UpdateCurrentMenu", {}, kNone},
    {35, "SetStartPage", {kShort, kShort}, kNone},
    {36, "GetValueString", {kLong, VT_BSTR | VT_BYREF}, kLong},
    {37, "SetValueString", {kLong, kText}, kLong},
    {38, "GetValueLong", {kLong, VT_I4 | VT_BYREF}, kLong},
    {39, "SetValueLong", {kLong, kLong}, kLong},
    {40, "GetValueDouble", {kLong, VT_R8 | VT_BYREF}, kLong},
    {41, "SetValueDouble", {kLong, VT_R8}, kLong},
    {42, "GetBridgeheadVersionString", {}, kText},
    {43, "GetApiVersion", {}, kLong},
    {44, "GetCurrentDataRates", {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}, kLong},
    {45, "ConfigModuleDataRates", {}, kLong},
    {46, "GetMeasurementData", {kShort, kShort, kLong, VT_I4 | VT_BYREF}, kLong},
    {47, "GetMeasurementDataSamples", {kShort, kShort, VT_VARIANT | VT_BYREF}, kLong},
    {48, "SetChannelMaskForNewMeasurementDataEvent", {kShort, kLong}, kLong},
};

// Takes over the string: the text is copied to UTF-8 first and the BSTR freed after that, so the
// caller must not use or free its pointer again.
std::string TakeText(BSTR text)
{
    std::string utf8 = platform::BstrToUtf8(text);
    SysFreeString(text);
    return utf8;
}

// Walks the table and the type information in step. The row's index also selects the function
// description, so the rows must stay in the order of the type information: index 0 is id 1, index
// 47 is id 48.
TEST_F(DispatchInterfaceTest, EveryMethodResolvesWithItsNameAndTypes)
{
    kvtest::ControlHolder control;
    IDispatch* dispatch = control.Dispatch();
    UINT count = 0;
    ASSERT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    // IDispatch reports 1 when the object offers type information and 0 when it does not; the rest
    // of the test rests on that type information.
    ASSERT_EQ(count, 1u);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    // Catches a method that the type information has and the table lacks; the loop below walks the
    // table and would not notice it.
    EXPECT_EQ(attributes->cFuncs, kMethods.size());
    EXPECT_EQ(platform::GuidToString(attributes->guid), "{95A347AD-29F4-435C-8EDA-4E99557B744D}");
    // The attributes belong to the type information and go back to the same object, so this has to
    // come before info->Release().
    info->ReleaseTypeAttr(attributes);
    BSTR interfaceName = nullptr;
    BSTR interfaceHelp = nullptr;
    // MEMBERID_NIL asks for the name and help text of the interface itself instead of one of its
    // members.
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &interfaceName, &interfaceHelp, nullptr, nullptr), S_OK);
    EXPECT_EQ(TakeText(interfaceName), "_DTarvos");
    EXPECT_EQ(TakeText(interfaceHelp), "Dispatch-Schnittstelle für Tarvos Control");

    for (size_t index = 0; index < kMethods.size(); ++index) {
        const MethodRow& row = kMethods[index];
        SCOPED_TRACE(row.name);
        BSTR nameText = platform::BstrFromUtf8(row.name);
        // GetIDsOfNames takes a member name, optionally followed by parameter names; the array of
        // one asks for the member alone.
        LPOLESTR names[] = {nameText};
        // No row has the id 0, so a lookup that leaves the id unwritten fails the comparison
        // below.
        DISPID id = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        SysFreeString(nameText);
        EXPECT_EQ(id, row.id);

        FUNCDESC* description = nullptr;
        ASSERT_EQ(info->GetFuncDesc(static_cast<UINT>(index), &description), S_OK);
        EXPECT_EQ(description->memid, row.id);
        // An ASSERT, because the loop below indexes the parameter descriptions by the table's
        // count; with fewer of them it would read past their end.
        ASSERT_EQ(description->cParams, static_cast<SHORT>(row.parameters.size()));
        for (size_t p = 0; p < row.parameters.size(); ++p)
            EXPECT_EQ(description->lprgelemdescParam[p].tdesc.vt, row.parameters[p]) << "parameter " << p;
        EXPECT_EQ(description->elemdescFunc.tdesc.vt, row.result);
        info->ReleaseFuncDesc(description);

        BSTR documented = nullptr;
        BSTR help = nullptr;
        ASSERT_EQ(info->GetDocumentation(row.id, &documented, &help, nullptr, nullptr), S_OK);
        EXPECT_EQ(TakeText(documented), row.name);
        // The help text starts with id 25: id 24 must give an empty text, id 25 gives "method
        // ShowScreen".
        EXPECT_EQ(TakeText(help), row.id >= 25 ? std::string("method ") + row.name : std::string());
    }
    info->Release();
}

TEST_F(DispatchInterfaceTest, InvokeRefusesUnknownIdsWrongCountsAndWrongTypes)
{
    kvtest::ControlHolder control;
    IDispatch* dispatch = control.Dispatch();
    // The ids 0 and 49 lie directly outside the table's range of 1 to 48, so a bound that is off
    // by one shows here.
    EXPECT_EQ(kvtest::InvokeMember(dispatch, 0, {}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(kvtest::InvokeMember(dispatch, 49, {}), DISP_E_MEMBERNOTFOUND);
    // The count is wrong in both directions: id 43 takes no argument and gets one, id 6 takes one
    // and gets none.
    EXPECT_EQ(kvtest::InvokeMember(dispatch, 43, {kvtest::LongArgument(1)}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(kvtest::InvokeMember(dispatch, 6, {}), DISP_E_BADPARAMCOUNT);

    // The text spells no number, so converting it to the VT_I4 that SelectModule takes cannot
    // succeed either.
    VARIANT text = kvtest::TextArgument("seven");
    // Starts at 99 so that the 0 expected below proves that Invoke wrote the index of the
    // offending argument. With a single argument the index is 0 from whichever end one counts.
    UINT argumentError = 99;
    EXPECT_EQ(kvtest::InvokeMember(dispatch, 13, {text}, nullptr, &argumentError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u);
    VariantClear(&text);

    // A reference of another type than the parameter's.
    LONG notABool = 0;
    // The count of four is right, so the type alone causes the refusal. A reference cannot be
    // converted as a value can: the method writes back through the pointer, and a VT_BOOL is two
    // bytes wide where this LONG has four.
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_I4 | VT_BYREF;
    reference.plVal = &notABool;
    // Listed first argument first, as in the table's row 7, so the wrong reference lands on the
    // VT_BOOL | VT_BYREF parameter.
    const std::vector<VARIANT> arguments = {kvtest::LongArgument(1), kvtest::LongArgument(0), kvtest::LongArgument(0),
                                            reference};
    EXPECT_EQ(kvtest::InvokeMember(dispatch, 7, arguments), DISP_E_TYPEMISMATCH);  // IsValidPage
}

TEST_F(DispatchInterfaceTest, FixedAnswersAndTheirLogLines)
{
    kvtest::ControlHolder control;
    IDispatch* dispatch = control.Dispatch();
    // Shared by the nine calls of this test. The two text answers own a BSTR, so each is cleared
    // before the next call reuses the variable; the numeric answers own nothing.
    VARIANT result;

    ASSERT_EQ(kvtest::InvokeMember(dispatch, 43, {}, &result), S_OK);  // GetApiVersion
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1);

    ASSERT_EQ(kvtest::InvokeMember(dispatch, 42, {}, &result), S_OK);  // GetBridgeheadVersionString
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(platform::BstrToUtf8(result.bstrVal), "3.74.0722");
    VariantClear(&result);  // the caller frees the string

    ASSERT_EQ(kvtest::InvokeMember(dispatch, 32, {}, &result), S_OK);  // GetSelectedPage
    EXPECT_EQ(result.lVal, 1);
    // The argument 5 shows up in the log line below but not in the answer, which is 1.
    ASSERT_EQ(kvtest::InvokeMember(dispatch, 6, {kvtest::ShortArgument(5)}, &result), S_OK);  // FreezeActiveX
    EXPECT_EQ(result.lVal, 1);
    ASSERT_EQ(kvtest::InvokeMember(dispatch, 31, {}, &result), S_OK);  // IsEnabled
    EXPECT_EQ(result.vt, VT_UI1);
    EXPECT_EQ(result.bVal, 0);
    ASSERT_EQ(kvtest::InvokeMember(dispatch, 14, {}, &result), S_OK);  // GetNumberOfDetectedModules
    EXPECT_EQ(result.lVal, 0);
    // EnableDebugging has no result, and the VARIANT must say so with VT_EMPTY, not keep the VT_I4
    // of the call before.
    ASSERT_EQ(kvtest::InvokeMember(dispatch, 15, {kvtest::ShortArgument(1)}, &result), S_OK);  // EnableDebugging
    EXPECT_EQ(result.vt, VT_EMPTY);

    // Nothing at bus address 7 or 3: no module to select, no name.
    ASSERT_EQ(kvtest::InvokeMember(dispatch, 13, {kvtest::LongArgument(7)}, &result), S_OK);  // SelectModule
    EXPECT_EQ(result.vt, VT_I2);
    EXPECT_EQ(result.iVal, 1);
    ASSERT_EQ(kvtest::InvokeMember(dispatch, 23, {kvtest::ShortArgument(3)}, &result), S_OK);  // GetModuleName
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(platform::BstrToUtf8(result.bstrVal), "");
    VariantClear(&result);

    // The texts are exact, down to the missing colon in the line of GetNumberOfDetectedModules.
    // Where a text ends in " [", the bracket closes the value, so that "returns: 1 [" cannot stand
    // for a 10.
    for (const char* line :
         {"GetApiVersion() called", "GetApiVersion() returns: 1 [", "GetBridgeheadVersionString() called",
          "GetBridgeheadVersionString() returns: 3.74.0722 [", "GetSelectedPage() returns: 1 [",
          "FreezeActiveX(value=5) called", "FreezeActiveX() returns: 1 [", "IsEnabled() returns: 0 [",
          "GetNumberOfDetectedModules() returns 0", "EnableDebugging(bEnable=1) called", "EnableDebugging() returns [",
          "SelectModule(address=7) called", "SelectModule() returns: 1 [", "GetModuleName(moduleID=3) called"})
        EXPECT_TRUE(Logged(line)) << line;
    // A call added to this test also raises this count by its two lines: nine calls give 18, ten
    // would give 20.
    EXPECT_EQ(CountLogged("<Interface "), 18u);  // two lines for each of the nine calls
}

// A container's sink that records the events it receives.
class RecordingSink : public platform::com::UnknownObject<IDispatch> {
public:
    // Keeps the types of the arguments and not their values: the VARIANTs and their strings belong
    // to the caller of Invoke and may be gone once it returns.
    struct Received {
        DISPID id;
        std::vector<VARTYPE> types;  // first argument first
    };
    // In order of arrival. The test reads it directly and clears it between its two stages.
    std::vector<Received> received;

    // A count of 0 tells the caller that the sink has no type information, in line with the
    // refusal of GetTypeInfo.
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Events arrive here by id, so the sink can do without GetIDsOfNames. It accepts any id and
    // any arguments; judging them is left to the test.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        Received event{id, {}};
        // DISPPARAMS holds the arguments last first, so the loop runs from the end: with three
        // arguments it reads rgvarg[2], [1] and [0]. Counting i down to 1 and reading i - 1 keeps
        // the unsigned counter from wrapping below 0, also when there are no arguments.
        for (UINT i = params->cArgs; i > 0; --i)
            event.types.push_back(params->rgvarg[i - 1].vt);
        received.push_back(event);
        return S_OK;
    }

private:
    void* FindInterface(REFIID iid) override
    {
        // The event interface is a dispatch interface, so the same IDispatch pointer serves both
        // ids. The cast fixes the pointer type before it turns into a void*.
        return IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, TarvosEventsIid()) ? static_cast<IDispatch*>(this)
                                                                                    : nullptr;
    }
};

// Goes the container's way to the events: the control gives its connection points, the one for the
// event interface takes the sink, and the cookie ends the connection later.
TEST_F(DispatchInterfaceTest, AConnectedSinkReceivesEveryEvent)
{
    kvtest::ControlHolder control;
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(container->FindConnectionPoint(TarvosEventsIid(), &point), S_OK);
    // The test keeps its own reference beside that of the connection point, so sink->received
    // stays readable until the Release at the end.
    auto* sink = new RecordingSink;
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);

    CTarvosCtrl& c = *control;
    // A SHORT for the VT_I2 parameters; a plain literal is an int and stands for VT_I4 in the
    // calls below.
    const SHORT one = 1;
    // The events are fired in the order of their ids, 1 to 13; the comparison below relies on it.
    EXPECT_EQ(c.FireEvent(eventUpdateSoftkeyList), S_OK);
    EXPECT_EQ(c.FireEvent(eventActiveXState, one), S_OK);
    EXPECT_EQ(c.FireEvent(eventNewAccessLevel, 0x03000000), S_OK);
    EXPECT_EQ(c.FireEvent(eventResetSoftkeyList), S_OK);
    // The seven arguments match the fifth row of the table below: three texts, the int 1 as VT_I4,
    // two shorts and the int 0 as VT_I4.
    EXPECT_EQ(c.FireEvent(eventAddSoftkey, "0", "Caption", "Icon.ico", 1, one, one, 0), S_OK);
    EXPECT_EQ(c.FireEvent(eventDeleteSoftkey, "0"), S_OK);
    EXPECT_EQ(c.FireEvent(eventChangeSoftkey, "0", "Caption", "Icon.ico", 1, one, one, 0), S_OK);
    EXPECT_EQ(c.FireEvent(eventNewModuleDetected, one, SHORT{3}), S_OK);
    EXPECT_EQ(c.FireEvent(eventNewLanguageSelected, "English"), S_OK);
    EXPECT_EQ(c.FireEvent(eventEnvelopeFileTransfer, one), S_OK);
    EXPECT_EQ(c.FireEvent(eventPrebalancingStateChanged, 5, 7, 0), S_OK);
    EXPECT_EQ(c.FireEvent(eventDisplayLayerLoaded, 110), S_OK);
    EXPECT_EQ(c.FireEvent(eventNewMeasurementData, one, SHORT{2}, 10, 1024), S_OK);
    // Arguments that do not fit the event reach no sink.
    EXPECT_EQ(c.FireEvent(eventActiveXState), DISP_E_BADPARAMCOUNT);
    // One past the last event, NewMeasurementData with id 13.
    EXPECT_EQ(c.FireEvent(14), DISP_E_MEMBERNOTFOUND);

    // Row i belongs to the event with id i + 1.
    const std::vector<std::vector<VARTYPE>> expected = {
        {},
        {VT_I2},
        {VT_I4},
        {},
        {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I2, VT_I2, VT_I4},
        {VT_BSTR},
        {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I2, VT_I2, VT_I4},
        {VT_I2, VT_I2},
        {VT_BSTR},
        {VT_I2},
        {VT_I4, VT_I4, VT_I4},
        {VT_I4},
        {VT_I2, VT_I2, VT_I4, VT_I4},
    };
    // Also proves that the two refused calls above left no entry. It has to stop the test on a
    // difference, since the loop indexes the received events by the rows of the table.
    ASSERT_EQ(sink->received.size(), kTarvosEventCount);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sink->received[i].id, static_cast<DISPID>(i + 1));
        EXPECT_EQ(sink->received[i].types, expected[i]) << "event " << i + 1;
    }

    // The forced refresh of the soft keys fires the list again each time.
    sink->received.clear();
    VARIANT result;
    ASSERT_EQ(kvtest::InvokeMember(control.Dispatch(), 34, {}, &result), S_OK);  // UpdateCurrentMenu
    ASSERT_EQ(kvtest::InvokeMember(control.Dispatch(), 34, {}, &result), S_OK);
    std::vector<DISPID> ids;
    for (const auto& event : sink->received)
        ids.push_back(event.id);
    // Two resets and two updates make the least possible number; the check also keeps front() and
    // back() off an empty list.
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids.front(), eventResetSoftkeyList);
    EXPECT_EQ(ids.back(), eventUpdateSoftkeyList);
    // Exactly two for two calls: the second refresh sends the list again although nothing changed
    // in between.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), eventResetSoftkeyList), 2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), eventUpdateSoftkeyList), 2);
    // A lower bound, so the test does not depend on how many soft keys the menu has.
    EXPECT_GE(std::count(ids.begin(), ids.end(), eventAddSoftkey), 2);

    // The class names the event interface as its source, with every event's name.
    IProvideClassInfo* provider = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&provider)), S_OK);
    ITypeInfo* classInfo = nullptr;
    ASSERT_EQ(provider->GetClassInfo(&classInfo), S_OK);
    ITypeInfo* source = nullptr;
    // Looks through the interfaces of the class for the one marked as a source. If none is,
    // GetImplTypeFlags fails past the last index and the ASSERT ends the loop.
    for (UINT index = 0; source == nullptr; ++index) {
        INT flags = 0;
        ASSERT_EQ(classInfo->GetImplTypeFlags(index, &flags), S_OK);
        if ((flags & IMPLTYPEFLAG_FSOURCE) != 0) {
            ASSERT_EQ(classInfo->GetImplTypeInfo(index, &source), S_OK);
        }
    }
    const char* const names[] = {"UpdateSoftkeyList",
                                 "ActiveXState",
                                 "NewAccessLevel",
                                 "ResetSoftkeyList",
                                 "AddSoftkey",
                                 "DeleteSoftkey",
                                 "ChangeSoftkey",
                                 "NewModuleDetected",
                                 "NewLanguageSelected",
                                 "EnvelopeFileTransfer",
                                 "PrebalancingStateChanged",
                                 "DisplayLayerLoaded",
                                 "NewMeasurementData"};
    for (DISPID id = 1; id <= 13; ++id) {
        BSTR name = nullptr;
        BSTR help = nullptr;
        ASSERT_EQ(source->GetDocumentation(id, &name, &help, nullptr, nullptr), S_OK);
        EXPECT_EQ(TakeText(name), names[id - 1]);
        // Among the events the help text starts with id 8: id 7 must give an empty text, id 8
        // gives "method NewModuleDetected".
        EXPECT_EQ(TakeText(help), id >= 8 ? std::string("method ") + names[id - 1] : std::string());
    }
    source->Release();
    classInfo->Release();
    provider->Release();

    // Disconnecting first makes the connection point give up its reference, so the sink is not
    // called after the test lets go of it.
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    sink->Release();
    point->Release();
    container->Release();
}

}  // namespace
