// CSimHydroBal: a simulated hydro balancer with its records and its live stream, for the tests of
// the balancer pages. Tables of records answer the requests:
//   0x10 / 0x7F, 0x7D, 0x7E   the maximum, minimum and default set records (24 data bytes)
//   0x10 / 0                  the current (active) set; 0x10 / n (1..4) the stored set n
//   0x11 / 0..3               configuration, its minimum, default and maximum (10 data bytes)
//   0x11 / 4..7               module parameters, minimum, default and maximum (6 data bytes)
//   0x11 / 8, 9               identification (16 bytes) and diagnosis (with a text)
// and it takes writes, answering each with the new record: a 25-byte set write (set byte, 24
// bytes), the set switch (0x10 [0] with n and 23 x 0xFF: stored set n becomes the current one),
// an 11-byte configuration write (0x11 [0] ...) and a 7-byte module-parameter write (0x11 [4] ...).
// It answers the live requests 0x08, 0x1C and 0x1D from its stream (CSimBalStream) and can send
// the stream's telegrams at a rate per command. A chosen request can be left unanswered.
//
// Threads: Answer on the module's link thread; switches from any thread (one mutex); the paced
// telegrams leave from a worker thread of its own. Owned by the module peer (CSimModule).
#pragma once

#include "SimBalStream.h"
#include "SimDevices.h"
#include "SimWorker.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>

namespace simmodule {

// The simulator's code for this family; the module factory's hydro balancer (kHydroBalTypeCode)
// stays the rule-and-row simulation of SimMechBal.h.
inline constexpr BYTE kHydroBalRecordsTypeCode = 0xB3;

class CSimHydroBal final : public CSimDevice {
public:
    static constexpr BYTE kSets = 0x10;
    static constexpr BYTE kRecords = 0x11;

    CSimHydroBal(const ModuleConfig& module, Sender send);

    std::optional<Bytes> Answer(const Bytes& request) override;

    // A record's data bytes (behind the set byte or sub-code); empty when there is none.
    Bytes Record(BYTE command, BYTE subCode) const;
    void SetRecord(BYTE command, BYTE subCode, const Bytes& data);
    // Leaves requests of `command` with `subCode` unanswered (or answers them again).
    void SetSilentOn(BYTE command, BYTE subCode, bool silent = true);

    // The live stream's values and switches (CSimBalStream).
    void SetState(const std::array<BYTE, 5>& state);
    void SetSpeed(WORD speed);
    void SetUnbalance(BYTE low, BYTE high);
    void SetVector(short x, short y);
    void ForceDestination(std::optional<BYTE> destination);
    void ChangeLength(BYTE command, int change);
    // Sends one live telegram of `command` to `receiver` now; false without a link.
    bool SendLive(BYTE command, BYTE receiver);
    // Sends the live telegrams of `command` to `receiver` `perSecond` times a second (0: stop).
    void SetLiveRate(BYTE command, int perSecond, BYTE receiver = 0);
    // Paced telegrams sent so far (counted as each is handed to the link).
    uint64_t PacedSent() const;

private:
    struct Pace {
        int perSecond = 0;
        BYTE receiver = 0;
        SimClock::time_point next;
    };
    std::optional<Bytes> TakeWrite(const Bytes& request);
    Bytes RecordAnswer(const Bytes& request, BYTE command, BYTE subCode) const;
    // The worker's collection: the paced telegrams that are due.
    SimClock::time_point CollectPaced(SimClock::time_point now, std::vector<Bytes>& due);

    const ModuleConfig m_module;
    const Sender m_send;
    std::atomic<uint64_t> m_pacedSent{0};
    mutable std::mutex m_mutex;  // guards everything below
    std::map<std::pair<BYTE, BYTE>, Bytes> m_records;
    std::set<std::pair<BYTE, BYTE>> m_silentOn;
    CSimBalStream m_stream;
    std::map<BYTE, Pace> m_paces;
    CSimWorker m_worker;  // last: starts when everything above exists
};

std::unique_ptr<CSimDevice> MakeSimHydroBal(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
