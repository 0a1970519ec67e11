// CSimWren: a simulated Wren pre-balancer (device type code 2) on the simulated bus. It keeps
// the module's state: parameter sets by number (with the minimum, default and maximum values as
// sets 125, 126 and 127), the active set, the balancer configuration with its limits (command 17,
// sub-codes 0-3), the module configuration with its limits (4-7), the identification (8), the
// diagnosis data (9), the module state (command 8) and the measured values of both planes. It
// answers queries from that state, stores written sets and configurations, and reports what a
// module would: an active-set indication when it switches sets by itself, keep-alives every
// second, and RPM, amplitude and XY telegrams (commands 28-30) at a rate the test sets.
//
// A set request [16][PC][module][1][set] without data asks for the stored set (answered like a
// write, or [1][set][3] for a set the module does not have).
//
// Records travel as the module's bytes (set data behind the set number, 14-byte balancer
// configuration, ...); the simulator does not interpret them beyond the set number.
//
// Switches, each for the next request only (keep-alives do not count): answer with the 6-byte
// failure answer [command][module][PC][sub-code][set][code], or with given bytes after the
// header; answer only after a delay (after the requester's time-out, say); stay silent.
//
// Commands without a row of its own (keep-alives, ...) go to the answer rules of SimDevices.h.
//
// Threads: Answer on the peer's link thread; a sender thread of its own for late answers,
// streams and keep-alives, which the destructor stops; every public method from any thread (one
// lock guards the state). Owned by the module peer (CSimModule).
#pragma once

#include "SimDevices.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace simmodule {

// The device type code of the Wren pre-balancer.
inline constexpr BYTE kWrenTypeCode = 2;

class CSimWren final : public CSimDevice {
public:
    CSimWren(const ModuleConfig& module, Sender send);
    ~CSimWren() override;
    CSimWren(const CSimWren&) = delete;
    CSimWren& operator=(const CSimWren&) = delete;

    std::optional<Bytes> Answer(const Bytes& request) override;

    // --- the module's state ------------------------------------------------------------------------
    // The data of a set behind its number (its blocks); empty when the set does not exist.
    Bytes SetData(BYTE setNumber) const;
    void StoreSet(BYTE setNumber, const Bytes& blocks);
    BYTE ActiveSet() const;
    // Switches to an existing set as the module does by itself, and sends the active-set
    // indication [16][module][0][2][set][blocks]. False when the set does not exist.
    bool SwitchActiveSetItself(BYTE setNumber);
    // The 14 bytes of the balancer configuration (sub-code 0-3), the 6 of the module
    // configuration (4-7).
    Bytes BalConfiguration(BYTE subCode = 0) const;
    Bytes ModuleConfiguration(BYTE subCode = 4) const;
    // The 7 bytes of the module-state record.
    void SetModuleState(const Bytes& record);
    // The 45 bytes of the identification behind its sub-code: type, year, week, software, T
    // number, article number (3 bytes), serial number (32-bit), working hours, ...
    void SetIdentification(const Bytes& record);
    // Measured values of a plane (0 or 1).
    void SetMeasuredValues(BYTE plane, WORD rpm, WORD amplitude, WORD x, WORD y);

    // --- streams and switches --------------------------------------------------------------------
    // Sends RPM, amplitude and XY telegrams of both planes every `period` to `receiver` (0: to
    // all); a period of 0 stops them.
    void Stream(std::chrono::milliseconds period, BYTE receiver = 0);
    // Telegrams of commands 28-30 sent by Stream so far.
    size_t StreamedCount() const;
    void FailNext(BYTE code);
    // While set, a write of the balancer configuration in use is answered with the record
    // unchanged (the device refuses the new data rates).
    void RefuseConfigurations(bool refuse);
    void AnswerNextWith(const Bytes& afterHeader);
    void DelayNext(std::chrono::milliseconds delay);
    void SilentForNext();
    // The minimum and maximum range records (125, 127) name the lowest and the highest stored set
    // (below 125) as their set number, as a module with those sets does; off (the start): the
    // record number.
    void NameRangeBySets(bool name);
    // Requests the module has taken so far (answered, delayed or ignored by a switch).
    size_t RequestsTaken() const;

private:
    using Handler = bool (CSimWren::*)(const Bytes& request, Bytes& answer);
    struct Rule {
        BYTE command;
        int subCode;  // byte 3 the request must carry; -1 any (or none)
        Handler handle;
    };
    static const Rule kRules[];

    // Handlers, under m_lock: build the answer (from byte 0); false when there is none.
    bool ModuleStateAnswer(const Bytes& request, Bytes& answer);
    bool ActiveSetAnswer(const Bytes& request, Bytes& answer);
    bool WriteSetAnswer(const Bytes& request, Bytes& answer);
    bool LimitSetAnswer(const Bytes& request, Bytes& answer);
    bool BalConfigurationAnswer(const Bytes& request, Bytes& answer);
    bool ModuleConfigurationAnswer(const Bytes& request, Bytes& answer);
    bool IdentificationAnswer(const Bytes& request, Bytes& answer);
    bool DiagnosisAnswer(const Bytes& request, Bytes& answer);
    bool MeasuredDataAnswer(const Bytes& request, Bytes& answer);

    Bytes Head(const Bytes& request) const;
    Bytes SetTelegram(BYTE receiver, BYTE subCode, BYTE setNumber) const;
    void RunSender();
    void Stop();

    const ModuleConfig m_module;
    const Sender m_send;

    mutable std::mutex m_lock;  // guards everything below
    std::condition_variable m_wake;
    std::map<BYTE, Bytes> m_sets;
    BYTE m_activeSet = 1;
    Bytes m_balConfiguration[4];
    Bytes m_moduleConfiguration[4];
    Bytes m_identification;
    Bytes m_diagnosis;
    Bytes m_moduleState;
    WORD m_rpm[2] = {1500, 1480};
    WORD m_amplitude[2] = {120, 80};
    WORD m_x[2] = {10, 20};
    WORD m_y[2] = {30, 40};

    // Switches for the next request.
    int m_failCode = -1;                    // -1: none
    Bytes m_answerNext;                     // empty: none
    std::chrono::milliseconds m_delayNext{0};
    bool m_silentNext = false;
    bool m_refuseConfigurations = false;
    bool m_nameRangeBySets = false;
    size_t m_requestsTaken = 0;

    std::chrono::milliseconds m_streamPeriod{0};  // 0: no stream
    BYTE m_streamReceiver = 0;
    size_t m_streamed = 0;
    std::chrono::steady_clock::time_point m_nextStream;
    std::chrono::steady_clock::time_point m_nextKeepAlive;
    std::multimap<std::chrono::steady_clock::time_point, Bytes> m_pending;  // late answers
    bool m_stop = false;
    std::thread m_sender;
};

std::unique_ptr<CSimDevice> MakeSimWren(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
