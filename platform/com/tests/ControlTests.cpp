// Controls in a container window: created by class id or ProgID from the registered test server,
// called through InvokeHelper, drawn offscreen inside the container, their events routed to the
// container's handlers, and their lifetime tied to the wrapper.
#include "platform/com/ControlWnd.h"
#include "platform/com/OleControl.h"

#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"

#include "server/TestServerIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Initialised before main starts the tests, so the application exists before the first window is
// made. The value itself is not read; the call is what counts.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("platform_com_tests");

using RegisterProc = HRESULT (*)();
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The container: a top-level window whose handlers record the control's events.
class Container : public CWnd {
public:
    BOOL Create()
    {
        // WS_VISIBLE matters for the children too: IsWindowVisible is true for a control just when
        // its parents are visible as well.
        return CreateEx(0, AfxRegisterWndClass(0), "container", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                        nullptr, nullptr);
    }
    void OnPinged(SHORT n) { events.push_back("Pinged " + std::to_string(n)); }
    void OnSaid(LPCSTR text, LONG n)
    {
        events.push_back(std::string("Said ") + text + " " + std::to_string(n));
        // Called last, after the text is recorded, because the hook may destroy the wrapper of the
        // control that is firing this event.
        if (onSaid)
            onSaid();
    }
    std::vector<std::string> events;
    std::function<void()> onSaid;
};

// The container's event-sink map.
const platform::com::DispatchTable<Container>
    kContainerSinkMap(comtest::kControlEventsIid, "sink",
                      {
                          platform::com::Method<&Container::OnPinged>(comtest::kEventPinged, "Pinged"),
                          platform::com::Method<&Container::OnSaid>(comtest::kEventSaid, "Said"),
                      });

// Gives each test a registry file in its own temporary directory, the test server loaded and
// registered there, and a visible container window. Lifetimes are checked through the server's
// count of live controls, compared with the count at the end of SetUp.
class Control : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the server registers itself, so that its entries land in the temporary
        // file and creation by class id or ProgID finds them there.
        platform::SetRegistryFile(m_dir / "registry.reg");
        m_server = LoadLibraryA(kvtest::BuildPath(KV_COM_TEST_SERVER).c_str());
        ASSERT_NE(m_server, nullptr) << platform::LastLibraryErrorText();
        auto registerServer = reinterpret_cast<RegisterProc>(GetProcAddress(m_server, "DllRegisterServer"));
        m_liveControls = reinterpret_cast<LiveControlsProc>(GetProcAddress(m_server, "TestServerLiveControls"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_NE(m_liveControls, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
        ASSERT_TRUE(m_container.Create());
        // Taken before the test creates a control; the tests check the difference, not an absolute
        // number.
        m_livesBefore = m_liveControls();
    }
    void TearDown() override
    {
        // The window goes before the library, because the code of a control's window lives in the
        // library and must still be loaded while windows are destroyed. One test has already
        // destroyed the container when this runs.
        m_container.DestroyWindow();
        FreeLibrary(m_server);
        platform::SetRegistryFile("");
    }
    // The default place is 100 by 50 pixels at (20, 30) in the container's client area. The
    // position and pixel checks below are worked out from these numbers, so they change together.
    BOOL Place(CControlWnd& site, const RECT& rect = CRect(20, 30, 120, 80))
    {
        return site.CreateControl(comtest::kControlClsid, "control", WS_VISIBLE, rect, &m_container, 1000);
    }

    kvtest::TempDir m_dir;
    HMODULE m_server = nullptr;
    LiveControlsProc m_liveControls = nullptr;
    LONG m_livesBefore = 0;
    Container m_container;
};

TEST_F(Control, IsCreatedByClassIdAsAChildOfTheContainer)
{
    CControlWnd site;
    // Before CreateControl there is no object to call, and the helper reports that as an error
    // instead of failing on a null pointer.
    EXPECT_EQ(site.InvokeHelper(comtest::kControlApiVersion, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr),
              E_UNEXPECTED);
    ASSERT_TRUE(Place(site));
    EXPECT_EQ(m_liveControls(), m_livesBefore + 1);
    ASSERT_TRUE(::IsWindow(site.m_hWnd));
    EXPECT_EQ(::GetParent(site.m_hWnd), m_container.m_hWnd);
    EXPECT_EQ(site.GetDlgCtrlID(), 1000);
    EXPECT_TRUE(site.IsWindowVisible());
    CString title;
    site.GetWindowText(title);
    EXPECT_STREQ(title, "control");
    CRect placed;
    site.GetWindowRect(&placed);
    // GetWindowRect answers in screen coordinates; converted to the container's client area they
    // can be compared with the rectangle passed at creation.
    m_container.ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(20, 30, 120, 80));
    // The window's object is the control itself.
    auto* control = dynamic_cast<COleControl*>(CWnd::FromHandlePermanent(site.m_hWnd));
    ASSERT_NE(control, nullptr);
    // The same interface pointer on both sides shows that the wrapper holds this very control and
    // no second object. FALSE asks for the pointer without a new reference, so there is nothing to
    // release.
    EXPECT_EQ(static_cast<IUnknown*>(control->GetIDispatch(FALSE)), site.GetControlUnknown());
    EXPECT_FALSE(Place(site));  // one control per wrapper
}

TEST_F(Control, IsCreatedByProgIdAndNotWhenTheClassIsNoControl)
{
    CControlWnd byName;
    EXPECT_TRUE(byName.CreateControl(comtest::kControlProgId, "", WS_VISIBLE, CRect(0, 0, 50, 50), &m_container, 1));
    CControlWnd counter;
    // This class is registered and can be found, but it is not a control, so creation must fail
    // and leave no window. The next ProgID fails earlier, at the lookup.
    EXPECT_FALSE(counter.CreateControl(comtest::kCounterProgId, "", WS_VISIBLE, CRect(0, 0, 50, 50), &m_container, 2));
    EXPECT_EQ(counter.m_hWnd, nullptr);
    CControlWnd unknown;
    EXPECT_FALSE(unknown.CreateControl("No.Such.1", "", WS_VISIBLE, CRect(0, 0, 50, 50), &m_container, 3));
}

TEST_F(Control, InvokeHelperPassesArgumentsAndConvertsResults)
{
    CControlWnd site;
    ASSERT_TRUE(Place(site));
    SHORT combined = 0;
    // The VTS constants are string literals that join into one string with an entry for each
    // parameter. The arguments pass through an ellipsis, where a SHORT travels as an int, so 1 and
    // 3 may be plain ints while VTS_I4 needs a real LONG. The control makes 123 of 1, 2 and 3.
    EXPECT_EQ(site.InvokeHelper(comtest::kControlCombine, DISPATCH_METHOD, VT_I2, &combined,
                                reinterpret_cast<const BYTE*>(VTS_I2 VTS_I4 VTS_I2), 1, LONG{2}, 3),
              S_OK);
    EXPECT_EQ(combined, 123);
    LONG enabled = -1;  // the control answers a byte; the wrapper asks for a long
    EXPECT_EQ(site.InvokeHelper(comtest::kControlIsEnabled, DISPATCH_METHOD, VT_I4, &enabled,
                                reinterpret_cast<const BYTE*>(VTS_NONE)),
              S_OK);
    EXPECT_EQ(enabled, 1);
    CString version;
    EXPECT_EQ(site.InvokeHelper(comtest::kControlApiVersion, DISPATCH_METHOD, VT_BSTR, &version,
                                reinterpret_cast<const BYTE*>(VTS_NONE)),
              S_OK);
    EXPECT_STREQ(version, "1");
    BSTR file = nullptr;
    BSTR topic = nullptr;
    LONG help = -1;
    // Both strings are allocated by the control and belong to the caller afterwards, hence the two
    // SysFreeString calls below.
    EXPECT_EQ(site.InvokeHelper(comtest::kControlHelp, DISPATCH_METHOD, VT_I4, &help,
                                reinterpret_cast<const BYTE*>(VTS_PBSTR VTS_PBSTR), &file, &topic),
              S_OK);
    EXPECT_EQ(help, 0);
    EXPECT_EQ(platform::BstrToUtf8(file), "help.chm");
    EXPECT_EQ(platform::BstrToUtf8(topic), "_A000.htm");
    SysFreeString(file);
    SysFreeString(topic);

    // A failed call must leave the result variable as it was; 77 is what shows it.
    SHORT untouched = 77;
    struct Case {
        const char* what;
        HRESULT hr;
    };
    // Unlike tables of functions, this one makes its calls while it is being filled, in the order
    // written. They share one result variable, so the single check at the end covers all three.
    const Case kCases[] = {
        {"unknown id",
         site.InvokeHelper(99, DISPATCH_METHOD, VT_I2, &untouched, reinterpret_cast<const BYTE*>(VTS_NONE))},
        {"too few", site.InvokeHelper(comtest::kControlCombine, DISPATCH_METHOD, VT_I2, &untouched,
                                      reinterpret_cast<const BYTE*>(VTS_I2), 1)},
        {"wrong type", site.InvokeHelper(comtest::kControlCombine, DISPATCH_METHOD, VT_I2, &untouched,
                                         reinterpret_cast<const BYTE*>(VTS_BSTR VTS_I4 VTS_I2), "x", LONG{1}, 1)},
    };
    EXPECT_EQ(kCases[0].hr, DISP_E_MEMBERNOTFOUND) << kCases[0].what;
    EXPECT_EQ(kCases[1].hr, DISP_E_BADPARAMCOUNT) << kCases[1].what;
    EXPECT_EQ(kCases[2].hr, DISP_E_TYPEMISMATCH) << kCases[2].what;
    EXPECT_EQ(untouched, 77);
}

TEST_F(Control, DrawsItselfInsideTheContainer)
{
    CControlWnd site;
    ASSERT_TRUE(Place(site));
    LONG ignored = 0;
    // COLORREF keeps blue in its third byte, so kBlue travels as the positive LONG 0x00FF0000.
    ASSERT_EQ(site.InvokeHelper(comtest::kControlSetFill, DISPATCH_METHOD, VT_I4, &ignored,
                                reinterpret_cast<const BYTE*>(VTS_I4), static_cast<LONG>(kBlue)),
              S_OK);
    kvtest::ui::Pump();
    platform::ImageData picture;
    ASSERT_TRUE(platform::RenderWindowToImageData(m_container.m_hWnd, picture));
    const std::string png = m_dir / "container.png";
    EXPECT_TRUE(platform::RenderWindowToPng(m_container.m_hWnd, png));
    struct Case {
        int x;
        int y;
        COLORREF colour;
    };
    // (5, 5) lies outside the control, which starts at (20, 30), so this is the container's own
    // colour. The check that it is not blue keeps the two outside samples meaningful.
    const COLORREF background = picture.Pixel(5, 5);
    // Right and bottom of a rectangle are exclusive: a control placed at 20,30 to 120,80 ends with
    // pixel (119, 79). The marker is offset by the control's origin, so (5, 5) becomes (25, 35);
    // it is ten pixels wide and high, with (34, 44) its last pixel and (35, 45) blue again.
    const Case kCases[] = {
        {20, 30, kBlue},                   // the control's first pixel
        {119, 79, kBlue},                  // its last
        {25, 35, comtest::kMarkerColour},  // its marker at (5, 5)
        {34, 44, comtest::kMarkerColour},
        {35, 45, kBlue},
        {120, 80, background},  // just outside
        {19, 29, background},
    };
    EXPECT_NE(background, kBlue);
    for (const Case& c : kCases)
        EXPECT_EQ(picture.Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(Control, RoutesFiredEventsToTheContainersHandlers)
{
    CControlWnd site;
    ASSERT_TRUE(Place(site));
    // The sink map is shared and constant; Bind ties it to this one container.
    ASSERT_EQ(site.AdviseEvents(kContainerSinkMap.Bind(&m_container)), S_OK);
    // One Ping fires two events, and both handlers run before the call returns, so the record can
    // be checked without pumping messages.
    ASSERT_EQ(site.InvokeHelper(comtest::kControlPing, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                reinterpret_cast<const BYTE*>(VTS_I2), 4),
              S_OK);
    EXPECT_EQ(m_container.events, (std::vector<std::string>{"Pinged 4", "Said ping 4"}));

    // An event the container has no handler for is accepted.
    auto* control = dynamic_cast<COleControl*>(CWnd::FromHandlePermanent(site.m_hWnd));
    ASSERT_NE(control, nullptr);
    // The control declares this event, so firing it succeeds although the sink map has no entry
    // for it. Id 99 is not declared, and there the control itself refuses.
    EXPECT_EQ(control->FireEvent(comtest::kEventUnheard), S_OK);
    EXPECT_EQ(control->FireEvent(99), DISP_E_MEMBERNOTFOUND);

    site.UnadviseEvents();
    m_container.events.clear();
    site.InvokeHelper(comtest::kControlPing, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_I2),
                      5);
    EXPECT_TRUE(m_container.events.empty());

    // Connection points are looked up by interface id. The control's method interface is not one
    // of its event interfaces, so no point is found and nothing is connected.
    const platform::com::DispatchTable<Container> wrongInterface(comtest::kControlIid, "wrong", {});
    EXPECT_EQ(site.AdviseEvents(wrongInterface.Bind(&m_container)), CONNECT_E_NOCONNECTION);
}

TEST_F(Control, GoesWithItsWrapperAlsoFromInsideItsOwnEvent)
{
    {
        CControlWnd site;
        ASSERT_TRUE(Place(site));
        // Copied first, because DestroyWindow sets the wrapper's handle to null and the check
        // needs the old one.
        const HWND window = site.m_hWnd;
        ASSERT_TRUE(site.DestroyWindow());
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(site.m_hWnd, nullptr);
        // The count falls at once: destroying the window through the wrapper also gives up the
        // control object, without waiting for the wrapper's destructor.
        EXPECT_EQ(m_liveControls(), m_livesBefore);
        EXPECT_FALSE(site.DestroyWindow());
    }
    {
        // The container lets go of the control while the control fires its event.
        auto site = std::make_unique<CControlWnd>();
        ASSERT_TRUE(Place(*site));
        ASSERT_EQ(site->AdviseEvents(kContainerSinkMap.Bind(&m_container)), S_OK);
        // Ping fires Said last, so the wrapper, its connection and the control's window disappear
        // while the control is still inside Ping.
        m_container.onSaid = [&] { site.reset(); };
        // This pointer takes its own reference and keeps the control alive through the call. The
        // cast relies on the wrapper's IUnknown being the control's IDispatch, as the first test
        // checks.
        CComPtr<IDispatch> control(static_cast<IDispatch*>(site->GetControlUnknown()));
        VARIANT argument;
        VariantInit(&argument);
        argument.vt = VT_I2;
        argument.iVal = 1;
        DISPPARAMS params{&argument, nullptr, 1, 0};
        // Invoked on the control directly and not through InvokeHelper, which would be running in
        // a wrapper destroyed before it returns.
        EXPECT_EQ(
            control->Invoke(comtest::kControlPing, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
        EXPECT_EQ(site, nullptr);
        EXPECT_EQ(m_liveControls(), m_livesBefore + 1);  // the test's own reference keeps it
        control.Release();
        EXPECT_EQ(m_liveControls(), m_livesBefore);
    }
    {
        // The container window goes first: the control's window goes with it, the object with
        // the wrapper.
        CControlWnd site;
        ASSERT_TRUE(Place(site));
        const HWND window = site.m_hWnd;
        m_container.DestroyWindow();
        EXPECT_FALSE(::IsWindow(window));
        // Losing the window does not end the object: the wrapper still holds it, and the count
        // returns to the start when the wrapper leaves this block.
        EXPECT_EQ(m_liveControls(), m_livesBefore + 1);
    }
    EXPECT_EQ(m_liveControls(), m_livesBefore);
}

}  // namespace
