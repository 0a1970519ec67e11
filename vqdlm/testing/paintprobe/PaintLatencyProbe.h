// CPaintLatencyProbe: how long a telegram takes from the simulated module's write to the page
// window's picture that shows it, for the latency benchmarks of the page libraries. A sender
// thread writes numbered telegrams at a steady pace (RunPaced) and notes each write; the
// user-interface thread pumps its loop, takes the page's picture and asks the benchmark which
// telegram the picture shows (WatchPicture); every telegram up to that one gets its latency once.
//
// Threads: NoteWritten and RunPaced on the sender thread; WatchPicture, NoteShown and the
// figures on the user-interface thread. Owned by the benchmark; it must outlive the sender.
// Qt-free: the benchmark program hands in the pump of its loop.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/UiServices.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace pagetest {

class CPaintLatencyProbe {
public:
    using Clock = std::chrono::steady_clock;

    // Room for `telegrams` numbered 0 .. telegrams - 1.
    explicit CPaintLatencyProbe(size_t telegrams);

    // Calls `send(id)` for every id, one every `period`, noting each write; false when a send
    // failed (the run stops there).
    bool RunPaced(std::chrono::microseconds period, const std::function<bool(size_t id)>& send);
    void NoteWritten(size_t id);
    // Every telegram up to `id` that has been written and has no latency yet gets one (now).
    void NoteShown(size_t id);

    // Pumps with `pump` and pictures `page` until the last telegram is shown or `bound` passes;
    // `shown` names the telegram a picture shows (nothing: none yet). False on the bound.
    bool WatchPicture(HWND page, const std::function<void()>& pump,
                      const std::function<std::optional<size_t>(const platform::ImageData&)>& shown,
                      std::chrono::milliseconds bound);

    // The number of telegrams written so far.
    size_t Written() const;
    // Latencies in microseconds, in telegram order.
    std::vector<double> LatenciesUs() const;
    // The latency below which `fraction` of them lie (0.5 median, 0.99), microseconds; 0 for none.
    double PercentileUs(double fraction) const;

private:
    mutable std::mutex m_mutex;  // guards everything below
    std::vector<Clock::time_point> m_written;
    std::vector<double> m_latencyUs;  // negative: not shown yet
    size_t m_writtenCount = 0;
    size_t m_shownUpTo = 0;  // telegrams below this one have their latency
};

}  // namespace pagetest
