// CSimMerlin: the simulated Merlin gauging module (type codes 100 and 120) on the simulated bus.
// Its state holds the module-state record, the records of command 0x10 by kind, mode and
// number, the digital sensors, the screen layout, the identification and versions, and the
// values it measures. Requests (data bytes after command, sender and receiver):
//
//   0x08                 module state: without data the 8-byte record; with 8 bytes a write,
//                        stored and answered with the stored record
//   0x10 / m|k [, n]     record kind k (bits 0-3) in mode m (0x00 actual, 0x20 minimum, 0x40
//                        maximum): 1 measuring channel (23 bytes), 2 calibration data (37),
//                        3 feed/tolerance limits (34), 4 sequence (24) by number n; 5 basic
//                        settings (23) and 6 data-rate set (20) without a number. A telegram of
//                        mode 0 that carries a record is a write: stored (by its byte 0 for
//                        kinds 1 to 4) and echoed
//   0x10 / 7, n [, rec]  properties of digital sensor n (33 bytes); with the record a write
//   0x10 / 8, ch, id, a  sensor connect/search; 0x10 / 9, ch, id, nr, a sensor action: the
//                        progress telegrams (default 3, 2, 1, then the final 0) follow 20 ms
//                        apart (progressInterval); Aktion 'R' (reset) answers the final telegram at once
//   0x11 / 0 [, block]   the 170-byte screen layout; with a block a write, stored, unanswered
//   0x11 / 2             the configuration of the eight digital sensors with the life list
//   0x11 / 8, 9          identification (the common record: type code = model letter first),
//                        versions (six 8-byte texts)
//   0x11 / 0x0A, l1, l2  the language letters, stored, unanswered
//   28 / mask lo, hi     the mask and one signed 32-bit value per set bit (the line values)
//   29 / ch [, offset]   the live values of channel ch (channel, three int32); with an offset
//                        it is stored as the channel's offset first
//
// On its own it sends a keep-alive every second (as every module does) and, when told, the
// module state to all (receiver 0) and measured values (0x1F, eight int32 to all).
// With a cycle (ModuleConfig::cycle) every line value is the cycle's diameter in counts of
// 0.025 µm, and once function 28 asked for a mask the module sends function 28 with that mask to
// the asker ten times a second.
// Switches for the next request of command 0x10 or 0x11: refuse it (bit 7 of the sub-code),
// answer with the wrong mode bits, answer one byte short; and stay silent for a command.
//
// Threads: Answer runs on the module's link thread; the switches and state access come from
// any thread (one mutex); progress telegrams leave from a worker thread of its own, which the
// destructor stops. Owned by the CSimModule that plays it.
#pragma once

#include "SimCycle.h"
#include "SimDevices.h"
#include "SimPacer.h"
#include "SimWorker.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace simmodule {

// The type codes under which the simulator plays a Merlin gauging module.
inline constexpr BYTE kMerlinTypeCode = 100;
inline constexpr BYTE kMerlinTypeCode2 = 120;

// Sizes of the records (bytes after the sub-code, for sensor properties after the number).
inline constexpr size_t kMerlinStateSize = 8;
inline constexpr size_t kMerlinLayoutSize = 170;
inline constexpr size_t kMerlinLayoutLineSize = 21;
inline constexpr size_t kMerlinSensorPropertiesSize = 33;
inline constexpr size_t kMerlinSensorEntrySize = 13;

// What the simulated gauging module knows.
struct MerlinState {
    Bytes moduleState;  // 8 bytes
    // Records of command 0x10 by (kind, mode, number); kinds 5 and 6 use number 0.
    std::map<std::tuple<BYTE, BYTE, BYTE>, Bytes> records;
    std::map<BYTE, Bytes> sensorProperties;  // 33 bytes by sensor number
    Bytes sensorEntries;                     // 8 x 13 bytes
    Bytes lifeList;
    Bytes layout;          // 170 bytes
    Bytes identification;  // model letter (the type code) first
    Bytes versions;        // 6 x 8 bytes
    BYTE language[2] = {'E', 'N'};
    std::array<int32_t, 16> lineValues{};            // function 28, by line
    std::map<BYTE, int32_t> channelOffsets;          // function 29 with an offset
    std::vector<BYTE> progressSteps;                 // progress values of the sensor commands, last = final
    std::chrono::milliseconds progressInterval{20};  // between the progress telegrams
};

class CSimMerlin final : public CSimDevice {
public:
    CSimMerlin(const ModuleConfig& module, Sender send);
    CSimMerlin(const CSimMerlin&) = delete;
    CSimMerlin& operator=(const CSimMerlin&) = delete;

    std::optional<Bytes> Answer(const Bytes& request) override;

    // --- Switches (the next request of command 0x10 or 0x11) -------------------------------------
    void RefuseNext();     // its sub-code comes back with bit 7 set
    void WrongModeNext();  // its mode bits come back changed (minimum <-> maximum, actual -> minimum)
    void ShortNext();      // its answer lacks the last byte
    // Requests with this command (and first data byte; -1 any) get no answer until EndSilence.
    void SilenceFor(BYTE command, int subCode = -1);
    void EndSilence();

    // --- What the module does on its own ---------------------------------------------------------
    // Sends the module-state record to all (receiver 0).
    bool IndicateState();
    // Sends measured values (0x1F) to all.
    bool SendMeasuredValues(const std::array<int32_t, 8>& values);

    // --- The state -------------------------------------------------------------------------------
    MerlinState State() const;
    void SetState(const MerlinState& state);
    // The module's starting state: manual mode on screen 1, channels 0 and 1, sequences 1 and 2,
    // unit 'M' (mm, 4 decimals), two sensors on the bus, a layout with a numeric and a bar line,
    // the common identification record (its type code is the model letter: 100 'd', 120 'x').
    static MerlinState InitialState(const ModuleConfig& module);

private:
    std::optional<Bytes> AnswerFromState(const Bytes& request);
    std::optional<Bytes> ModuleStateAnswer(const Bytes& request);
    std::optional<Bytes> RecordAnswer(const Bytes& request);
    std::optional<Bytes> SensorCommandAnswer(const Bytes& request);
    std::optional<Bytes> ConfigurationAnswer(const Bytes& request);
    std::optional<Bytes> LineValuesAnswer(const Bytes& request);
    std::optional<Bytes> LiveValuesAnswer(const Bytes& request);
    // Function 28 with the values of the lines in `mask` (with a cycle, those at `now`).
    Bytes LineValuesTelegram(BYTE receiver, WORD mask, SimClock::time_point now);
    // Applies the switches of the next request to an answer.
    void ApplySwitches(Bytes& answer);

    const ModuleConfig m_module;
    const Sender m_send;

    mutable std::mutex m_mutex;  // guards everything below
    MerlinState m_state;
    bool m_refuseNext = false;
    bool m_wrongModeNext = false;
    bool m_shortNext = false;
    SilenceSwitch m_silence;
    CSimSchedule m_scheduled;  // progress telegrams
    std::optional<CSimCyclePlayer> m_cycle;
    CSimRatePacer m_linePacer{1};  // function 28 with a cycle
    WORD m_streamedMask = 0;       // the lines function 28 asked for last; 0 none
    BYTE m_streamedTo = 0;         // and who asked
    CSimKeepAlive m_keepAlive;
    CSimWorker m_worker;  // last: starts when everything above exists
};

// Makes the simulated gauging module (the family registration of SimDevices.cpp).
std::unique_ptr<CSimDevice> MakeSimMerlin(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
