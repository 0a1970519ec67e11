// A small server library for the tests of registration, creation, controls and property pages:
// a counter (a plain automation object) and a control, registered with ProgIDs and a type
// library, and the control's property page, registered by its own factory.
#include "TestServerIds.h"

#include "platform/com/DispatchObject.h"
#include "platform/com/OleControl.h"
#include "platform/com/OleException.h"
#include "platform/com/PropertyPage.h"
#include "platform/com/Server.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UiServices.h"

namespace {

// Goes up with each counter built and is not lowered when one is destroyed, so a number is not
// handed out again: the second counter gets 2 even if the first is gone.
LONG g_counters = 0;

// Fail(code) of the counter and the control.
LONG ThrowFor(LONG code)
{
    // Neither branch returns; the LONG result only lets the Fail methods be written as a single
    // return expression. The CException is thrown as a pointer, so whoever catches it has to
    // delete it.
    if (code == 0)
        throw new CException;
    AfxThrowOleException(static_cast<SCODE>(code));
}

class CCounter final : public platform::com::DispatchObject {
public:
    CCounter();
    LONG Add(SHORT a, LONG b) { return a + b; }
    LONG Instance() { return m_instance; }
    LONG Fail(LONG code) { return ThrowFor(code); }

private:
    LONG m_instance = ++g_counters;
};

const platform::com::DispatchTable<CCounter>
    kCounterTable(comtest::kCounterIid, "_DCounter",
                  {
                      platform::com::Method<&CCounter::Add>(comtest::kCounterAdd, "Add"),
                      platform::com::Method<&CCounter::Instance>(comtest::kCounterInstance, "Instance"),
                      platform::com::Method<&CCounter::Fail>(comtest::kCounterFail, "Fail"),
                  });

// Defined below the table because binding needs kCounterTable, which in turn needs the complete
// class for its member pointers. CTestCtrl is split the same way.
CCounter::CCounter()
{
    BindDispatch(kCounterTable.Bind(this));
}

// Raised in the control's constructor and lowered in its destructor, so unlike g_counters it
// returns to 0 once the controls have been destroyed.
LONG g_liveControls = 0;

class CTestCtrl final : public COleControl {
public:
    CTestCtrl();
    ~CTestCtrl() override { --g_liveControls; }

    // The decimal places show the order in which the arguments arrived: Combine(1, 2, 3) gives
    // 123, and the same arguments reversed give 321. The sum must fit 16 bits to survive the cast.
    SHORT Combine(SHORT a, LONG b, SHORT c) { return static_cast<SHORT>(a * 100 + b * 10 + c); }
    LONG ApiVersion() { return 1; }
    BYTE IsEnabled() { return 1; }
    // Both pointers must be valid. Each receives a new BSTR, which the caller has to free under
    // the COM rule for out parameters.
    LONG Help(BSTR* file, BSTR* topic)
    {
        *file = platform::BstrFromUtf8("help.chm");
        *topic = platform::BstrFromUtf8("_A000.htm");
        return 0;
    }
    LONG SetFill(LONG colour)
    {
        m_fill = static_cast<COLORREF>(colour);
        // Without this the new colour would wait for a repaint with some other cause, because
        // m_fill is read only in OnDraw.
        InvalidateControl();
        return 0;
    }
    void Ping(SHORT n)
    {
        FireEvent(comtest::kEventPinged, n);
        FireEvent(comtest::kEventSaid, "ping", n);
    }
    LONG Fail(LONG code) { return ThrowFor(code); }

    void OnDraw(CDC* dc, const CRect& bounds, const CRect&) override
    {
        // The fill goes first, or it would cover the marker. The marker has fixed coordinates, not
        // relative to the bounds, and covers 5 to 14 in both directions.
        dc->FillSolidRect(&bounds, m_fill);
        dc->FillSolidRect(5, 5, 10, 10, comtest::kMarkerColour);
    }

private:
    COLORREF m_fill = RGB(255, 255, 255);

    DECLARE_PROPPAGEIDS(CTestCtrl)
};

// The 1 must equal the number of PROPPAGEID entries between the two macros.
BEGIN_PROPPAGEIDS(CTestCtrl, 1)
PROPPAGEID(comtest::kPageClsid)
END_PROPPAGEIDS(CTestCtrl)

const platform::com::DispatchTable<CTestCtrl>
    kControlTable(comtest::kControlIid, "_DTestCtrl",
                  {
                      platform::com::Method<&CTestCtrl::Combine>(comtest::kControlCombine, "Combine"),
                      platform::com::Method<&CTestCtrl::ApiVersion>(comtest::kControlApiVersion, "ApiVersion"),
                      platform::com::Method<&CTestCtrl::IsEnabled>(comtest::kControlIsEnabled, "IsEnabled"),
                      platform::com::Method<&CTestCtrl::Help>(comtest::kControlHelp, "Help"),
                      platform::com::Method<&CTestCtrl::SetFill>(comtest::kControlSetFill, "SetFill"),
                      platform::com::Method<&CTestCtrl::Ping>(comtest::kControlPing, "Ping"),
                      platform::com::Method<&CTestCtrl::Fail>(comtest::kControlFail, "Fail"),
                  });

// Events spell out their argument types, while the methods above carry theirs in the member
// pointers. An event without a list takes no arguments.
const platform::com::DispInterface
    kControlEvents(comtest::kControlEventsIid, "_DTestCtrlEvents",
                   {
                       platform::com::Event(comtest::kEventPinged, "Pinged", {VT_I2}),
                       platform::com::Event(comtest::kEventSaid, "Said", {VT_BSTR, VT_I4}),
                       platform::com::Event(comtest::kEventUnheard, "Unheard"),
                   });

// The interface descriptions are passed by address and stand above this definition, because
// objects in one source file are constructed in the order they are defined. The counter's null
// means it has no event interface, where the control names kControlEvents.
const platform::com::TypeLibrary
    kLibrary({comtest::kTypeLibId, 1, 0, 1033, "ComTestLib", "test server library", "comtest.hlp"},
             {&kCounterTable, &kControlTable, &kControlEvents},
             {{comtest::kCounterClsid, "Counter", "test counter", &kCounterTable, nullptr},
              {comtest::kControlClsid, "TestCtrl", "test control", &kControlTable, &kControlEvents}});

CTestCtrl::CTestCtrl()
{
    ++g_liveControls;
    InitializeIIDs(kControlTable.Bind(this), kControlEvents, &kLibrary);
}

LONG g_livePages = 0;

// The control's property page.
class CTestPage final : public COlePropertyPage {
public:
    // The resources are registered here as well as in UpdateRegistry, because a process that just
    // creates a page need not have run the registration. They must be known before the dialog is
    // made.
    CTestPage() : COlePropertyPage(comtest::kPageTemplate, comtest::kPageCaptionId)
    {
        ++g_livePages;
        RegisterResources();
    }
    ~CTestPage() override { --g_livePages; }

    static void RegisterResources()
    {
        platform::DialogTemplate page;
        page.style = WS_CHILD;
        page.cx = 200;
        page.cy = 60;
        page.fontName = "MS Sans Serif";
        // The text ends at 6 + 20 = 26, above the edit field's top at 30, and the field ends at
        // 44, within the page height of 60.
        page.items.push_back(platform::DialogItem::LText(comtest::kPageText, -1, 10, 6, 180, 20));
        page.items.push_back(platform::DialogItem::EditText(comtest::kPageEdit, 10, 30, 100, 14));
        platform::RegisterDialogTemplate(comtest::kPageTemplate, page);
        platform::RegisterStringResources(
            {{comtest::kPageCaptionId, comtest::kPageCaption}, {comtest::kPageTypeNameId, comtest::kPageTypeName}});
    }

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        // The range check must directly follow the exchange of the same field, since it applies to
        // the field exchanged last. On saving, 99 passes and 100 is refused.
        DDX_Text(dx, comtest::kPageEdit, m_value);
        DDV_MinMaxInt(dx, m_value, 0, comtest::kPageMaxValue);
        DDP_PostProcessing(dx);
    }
    BOOL OnInitDialog() override
    {
        COlePropertyPage::OnInitDialog();
        // Set only after the base class has filled the edit field from m_value. That filling can
        // itself raise EN_CHANGE, which would otherwise mark a freshly opened page as modified.
        m_initialised = true;
        return TRUE;
    }
    afx_msg void OnTextChanged()
    {
        if (m_initialised)
            SetModifiedFlag();
    }
    DECLARE_MESSAGE_MAP()

private:
    int m_value = 0;
    bool m_initialised = false;
};

BEGIN_MESSAGE_MAP(CTestPage, COlePropertyPage)
ON_EN_CHANGE(comtest::kPageEdit, OnTextChanged)
END_MESSAGE_MAP()

class CTestPageFactory final : public COleObjectFactory {
public:
    CTestPageFactory()
        : COleObjectFactory(comtest::kPageClsid, &platform::com::CreateObject<CTestPage>, comtest::kPageProgId)
    {
    }
    BOOL UpdateRegistry(BOOL bRegister) override
    {
        if (!bRegister)
            return AfxOleUnregisterClass(m_clsid, nullptr);
        // The next call passes the type name as a string id, so the string must be registered
        // first.
        CTestPage::RegisterResources();
        return AfxOleRegisterPropertyPageClass(ModuleInstance(), m_clsid, comtest::kPageTypeNameId);
    }
};

CTestPageFactory g_pageFactory;

// The page has no row here: g_pageFactory brings its own UpdateRegistry, so it is passed
// separately and is defined first.
const platform::com::ServerModule
    g_server(&kLibrary,
             {
                 {{comtest::kCounterClsid, comtest::kCounterProgId, "Test Counter", "Apartment", 0, false},
                  &platform::com::CreateObject<CCounter>},
                 {{comtest::kControlClsid, comtest::kControlProgId, "Test Control", "Apartment",
                   comtest::kControlMiscStatus, true},
                  &platform::com::CreateObject<CTestCtrl>},
             },
             {&g_pageFactory});

}  // namespace

// Stands outside the unnamed namespace because exported functions need external linkage.
PLATFORM_COM_SERVER_EXPORTS(g_server)

extern "C" KV_EXPORT LONG TestServerLiveControls()
{
    // C linkage keeps the exported name free of C++ decoration, so a test can look it up by name
    // and call it through LiveControlsProc.
    return g_liveControls;
}
extern "C" KV_EXPORT LONG TestServerLivePages()
{
    // Pages are counted from construction to destruction, whether or not their dialog was ever
    // shown.
    return g_livePages;
}
