/*
 * Measures the time from writing a numbered telegram to the first picture that shows it or a later
 * one. The sender thread stamps write times, while the user-interface thread takes pictures and
 * moves m_shownUpTo forward, giving each telegram it passes a latency. Both sides meet in the
 * members under m_mutex, which is not recursive, so no method calls another locking one while
 * holding it.
 */
#include "vqdlm/testing/paintprobe/PaintLatencyProbe.h"

#include "platform/testing/Wait.h"

#include <algorithm>
#include <thread>

namespace pagetest {

CPaintLatencyProbe::CPaintLatencyProbe(size_t telegrams) : m_written(telegrams), m_latencyUs(telegrams, -1.0) {}

bool CPaintLatencyProbe::RunPaced(std::chrono::microseconds period, const std::function<bool(size_t id)>& send)
{
    const Clock::time_point start = Clock::now();
    for (size_t id = 0; id < m_written.size(); ++id) {
        // Each due time is counted from the start, so a slow send does not shift the later ones.
        std::this_thread::sleep_until(start + id * period);
        // Stamped before sending, so the picture cannot show a telegram that has no write time
        // yet.
        NoteWritten(id);
        if (!send(id))
            return false;
    }
    return true;
}

void CPaintLatencyProbe::NoteWritten(size_t id)
{
    std::lock_guard lock(m_mutex);
    if (id >= m_written.size())
        return;
    m_written[id] = Clock::now();
    m_writtenCount = std::max(m_writtenCount, id + 1);
}

void CPaintLatencyProbe::NoteShown(size_t id)
{
    // Taken before the lock, so waiting for the sender does not add to the latency.
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(m_mutex);
    // Caps the id at what has been written. With 2 telegrams done, 5 written and id 7, telegrams 2
    // to 4 get this time; a repeated or lower id changes nothing.
    const size_t end = std::min({id + 1, m_writtenCount, m_written.size()});
    for (; m_shownUpTo < end; ++m_shownUpTo)
        m_latencyUs[m_shownUpTo] = std::chrono::duration<double, std::micro>(now - m_written[m_shownUpTo]).count();
}

bool CPaintLatencyProbe::WatchPicture(HWND page, const std::function<void()>& pump,
                                      const std::function<std::optional<size_t>(const platform::ImageData&)>& shown,
                                      std::chrono::milliseconds bound)
{
    const auto allShown = [this] {
        std::lock_guard lock(m_mutex);
        return m_shownUpTo >= m_written.size();
    };
    // Between two checks: one pump, then one picture of the page (into the same memory each time).
    platform::ImageData picture;
    return kvtest::WaitUntil(allShown, bound, [&](std::chrono::milliseconds) {
        pump();
        if (platform::RenderWindowToImageData(page, picture)) {
            if (const std::optional<size_t> id = shown(picture))
                NoteShown(*id);
        }
    });
}

size_t CPaintLatencyProbe::Written() const
{
    std::lock_guard lock(m_mutex);
    return m_writtenCount;
}

std::vector<double> CPaintLatencyProbe::LatenciesUs() const
{
    std::lock_guard lock(m_mutex);
    // Copies only the telegrams already shown, so the -1 placeholders stay out.
    return std::vector<double>(m_latencyUs.begin(), m_latencyUs.begin() + static_cast<std::ptrdiff_t>(m_shownUpTo));
}

double CPaintLatencyProbe::PercentileUs(double fraction) const
{
    std::vector<double> values = LatenciesUs();
    if (values.empty())
        return 0.0;
    // The cap matters for fraction 1.0: with 200 values the rank would be 200, and 199 is the
    // largest value.
    const size_t rank = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
    return values[rank];
}

}  // namespace pagetest
