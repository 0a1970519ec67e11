/*
 * Plays the module by answering requests from a state record and by sending telegrams of its own
 * from a worker. Answer applies the test switches in a fixed order (silence, pending late answer,
 * forced payload, delay) and otherwise asks AnswerFromState, whose table leads to one handler per
 * command. CollectDue gathers what the worker has to send and returns when it wants to be called
 * next, which is why a late answer or a SetSampleRate call wakes the worker.
 */
#include "SimPalomir.h"
#include "SimCommands.h"

#include <algorithm>

namespace simmodule {

namespace {

constexpr BYTE kAESamples = 0x1C;
constexpr BYTE kCrashSamples = 0x1D;

constexpr BYTE kActiveSetSubCode = 0;

constexpr size_t kSetSize = 18;
constexpr size_t kPalomirAEConfigurationSize = 10;
constexpr size_t kPalomirHeader = 4;  // command, sender, receiver, sub-code
constexpr BYTE kUndefined = 0xFF;
// Offsets of the working values in a set record.
constexpr size_t kSetValueOffsets[] = {3, 5, 6, 7, 15};
constexpr size_t kInputOffset = 3;
// Where the AE configuration keeps the rate codes of the AE and crash samples.
constexpr size_t kAERateCode = 3;
constexpr size_t kCrashRateCode = 4;

// Builds a set record with the five working values in place; the bytes not given stay 0xFF. The
// offsets written here must match kSetValueOffsets, which picks the same values out of a written
// record.
Bytes SetRecord(BYTE number, BYTE input, BYTE range, BYTE aeAmplification, BYTE aeOffset, BYTE crashAmplification)
{
    Bytes record(kSetSize, kUndefined);
    record[0] = number;
    record[3] = input;
    record[5] = range;
    record[6] = aeAmplification;
    record[7] = aeOffset;
    record[15] = crashAmplification;
    return record;
}

// The flags go low byte first: 0x0003 becomes 03 00. The rate codes land at bytes 3 and 4, where
// CollectDue reads them through kAERateCode and kCrashRateCode.
Bytes AEConfigurationRecord(WORD flags, BYTE aeRate, BYTE crashRate, BYTE configurationAE, BYTE configurationCrash)
{
    return Bytes{static_cast<BYTE>(flags & 0xFF),
                 static_cast<BYTE>(flags >> 8),
                 0,
                 aeRate,
                 crashRate,
                 0,
                 0,
                 configurationAE,
                 configurationCrash,
                 0};
}

// One row of the table: command, sub-code (-1 any) and the handler.
struct PalomirRow {
    BYTE command;
    int subCode;
    std::optional<Bytes> (CSimPalomir::*answer)(const Bytes& request);
};

}  // namespace

PalomirState CSimPalomir::InitialState()
{
    PalomirState state;
    state.sets[1] = SetRecord(1, 0, 1, 10, 20, 30);
    state.sets[2] = SetRecord(2, 1, 2, 5, 6, 7);
    state.sets[125] = SetRecord(125, 0, 1, 0, 0, 0);
    state.sets[126] = SetRecord(126, 0, 1, 15, 20, 15);
    state.sets[127] = SetRecord(127, 1, 2, 30, 40, 30);
    state.activeSetNumber = 1;
    state.activeSet = state.sets[1];
    state.aeConfiguration[0] = AEConfigurationRecord(0x0001, 0x10, 0x20, 1, 2);
    state.aeConfiguration[1] = AEConfigurationRecord(0x0000, 0x00, 0x00, 0, 0);
    state.aeConfiguration[2] = AEConfigurationRecord(0x0001, 0x10, 0x10, 1, 1);
    state.aeConfiguration[3] = AEConfigurationRecord(0x0003, 0x40, 0x40, 3, 3);
    state.moduleConfiguration = Bytes{0x97, 0, 0, 0, 0, 0, 0, 0};
    // The full identification record every module answers with (the control attaches a module
    // only from a whole one): the sensor's device type code, production 2016 week 42, version 2.3,
    // T0.05, article 12AB0C, serial 12345, 100 working hours; the further device data are 0.
    state.identification = Bytes{kPalomirModuleTypeCode,
                                 0x10,
                                 0x2A,
                                 0x17,
                                 0x05,
                                 0x12,
                                 0xAB,
                                 0x0C,
                                 0x39,
                                 0x30,
                                 0x00,
                                 0x00,
                                 0x64,
                                 0x00,
                                 0x00,
                                 0x00};
    state.identification.resize(kIdentificationRecordSize, 0);
    state.diagnosis = Bytes(16, 0);
    state.moduleState = Bytes(5, 0);
    return state;
}

CSimPalomir::CSimPalomir(const ModuleConfig& module, Sender send)
    : m_module(module), m_send(send), m_state(InitialState()), m_keepAlive(module.address), m_worker(m_mutex, send)
{
    if (module.cycle && !module.cycle->phases.empty())
        m_cycle.emplace(*module.cycle, SimClock::now());
    // Started last, since CollectDue may run on the worker at once and reads m_cycle, which is set
    // above without the lock.
    m_worker.Start([this](SimClock::time_point now, std::vector<Bytes>& due) { return CollectDue(now, due); });
}

std::optional<Bytes> CSimPalomir::Answer(const Bytes& request)
{
    if (request.size() < 3)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    const int subCode = request.size() > 3 ? request[3] : -1;
    // Silence is checked before the one-shot switches, so a silenced request uses up neither
    // FailNext nor AnswerNextLate.
    if (m_silence.Covers(request))
        return std::nullopt;
    // m_lateRequest is never cleared; the comparison with m_lateDue ends the blocking, after which
    // the same request is answered afresh.
    if (!m_lateRequest.empty() && SimClock::now() < m_lateDue && request == m_lateRequest)
        return std::nullopt;  // a retry while its late answer waits

    std::optional<Bytes> answer;
    // A forced payload bypasses the state altogether, so a write in this request is not stored.
    if (m_failNext) {
        answer = Bytes{request[0], m_module.address, request[1]};
        if (subCode >= 0)
            answer->push_back(static_cast<BYTE>(subCode));
        answer->insert(answer->end(), m_failNext->begin(), m_failNext->end());
        m_failNext.reset();
    } else {
        answer = AnswerFromState(request);
    }
    // The answer is already worked out here, so a write takes effect now and the late telegram
    // shows the state at the time of the request. Without an answer m_lateNext stays set for the
    // next request that gets one.
    if (answer && m_lateNext) {
        m_lateRequest = request;
        m_lateDue = SimClock::now() + *m_lateNext;
        m_scheduled.Add(m_lateDue, *answer);
        m_lateNext.reset();
        m_worker.Wake();
        return std::nullopt;
    }
    return answer;
}

std::optional<Bytes> CSimPalomir::AnswerFromState(const Bytes& request)
{
    static const PalomirRow kRows[] = {
        {kModuleStateCommand, -1, &CSimPalomir::ModuleStateAnswer},
        {kSetsCommand, -1, &CSimPalomir::SetsAnswer},
        {kConfigurationCommand, -1, &CSimPalomir::ConfigurationAnswer},
    };
    if (const PalomirRow* row = FindRow(kRows, request))
        return (this->*row->answer)(request);
    return AnswerFor(m_module, request);  // keep-alive and whatever the common rules answer
}

std::optional<Bytes> CSimPalomir::ModuleStateAnswer(const Bytes& request)
{
    Bytes answer{request[0], m_module.address, request[1]};
    answer.insert(answer.end(), m_state.moduleState.begin(), m_state.moduleState.end());
    return answer;
}

// A request of at least 22 bytes (4 header, 18 record) is a write, a shorter one a query. Sub-code
// 0 works on the active set, any other on the stored set of that number, and the answer shows the
// record as it stands after the write.
std::optional<Bytes> CSimPalomir::SetsAnswer(const Bytes& request)
{
    if (request.size() < kPalomirHeader)
        return std::nullopt;
    const BYTE subCode = request[3];
    const bool write = request.size() >= kPalomirHeader + kSetSize;
    const Bytes record =
        write ? Bytes(request.begin() + kPalomirHeader, request.begin() + kPalomirHeader + kSetSize) : Bytes();
    if (subCode == kActiveSetSubCode) {
        if (write && record[kInputOffset] == kUndefined) {
            // The number comes from the record's first byte. An unknown set gives no answer and
            // leaves the active set as it was.
            const auto found = m_state.sets.find(record[0]);
            if (found == m_state.sets.end())
                return std::nullopt;
            m_state.activeSetNumber = record[0];
            m_state.activeSet = found->second;
        } else if (write) {
            // Only the five working values are taken over; the number and the remaining bytes keep
            // what they had. The stored set is not changed, so switching to it again brings its
            // own values back.
            for (const size_t offset : kSetValueOffsets)
                m_state.activeSet[offset] = record[offset];
        }
        Bytes answer{request[0], m_module.address, request[1], kActiveSetSubCode};
        answer.insert(answer.end(), m_state.activeSet.begin(), m_state.activeSet.end());
        return answer;
    }
    if (write) {
        Bytes stored = record;
        // The sub-code wins over the number in the record, so map key and record agree.
        stored[0] = subCode;
        m_state.sets[subCode] = stored;
        // Storing the set in use replaces the active copy too, and with it any working values
        // written since.
        if (subCode == m_state.activeSetNumber)
            m_state.activeSet = stored;
    }
    const auto found = m_state.sets.find(subCode);
    if (found == m_state.sets.end())
        return std::nullopt;
    Bytes answer{request[0], m_module.address, request[1], subCode};
    answer.insert(answer.end(), found->second.begin(), found->second.end());
    if (m_module.namesSetRange && (subCode == kMinimumSetRecord || subCode == kMaximumSetRecord)) {
        std::vector<BYTE> stored;
        for (const auto& [number, set] : m_state.sets)
            stored.push_back(number);
        // Changed in the answer only; the stored limit record keeps its own number.
        answer[kPalomirHeader] = NamedRangeSet(subCode, stored);  // the record's set number
    }
    return answer;
}

// Sub-codes 0 to 3 index aeConfiguration directly. For the two records that can be written, data
// shorter than the record is not stored and the request counts as a query; longer data is cut to
// the record's size.
std::optional<Bytes> CSimPalomir::ConfigurationAnswer(const Bytes& request)
{
    if (request.size() < kPalomirHeader)
        return std::nullopt;
    const BYTE subCode = request[3];
    const Bytes data(request.begin() + kPalomirHeader, request.end());
    Bytes answer{request[0], m_module.address, request[1], subCode};
    if (subCode < 4) {
        if (subCode == 0 && data.size() >= kPalomirAEConfigurationSize) {
            m_state.aeConfiguration[0].assign(data.begin(), data.begin() + kPalomirAEConfigurationSize);
            m_worker.Wake();  // the cycle's blocks go at the new rates
        }
        const Bytes& configuration = m_state.aeConfiguration[subCode];
        answer.insert(answer.end(), configuration.begin(), configuration.end());
        answer.push_back(kUndefined);
        return answer;
    }
    switch (subCode) {
    case kModuleConfigurationSubCode:
        if (data.size() >= m_state.moduleConfiguration.size())
            m_state.moduleConfiguration.assign(
                data.begin(), data.begin() + static_cast<std::ptrdiff_t>(m_state.moduleConfiguration.size()));
        answer.insert(answer.end(), m_state.moduleConfiguration.begin(), m_state.moduleConfiguration.end());
        return answer;
    case kIdentificationSubCode:
        answer.insert(answer.end(), m_state.identification.begin(), m_state.identification.end());
        return answer;
    case kDiagnosisSubCode:
        answer.insert(answer.end(), m_state.diagnosis.begin(), m_state.diagnosis.end());
        return answer;
    default:
        return std::nullopt;
    }
}

void CSimPalomir::FailNext(Bytes payload)
{
    std::lock_guard lock(m_mutex);
    m_failNext = std::move(payload);
}

void CSimPalomir::AnswerNextLate(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_lateNext = delay;
}

void CSimPalomir::SilenceFor(BYTE command, int subCode)
{
    std::lock_guard lock(m_mutex);
    m_silence.Set(command, subCode);
}

void CSimPalomir::EndSilence()
{
    std::lock_guard lock(m_mutex);
    m_silence.End();
}

// Returns false for an unknown set, otherwise what m_send reports. The telegram is built under the
// lock but sent after its release, so m_send does not run with m_mutex held.
bool CSimPalomir::SwitchItself(BYTE setNumber)
{
    Bytes indication;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_state.sets.find(setNumber);
        if (found == m_state.sets.end())
            return false;
        m_state.activeSetNumber = setNumber;
        m_state.activeSet = found->second;
        indication = Bytes{kSetsCommand, m_module.address, 0, kActiveSetSubCode};
        indication.insert(indication.end(), m_state.activeSet.begin(), m_state.activeSet.end());
    }
    return m_send(indication);
}

void CSimPalomir::SetSampleRate(int blocksPerSecond, size_t samples)
{
    {
        std::lock_guard lock(m_mutex);
        m_blocksPerSecond = std::max(blocksPerSecond, 0);
        m_samplesPerBlock = samples;
        // Makes the first block due at once, whatever time was worked out for the old rate.
        m_nextBlock = SimClock::now();
    }
    m_worker.Wake();
}

PalomirState CSimPalomir::State() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

// Replaces the state record only: armed switches, waiting late answers and the block counter carry
// on.
void CSimPalomir::SetState(const PalomirState& state)
{
    std::lock_guard lock(m_mutex);
    m_state = state;
}

// Takes no lock itself although it reads and changes guarded members, so it must be called with
// m_mutex held.
SimClock::time_point CSimPalomir::CollectDue(SimClock::time_point now, std::vector<Bytes>& due)
{
    // Late answers first, then the keep-alive, then the sample blocks.
    const SimClock::time_point late = m_scheduled.Collect(now, due);
    const SimClock::time_point next = std::min(late, m_keepAlive.Collect(now, due));
    if (m_cycle) {
        const Bytes& configuration = m_state.aeConfiguration[0];
        // SetState can put in a shorter configuration; both rate codes then count as 0. The third
        // channel has no code in this configuration and gets 0.
        const bool rates = configuration.size() > kCrashRateCode;
        const std::array<BYTE, 3> rateCodes{rates ? configuration[kAERateCode] : BYTE{0},
                                            rates ? configuration[kCrashRateCode] : BYTE{0}, 0};
        return std::min(next, m_cycle->Collect(now, rateCodes, m_module.address, m_cycleSamples, due));
    }
    if (m_blocksPerSecond == 0)
        return next;
    if (m_nextBlock <= now) {
        for (const BYTE command : {kAESamples, kCrashSamples}) {
            Bytes block{command, m_module.address, 0, m_blockCounter, 0};
            // A ramp that starts at the counter and wraps at 256: counter 254 with 4 samples gives
            // 254, 255, 0, 1.
            for (size_t i = 0; i < m_samplesPerBlock; ++i)
                block.push_back(static_cast<BYTE>(i + m_blockCounter));
            due.push_back(std::move(block));
        }
        // Counted once per pair, so the AE and crash blocks of one moment carry the same number;
        // as a BYTE it goes from 255 to 0.
        ++m_blockCounter;
        m_nextBlock += std::chrono::microseconds(1000000 / m_blocksPerSecond);
        // With 10 blocks a second, a pair due at 0 but collected at 350 ms would next be due at
        // 100 ms; moved to 350 ms, one more pair goes at once and the following one at 450 ms.
        if (m_nextBlock < now)
            m_nextBlock = now;  // no catch-up burst after a stall
    }
    return std::min(next, m_nextBlock);
}

std::unique_ptr<CSimDevice> MakeSimPalomir(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimPalomir>(module, std::move(send));
}

}  // namespace simmodule
