// CSimPalomir: the simulated Palomir acoustic-emission sensor module on the simulated bus. Its
// state record holds the parameter sets by number (1 and 2, the minimum, default and maximum
// sets 125, 126 and 127), the active set with its working values, the AE configurations
// (current, minimum, default, maximum), module configuration, identification, diagnosis and
// module state. A table of (command, sub-code) rows answers queries from the state and stores
// what is written; commands without a row go to the answer rules of SimDevices.h.
//
//   0x08            module state (5 bytes from telegram byte 3)
//   0x10 / 0        query the active set; 18-byte record with input 0xFF: switch to the set
//                   numbered in byte 4; any other record: new working values of the active set
//   0x10 / n        query set n; with an 18-byte record: store it as set n (the range records
//                   125 and 127 name the lowest and highest set where the module is configured
//                   so: ModuleConfig::namesSetRange)
//   0x11 / 0..3     AE configuration (10 bytes + 0xFF); sub-code 0 also takes a new one
//   0x11 / 4, 8, 9  module configuration (query and write), identification, diagnosis
//
// It reports on its own what its state would: a keep-alive every second (as every module does;
// the PC's TCP channel takes a link without one for lost), the active-set indication when it
// switches sets itself (SwitchItself), and 0x1C / 0x1D sample blocks at the rate the test sets.
// With a cycle (ModuleConfig::cycle) the sample blocks follow it on their own: AE and crash levels
// (columns 0 and 1) at the rate codes of its current AE configuration (bytes 3 and 4, the rate
// index in the high nibble; CSimEmissionCycle), whatever SetSampleRate says.
// Switches: answer the next request with a given payload (a failure the protocol must take),
// answer the next request late (its repeats meanwhile get nothing), stay silent for one command.
//
// Threads: Answer runs on the module's link thread; the switches and state access come from
// any thread (one mutex); late answers and sample blocks leave from a worker thread of its own,
// which the destructor stops. Owned by the CSimModule that plays it.
#pragma once

#include "SimDevices.h"
#include "SimEmissionCycle.h"
#include "SimSampleStream.h"
#include "SimWorker.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace simmodule {

// The type code under which the simulator plays a Palomir module, and the device type code the
// control's module factory knows it by (the module answers both alike).
inline constexpr BYTE kPalomirTypeCode = 18;
inline constexpr BYTE kPalomirModuleTypeCode = 12;

// What the simulated Palomir module knows.
struct PalomirState {
    std::map<BYTE, Bytes> sets;  // 18-byte records by set number
    BYTE activeSetNumber = 1;
    Bytes activeSet;           // the active set's working values (18 bytes)
    Bytes aeConfiguration[4];  // 10 bytes each: current, minimum, default, maximum
    Bytes moduleConfiguration;
    Bytes identification;  // the 45-byte record; the sensor decodes bytes 0 to 15
    Bytes diagnosis;
    Bytes moduleState;  // 5 bytes, as from telegram byte 3
};

class CSimPalomir final : public CSimDevice {
public:
    CSimPalomir(const ModuleConfig& module, Sender send);
    CSimPalomir(const CSimPalomir&) = delete;
    CSimPalomir& operator=(const CSimPalomir&) = delete;

    std::optional<Bytes> Answer(const Bytes& request) override;

    // --- Switches --------------------------------------------------------------------------------
    // The next request (of any command) is answered with its command, the module, the asker,
    // its sub-code and then `payload`.
    void FailNext(Bytes payload);
    // The next request is answered `delay` later; telegrams equal to it that come meanwhile
    // (the requester's retries) get no answer.
    void AnswerNextLate(std::chrono::milliseconds delay);
    // Requests with this command (and sub-code; -1 any) get no answer until EndSilence.
    void SilenceFor(BYTE command, int subCode = -1);
    void EndSilence();

    // --- What the module does on its own ---------------------------------------------------------
    // Switches to set `setNumber` and reports the new active set to every PC.
    bool SwitchItself(BYTE setNumber);
    // Sends `blocksPerSecond` 0x1C and as many 0x1D blocks of `samples` bytes each second; 0
    // stops.
    void SetSampleRate(int blocksPerSecond, size_t samples);

    // --- The state -------------------------------------------------------------------------------
    PalomirState State() const;
    void SetState(const PalomirState& state);

    // The module's starting state: sets 1 (S1, MiddleLow, 10/20/30) and 2 (S2, MiddleHigh,
    // 5/6/7) with set 1 active, limits 0..30 (AE and crash amplification) and 0..40 (AE offset).
    static PalomirState InitialState();

private:
    // The answer the state gives (the rows of the table); nothing when no row answers.
    std::optional<Bytes> AnswerFromState(const Bytes& request);
    std::optional<Bytes> ModuleStateAnswer(const Bytes& request);
    std::optional<Bytes> SetsAnswer(const Bytes& request);
    std::optional<Bytes> ConfigurationAnswer(const Bytes& request);
    // The worker's collection: late answers, the keep-alive and the sample blocks.
    SimClock::time_point CollectDue(SimClock::time_point now, std::vector<Bytes>& due);

    const ModuleConfig m_module;
    const Sender m_send;

    mutable std::mutex m_mutex;  // guards everything below
    PalomirState m_state;
    std::optional<Bytes> m_failNext;
    std::optional<std::chrono::milliseconds> m_lateNext;
    Bytes m_lateRequest;  // the request a late answer is pending for
    SimClock::time_point m_lateDue{};
    SilenceSwitch m_silence;
    CSimSchedule m_scheduled;  // late answers
    int m_blocksPerSecond = 0;
    size_t m_samplesPerBlock = 0;
    SimClock::time_point m_nextBlock{};
    CSimKeepAlive m_keepAlive;
    BYTE m_blockCounter = 0;
    std::optional<CSimEmissionCycle> m_cycle;  // with a cycle
    CSimSampleStream m_cycleSamples;           // the blocks' counters while it plays the cycle
    CSimWorker m_worker;                       // last: starts when everything above exists
};

// Makes the simulated Palomir module (the family registration of SimDevices.cpp).
std::unique_ptr<CSimDevice> MakeSimPalomir(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
