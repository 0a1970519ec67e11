// CSimWren: a simulated Wren pre-balancer (device type code 2) on the simulated bus. It keeps
// the module's state: parameter sets by number (with the minimum, default and maximum values as
// sets 125, 126 and 127), the active set, the balancer configuration with its limits (command 17,
// sub-codes 0-3), the module configuration with its limits (4-7), the identification (8), the
// diagnosis data (9), the module state (command 8) and the measured values of both planes. It
// answers queries from that state, stores written sets and configurations, and reports what a
// module would: an active-set indication when it switches sets by itself, keep-alives every
// second, and RPM, amplitude and XY telegrams (commands 28-30) at a rate the test sets (the XY
// vectors from a table per plane when one is set).
//
// A set request [16][PC][module][1][set] without data asks for the stored set (answered like a
// write, or [1][set][3] for a set the module does not have).
//
// Records travel as the module's bytes (set data behind the set number, 14-byte balancer
// configuration, ...); the simulator does not interpret them beyond the set number.
//
// With a cycle (ModuleConfig::cycle: speed, unbalance and the grinding's vibration, as a balancer's,
// SimCycleTables.h) it measures on its own: both planes follow the cycle, each with its share of
// the wheel's unbalance at an angle of its own (a table), and their RPM, amplitude and XY telegrams
// go to receiver 0 at the rates of its balancer configuration in use (the rate indices in bytes
// 4-6 for plane 1, 8-10 for plane 2); a query answers the values of its time.
//
// Switches, each for the next request only (keep-alives do not count): answer with the 6-byte
// failure answer [command][module][PC][sub-code][set][code], or with given bytes after the
// header; answer only after a delay (after the requester's time-out, say); stay silent.
//
// The machine's spindle (CSimPreBalancingWheel, the table PreBalancingRun of SimCycleTables.h):
// stopped and started on request, as the machine's NC does when a pre-balancing asks it, with the
// unbalance that the weights set while it stood give the wheel; meanwhile every telegram and
// answer carries the wheel's values instead of the cycle's or the scripted ones.
//
// Commands without a row of its own (keep-alives, ...) go to the answer rules of SimDevices.h.
//
// The sets, configurations, module state and the common switches are those of CSimSetModule;
// this class adds the family's records, the measured values, late answers and the streams.
//
// Threads: Answer on the peer's link thread; a sender thread of its own for late answers,
// streams and keep-alives, which the destructor stops; every public method from any thread (one
// lock guards the state). Owned by the module peer (CSimModule).
#pragma once

#include "SimCycle.h"
#include "SimPacer.h"
#include "SimPreBalancingWheel.h"
#include "SimSetModule.h"
#include "SimWorker.h"

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace simmodule {

// The device type code of the Wren pre-balancer.
inline constexpr BYTE kWrenTypeCode = 2;

class CSimWren final : public CSimSetModule {
public:
    CSimWren(const ModuleConfig& module, Sender send);
    CSimWren(const CSimWren&) = delete;
    CSimWren& operator=(const CSimWren&) = delete;

    std::optional<Bytes> Answer(const Bytes& request) override;

    // --- the module's state (sets, active set, module configuration: CSimSetModule) ----------------
    // The 14 bytes of the balancer configuration (sub-code 0-3).
    Bytes BalConfiguration(BYTE subCode = 0) const { return FamilyConfiguration(subCode); }
    // SetModuleState (CSimSetModule): the 7 bytes of the module-state record.
    // The 45 bytes of the identification behind its sub-code: type, year, week, software, T
    // number, article number (3 bytes), serial number (32-bit), working hours, ...
    void SetIdentification(const Bytes& record);
    // Measured values of a plane (0 or 1).
    void SetMeasuredValues(BYTE plane, WORD rpm, WORD amplitude, WORD x, WORD y);

    // --- the machine's spindle in a pre-balancing ---------------------------------------------------
    void StopSpindle();
    void StartSpindle();
    // Back to the cycle (or the scripted values), the pre-balancing table from its first step.
    void EndPreBalancing();
    // The step of the pre-balancing table the wheel runs with; -1 while none is in progress.
    int PreBalancingStep() const;
    // The speed a plane (0 or 1) measures now.
    WORD MeasuredSpeed(BYTE plane) const;

    // --- streams and switches (FailNext, SilentForNext, NameRangeBySets: CSimSetModule) -------------
    // Sends RPM, amplitude and XY telegrams of both planes every `period` to `receiver` (0: to
    // all); a period of 0 stops them.
    void Stream(std::chrono::milliseconds period, BYTE receiver = 0);
    // The XY vectors the stream sends for a plane (0 or 1), one per period, from the first again
    // after the last; an empty table sends the measured values again.
    void SetStreamVectors(BYTE plane, std::vector<std::pair<short, short>> vectors);
    // Telegrams of commands 28-30 sent by Stream so far.
    size_t StreamedCount() const;
    // While set, a write of the balancer configuration in use is answered with the record
    // unchanged (the device refuses the new data rates).
    void RefuseConfigurations(bool refuse) { RefuseConfigurationWrites(refuse); }
    void AnswerNextWith(const Bytes& afterHeader);
    void DelayNext(std::chrono::milliseconds delay);

private:
    // The family's own rows, looked at before the common ones.
    struct Rule {
        BYTE command;
        int subCode;  // byte 3 the request must carry; -1 any (or none)
        bool (CSimWren::*handle)(const Bytes& request, Bytes& answer);
    };
    static const Rule kRules[];

    // Handler, under m_lock: builds the answer (from byte 0).
    bool MeasuredDataAnswer(const Bytes& request, Bytes& answer);
    // The worker's collection: late answers, keep-alives and the stream.
    SimClock::time_point CollectDue(SimClock::time_point now, std::vector<Bytes>& due);
    // With a cycle, under m_lock: the measured values of both planes at `now`.
    void FollowCycle(SimClock::time_point now);
    // With a cycle, under m_lock: the telegrams of the planes' channels due at `now`.
    SimClock::time_point CollectCycle(SimClock::time_point now, std::vector<Bytes>& due);
    // The telegram of `command` (28-30) of `plane` with its present values to `receiver`.
    Bytes MeasuredTelegram(BYTE command, BYTE plane, BYTE receiver) const;
    // Under m_lock: what `plane` measures now, the wheel's values during a pre-balancing.
    struct PlaneValues {
        WORD rpm;
        WORD amplitude;
        WORD x;
        WORD y;
    };
    PlaneValues Current(BYTE plane) const;

    // Guarded by m_lock:
    WORD m_rpm[2] = {1500, 1480};
    WORD m_amplitude[2] = {120, 80};
    WORD m_x[2] = {10, 20};
    WORD m_y[2] = {30, 40};
    std::vector<std::pair<short, short>> m_streamVectors[2];  // per plane; empty: m_x, m_y
    size_t m_nextVector[2] = {0, 0};

    // Switches for the next request.
    Bytes m_answerNext;  // empty: none
    std::chrono::milliseconds m_delayNext{0};

    std::chrono::milliseconds m_streamPeriod{0};  // 0: no stream
    BYTE m_streamReceiver = 0;
    size_t m_streamed = 0;
    SimClock::time_point m_nextStream;
    CSimKeepAlive m_keepAlive;
    std::optional<CSimCyclePlayer> m_cycle;  // with a cycle
    CSimPreBalancingWheel m_wheel;
    CSimRatePacer m_pacer{6};  // with a cycle: RPM, amplitude, XY of plane 1, then of plane 2
    CSimSchedule m_pending;    // late answers
    CSimWorker m_sender;       // last: started when everything above exists
};

std::unique_ptr<CSimDevice> MakeSimWren(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
