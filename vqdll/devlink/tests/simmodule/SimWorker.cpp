/*
 * Runs the thread that sends what a simulated module says unasked. Run calls the owner's collect
 * function under the owner's lock, sends what it returned with the lock released, and sleeps until
 * the returned time or a Wake when nothing was due. CSimKeepAlive and CSimSchedule supply such
 * telegrams and times to a collect function.
 */
#include "SimWorker.h"

#include <iterator>

namespace simmodule {

CSimWorker::CSimWorker(std::mutex& lock, CSimDevice::Sender send) : m_lock(lock), m_send(std::move(send)) {}

CSimWorker::~CSimWorker()
{
    Stop();
}

void CSimWorker::Start(Collect collect)
{
    m_collect = std::move(collect);
    m_thread = std::thread([this] { Run(); });
}

void CSimWorker::Wake()
{
    m_wake.notify_all();
}

void CSimWorker::Stop()
{
    {
        // Set under the lock, because otherwise Run could test m_stop, miss the notification and
        // then wait with nobody left to wake it.
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CSimWorker::Run()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        std::vector<Bytes> due;
        const SimClock::time_point next = m_collect(SimClock::now(), due);
        if (due.empty()) {
            // Collected and waiting under one hold of the lock: a Wake after the collection
            // cannot be missed.
            if (next == SimClock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
            continue;
        }
        // Written without the lock, so the link thread can take requests meanwhile.
        lock.unlock();
        for (const Bytes& telegram : due)
            m_send(telegram);
        lock.lock();
    }
}

SimClock::time_point CSimKeepAlive::Collect(SimClock::time_point now, std::vector<Bytes>& due)
{
    if (m_next <= now) {
        due.push_back(Bytes{4, m_address, 0});
        // Counted from now, so a late collection sends one keep-alive rather than making up for
        // the missed ones.
        m_next = now + kPeriod;
    }
    return m_next;
}

void CSimSchedule::RemoveIf(const std::function<bool(const Bytes&)>& match)
{
    for (auto it = m_telegrams.begin(); it != m_telegrams.end();)
        it = match(it->second) ? m_telegrams.erase(it) : std::next(it);
}

SimClock::time_point CSimSchedule::Collect(SimClock::time_point now, std::vector<Bytes>& due)
{
    while (!m_telegrams.empty() && m_telegrams.begin()->first <= now) {
        due.push_back(std::move(m_telegrams.begin()->second));
        m_telegrams.erase(m_telegrams.begin());
    }
    return m_telegrams.empty() ? SimClock::time_point::max() : m_telegrams.begin()->first;
}

}  // namespace simmodule
