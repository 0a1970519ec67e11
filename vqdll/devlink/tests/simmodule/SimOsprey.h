// CSimOsprey: the simulated Osprey acoustic-emission module on the simulated bus. Its state record
// holds the set records by number (41 header bytes each, with the minimum record 125 and the
// maximum record 127), the stored envelope of every set (lower and upper byte per sample), the
// active set, the AE and module configuration, identification, diagnosis and module state. A
// table of (command, sub-code) rows answers from the state and stores what is written; commands
// without a row go to the answer rules of SimDevices.h.
//
//   0x08               module state (5 bytes from telegram byte 3)
//   0x10 / 125, 126, 127  the minimum, default and maximum record
//   0x10 / 0           the active set's record; with a record (45 bytes): its new header; a
//                      record whose bytes 1..40 are all 0xFF selects set byte 0 instead; a
//                      further byte 0xC0 also deletes the active set's envelope
//   0x10 / n           the record of set n (header and transfer flags 0x80); with a record of
//                      exactly 41 bytes: stored as set n's header (envelope kept), answered
//                      with it
//   0x10 / n, 0x40+b   block b of set n's envelope: header, transfer flags (0x40 + b, bit 7 on the
//                      last block), up to 256 sample bytes
//   0x10 / n, record   a written block (transfer flags in byte 45): block 0 starts the envelope,
//                      the last block (bit 7) stores header and envelope and is confirmed with
//                      the stored record; other blocks are confirmed with the record sent
//   0x10 / 0, 18 bytes the data pages' short write (19 data bytes): byte 1 names the set to make
//                      active (the module switches when it knows it), each further byte that is
//                      not 0xFF replaces that byte of the active set's record; answered with the
//                      new current set
//   0x10 / n, 0, 17 b. store record bytes 1..17 as set n (1..16); answered with the current set
//   0x11 / 0, 4, 8, 9  AE configuration (11 bytes; bytes 3, 4, 5 the rate codes of the AE, crash
//                      and voltage samples, 6 of the fourth channel), module configuration (query
//                      and write), identification, diagnosis; a write of the AE configuration
//                      (the data transmission request) is answered with the stored record,
//                      unchanged while rate writes are refused
//   0x11 / 1, 2, 3     the minimum, default and maximum AE configuration (the rate code ranges)
//   0x11 / 5, 6, 7     the minimum, default and maximum module configuration
// An unknown set, a block beyond the envelope or a write block out of order is refused: byte 3
// with bit 7 set, byte 4 a failure code. The PC pads the last written block with zeros; the
// module keeps the samples up to the last pair that is not 0/0.
//
// The module state (0x08) carries the measurement state in its first byte (1 stopped, 2 running)
// and the alarm bits in its fifth (bit 0 AE and crash, bit 1 voltage).
//
// On its own it sends a keep-alive every second, the active-set indication to receiver 0 when it
// switches sets itself (SwitchItself), its module state when told (SendModuleState) and the
// sample telegrams 0x1C-0x1E (CSimSampleStream) and the group telegrams 0x1F (CSimGroupStream:
// band levels in set-up mode, envelope samples otherwise) at the rates the test sets. The mode is
// the mode byte (its last) of the latest 12-byte configuration write, the data transmission
// request of the module class. With a cycle the group telegrams also run on their own at the rate
// of the fourth channel's rate code (record byte 6), 50 telegrams a second at most.
// With a cycle (ModuleConfig::cycle) it also sends the cycle's levels as sample telegrams at the
// rates of its AE configuration (CSimEmissionCycle), its supervision runs (measurement state 2)
// from the start, and a state command 0x08 [1 or 2, parameter] stops or starts it.
// Switches: answer the next request with a failure code or with any payload, drop (do not answer)
// the request of one block, change one byte of the next confirmation that completes a write, fall
// silent after answering one envelope block. To stay silent use CSimModule::SetSilent.
//
// Threads: Answer runs on the module's link thread; switches and state access come from any
// thread (one mutex); keep-alives, indications and data blocks leave from a worker thread of its
// own, which the destructor stops. Owned by the CSimModule that plays it.
#pragma once

#include "SimDevices.h"
#include "SimEmissionCycle.h"
#include "SimGroupStream.h"
#include "SimSampleStream.h"
#include "SimWorker.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace simmodule {

// The type code under which the simulator plays an Osprey module (one of the acoustic-emission
// codes; 8 and 17 stay with the answer rules that the device communication tests use).
inline constexpr BYTE kOspreyTypeCode = 11;
// The other acoustic-emission codes of the Osprey module class; the simulator plays them as an
// Osprey module only with a cycle (SimDevices.cpp).
inline constexpr BYTE kAETypeCode = 8;
inline constexpr BYTE kAETypeCode2 = 17;

// What the simulated Osprey module knows.
struct OspreyState {
    std::map<BYTE, Bytes> sets;       // 41-byte record headers by set number, 125 and 127 included
    std::map<BYTE, Bytes> envelopes;  // sample bytes (lower, upper) by set number
    BYTE activeSetNumber = 1;
    Bytes aeConfiguration;
    Bytes minAEConfiguration;            // 0x11 / 1, read only
    Bytes maxAEConfiguration;            // 0x11 / 3, read only
    Bytes defaultAEConfiguration;        // 0x11 / 2, read only
    Bytes moduleConfiguration;           // 0x11 / 4; a write of 6 bytes or more replaces as many
    Bytes moduleConfigurationLimits[3];  // 0x11 / 5, 6, 7 (minimum, default, maximum), read only
    Bytes identification;
    Bytes diagnosis;
    Bytes moduleState;  // 5 bytes, as from telegram byte 3
};

class CSimOsprey final : public CSimDevice {
public:
    static constexpr size_t kRecordSize = 41;  // header bytes 0..40
    static constexpr size_t kBlockBytes = 256;

    CSimOsprey(const ModuleConfig& module, Sender send);
    CSimOsprey(const CSimOsprey&) = delete;
    CSimOsprey& operator=(const CSimOsprey&) = delete;

    std::optional<Bytes> Answer(const Bytes& request) override;

    // --- Switches --------------------------------------------------------------------------------
    // The next request is refused with failure `code`.
    void FailNext(BYTE code);
    // The request after the next `skip` ones is answered with its command, the module, the
    // asker, its selector and then `payload` (nothing stored).
    void AnswerNextWith(Bytes payload, int skip = 0);
    // The next `times` requests of envelope block `block` (of any set) get no answer.
    void DropBlock(BYTE block, int times = 1);
    // The next confirmation that completes a write carries `value` in telegram byte `offset`.
    void ChangeNextConfirmation(size_t offset, BYTE value);
    // The next `times` requests of `command` with selector `selector` get no answer.
    void IgnoreRequest(BYTE command, BYTE selector, int times = 1);
    // Once it has answered the read of envelope block `block` (of any set), the module answers
    // no request but keep-alives until AnswerAgain: a module that hangs within a transfer.
    void FallSilentAfterBlock(BYTE block);
    void AnswerAgain();

    // --- What the module does on its own ---------------------------------------------------------
    // Switches to set `setNumber` and reports it to receiver 0; false for an unknown set.
    bool SwitchItself(BYTE setNumber);
    // Sends `telegramsPerSecond` sample telegrams of each of 0x1C..0x1E with `samples` samples
    // each second; 0 stops.
    void SetDataRate(int telegramsPerSecond, size_t samples);
    // Sends one sample telegram of channel `channel` (0 AE, 1 crash, 2 voltage) with exactly
    // these samples now; false without a link.
    bool SendSamples(size_t channel, const Bytes& samples);
    // Sample values of a channel: a constant 0..255, or CSimSampleStream::kRamp.
    void SetSampleLevel(size_t channel, int level);
    // The next sample telegram of each channel starts `count` counter values later.
    void SkipCounterValues(unsigned count);
    // The next `telegrams` sample telegrams carry only `dataBytes` (0 or 1) data bytes.
    void SendShortTelegrams(int telegrams, size_t dataBytes);
    // The counter the next sample telegram of `channel` starts at.
    void SetSampleCounter(size_t channel, unsigned counter);

    // Sends `telegramsPerSecond` 0x1F telegrams of `groups` groups each second; 0 stops.
    void SetGroupRate(int telegramsPerSecond, size_t groups);
    // Sends one 0x1F telegram of `groups` groups with counter `counter` now; false without a link.
    bool SendGroups(unsigned counter, size_t groups);
    // The tables the groups come from, the counter of the next group telegram, the form.
    void SetBandLevels(size_t band, const Bytes& levels);
    void SetEnvelopeSamples(const std::vector<CSimGroupStream::EnvelopeSample>& samples);
    void SetGroupCounter(unsigned counter);
    bool IsBandForm() const;
    // The rate code of the fourth channel (the group telegrams) in the AE configuration.
    void SetFourthRateCode(BYTE code);

    // Module state byte 0 (1 stopped, 2 running) and byte 4 (alarm bits) as it answers them.
    void SetMeasurementState(BYTE state);
    void SetAlarmBits(BYTE bits);
    // Sends its module state to receiver 0 on its own; false without a link.
    bool SendModuleState();
    // The rate codes of the AE configuration (high nibble: 2 = 1/s ... 11 = 1000/s).
    void SetRateCodes(BYTE ae, BYTE crash, BYTE voltage);
    // Writes of the AE configuration are answered without being taken.
    void SetRefuseRates(bool refuse);
    // Module state byte 2 bit 7: the device locks its operation from the PC.
    void SetLocked(bool locked);

    // --- The state -------------------------------------------------------------------------------
    OspreyState State() const;
    void SetState(const OspreyState& state);

    // Sets 1 to 4 (set 1 with 100 samples, set 2 with 800, sets 3 and 4 empty), set 1 active;
    // the minimum record 125 names set 1 with all values 0, the maximum record 127 set 4 with
    // the largest values. Sets: measurement time 10, duration 5000, horizontal offset 0.50,
    // AE limits 20, 40, 65 and 85 %, voltage limit 75 %, crash limit 30 %, envelope upper limit
    // 10 %, lower limit 5 %.
    static OspreyState InitialState();
    // A set record header as the initial sets carry it.
    static Bytes SetRecord(BYTE number, bool envelopeOn);

private:
    std::optional<Bytes> AnswerFromState(const Bytes& request);
    std::optional<Bytes> ModuleStateAnswer(const Bytes& request);
    std::optional<Bytes> RangeRecordAnswer(const Bytes& request);
    std::optional<Bytes> ActiveSetAnswer(const Bytes& request);
    std::optional<Bytes> SetAnswer(const Bytes& request);
    std::optional<Bytes> ConfigurationAnswer(const Bytes& request);
    std::optional<Bytes> BlockAnswer(const Bytes& request, BYTE set);
    std::optional<Bytes> WriteAnswer(const Bytes& request, BYTE set);
    std::optional<Bytes> ShortWriteAnswer(const Bytes& request);
    std::optional<Bytes> SelectSetAnswer(const Bytes& request);
    // The active set's record as a 0x10 / 0 answer to `asker`.
    Bytes CurrentSetTelegram(BYTE asker);
    // Command, module, asker, selector.
    Bytes Head(const Bytes& request, BYTE selector) const;
    Bytes Refusal(const Bytes& request, BYTE code) const;
    // The worker's collection: the keep-alive and the sample telegrams.
    SimClock::time_point CollectDue(SimClock::time_point now, std::vector<Bytes>& due);

    const ModuleConfig m_module;
    const Sender m_send;

    mutable std::mutex m_mutex;  // guards everything below
    OspreyState m_state;
    std::optional<BYTE> m_failNext;
    std::optional<Bytes> m_answerNext;
    int m_answerSkip = 0;
    std::optional<BYTE> m_dropBlock;
    int m_dropTimes = 0;
    std::optional<std::pair<size_t, BYTE>> m_changeConfirmation;
    bool m_refuseRates = false;
    std::optional<std::pair<BYTE, BYTE>> m_ignore;  // command and selector left unanswered
    int m_ignoreTimes = 0;
    std::optional<BYTE> m_silentAfterBlock;  // the block whose answer is the last one
    bool m_fallenSilent = false;
    Bytes m_upload;         // sample bytes of the write in progress
    BYTE m_uploadNext = 0;  // the block it expects next
    int m_telegramsPerSecond = 0;
    size_t m_samplesPerTelegram = 0;
    CSimSampleStream m_stream;
    SimClock::time_point m_nextBlock{};
    int m_groupTelegramsPerSecond = 0;
    size_t m_groupsPerTelegram = 0;
    CSimGroupStream m_groups;
    SimClock::time_point m_nextGroups{};
    std::optional<CSimEmissionCycle> m_cycle;
    CSimKeepAlive m_keepAlive;
    CSimWorker m_worker;  // last: starts when everything above exists
};

// Makes the simulated Osprey module (the family registration of SimDevices.cpp).
std::unique_ptr<CSimDevice> MakeSimOsprey(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
