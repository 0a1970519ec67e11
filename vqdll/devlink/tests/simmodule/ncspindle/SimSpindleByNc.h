// CSimSpindleByNc: the machine's NC program for a pre-balancing, as the demonstration plays it
// beside the simulated NC. The pre-balancing page tells the NC what the machine is to do in the
// item it writes as the text "{step|action|...}"; this reads that item every 100 ms and runs the
// simulated pre-balancer's spindle for it: action 3 (stop the spindle) stops it, 1 (run at the
// calibration speed) and 2 (start the spindle) start it, and a step of 2 or less (no run: inactive,
// parameters) ends the pre-balancing. It acts on a change of step or action only. It finds the NC
// by its ProgID and tries again every 500 ms while the NC is not there or its link broke.
//
// Threads: a reader thread of its own, which the destructor stops; Parse from any thread. The
// simulated pre-balancer outlives the object.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace simmodule {

class CSimWren;

class CSimSpindleByNc {
public:
    struct Request {
        int step;
        int action;
    };
    static constexpr int kSpindleStop = 3;
    static constexpr int kSetSpindleSpeed = 1;
    static constexpr int kSpindleStart = 2;
    static constexpr int kLastStepWithoutRun = 2;

    CSimSpindleByNc(CSimWren& wren, std::string progId, std::string path);
    ~CSimSpindleByNc();
    CSimSpindleByNc(const CSimSpindleByNc&) = delete;
    CSimSpindleByNc& operator=(const CSimSpindleByNc&) = delete;

    // Step and action of the page's text; none for a text that holds no two numbers in braces.
    static std::optional<Request> Parse(const std::string& text);
    // The texts read from the NC so far.
    size_t Reads() const { return m_reads; }

private:
    class CLink;
    void Run();
    void Apply(const Request& request);

    CSimWren& m_wren;
    const std::string m_progId;
    const std::string m_path;
    std::optional<Request> m_last;  // reader thread only
    std::atomic<size_t> m_reads{0};
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stop = false;   // guarded by m_stopLock
    std::thread m_reader;  // last: started when everything above exists
};

}  // namespace simmodule
