// A Q5 function-key press through the HMI host page (WM_SOFTKEYDOWN to the page, the menu's
// rotation, the container and the wrapper down to the stand-in control's SoftkeyExecutionDown)
// beside the bare InvokeHelper of the same dispatch id on the same control, in one program.
#include "HmiStandInIds.h"
#include "platform/core/Library.h"
#include "platform/core/Messages.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/m_q5page/q5page/Q5Window.h"
#include "vqdlm/m_q5page/q5page/VXSCtrlIds.h"
#include "vqlib/vqbas/PageMessages.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using RegisterProc = HRESULT (*)();

// The stand-in registered in a private registry, a page on a stored page with six soft keys,
// selected, and the stand-in's recording switched off.
class CBenchPage {
public:
    bool Start()
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        m_server = LoadLibraryA(kvtest::BuildPath(KV_HMI_STANDIN).c_str());
        auto registerServer = m_server != nullptr
                                  ? reinterpret_cast<RegisterProc>(GetProcAddress(m_server, "DllRegisterServer"))
                                  : nullptr;
        if (registerServer == nullptr || registerServer() != S_OK)
            return Fail("the stand-in could not be registered");
        CAxDialog::RegisterResources();
        if (!m_host.CreateEx(0, AfxRegisterWndClass(0), "module", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr,
                             nullptr))
            return Fail("no module window");
        m_page = std::make_unique<CQ5Window>();
        if (!m_page->Create(nullptr, "q5page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 390, 260), &m_host, 100))
            return Fail("no page window");
        if (!m_page->Container().IsCreated())
            return Fail("no HMI control");
        const LPARAM stored[4] = {2, 1, 3, 2};
        for (WPARAM i = 0; i < 4; ++i)
            m_page->SendMessage(WM_SETPAGEPARAM, i, stored[i]);
        m_page->SendMessage(WM_SELECTVIEW, 1, 0);
        CVXSCtrlOcx& ocx = Ocx();
        for (LONG position = 1; position <= 6; ++position)
            ocx.InvokeHelper(hmistandin::kTestAddSoftkey, DISPATCH_METHOD, VT_EMPTY, nullptr,
                             reinterpret_cast<const BYTE*>(VTS_BSTR VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4), "K", "K",
                             position, 1L, 1L, 4700L + position);
        ocx.InvokeHelper(hmistandin::kTestUpdateSoftkeyList, DISPATCH_METHOD, VT_EMPTY, nullptr,
                         reinterpret_cast<const BYTE*>(VTS_NONE));
        ocx.InvokeHelper(hmistandin::kTestRecord, DISPATCH_METHOD, VT_EMPTY, nullptr,
                         reinterpret_cast<const BYTE*>(VTS_I4), 0L);
        if (!kvtest::ui::PumpUntil([this] { return m_page->Position(1).eventId == 4701u; }))
            return Fail("the soft keys did not reach the menu");
        return true;
    }
    void Stop()
    {
        m_page.reset();
        m_host.DestroyWindow();
        if (m_server != nullptr)
            FreeLibrary(m_server);
        platform::SetRegistryFile("");
    }
    CQ5Window& Page() { return *m_page; }
    CVXSCtrlOcx& Ocx() { return m_page->Container().Ocx(); }

private:
    static bool Fail(const char* what)
    {
        std::fprintf(stderr, "%s\n", what);
        return false;
    }

    kvtest::TempDir m_dir;
    HMODULE m_server = nullptr;
    CWnd m_host;
    std::unique_ptr<CQ5Window> m_page;
};

CBenchPage* g_page = nullptr;

// WM_SOFTKEYDOWN of key 0 to the page: the menu's press, the container, the wrapper, Invoke.
void BM_Q5KeyPress(benchmark::State& state)
{
    const HWND page = g_page->Page().GetSafeHwnd();
    for (auto _ : state) {
        benchmark::DoNotOptimize(::SendMessage(page, WM_SOFTKEYDOWN, 0, 0));
    }
}
BENCHMARK(BM_Q5KeyPress);

// The same dispatch id (SoftkeyExecutionDown, 17) called with InvokeHelper alone.
void BM_BareInvokeHelper(benchmark::State& state)
{
    CVXSCtrlOcx& ocx = g_page->Ocx();
    for (auto _ : state) {
        LONG result = 0;
        ocx.InvokeHelper(VXS::kSoftkeyExecutionDown, DISPATCH_METHOD, VT_I4, &result,
                         reinterpret_cast<const BYTE*>(VTS_I4), 4701L);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BareInvokeHelper);

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    benchmark::Initialize(&argc, argv);
    CBenchPage page;
    if (!page.Start()) {
        std::fprintf(stderr, "the page with the stand-in HMI control could not be set up\n");
        page.Stop();
        return 1;
    }
    g_page = &page;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_page = nullptr;
    page.Stop();
    return 0;
}
