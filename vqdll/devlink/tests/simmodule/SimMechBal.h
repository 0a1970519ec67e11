// CSimMechBal: a simulated mechanical balancer (device type code 1) on the simulated bus. A table
// of rows (command, sub-code, data of the answer) answers its configuration queries (command 17,
// sub-codes 1, 0, 3 and 4: minimum, current and maximum rate indices, module configuration with
// the partner address) and the active-set query (16 [0]); a test may replace a row's data. A
// write of the set in use (16 [0] with the settings S0, S1, ...; 255 leaves a setting, an S0 of 0
// switches no set) changes the active-set row and is answered with it. The state telegram
// (command 8: state, reserved, flags, two status bytes) carries a state byte the test scripts;
// once scripted it answers every command-8 request (before, the answer rules do) and can be sent
// on its own. The busy flag (bit 7 of the flags byte, which the PC reads as bit 15 of the module's
// state word: the module refuses changes) is a switch of its own that keeps the scripted state
// and sends the state telegram at once. The measured values (speed, command 28, and unbalance
// vector, command 30) answer their requests and can be sent as indications. A data-rate
// configuration (command 17 with the 11-byte record) is taken, refused (answered with the rates
// unchanged) or ignored (no answer), as the test switches. Requests of one command (and
// sub-code) can be left unanswered: a module that never reports its set, say. Every other
// request goes to the answer rules of SimDevices.h.
//
// With a cycle (ModuleConfig::cycle) the module sends a keep-alive every second, as every module
// on the bus does, and measures on its own (CSimBalancerCycle): speed, unbalance amplitude
// (command 29, two bytes: the low byte, then the top two bits of 10) and vector follow the cycle,
// answer their requests and go to receiver 0 at the rates of its current data-rate configuration
// (the three rate indices of 17 [0]: speed, amplitude, vector); the state telegram carries the
// balancing state (status bytes 0), a state command 8 [state, parameter] is taken and answered
// with it, and the end of a balancing run is sent to receiver 0. Its set 0 is set 1 with the
// limits 40 and 160 µm/s.
//
// A module in a machine (ModuleConfig::namesSetRange) also keeps the stored sets 1 and 2 (16 [n]:
// set 0's settings under their own number, unless its family's table holds them) and answers the
// minimum and maximum sets 16 [125] and 16 [127], whose set numbers name the lowest and the highest
// stored set: the set range the series start-up reads.
//
// The hydro balancer (type code 3) answers what its settings page reads: sets 1 and 2 and the set
// in use (24 bytes each; a write of a whole stored set is kept, a set switch 16 [0] with a stored
// set's number and 0xFF elsewhere makes it the set in use), the minimum, default and maximum set
// records, the configuration (with the rate indices in bytes 2-4) and module parameters with
// their ranges, and the diagnosis. It also plays the spectrum run as the demonstration shows
// it: its minimum and maximum sets (16 [125] and 16 [127], the speeds 450 and 12000 1/min in the
// bytes 3-4 after the set byte, low byte first) answer beside set 0; the state commands 8 [8, 0]
// and 8 [1, 0] switch it into its spectrum mode (state code 8) and back to state 1; while it has no cycle, or while it is in state
// 8, its amplitude (command 29, asked and sent) follows the speed of its set 0 through a table
// (SpectrumAmplitude). The keys-locked bit (SetBusy, state telegram byte 5 bit 7) and the pause
// bit (SetPaused, byte 7 bit 5) are switches.
//
// Threads: Answer on the peer's link thread; every public method from any thread (one lock); with
// a cycle the measured values leave from a worker thread of its own. Owned by the module peer
// (CSimModule).
#pragma once

#include "SimBalancerCycle.h"
#include "SimDevices.h"
#include "SimPacer.h"
#include "SimWorker.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace simmodule {

inline constexpr BYTE kMechBalTypeCode = 1;
// The hydro balancer answers as the mechanical one; its own values (the fourth chamber's bit 3
// of configuration byte 7, say) are rows a test sets.
inline constexpr BYTE kHydroBalTypeCode = 3;

class CSimMechBal final : public CSimDevice {
public:
    enum class RateMode { kTake, kRefuse, kIgnore };

    CSimMechBal(const ModuleConfig& module, Sender send);

    std::optional<Bytes> Answer(const Bytes& request) override;

    // Replaces the answer data (from the sub-code or set number on) of a row.
    void SetRow(BYTE command, BYTE subCode, const Bytes& data);
    Bytes Row(BYTE command, BYTE subCode) const;
    // The state telegram's state byte, flags and two status bytes.
    void SetState(BYTE state, BYTE flags = 0, BYTE status1 = 0x11, BYTE status2 = 0x22);
    // Sends the state telegram to `receiver` on its own; false without a link.
    bool SendState(BYTE receiver);
    // Sets or clears the busy flag of the state telegram (state and flags otherwise as scripted,
    // state 1 and no flags before) and sends the telegram to `receiver`; false without a link.
    bool SetBusy(bool busy, BYTE receiver);
    // Sets or clears the pause bit (bit 5 of the second status byte) and sends the state
    // telegram to `receiver`; false without a link.
    bool SetPaused(bool paused, BYTE receiver);
    // The amplitude (µm/s, 10 bits) the spectrum table gives at `speed` (1/min).
    static WORD SpectrumAmplitude(WORD speed);
    // Leaves requests of `command` with sub-code `subCode` (-1 any) unanswered from now on.
    void SetSilentOn(BYTE command, int subCode);
    void SetRateMode(RateMode mode);
    // The speed (command 28: two bytes) and the unbalance vector (command 30: x and y, signed,
    // two bytes each) that answer their requests and SendMeasured (a cycle overrides them).
    void SetMeasured(WORD speed, int16_t x, int16_t y);
    // Sends speed and vector to `receiver` as indications; false without a link.
    bool SendMeasured(BYTE receiver);

private:
    struct AnswerRow {
        BYTE command;
        BYTE subCode;
        Bytes data;  // from byte 3 of the answer on
    };
    Bytes StateTelegram(BYTE receiver) const;
    Bytes SpeedTelegram(BYTE receiver) const;
    Bytes VectorTelegram(BYTE receiver) const;
    Bytes AmplitudeTelegram(BYTE receiver) const;
    // The stored sets (16 [n]) and the range records naming them (ModuleConfig::namesSetRange).
    void StoreSetRange();
    // A set write (16 [set byte, record]): the set in use changed or switched, a stored set written.
    void TakeSetWrite(const Bytes& request);
    AnswerRow* FindRow(BYTE command, BYTE subCode);
    const AnswerRow* FindRow(BYTE command, BYTE subCode) const;
    // Whether the amplitude comes from the spectrum table now.
    bool SpectrumAmplitudeNow() const;
    // With a cycle: the measured values and the state at `now`.
    void FollowCycle(SimClock::time_point now);
    // The worker's collection: the measured values that fall due and a state the module changed
    // by itself.
    SimClock::time_point CollectCycle(SimClock::time_point now, std::vector<Bytes>& due);

    const ModuleConfig m_module;
    const Sender m_send;
    mutable std::mutex m_lock;  // guards everything below
    std::vector<AnswerRow> m_rows;
    BYTE m_state = 1;
    BYTE m_flags = 0;
    BYTE m_status1 = 0x11;
    BYTE m_status2 = 0x22;
    bool m_stateScripted = false;  // until SetState, command 8 gets the answer rules' state answer
    bool m_busy = false;           // bit 7 of the flags byte
    bool m_spectrum = false;       // plays the spectrum run (the hydro balancer)
    SilenceSwitch m_silence;
    RateMode m_rateMode = RateMode::kTake;
    WORD m_speed = 0;
    int16_t m_x = 0;
    int16_t m_y = 0;
    WORD m_amplitude = 0;  // µm/s, with a cycle only
    std::optional<CSimBalancerCycle> m_cycle;
    CSimKeepAlive m_keepAlive;             // with a cycle
    CSimRatePacer m_pacer{3};              // speed, amplitude, vector
    BYTE m_reportedState = 0;              // the state last sent or answered
    std::unique_ptr<CSimWorker> m_worker;  // with a cycle; last, so it stops before what it reads goes away
};

std::unique_ptr<CSimDevice> MakeSimMechBal(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
