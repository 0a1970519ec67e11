#include "SimHarrier.h"

#include <algorithm>
#include <cstring>

namespace simmodule {

namespace {

using Clock = std::chrono::steady_clock;

// Commands and sub-codes the Harrier module answers.
constexpr BYTE kModuleState = 0x08;
constexpr BYTE kSets = 0x10;
constexpr BYTE kConfiguration = 0x11;
constexpr BYTE kEnvelope = 0x19;
constexpr BYTE kDiagnosisBlock = 0x1F;
constexpr BYTE kSetRecord = 1;
constexpr BYTE kSetActive = 2;
constexpr BYTE kSetMinimum = 125;
constexpr BYTE kSetDefault = 126;
constexpr BYTE kSetMaximum = 127;

// Envelope block header (byte 5): block number, the mark of every block, the last block.
constexpr BYTE kBlockNumber = 0x0F;
constexpr BYTE kBlockMark = 0x50;
constexpr BYTE kLastBlock = 0x80;
// Failure codes of envelope answers.
constexpr BYTE kDataFailure = 1;
constexpr BYTE kSequenceFailure = 4;
constexpr BYTE kBusy = 8;
// Failure code of a set the module does not have.
constexpr BYTE kNoSuchSet = 3;

// A set-parameter record (type 1): ID, continuous measurement, measurement time, the name.
Bytes SetParamsRecord(BYTE id, const char* name)
{
    const size_t length = std::strlen(name);
    Bytes record(6 + length);
    const BYTE head[] = {1, static_cast<BYTE>(6 + length), id, 1, 30, static_cast<BYTE>(length)};
    std::memcpy(record.data(), head, sizeof head);
    std::memcpy(record.data() + sizeof head, name, length);
    return record;
}

// An AE channel (type 2) with one limit, and a voltage channel (type 3).
Bytes AERecord(BYTE limitID)
{
    return Bytes{2, 17, 1, 0x05, 2, 4, 3, 40, 5, 7, 6, 7, 0x20, 5, limitID, 90, 0};
}

Bytes VoltageRecord()
{
    return Bytes{3, 6, 2, 0x03, 7, 9};
}

// A supervision strategy (type 0) with one limit, as the range records carry it.
Bytes StrategyRecord(BYTE limitValue)
{
    return Bytes{0x00, 8, 9, 0x20, 5, 1, limitValue, 0};
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

// The rows (command, sub-code) -> handler; a request no row takes is left to the peer's table.
const CSimHarrier::Rule CSimHarrier::kRules[] = {
    {kModuleState, -1, &CSimHarrier::ModuleStateAnswer},
    {kSets, kSetRecord, &CSimHarrier::SetAnswer},
    {kSets, kSetActive, &CSimHarrier::ActiveSetAnswer},
    {kSets, kSetMinimum, &CSimHarrier::RangeAnswer},
    {kSets, kSetDefault, &CSimHarrier::RangeAnswer},
    {kSets, kSetMaximum, &CSimHarrier::RangeAnswer},
    {kConfiguration, 0, &CSimHarrier::AEConfigurationAnswer},
    {kConfiguration, 1, &CSimHarrier::AEConfigurationAnswer},
    {kConfiguration, 2, &CSimHarrier::AEConfigurationAnswer},
    {kConfiguration, 3, &CSimHarrier::AEConfigurationAnswer},
    {kConfiguration, 4, &CSimHarrier::ModuleConfigurationAnswer},
    {kConfiguration, 5, &CSimHarrier::ModuleConfigurationAnswer},
    {kConfiguration, 6, &CSimHarrier::ModuleConfigurationAnswer},
    {kConfiguration, 7, &CSimHarrier::ModuleConfigurationAnswer},
    {kConfiguration, 8, &CSimHarrier::IdentificationAnswer},
    {kConfiguration, 9, &CSimHarrier::DiagnosisAnswer},
    {kEnvelope, -1, &CSimHarrier::EnvelopeAnswer},
};

std::unique_ptr<CSimDevice> MakeSimHarrier(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimHarrier>(module, std::move(send));
}

CSimHarrier::CSimHarrier(const ModuleConfig& module, Sender send) : m_module(module), m_send(std::move(send))
{
    m_sets[1] = Concat({SetParamsRecord(1, "Roughing"), AERecord(1), VoltageRecord()});
    m_sets[2] = Concat({SetParamsRecord(2, "Finishing"), AERecord(2)});
    m_sets[kSetMinimum] = Concat({SetParamsRecord(1, "min"), StrategyRecord(0)});
    m_sets[kSetDefault] = Concat({SetParamsRecord(1, "default"), StrategyRecord(50)});
    m_sets[kSetMaximum] = Concat({SetParamsRecord(1, "max"), StrategyRecord(200)});
    // Sensors 1 and 2 with positive hold, hold time 10 ms, free envelope pages (differing
    // between current, minimum, default and maximum), then the data rates.
    for (BYTE i = 0; i < 4; ++i) {
        Bytes& record = m_aeConfiguration[i];
        record = Bytes(27, 0);
        record[0] = 0x13;
        record[2] = 1;
        record[3] = static_cast<BYTE>(100 + 10 * i);
        for (size_t b = 5; b < record.size(); ++b)
            record[b] = static_cast<BYTE>(b + i);
    }
    m_moduleConfiguration[0] = {0x97, 40, 0, 0, 0, 0};
    m_moduleConfiguration[1] = {0x00, 0, 0, 0, 0, 0};
    m_moduleConfiguration[2] = {0x13, 45, 0, 0, 0, 0};
    m_moduleConfiguration[3] = {0x99, 80, 0xFF, 99, 0, 0};
    m_identification = IdentificationRecord(module);
    m_diagnosis = {35, 61, 0x01, 4, 0x10, 0x01, 0x20, 0, 0x30, 0, 4, 0, 5, 0, 6, 0, 'o', 'k', 0};
    m_moduleState = {1, 0, 0x41, 0, 0x34, 0x12};
    m_sender = std::thread([this] { RunSender(); });
}

CSimHarrier::~CSimHarrier()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_sender.join();
}

std::optional<Bytes> CSimHarrier::Answer(const Bytes& request)
{
    if (request.size() < 3)
        return AnswerFor(m_module, request);
    std::lock_guard lock(m_lock);
    const Rule* rule = nullptr;
    for (const Rule& candidate : kRules) {
        if (candidate.command == request[0] &&
            (candidate.subCode < 0 || (request.size() > 3 && request[3] == candidate.subCode))) {
            rule = &candidate;
            break;
        }
    }
    if (rule == nullptr)
        return AnswerFor(m_module, request);
    ++m_requestsTaken;
    if (m_silentNext) {
        m_silentNext = false;
        return std::nullopt;
    }
    if (request[0] == kEnvelope) {
        std::optional<Bytes> answer;
        if (EnvelopeSwitch(request, answer))
            return answer;
    }
    Bytes answer;
    if (m_failCode >= 0) {
        const BYTE code = static_cast<BYTE>(m_failCode);
        m_failCode = -1;
        if (request[0] == kEnvelope)
            return EnvelopeFailure(request, code);
        answer = Head(request);
        answer.push_back(request.size() > 3 ? request[3] : 0);
        if (request[0] == kSets)
            answer.push_back(request.size() > 4 ? request[4] : m_activeSet);
        answer.push_back(code);
        return answer;
    }
    if (!(this->*rule->handle)(request, answer))
        return std::nullopt;
    return answer;
}

Bytes CSimHarrier::Head(const Bytes& request) const
{
    return Bytes{request[0], m_module.address, request[1]};
}

Bytes CSimHarrier::SetTelegram(BYTE receiver, BYTE subCode, BYTE setNumber) const
{
    Bytes telegram{kSets, m_module.address, receiver, subCode, setNumber};
    const auto set = m_sets.find(setNumber);
    if (set != m_sets.end())
        telegram.insert(telegram.end(), set->second.begin(), set->second.end());
    return telegram;
}

bool CSimHarrier::ModuleStateAnswer(const Bytes& request, Bytes& answer)
{
    // A set request carries the wanted state first.
    if (request.size() >= 5 && (request[3] == 1 || request[3] == 2))
        m_moduleState[0] = request[3];
    answer = Head(request);
    answer.insert(answer.end(), m_moduleState.begin(), m_moduleState.end());
    return true;
}

bool CSimHarrier::SetAnswer(const Bytes& request, Bytes& answer)
{
    if (request.size() < 5)
        return false;
    const BYTE number = request[4];
    if (request.size() > 5) {
        m_sets[number] = Bytes(request.begin() + 5, request.end());
    } else if (m_sets.count(number) == 0) {
        answer = Head(request);
        answer.insert(answer.end(), {kSetRecord, number, kNoSuchSet});
        return true;
    }
    answer = SetTelegram(request[1], kSetRecord, number);
    return true;
}

bool CSimHarrier::ActiveSetAnswer(const Bytes& request, Bytes& answer)
{
    if (request.size() > 4) {
        const BYTE wanted = request[4];
        if (m_sets.count(wanted) == 0) {
            answer = Head(request);
            answer.insert(answer.end(), {kSetActive, wanted, kNoSuchSet});
            return true;
        }
        m_activeSet = wanted;
    }
    answer = SetTelegram(request[1], static_cast<BYTE>(kSetActive | (m_markActiveSet ? 0x80 : 0)), m_activeSet);
    return true;
}

bool CSimHarrier::RangeAnswer(const Bytes& request, Bytes& answer)
{
    answer = SetTelegram(request[1], request[3], request[3]);
    if (m_nameRangeBySets && answer.size() > 4) {
        BYTE lowest = 0;
        BYTE highest = 0;
        for (const auto& [set, records] : m_sets) {
            if (set >= kSetMinimum)
                continue;
            lowest = lowest == 0 ? set : std::min(lowest, set);
            highest = std::max(highest, set);
        }
        answer[4] = request[3] == kSetMaximum ? highest : lowest;
    }
    // A number the test set for this record answers in any case.
    const auto number = m_rangeSetNumbers.find(request[3]);
    if (number != m_rangeSetNumbers.end())
        answer[4] = number->second;
    return true;
}

void CSimHarrier::NameRangeBySets(bool name)
{
    std::lock_guard lock(m_lock);
    m_nameRangeBySets = name;
}

bool CSimHarrier::AEConfigurationAnswer(const Bytes& request, Bytes& answer)
{
    Bytes& record = m_aeConfiguration[request[3]];
    if (request[3] == 0 && !m_refuseWrites && request.size() >= 4 + record.size())
        record.assign(request.begin() + 4, request.begin() + 4 + static_cast<std::ptrdiff_t>(record.size()));
    answer = Head(request);
    answer.push_back(request[3]);
    answer.insert(answer.end(), record.begin(), record.end());
    return true;
}

bool CSimHarrier::ModuleConfigurationAnswer(const Bytes& request, Bytes& answer)
{
    Bytes& record = m_moduleConfiguration[request[3] - 4];
    if (request[3] == 4 && request.size() >= 4 + 6)
        record.assign(request.begin() + 4, request.begin() + 10);
    answer = Head(request);
    answer.push_back(request[3]);
    answer.insert(answer.end(), record.begin(), record.end());
    return true;
}

bool CSimHarrier::IdentificationAnswer(const Bytes& request, Bytes& answer)
{
    answer = Head(request);
    answer.push_back(8);
    answer.insert(answer.end(), m_identification.begin(), m_identification.end());
    return true;
}

bool CSimHarrier::DiagnosisAnswer(const Bytes& request, Bytes& answer)
{
    answer = Head(request);
    answer.push_back(9);
    answer.insert(answer.end(), m_diagnosis.begin(), m_diagnosis.end());
    return true;
}

// --- envelopes -----------------------------------------------------------------------------------

Bytes CSimHarrier::EnvelopeFailure(const Bytes& request, BYTE code) const
{
    Bytes answer = Head(request);
    answer.insert(answer.end(), {request.size() > 3 ? request[3] : BYTE(0), request.size() > 4 ? request[4] : BYTE(0),
                                 request.size() > 5 ? request[5] : kBlockMark, code});
    return answer;
}

bool CSimHarrier::EnvelopeSwitch(const Bytes& request, std::optional<Bytes>& answer)
{
    if (request.size() < 6)
        return false;
    const int block = request[5] & kBlockNumber;
    if (block == m_dropBlock) {
        m_dropBlock = -1;
        answer.reset();
        return true;
    }
    if (block == m_failBlock) {
        m_failBlock = -1;
        answer = EnvelopeFailure(request, m_failBlockCode);
        return true;
    }
    if (block == 0 && Clock::now() < m_busyUntil) {
        answer = EnvelopeFailure(request, kBusy);
        return true;
    }
    return false;
}

bool CSimHarrier::EnvelopeAnswer(const Bytes& request, Bytes& answer)
{
    if (request.size() < 6)
        return false;
    return request.size() == 6 ? EnvelopeRead(request, answer) : EnvelopeWrite(request, answer);
}

bool CSimHarrier::EnvelopeRead(const Bytes& request, Bytes& answer)
{
    const BYTE block = request[5] & kBlockNumber;
    const auto stored = m_envelopes.find(request[3]);
    if (stored == m_envelopes.end() || stored->second.bytes.size() < kEnvelopeHeaderSize) {
        answer = EnvelopeFailure(request, kDataFailure);
        return true;
    }
    const Bytes& bytes = stored->second.bytes;
    const size_t dataSize = bytes.size() - kEnvelopeHeaderSize;
    const size_t first = kEnvelopeHeaderSize + kEnvelopeBlockData * block;
    if (block > 0 && first >= bytes.size()) {
        answer = EnvelopeFailure(request, kSequenceFailure);
        return true;
    }
    const size_t end = std::min(first + kEnvelopeBlockData, bytes.size());
    const bool last = kEnvelopeBlockData * (block + 1u) >= dataSize;
    answer = Head(request);
    answer.insert(answer.end(), {request[3], request[4], static_cast<BYTE>(kBlockMark | block | (last ? kLastBlock : 0))});
    if (block == 0)
        answer.insert(answer.end(), bytes.begin(), bytes.begin() + kEnvelopeHeaderSize);
    answer.insert(answer.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first),
                  bytes.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

bool CSimHarrier::EnvelopeWrite(const Bytes& request, Bytes& answer)
{
    const BYTE header = request[5];
    const BYTE block = header & kBlockNumber;
    const BYTE set = request[3];
    if (block == 0) {
        if (request.size() < 6 + kEnvelopeHeaderSize) {
            answer = EnvelopeFailure(request, 2);
            return true;
        }
        m_incoming = StoredEnvelope{request[4], Bytes()};
        m_incomingSet = set;
        m_nextBlock = 0;
    }
    if (!m_incoming || block != m_nextBlock || set != m_incomingSet) {
        m_incoming.reset();
        answer = EnvelopeFailure(request, kSequenceFailure);
        return true;
    }
    m_incoming->bytes.insert(m_incoming->bytes.end(), request.begin() + 6, request.end());
    ++m_nextBlock;
    if ((header & kLastBlock) != 0) {
        // Duration 0 and no data: the envelope is deleted.
        const Bytes& bytes = m_incoming->bytes;
        const bool empty = bytes.size() == kEnvelopeHeaderSize &&
                           std::all_of(bytes.begin(), bytes.begin() + 4, [](BYTE b) { return b == 0; });
        if (empty)
            m_envelopes.erase(set);
        else
            m_envelopes[set] = *m_incoming;
        m_incoming.reset();
    }
    answer = Head(request);
    answer.insert(answer.end(), {set, request[4], header, 0});
    return true;
}

// --- state, switches and indications ---------------------------------------------------------------

Bytes CSimHarrier::SetData(BYTE setNumber) const
{
    std::lock_guard lock(m_lock);
    const auto set = m_sets.find(setNumber);
    return set != m_sets.end() ? set->second : Bytes();
}

void CSimHarrier::StoreSet(BYTE setNumber, const Bytes& records)
{
    std::lock_guard lock(m_lock);
    m_sets[setNumber] = records;
}

BYTE CSimHarrier::ActiveSet() const
{
    std::lock_guard lock(m_lock);
    return m_activeSet;
}

bool CSimHarrier::SwitchActiveSetItself(BYTE setNumber)
{
    Bytes indication;
    {
        std::lock_guard lock(m_lock);
        if (m_sets.count(setNumber) == 0)
            return false;
        m_activeSet = setNumber;
        indication = SetTelegram(0, kSetActive, setNumber);
    }
    return m_send(indication);
}

Bytes CSimHarrier::AEConfiguration(BYTE subCode) const
{
    std::lock_guard lock(m_lock);
    return subCode < 4 ? m_aeConfiguration[subCode] : Bytes();
}

void CSimHarrier::SetAEConfiguration(BYTE subCode, const Bytes& record)
{
    std::lock_guard lock(m_lock);
    if (subCode < 4)
        m_aeConfiguration[subCode] = record;
}

void CSimHarrier::RefuseConfigurationWrites(bool refuse)
{
    std::lock_guard lock(m_lock);
    m_refuseWrites = refuse;
}

Bytes CSimHarrier::ModuleConfiguration(BYTE subCode) const
{
    std::lock_guard lock(m_lock);
    return subCode >= 4 && subCode < 8 ? m_moduleConfiguration[subCode - 4] : Bytes();
}

void CSimHarrier::SetModuleState(const Bytes& record)
{
    std::lock_guard lock(m_lock);
    m_moduleState = record;
}

bool CSimHarrier::SendModuleStateIndication()
{
    Bytes indication{kModuleState, m_module.address, 0};
    {
        std::lock_guard lock(m_lock);
        indication.insert(indication.end(), m_moduleState.begin(), m_moduleState.end());
    }
    return m_send(indication);
}

Bytes CSimHarrier::DataBlockTelegram(BYTE module, BYTE receiver, BYTE command, BYTE id, BYTE subType, WORD counter,
                                     const Bytes& data)
{
    Bytes telegram{command, module, receiver};
    if (command != kDiagnosisBlock)
        telegram.insert(telegram.end(), {id, subType});
    telegram.insert(telegram.end(), {static_cast<BYTE>(counter & 0xFF), static_cast<BYTE>(counter >> 8)});
    telegram.insert(telegram.end(), data.begin(), data.end());
    return telegram;
}

bool CSimHarrier::SendDataBlock(BYTE command, BYTE id, BYTE subType, WORD counter, const Bytes& data)
{
    return m_send(DataBlockTelegram(m_module.address, 0, command, id, subType, counter, data));
}

void CSimHarrier::StreamDataBlocks(std::chrono::milliseconds period, BYTE receiver)
{
    {
        std::lock_guard lock(m_lock);
        m_streamPeriod = period;
        m_streamReceiver = receiver;
    }
    m_wake.notify_all();
}

void CSimHarrier::RunSender()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        if (m_streamPeriod.count() == 0) {
            m_wake.wait(lock, [this] { return m_stop || m_streamPeriod.count() > 0; });
            continue;
        }
        // One block of each kind: AE and voltage of channel 1, Profibus of channel 2, diagnosis.
        ++m_streamCounter;
        const BYTE address = m_module.address;
        const BYTE receiver = m_streamReceiver;
        const WORD counter = m_streamCounter;
        const Bytes data{static_cast<BYTE>(counter & 0xFF), 10, 20, 30};
        const Bytes blocks[] = {
            DataBlockTelegram(address, receiver, 0x1C, 1, 0, counter, data),
            DataBlockTelegram(address, receiver, 0x1D, 1, 0, counter, data),
            DataBlockTelegram(address, receiver, 0x1E, 2, 0, counter, data),
            DataBlockTelegram(address, receiver, kDiagnosisBlock, 0, 0, counter, data),
        };
        // Written without the lock, so the link thread can take requests meanwhile.
        lock.unlock();
        for (const Bytes& block : blocks)
            m_send(block);
        lock.lock();
        m_wake.wait_for(lock, m_streamPeriod, [this] { return m_stop; });
    }
}

Bytes CSimHarrier::Envelope(BYTE setNumber) const
{
    std::lock_guard lock(m_lock);
    const auto stored = m_envelopes.find(setNumber);
    return stored != m_envelopes.end() ? stored->second.bytes : Bytes();
}

void CSimHarrier::StoreEnvelope(BYTE setNumber, BYTE envelopeID, const Bytes& headerAndData)
{
    std::lock_guard lock(m_lock);
    m_envelopes[setNumber] = StoredEnvelope{envelopeID, headerAndData};
}

void CSimHarrier::BusyFor(std::chrono::milliseconds span)
{
    std::lock_guard lock(m_lock);
    m_busyUntil = Clock::now() + span;
}

void CSimHarrier::FailNext(BYTE code)
{
    std::lock_guard lock(m_lock);
    m_failCode = code;
}

void CSimHarrier::FailEnvelopeBlock(BYTE block, BYTE code)
{
    std::lock_guard lock(m_lock);
    m_failBlock = block;
    m_failBlockCode = code;
}

void CSimHarrier::DropEnvelopeBlock(BYTE block)
{
    std::lock_guard lock(m_lock);
    m_dropBlock = block;
}

void CSimHarrier::SilentForNext()
{
    std::lock_guard lock(m_lock);
    m_silentNext = true;
}

void CSimHarrier::MarkActiveSetAnswers(bool mark)
{
    std::lock_guard lock(m_lock);
    m_markActiveSet = mark;
}

void CSimHarrier::SetRangeSetNumber(BYTE subCode, BYTE setNumber)
{
    std::lock_guard lock(m_lock);
    m_rangeSetNumbers[subCode] = setNumber;
}

size_t CSimHarrier::RequestsTaken() const
{
    std::lock_guard lock(m_lock);
    return m_requestsTaken;
}

}  // namespace simmodule
