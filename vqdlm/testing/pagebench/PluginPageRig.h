// pagebench::CPluginPageRig<Device>: the rig of a latency benchmark on a page plug-in. One
// simulated module of `Device` listens on loopback TCP; the plug-in, loaded by its bare name,
// makes its page under the benchmarks' parent (PagesParent) and the page is attached to the
// module as the control's page host does it (WM_INITWINDOW). Link() connects libdevlink;
// Measure() is the paced paint-probe run of the benchmark's one
// iteration, then the link closed and the probe's counters reported. What a page sends and how its
// picture names a telegram stay with the benchmark.
//
// Thread: the benchmark program's user-interface thread, which the calls pump while they wait.
// Owned by the benchmark function that measures (one rig per run).
#pragma once

#include "SimModule.h"

#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/pagebench/PageBench.h"
#include "vqdlm/testing/paintprobe/PaintLatencyProbe.h"
#include "vqlib/vqbas/PageMessages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <optional>

namespace pagebench {

template <class Device>
class CPluginPageRig {
public:
    // The module `address` of `typeCode` listening and the plug-in "<name>.dll" loaded; when either
    // failed the benchmark is skipped with the reason and Ready() is false.
    CPluginPageRig(benchmark::State& state, BYTE address, BYTE typeCode, const char* dllName)
        : m_sim({{address, typeCode}}), m_plugin(dllName), m_address(address)
    {
        m_device = m_sim.ListenTcp(0) ? dynamic_cast<Device*>(m_sim.Device(address)) : nullptr;
        if (m_device == nullptr || !m_plugin.IsLoaded())
            state.SkipWithError("no simulated module or no page plug-in beside the program");
    }
    CPluginPageRig(const CPluginPageRig&) = delete;
    CPluginPageRig& operator=(const CPluginPageRig&) = delete;

    bool Ready() const { return m_device != nullptr && m_plugin.IsLoaded(); }
    Device& Module() { return *m_device; }

    // Makes the page (PC address `pc`) and posts it the module's address.
    CWnd* OpenPage(BYTE pc)
    {
        SetTransmitAddress(pc);
        m_page = m_plugin.CreatePage(PagesParent());
        m_page->PostMessage(WM_INITWINDOW, m_address, 0);
        return m_page;
    }
    // libdevlink linked to the module.
    bool Link() { return LinkTo(m_sim); }
    // The page's child `id` there and shown within 10 s.
    bool AwaitChildShown(int id)
    {
        CWnd* const child = m_page != nullptr ? m_page->GetDlgItem(id) : nullptr;
        return child != nullptr && kvbench::PumpUntil([&] { return child->IsWindowVisible() != FALSE; });
    }

    // The paced run of `probe` (RunPaced) on `window`, one telegram every millisecond, when
    // `linked`; the link closed and the probe's counters reported after it. The seconds the run
    // took (0 when it did not run).
    double Measure(benchmark::State& state, bool linked, pagetest::CPaintLatencyProbe& probe, HWND window,
                   const std::function<bool(size_t id)>& send,
                   const std::function<std::optional<size_t>(const platform::ImageData&)>& shown,
                   std::chrono::milliseconds bound)
    {
        double seconds = 0;
        for (auto _ : state) {
            if (!linked) {
                state.SkipWithError("no link to the simulated module");
                break;
            }
            const auto start = std::chrono::steady_clock::now();
            if (!RunPaced(probe, window, std::chrono::microseconds(1000), send, shown, bound))
                state.SkipWithError("the page did not show every telegram");
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        Unlink();
        ReportLatencies(state, probe);
        return seconds;
    }

private:
    simmodule::CSimModule m_sim;
    CBenchPagePlugin m_plugin;
    BYTE m_address;
    Device* m_device = nullptr;
    CWnd* m_page = nullptr;
};

}  // namespace pagebench
