// Shared pieces of the adapter library's network tests: the private namespace and the log
// capture set up once per program before any thread starts, a finder that records what it
// reports and when, and pumping the message loop while simadapter's event lines are timed.
// Used on the test's main thread.
#pragma once

#include "deviceconfiguration/lib/LantronixLog.h"
#include "deviceconfiguration/lib/XPortEx.h"

#include "SimAdapterProcess.h"
#include "platform/core/DebugOutput.h"
#include "platform/testing/NetNamespace.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace adaptertest {

using Clock = std::chrono::steady_clock;

inline long MsSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Records every report of the finder with its time.
class CRecordingFinder : public Lantronix::CXPortEx {
public:
    CRecordingFinder() : m_Start(Clock::now()) {}

    void Restart() { m_Start = Clock::now(); }

    void OnAdaptersFound(Base::CAKArray<Lantronix::CAdapterInformation>& adapters) override
    {
        m_Found = adapters;
        m_FoundAtMs = MsSince(m_Start);
        ++m_FoundReports;
        CXPortEx::OnAdaptersFound(adapters);
    }
    void OnQuerySetupRecord(int ok, Lantronix::CConfiguration* configuration, const Base::CIPAddress& local) override
    {
        m_QueryResults.push_back(ok);
        m_QueryAtMs = MsSince(m_Start);
        if (configuration != nullptr)
            m_LastConfiguration = *configuration;
        CXPortEx::OnQuerySetupRecord(ok, configuration, local);
    }
    void OnSetIPAddress(int ok) override
    {
        m_SetResults.push_back(ok);
        m_SetAtMs = MsSince(m_Start);
    }
    void OnAdapterInformationsProcessed(Base::CAKArray<Lantronix::CAdapterInformationEx>& adapters) override
    {
        m_Processed = adapters;
        m_ProcessedAtMs = MsSince(m_Start);
        ++m_ProcessedReports;
    }

    const Lantronix::CAdapterInformation* FindType(const char* type) const
    {
        for (INT_PTR i = 0; i < m_Found.GetSize(); ++i) {
            if (m_Found[i].SoftwareType == type)
                return &m_Found[i];
        }
        return nullptr;
    }

    Clock::time_point m_Start;
    Base::CAKArray<Lantronix::CAdapterInformation> m_Found;
    long m_FoundAtMs = -1;
    int m_FoundReports = 0;
    std::vector<int> m_QueryResults;
    long m_QueryAtMs = -1;
    Lantronix::CConfiguration m_LastConfiguration;
    std::vector<int> m_SetResults;
    long m_SetAtMs = -1;
    Base::CAKArray<Lantronix::CAdapterInformationEx> m_Processed;
    long m_ProcessedAtMs = -1;
    int m_ProcessedReports = 0;
};

// Pumps the thread's messages until `done` holds, noting when each new event line of `sim`
// arrived (ms since `start`).
class CTimedEvents {
public:
    CTimedEvents(kvtest::SimAdapterProcess& sim, Clock::time_point start) : m_Sim(sim), m_Start(start) {}
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
    {
        return kvtest::PumpUntil(
            [&] {
                Note();
                return done();
            },
            bound);
    }
    void PumpFor(std::chrono::milliseconds span)
    {
        PumpUntil([] { return false; }, span);
    }
    // Arrival times of the lines that begin with `prefix`.
    std::vector<long> TimesOf(const std::string& prefix)
    {
        Note();
        std::vector<long> times;
        for (const auto& [line, at] : m_Seen) {
            if (line.rfind(prefix, 0) == 0)
                times.push_back(at);
        }
        return times;
    }

private:
    void Note()
    {
        const auto lines = m_Sim.LinesWith("");
        for (size_t i = m_Seen.size(); i < lines.size(); ++i)
            m_Seen.emplace_back(lines[i], MsSince(m_Start));
    }
    kvtest::SimAdapterProcess& m_Sim;
    Clock::time_point m_Start;
    std::vector<std::pair<std::string, long>> m_Seen;
};

// The namespace is entered before anything else of the program runs (a user namespace needs a
// single-threaded process); empty when it was entered.
const std::string& NamespaceRefusal();

// Whether some captured log line contains `text`.
bool LogContains(const std::string& text);

}  // namespace adaptertest
