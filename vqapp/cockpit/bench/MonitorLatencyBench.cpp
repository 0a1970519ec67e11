// Delivery latency of state telegrams to a module window, with and without the information
// window's telegram monitor, offscreen (BM_ModuleWindowLatency):
// - without: the bus library on a loopback channel to the simulated bus module, which plays only
//   the bus master (its keep-alive every second keeps the link) and, from a thread of its own,
//   sends a state telegram (command 8 from module 5) every 500 us, 2,000 a second; a window on the
//   user-interface thread, registered as module windows are (mask 0x90 for address 5), notes when
//   each arrives;
// - with: the same while the information window is open, its monitor uncovered (right then left
//   click), every box ticked (the nine command boxes, unknown commands, both log boxes and
//   continuous sending) and the module address list empty, so it takes every telegram and every
//   raw frame too.
// Each iteration sends one second of telegrams without, then one second with the monitor (both
// under the same load of the machine), pumping the loop until all have arrived. The counters give
// the median and p99 latency of either in microseconds (send call to the window's handler), the
// p99's difference and their ratio. The sequence number rides in two 7-bit data bytes, a mark in
// the third. The installation is made in a temporary folder.
#include "SimBusMembers.h"
#include "SimModule.h"
#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/testing/loop/TestWindow.h"
#include "platform/ui/Button.h"
#include "vqapp/cockpit/AboutDlg.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr BYTE kLatencyModule = 5;
constexpr BYTE kLatencyPc = 100;
constexpr BYTE kLatencyMaster = 1;       // the bus master's keep-alive (every second) keeps the link
constexpr BYTE kLatencyMark = 0x5A;      // third data byte of the benchmark's telegrams
constexpr int kLatencyTelegrams = 2000;  // one second at 2,000 a second
constexpr auto kLatencyInterval = std::chrono::microseconds(500);

// The bus channel to the simulated module and the module window that notes arrivals.
class LatencyFixture {
public:
    bool Open()
    {
        char pattern[] = "/tmp/cockpit-latency-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return false;
        m_root = pattern;
        // The control-center program in ctrl/ marks the folder as an installation root: a folder
        // without it is passed over for the default root.
        std::filesystem::create_directories(m_root + "/ctrl");
        std::ofstream(m_root + "/ctrl/cockpit") << "#!/bin/sh\n";
        setenv("KORVEL_ROOT_DIR", m_root.c_str(), 1);
        CString error;
        if (!EnsureInstallationDirectories() || !EnsureDefaultDatabases(&error)) {
            std::fprintf(stderr, "installation: %s\n", error.GetString());
            return false;
        }
        m_sim = std::make_unique<simmodule::CSimModule>(
            std::vector<simmodule::ModuleConfig>{{kLatencyMaster, simmodule::kMasterTypeCode}});
        if (!m_sim->ListenTcp(0))
            return false;
        SetTransmitAddress(kLatencyPc);
        if (OpenTCPIPConnection("127.0.0.1", m_sim->Port()) != 1)
            return false;
        if (!kvbench::PumpUntil([&] { return m_sim->IsLinked(); }))
            return false;
        m_window = kvtest::CreateTestWindow([this](HWND, UINT message, WPARAM wParam,
                                                   LPARAM) -> std::optional<LRESULT> {
            if (message != WM_MODULESTATE)
                return std::nullopt;
            const auto* slot = reinterpret_cast<const BYTE*>(wParam);
            const auto received = Clock::now();
            if (slot[Devlink::kMessageCommandOffset] == 8 && slot[Devlink::kMessageSenderOffset] == kLatencyModule &&
                slot[Devlink::kMessageDataOffset + 2] == kLatencyMark) {
                const int sequence = slot[Devlink::kMessageDataOffset] | (slot[Devlink::kMessageDataOffset + 1] << 7);
                if (sequence >= 0 && sequence < kLatencyTelegrams && m_sent[sequence].load() != 0) {
                    m_latencies.push_back(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(received.time_since_epoch()).count() -
                        m_sent[sequence].load());
                }
            }
            FreeBuffer(static_cast<UINT>(slot[0] | (slot[1] << 8)));
            return 0;
        });
        Notify(m_window, Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet, kLatencyModule);
        CAboutDlg::RegisterTemplate();
        return m_window != nullptr;
    }
    void Close()
    {
        CloseMonitor();
        if (m_window != nullptr) {
            Notify(m_window, 0, -1);
            ::DestroyWindow(m_window);
        }
        CloseConnection();
        QCoreApplication::processEvents();
        m_sim.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // The information window, its monitor uncovered and every box ticked; false when it was not made.
    bool OpenMonitor()
    {
        m_about = std::make_unique<CAboutDlg>();
        if (!m_about->Create(CAboutDlg::kTemplateId))
            return false;
        m_about->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        m_about->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        if (!m_about->IsExpanded())
            return false;
        std::vector<int> boxes(std::begin(CAboutDlg::kCommandBoxes), std::end(CAboutDlg::kCommandBoxes));
        boxes.insert(boxes.end(), {CAboutDlg::kUnknownCommands, CAboutDlg::kLogSent, CAboutDlg::kLogReceived,
                                   CAboutDlg::kContinuousSending});
        for (const int id : boxes) {
            m_about->CheckDlgButton(id, BST_CHECKED);
            m_about->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(m_about->GetDlgItem(id)->GetSafeHwnd()));
        }
        m_about->SetDlgItemText(CAboutDlg::kModuleAddresses, "");
        kvbench::Settle();
        return true;
    }
    void CloseMonitor()
    {
        if (m_about && m_about->GetSafeHwnd())
            m_about->DestroyWindow();
        m_about.reset();
        QCoreApplication::processEvents();
    }

    // Sends one second of telegrams from a thread of its own and waits for them; the latencies in
    // nanoseconds, or none when some did not arrive.
    std::vector<int64_t> Run()
    {
        for (auto& sent : m_sent)
            sent.store(0);
        m_failedSends.store(0);
        m_latencies.clear();
        m_latencies.reserve(kLatencyTelegrams);
        std::thread sender([this] {
            const auto start = Clock::now();
            for (int i = 0; i < kLatencyTelegrams; ++i) {
                std::this_thread::sleep_until(start + i * kLatencyInterval);
                m_sent[i].store(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
                if (!m_sim->SendTelegram({8, kLatencyModule, kLatencyPc, static_cast<BYTE>(i & 0x7F),
                                          static_cast<BYTE>(i >> 7), kLatencyMark}))
                    ++m_failedSends;
            }
        });
        const bool all =
            kvbench::PumpUntil([&] { return m_latencies.size() >= kLatencyTelegrams; }, std::chrono::seconds(20));
        sender.join();
        if (!all)
            std::fprintf(stderr, "arrived: %zu of %d (%d not sent)\n", m_latencies.size(), kLatencyTelegrams,
                         m_failedSends.load());
        kvbench::PumpUntil([] { return false; }, std::chrono::milliseconds(20));  // what is still under way
        return all ? m_latencies : std::vector<int64_t>{};
    }

private:
    std::string m_root;
    std::unique_ptr<simmodule::CSimModule> m_sim;
    HWND m_window = nullptr;
    std::unique_ptr<CAboutDlg> m_about;
    std::atomic<int64_t> m_sent[kLatencyTelegrams] = {};  // ns since the clock's epoch; 0 not yet
    std::vector<int64_t> m_latencies;                     // ns, in arrival order
    std::atomic<int> m_failedSends{0};                    // sends the link refused
};

LatencyFixture* g_latency = nullptr;

// One iteration: a second without the monitor, then a second with it, so both see the same load
// of the machine; the counters compare them.
void BM_ModuleWindowLatency(benchmark::State& state)
{
    std::vector<int64_t> closed;
    std::vector<int64_t> open;
    for (auto _ : state) {
        const std::vector<int64_t> without = g_latency->Run();
        if (!g_latency->OpenMonitor()) {
            state.SkipWithError("the information window's monitor was not opened");
            break;
        }
        const std::vector<int64_t> with = g_latency->Run();
        g_latency->CloseMonitor();
        if (without.empty() || with.empty()) {
            state.SkipWithError("not every telegram arrived");
            break;
        }
        closed.insert(closed.end(), without.begin(), without.end());
        open.insert(open.end(), with.begin(), with.end());
        state.SetIterationTime(2.0);
    }
    const double closedP99 = kvbench::Percentile(closed, 0.99) / 1000.0;
    const double openP99 = kvbench::Percentile(open, 0.99) / 1000.0;
    state.counters["closed_p50_us"] = kvbench::Percentile(closed, 0.50) / 1000.0;
    state.counters["closed_p99_us"] = closedP99;
    state.counters["open_p50_us"] = kvbench::Percentile(open, 0.50) / 1000.0;
    state.counters["open_p99_us"] = openP99;
    state.counters["p99_more_us"] = openP99 - closedP99;
    state.counters["p99_ratio"] = closedP99 > 0.0 ? openP99 / closedP99 : 0.0;
    state.counters["telegrams"] = static_cast<double>(closed.size() + open.size());
}
BENCHMARK(BM_ModuleWindowLatency)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_latency);
}
