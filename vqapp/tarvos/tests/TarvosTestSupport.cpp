// The shared installation of the control's tests and the routing of its log lines.
#include "TarvosTestSupport.h"

#include "platform/com/Bstr.h"
#include "platform/core/Registry.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

namespace kvtest {

namespace {

// Owned by the environment below; null before its SetUp and again after its TearDown.
OdbcTestInstallation* g_installation = nullptr;

// Defined for the effect of the call, which runs during static initialisation.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("tarvos_tests");

class TarvosEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The log control takes its root first; the installation below is the one every later
        // library of the process finds through KORVEL_ROOT_DIR.
        RouteLogToDebugOutput(::Tarvos::g_pLogTarvos);
        g_installation = new OdbcTestInstallation();
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
    }
    void TearDown() override
    {
        // GoogleTest calls this after the last test, so no test can still be using the
        // installation.
        delete g_installation;
        g_installation = nullptr;
    }
};

// Registered during static initialisation, before the tests are run. GoogleTest takes ownership of
// the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TarvosEnvironment);

}  // namespace

// Valid only between SetUp and TearDown of the environment; the pointer is not checked.
OdbcTestInstallation& SharedInstallation()
{
    return *g_installation;
}

// The arguments are not cleared here, so a string from TextArgument stays with the caller to free.
// An index returned in *argumentError refers to the reversed array: with three arguments, 2 means
// the first one.
HRESULT InvokeMember(IDispatch* dispatch, DISPID id, std::vector<VARIANT> arguments, VARIANT* result,
                     UINT* argumentError)
{
    std::vector<VARIANT> lastFirst(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{lastFirst.empty() ? nullptr : lastFirst.data(), nullptr, static_cast<UINT>(lastFirst.size()), 0};
    // Initialising does not free what the variant held, so a caller that reuses one has to clear
    // it first.
    if (result != nullptr)
        VariantInit(result);
    return dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, argumentError);
}

VARIANT ShortArgument(SHORT value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT LongArgument(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT TextArgument(const char* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = platform::BstrFromUtf8(text);
    return v;
}

CContainerWindow::CContainerWindow()
{
    const LPCTSTR windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(CreateEx(0, windowClass, "Tarvos test container", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800,
                         600, nullptr, nullptr));
}

CContainerWindow::~CContainerWindow()
{
    // The window may already have been destroyed during the test.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

ControlHolder::ControlHolder() : m_control(new CTarvosCtrl) {}

ControlHolder::~ControlHolder()
{
    Reset();
}

IDispatch* ControlHolder::Dispatch() const
{
    // FALSE asks for the pointer without a new reference, so the caller must not release it. Not
    // to be called after Reset, which leaves m_control null.
    return m_control->GetIDispatch(FALSE);
}

void ControlHolder::Reset()
{
    if (m_control != nullptr)
        m_control->Release();
    // Makes a second Reset, or the destructor after it, do nothing, so the one reference is
    // released once.
    m_control = nullptr;
}

void Pump()
{
    kvtest::ui::Pump();
}

bool PumpUntil(const std::function<bool()>& condition)
{
    // The condition is asked once more in case it became true just as the pumping gave up.
    return kvtest::ui::PumpUntil(condition) || condition();
}

void TarvosTest::SetUp()
{
    ASSERT_NE(g_installation, nullptr);
    platform::SetRegistryFile(m_dir / "registry.reg");
}

void TarvosTest::TearDown()
{
    platform::SetRegistryFile("");
}

size_t TarvosTest::CountLogged(std::string_view part) const
{
    size_t count = 0;
    // Counts lines, not occurrences: a line that contains the text twice adds one.
    for (const std::string& text : m_log.Texts())
        count += text.find(part) != std::string::npos ? 1 : 0;
    return count;
}

}  // namespace kvtest
