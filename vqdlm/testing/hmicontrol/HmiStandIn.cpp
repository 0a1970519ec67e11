// hmistandin.so: a stand-in for the machine group's HMI control, registered under the class id
// that q5page creates. It answers the control's dispatch ids (properties, methods) from tables,
// fires its events, records every call as a text line and draws a plain page picture with the
// selected page's number. Tests read the record and fire events through its test methods
// (HmiStandInIds.h); `./build.sh run` registers it so that the demo's Q5 view shows an HMI.
#include "HmiStandInIds.h"

#include "platform/com/Bstr.h"
#include "platform/com/OleControl.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Server.h"
#include "platform/com/Variant.h"
#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_q5page/q5page/VXSCtrlIds.h"

#include <map>
#include <string>
#include <vector>

namespace {

using platform::com::Method;

// Turns a null text argument into an empty string, because building a std::string from a null
// pointer is undefined behaviour. The methods and test methods that take an LPCSTR go through here
// before they record, store or fire the text.
std::string Text(LPCSTR text)
{
    return text != nullptr ? text : "";
}

// Formats numbers the way they appear between the brackets of a recorded call: {3, 1, 0} becomes
// "3, 1, 0" and an empty list gives an empty string. Tests compare these lines as text, so a
// change of the separator changes the expected records.
std::string Join(std::initializer_list<long> values)
{
    std::string text;
    for (long value : values) {
        // std::to_string never returns an empty string, so an empty text here means that the first
        // value is still to come and needs no separator.
        if (!text.empty())
            text += ", ";
        text += std::to_string(value);
    }
    return text;
}

// A property of the control: its name and whether it holds a text.
struct PropertyRow {
    DISPID id;
    const char* name;
    // Chooses the stored type: VT_BSTR when true, VT_I4 otherwise. Flags such as Visible or
    // Enabled are therefore kept and answered as VT_I4, not as VT_BOOL.
    bool text;
    // A put to such a property is refused with DISP_E_MEMBERNOTFOUND; a get still answers.
    bool readOnly;
};

// Adding a row is enough to support another property: Invoke finds it by id, Property handles it
// by its two flags, and the name appears in the "get" and "put" lines of the record.
const PropertyRow kProperties[] = {
    {VXS::kPropVisible, "Visible", false, false},
    {VXS::kPropAutoScroll, "AutoScroll", false, false},
    {VXS::kPropAutoSize, "AutoSize", false, false},
    {VXS::kPropAxBorderStyle, "AxBorderStyle", false, false},
    {VXS::kPropBorderWidth, "BorderWidth", false, false},
    {VXS::kPropKeyPreview, "KeyPreview", false, false},
    {VXS::kPropPixelsPerInch, "PixelsPerInch", false, false},
    {VXS::kPropPrintScale, "PrintScale", false, false},
    {VXS::kPropScaled, "Scaled", false, false},
    {VXS::kPropActive, "Active", false, true},
    {VXS::kPropDropTarget, "DropTarget", false, false},
    {VXS::kPropHelpFile, "HelpFile", true, false},
    {VXS::kPropDoubleBuffered, "DoubleBuffered", false, false},
    {VXS::kPropCursor, "Cursor", false, false},
    {VXS::kPropColor, "Color", false, false},
    {VXS::kPropEnabled, "Enabled", false, false},
    {VXS::kPropCaption, "Caption", true, false},
};

// Linear search by dispatch id. Null means that the id is not a property, and Invoke then leaves
// the call to the method table.
const PropertyRow* FindProperty(DISPID id)
{
    for (const PropertyRow& row : kProperties) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// The values that SetStringValue accepts for the language entry, compared exactly and with case:
// "de" is taken, "DE" is refused.
const char* const kLanguages[] = {"de", "en", "fr", "it", "sp", "sv"};

// Calls arrive through Invoke, which answers the ids in kProperties itself and passes the others
// to the base class and the table bound in the constructor. The control's methods write their line
// before they check arguments, so a refused call is in the record too. The test methods write
// none, so reading the record or firing an event doesn't alter it. A method added here also needs
// its row in kDispatch.
class CHmiStandIn final : public COleControl {
public:
    CHmiStandIn();
    ~CHmiStandIn() override
    {
        // VARIANT is a plain structure without a destructor, so the map alone would not free the
        // strings held by text properties.
        for (auto& property : m_properties)
            VariantClear(&property.second);
    }

    // Overridden so that property ids are served from kProperties without a get and put method for
    // each one.
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

    // The control's methods.
    LONG EnableActiveX(VARIANT_BOOL enable) { return Record("EnableActiveX(" + Join({enable != 0 ? 1 : 0}) + ")"); }
    LONG SoftkeyExecutionUp(LONG eventId) { return Record("SoftkeyExecutionUp(" + Join({eventId}) + ")"); }
    LONG SoftkeyExecutionDown(LONG eventId) { return Record("SoftkeyExecutionDown(" + Join({eventId}) + ")"); }
    LONG SelectPage(LONG page, LONG function, LONG instance, LONG selector4, LONG selector5, VARIANT_BOOL special,
                    LONG level, LONG selector8);
    // The flag is written as 1 or 0 because VARIANT_TRUE is -1; without the conversion the line
    // would read "FreezeActiveX(-1)".
    LONG FreezeActiveX(VARIANT_BOOL freeze) { return Record("FreezeActiveX(" + Join({freeze != 0 ? 1 : 0}) + ")"); }
    LONG IsValidPage(LONG page, LONG function, LONG instance)
    {
        Record("IsValidPage(" + Join({page, function, instance}) + ")");
        // The answer is 0 for a valid page and 1 for an invalid one. The page number is recorded
        // but does not count: (5, 10, 8) gives 0, while (5, 11, 8) gives 1 because function ends
        // at 10.
        return instance >= 0 && instance <= 8 && function >= 0 && function <= 10 ? 0 : 1;
    }
    LONG Connection(LPCSTR first, LPCSTR second, LPCSTR third)
    {
        return Record("Connection(" + Text(first) + ", " + Text(second) + ", " + Text(third) + ")");
    }
    // Both strings pass to the caller, who frees them. On entry they must be null or valid BSTRs,
    // since Replace frees what they hold.
    LONG OnlineHelp(BSTR* file, BSTR* topic)
    {
        Record("OnlineHelp()");
        Replace(file, "hmi.chm");
        Replace(topic, "index.htm");
        return 0;
    }
    LONG GetStringValue(LONG index, BSTR* value)
    {
        Record("GetStringValue(" + Join({index}) + ")");
        // An index that was never set reads as an empty string with result 0; the lookup creates
        // the entry. GetLongValue and GetDoubleValue likewise answer 0 for an unknown index.
        Replace(value, m_strings[index]);
        return 0;
    }
    LONG SetStringValue(LONG index, LPCSTR value);
    LONG GetLongValue(LONG index, LONG* value)
    {
        Record("GetLongValue(" + Join({index}) + ")");
        *value = m_longs[index];
        return 0;
    }
    LONG SetLongValue(LONG index, LONG value)
    {
        Record("SetLongValue(" + Join({index, value}) + ")");
        m_longs[index] = value;
        return 0;
    }
    LONG GetDoubleValue(LONG index, double* value)
    {
        Record("GetDoubleValue(" + Join({index}) + ")");
        *value = m_doubles[index];
        return 0;
    }
    LONG SetDoubleValue(LONG index, double value)
    {
        // std::to_string writes six decimals, so setting index 3 to 1.5 is recorded as
        // "SetDoubleValue(3, 1.500000)".
        Record("SetDoubleValue(" + Join({index}) + ", " + std::to_string(value) + ")");
        m_doubles[index] = value;
        return 0;
    }
    LONG GetPageList(LONG function, LONG instance, LONG arg3, LONG arg4, LONG type, LONG room, VARIANT* pages,
                     LONG* count);
    LONG GetPageDescr(LONG page, LONG function, LONG instance, BSTR* name, BSTR* iconFile, LONG* d1, LONG* d2, LONG* d3,
                      LONG* d4);
    LONG CanExitPage(VARIANT_BOOL* canExit)
    {
        Record("CanExitPage()");
        *canExit = VARIANT_TRUE;
        return 0;
    }
    LONG GetPageListOfTypeCycle(LONG arg1, LONG arg2, LONG arg3, LONG arg4, LONG arg5, VARIANT* pages, LONG* count)
    {
        Record("GetPageListOfTypeCycle(" + Join({arg1, arg2, arg3, arg4, arg5}) + ")");
        // The list is left as VT_EMPTY with a count of 0, not as an array of length zero. The
        // variant must be initialised by the caller, because VariantClear releases whatever it
        // holds.
        VariantClear(pages);
        *count = 0;
        return 0;
    }
    LONG TouchKeyPressed(LONG key) { return Record("TouchKeyPressed(" + Join({key}) + ")"); }

    // Test methods.
    BSTR TestCalls();
    void TestClearCalls() { m_calls.clear(); }
    void TestAddSoftkey(LPCSTR key, LPCSTR caption, LONG position, LONG visible, LONG enabled, LONG eventId)
    {
        // The event has seven arguments, so the icon file is sent as an empty string to keep the
        // position and the flags in their places. The comparisons turn the LONG flags into the
        // bool values that the VT_BOOL places expect.
        FireEvent(VXS::kEventAddSoftkey, Text(key), Text(caption), std::string(), position, visible != 0, enabled != 0,
                  eventId);
    }
    void TestAddSoftkeyWithIcon(LPCSTR key, LPCSTR caption, LPCSTR iconFile, LONG position, LONG visible, LONG enabled,
                                LONG eventId)
    {
        FireEvent(VXS::kEventAddSoftkey, Text(key), Text(caption), Text(iconFile), position, visible != 0, enabled != 0,
                  eventId);
    }
    void TestSetPageIconFile(LONG page, LPCSTR iconFile)
    {
        // A null or empty name removes the entry, after which GetPageDescr leaves the caller's
        // icon string untouched for that page.
        if (Text(iconFile).empty())
            m_iconFiles.erase(page);
        else
            m_iconFiles[page] = Text(iconFile);
    }
    void TestUpdateSoftkeyList() { FireEvent(VXS::kEventUpdateSoftkeyList); }
    void TestResetSoftkeyList() { FireEvent(VXS::kEventResetSoftkeyList); }
    void TestChangeSoftkey(LPCSTR key, LPCSTR caption, LONG position, LONG visible, LONG enabled, LONG eventId)
    {
        FireEvent(VXS::kEventChangeSoftkey, Text(key), Text(caption), std::string(), position, visible != 0,
                  enabled != 0, eventId);
    }
    void TestActivate() { FireEvent(VXS::kEventActivate); }
    // Zero stops the recording, any other value resumes it. Calls are still carried out while it
    // is off, and lines already kept remain until TestClearCalls.
    void TestRecord(LONG record) { m_bRecording = record != 0; }

    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;

private:
    // Always returns 0, the success result of the control's methods, so that a method with nothing
    // else to do can return this call directly.
    LONG Record(const std::string& call)
    {
        if (m_bRecording)
            m_calls.push_back(call);
        return 0;
    }
    // Frees the old string before storing the new one, as an in/out BSTR requires. The target must
    // hold null or a valid BSTR; an uninitialised one would be passed to SysFreeString.
    static void Replace(BSTR* target, const std::string& text)
    {
        SysFreeString(*target);
        *target = platform::BstrFromUtf8(text);
    }
    HRESULT Property(const PropertyRow& row, WORD flags, DISPPARAMS* params, VARIANT* result);

    std::vector<std::string> m_calls;
    bool m_bRecording = true;
    // The language has a value from the start, so GetStringValue answers "en" for it before any
    // SetStringValue.
    std::map<LONG, std::string> m_strings{{VXS::kValueLanguage, "en"}};
    std::map<LONG, LONG> m_longs;
    std::map<LONG, double> m_doubles;
    // By dispatch id. An entry of type VT_EMPTY stands for a property without a stored value,
    // which Property answers with a default.
    std::map<DISPID, VARIANT> m_properties;
    std::map<LONG, std::string> m_iconFiles;  // by page number
    // This and the instance stay 0 until a SelectPage succeeds, so the first picture reads "HMI 0
    // / page 0".
    LONG m_nPage = 0;
    LONG m_nInstance = 0;
};

// Ties each dispatch id to a member function. Methods with a VARIANT_BOOL argument list their
// argument types explicitly, in parameter order, so a changed signature must be changed here as
// well.
const platform::com::DispatchTable<CHmiStandIn> kDispatch(
    VXS::kHmiDispatchIid, "_DVxsCtrl",
    {
        Method<&CHmiStandIn::EnableActiveX, VT_BOOL>(VXS::kEnableActiveX, "EnableActiveX"),
        Method<&CHmiStandIn::SoftkeyExecutionUp>(VXS::kSoftkeyExecutionUp, "SoftkeyExecutionUp"),
        Method<&CHmiStandIn::SoftkeyExecutionDown>(VXS::kSoftkeyExecutionDown, "SoftkeyExecutionDown"),
        Method<&CHmiStandIn::SelectPage, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_BOOL, VT_I4, VT_I4>(VXS::kSelectPage,
                                                                                                   "SelectPage"),
        Method<&CHmiStandIn::FreezeActiveX, VT_BOOL>(VXS::kFreezeActiveX, "FreezeActiveX"),
        Method<&CHmiStandIn::IsValidPage>(VXS::kIsValidPage, "IsValidPage"),
        Method<&CHmiStandIn::Connection>(VXS::kConnection, "Connection"),
        Method<&CHmiStandIn::OnlineHelp>(VXS::kOnlineHelp, "OnlineHelp"),
        Method<&CHmiStandIn::GetStringValue>(VXS::kGetStringValue, "GetStringValue"),
        Method<&CHmiStandIn::SetStringValue>(VXS::kSetStringValue, "SetStringValue"),
        Method<&CHmiStandIn::GetLongValue>(VXS::kGetLongValue, "GetLongValue"),
        Method<&CHmiStandIn::SetLongValue>(VXS::kSetLongValue, "SetLongValue"),
        Method<&CHmiStandIn::GetDoubleValue>(VXS::kGetDoubleValue, "GetDoubleValue"),
        Method<&CHmiStandIn::SetDoubleValue>(VXS::kSetDoubleValue, "SetDoubleValue"),
        Method<&CHmiStandIn::GetPageList>(VXS::kGetPageList, "GetPageList"),
        Method<&CHmiStandIn::GetPageDescr>(VXS::kGetPageDescr, "GetPageDescr"),
        Method<&CHmiStandIn::CanExitPage, VT_BOOL | VT_BYREF>(VXS::kCanExitPage, "CanExitPage"),
        Method<&CHmiStandIn::GetPageListOfTypeCycle>(VXS::kGetPageListOfTypeCycle, "GetPageListOfTypeCycle"),
        Method<&CHmiStandIn::TouchKeyPressed>(VXS::kTouchKeyPressed, "TouchKeyPressed"),
        Method<&CHmiStandIn::TestCalls>(hmistandin::kTestCalls, "TestCalls"),
        Method<&CHmiStandIn::TestClearCalls>(hmistandin::kTestClearCalls, "TestClearCalls"),
        Method<&CHmiStandIn::TestAddSoftkey>(hmistandin::kTestAddSoftkey, "TestAddSoftkey"),
        Method<&CHmiStandIn::TestUpdateSoftkeyList>(hmistandin::kTestUpdateSoftkeyList, "TestUpdateSoftkeyList"),
        Method<&CHmiStandIn::TestResetSoftkeyList>(hmistandin::kTestResetSoftkeyList, "TestResetSoftkeyList"),
        Method<&CHmiStandIn::TestChangeSoftkey>(hmistandin::kTestChangeSoftkey, "TestChangeSoftkey"),
        Method<&CHmiStandIn::TestActivate>(hmistandin::kTestActivate, "TestActivate"),
        Method<&CHmiStandIn::TestRecord>(hmistandin::kTestRecord, "TestRecord"),
        Method<&CHmiStandIn::TestSetPageIconFile>(hmistandin::kTestSetPageIconFile, "TestSetPageIconFile"),
        Method<&CHmiStandIn::TestAddSoftkeyWithIcon>(hmistandin::kTestAddSoftkeyWithIcon, "TestAddSoftkeyWithIcon"),
    });

// The argument types must match, in number and order, what the FireEvent calls in the class pass:
// key, caption, icon file, position, visible, enabled, event id.
const platform::com::DispInterface
    kEvents(VXS::kHmiEventsIid, "_DVxsCtrlEvents",
            {
                platform::com::Event(VXS::kEventActivate, "Activate"),
                platform::com::Event(VXS::kEventUpdateSoftkeyList, "UpdateSoftkeyList"),
                platform::com::Event(VXS::kEventAddSoftkey, "AddSoftkey",
                                     {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_BOOL, VT_BOOL, VT_I4}),
                platform::com::Event(VXS::kEventResetSoftkeyList, "ResetSoftkeyList"),
                platform::com::Event(VXS::kEventChangeSoftkey, "ChangeSoftkey",
                                     {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_BOOL, VT_BOOL, VT_I4}),
            });

// Takes the addresses of the two tables above, which describe the control's calls and events, and
// joins them to its class id. The tables must outlive it, as these namespace-scope constants do.
const platform::com::TypeLibrary
    kLibrary({VXS::kHmiTypeLibId, 1, 0, 1033, "VxsCtrlLib", "HMI control stand-in", ""}, {&kDispatch, &kEvents},
             {{VXS::kHmiControlClsid, "VxsCtrl", "HMI control stand-in", &kDispatch, &kEvents}});

// Defined down here because it needs kDispatch, kEvents and kLibrary, and kDispatch in turn needs
// the complete class.
CHmiStandIn::CHmiStandIn()
{
    InitializeIIDs(kDispatch.Bind(this), kEvents, &kLibrary);
}

HRESULT CHmiStandIn::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, UINT* argumentError)
{
    // A caller may combine the method flag with the property-get flag. The id decides in that
    // case: a method's id is not in kProperties, so the call falls through to the base class.
    if ((flags & (DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT)) != 0) {
        if (const PropertyRow* row = FindProperty(id))
            return Property(*row, flags, params, result);
    }
    return COleControl::Invoke(id, iid, lcid, flags, params, result, exception, argumentError);
}

HRESULT CHmiStandIn::Property(const PropertyRow& row, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // The first access creates a zeroed VARIANT, whose type is VT_EMPTY. The reference remains
    // valid because inserting into a std::map does not move its elements.
    VARIANT& stored = m_properties[row.id];
    // Tested before the get, so a call that carries both flags is treated as a put.
    if ((flags & DISPATCH_PROPERTYPUT) != 0) {
        if (row.readOnly)
            return DISP_E_MEMBERNOTFOUND;
        if (params == nullptr || params->cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        // The old value goes before the conversion. When that fails, the property has no stored
        // value and reads as its default again, and no "put" line is written.
        VariantClear(&stored);
        const HRESULT hr = VariantChangeType(&stored, &params->rgvarg[0], 0, row.text ? VT_BSTR : VT_I4);
        if (FAILED(hr))
            return hr;
        // Records the converted value, not the argument as passed: a put of the text "1" to
        // Visible is recorded as "put Visible 1".
        Record(std::string("put ") + row.name + " " +
               (row.text ? platform::BstrToUtf8(stored.bstrVal) : std::to_string(stored.lVal)));
        return S_OK;
    }
    // Written before the result pointer is checked, so a get without a place for its result is
    // recorded too.
    Record(std::string("get ") + row.name);
    if (result == nullptr)
        return S_OK;
    // Nothing stored yet: a text property answers an empty string, Enabled and Visible answer 1,
    // and the other numbers answer 0.
    if (stored.vt == VT_EMPTY) {
        VariantInit(result);
        if (row.text) {
            result->vt = VT_BSTR;
            result->bstrVal = platform::BstrFromUtf8("");
        } else {
            result->vt = VT_I4;
            result->lVal = row.id == VXS::kPropEnabled || row.id == VXS::kPropVisible ? 1 : 0;
        }
        return S_OK;
    }
    // A copy, so that the caller can clear its result without freeing the string kept here.
    return VariantCopy(result, &stored);
}

LONG CHmiStandIn::SelectPage(LONG page, LONG function, LONG instance, LONG selector4, LONG selector5,
                             VARIANT_BOOL special, LONG level, LONG selector8)
{
    Record("SelectPage(" +
           Join({page, function, instance, selector4, selector5, special != 0 ? 1 : 0, level, selector8}) + ")");
    // A refused selection keeps the page and instance shown before, and asks for no redraw.
    if (instance <= 0)
        return 1;
    m_nPage = page;
    m_nInstance = instance;
    // Comes after both members are set, because OnDraw reads them to build the title.
    InvalidateControl();
    return 0;
}

LONG CHmiStandIn::SetStringValue(LONG index, LPCSTR value)
{
    const std::string text = Text(value);
    Record("SetStringValue(" + Join({index}) + ", " + text + ")");
    // Only the language is checked against a list. An unknown one, or a null text, gives 1 and
    // keeps the current language; other indexes accept any text.
    if (index == VXS::kValueLanguage) {
        for (const char* language : kLanguages) {
            if (text == language) {
                m_strings[index] = text;
                return 0;
            }
        }
        return 1;
    }
    m_strings[index] = text;
    return 0;
}

LONG CHmiStandIn::GetPageList(LONG function, LONG instance, LONG arg3, LONG arg4, LONG type, LONG room, VARIANT* pages,
                              LONG* count)
{
    Record("GetPageList(" + Join({function, instance, arg3, arg4, type, room}) + ")");
    VariantClear(pages);
    // Never more entries than the caller has room for. With room 2, and kPagesPerList at least
    // that, the array holds pages 1 and 2 and the count is 2.
    const LONG n = room < hmistandin::kPagesPerList ? room : hmistandin::kPagesPerList;
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(n));
    if (array == nullptr)
        return 1;
    for (LONG i = 0; i < n; ++i) {
        // Page numbers start at 1 while the array index starts at 0. GetPageDescr accepts the same
        // range, 1 to kPagesPerList, so each listed page can be described.
        LONG page = i + 1;
        SafeArrayPutElement(array, &i, &page);
    }
    pages->vt = VT_ARRAY | VT_I4;
    // The array now belongs to the caller's variant, and clearing that variant destroys it.
    pages->parray = array;
    *count = n;
    return 0;
}

LONG CHmiStandIn::GetPageDescr(LONG page, LONG function, LONG instance, BSTR* name, BSTR* iconFile, LONG* d1, LONG* d2,
                               LONG* d3, LONG* d4)
{
    Record("GetPageDescr(" + Join({page, function, instance}) + ")");
    // Three fixed numbers are described although GetPageList counts up from 1 and does not add
    // them separately. Any other number outside 1 to kPagesPerList gives 1 and leaves all outputs
    // as they were.
    const bool special = page >= 999 && page <= 1001;
    if (!special && (page < 1 || page > hmistandin::kPagesPerList))
        return 1;
    Replace(name, special ? (page == 999    ? "Root"
                             : page == 1000 ? "Automatic"
                                            : "Chosen")
                          : "Page " + std::to_string(page));
    // Without an entry for the page the caller's string is not touched, so it keeps what it held
    // before the call.
    if (const auto file = m_iconFiles.find(page); file != m_iconFiles.end())
        Replace(iconFile, file->second);
    *d1 = 0;
    *d2 = page * 10;
    *d3 = page * 100;
    *d4 = special ? 1 : (page % 4);
    // The four numbers differ by page so that a test can tell which page and which output it got:
    // page 7 gives 0, 70, 700 and 3, and page 1000 gives 0, 10000, 100000 and 1.
    return 0;
}

// One line per call, oldest first, each ended by a line feed. The record is kept, so a test that
// wants only later calls must use TestClearCalls. The caller owns the returned string.
BSTR CHmiStandIn::TestCalls()
{
    std::string text;
    for (const std::string& call : m_calls)
        text += call + "\n";
    return platform::BstrFromUtf8(text);
}

void CHmiStandIn::OnDraw(CDC* dc, const CRect& bounds, const CRect& /*invalid*/)
{
    dc->FillSolidRect(&bounds, hmistandin::kBackground);
    // Positions are offsets from the corner of the bounds, so the picture does not depend on where
    // the control is drawn. The marker ends 24 pixels from the left and the title starts at 32.
    dc->FillSolidRect(bounds.left + 8, bounds.top + 8, 16, 16, hmistandin::kMarker);
    CString title;
    title.Format("HMI %ld / page %ld", static_cast<long>(m_nInstance), static_cast<long>(m_nPage));
    // Keeps the text output from painting a box in the background colour behind the letters.
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->TextOut(bounds.left + 32, bounds.top + 8, title);
}

// Connects the class id with the function that creates the object. It must be the same class id as
// in kLibrary, so that the registered control and its type description belong together.
const platform::com::ServerModule g_server(&kLibrary, {
                                                          {{VXS::kHmiControlClsid, VXS::kHmiProgId,
                                                            "HMI control stand-in", "Apartment", 0x20191, true},
                                                           &platform::com::CreateObject<CHmiStandIn>},
                                                      });

}  // namespace

// Has to stand in this source file, because g_server is in the unnamed namespace and cannot be
// named from another one.
PLATFORM_COM_SERVER_EXPORTS(g_server)
