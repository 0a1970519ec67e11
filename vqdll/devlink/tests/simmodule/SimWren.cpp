#include "SimWren.h"

#include <algorithm>
#include <cstring>

namespace simmodule {

namespace {

using Clock = std::chrono::steady_clock;

// Commands and sub-codes the Wren module answers.
constexpr BYTE kKeepAlive = 4;
constexpr BYTE kModuleState = 8;
constexpr BYTE kSets = 16;
constexpr BYTE kConfiguration = 17;
constexpr BYTE kRpmData = 28;
constexpr BYTE kAmplitudeData = 29;
constexpr BYTE kXyData = 30;
constexpr BYTE kSetWrite = 1;
constexpr BYTE kSetActive = 2;
constexpr BYTE kSetMinimum = 125;
constexpr BYTE kSetDefault = 126;
constexpr BYTE kSetMaximum = 127;

// Failure code of a switch to a set the module does not have.
constexpr BYTE kNoSuchSet = 3;
// Keep-alives go out this often, as every module sends them (the TCP link is watched with 5 s).
constexpr auto kKeepAlivePeriod = std::chrono::milliseconds(1000);

void AppendWord(Bytes& bytes, WORD value)
{
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

// A set-parameter block (type 1): analog output 0, the mode code, the scaling code, the name.
Bytes SetParamsBlock(BYTE modeCode, BYTE scaling, const char* name)
{
    const size_t length = std::strlen(name);
    Bytes block(7 + length);
    const BYTE head[] = {1, static_cast<BYTE>(7 + length), 0, 0, modeCode, scaling, static_cast<BYTE>(length)};
    std::memcpy(block.data(), head, sizeof head);
    std::memcpy(block.data() + sizeof head, name, length);
    return block;
}

// A plane block (type 2) of 12 bytes.
Bytes PlaneBlock(BYTE id, BYTE adaption, WORD limit1, WORD limit2, WORD rpmLimit, BYTE offset)
{
    Bytes block{2, 12, id, id, adaption};
    AppendWord(block, limit1);
    AppendWord(block, limit2);
    AppendWord(block, rpmLimit);
    block.push_back(offset);
    return block;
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
const CSimWren::Rule CSimWren::kRules[] = {
    {kModuleState, -1, &CSimWren::ModuleStateAnswer},
    {kSets, kSetActive, &CSimWren::ActiveSetAnswer},
    {kSets, kSetWrite, &CSimWren::WriteSetAnswer},
    {kSets, kSetMinimum, &CSimWren::LimitSetAnswer},
    {kSets, kSetDefault, &CSimWren::LimitSetAnswer},
    {kSets, kSetMaximum, &CSimWren::LimitSetAnswer},
    {kConfiguration, 0, &CSimWren::BalConfigurationAnswer},
    {kConfiguration, 1, &CSimWren::BalConfigurationAnswer},
    {kConfiguration, 2, &CSimWren::BalConfigurationAnswer},
    {kConfiguration, 3, &CSimWren::BalConfigurationAnswer},
    {kConfiguration, 4, &CSimWren::ModuleConfigurationAnswer},
    {kConfiguration, 5, &CSimWren::ModuleConfigurationAnswer},
    {kConfiguration, 6, &CSimWren::ModuleConfigurationAnswer},
    {kConfiguration, 7, &CSimWren::ModuleConfigurationAnswer},
    {kConfiguration, 8, &CSimWren::IdentificationAnswer},
    {kConfiguration, 9, &CSimWren::DiagnosisAnswer},
    {kRpmData, -1, &CSimWren::MeasuredDataAnswer},
    {kAmplitudeData, -1, &CSimWren::MeasuredDataAnswer},
    {kXyData, -1, &CSimWren::MeasuredDataAnswer},
};

std::unique_ptr<CSimDevice> MakeSimWren(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimWren>(module, std::move(send));
}

CSimWren::CSimWren(const ModuleConfig& module, Sender send) : m_module(module), m_send(std::move(send))
{
    // Two sets, the limits, and plausible configuration records of a two-plane module.
    m_sets[1] = Concat({SetParamsBlock(4, 2, "Wheel A"), PlaneBlock(0, 3, 100, 200, 3000, 0),
                        PlaneBlock(1, 3, 110, 210, 3100, 1)});
    m_sets[2] = Concat({SetParamsBlock(6, 2, "Wheel B swapped"), PlaneBlock(0, 5, 300, 400, 2500, 2),
                        PlaneBlock(1, 6, 310, 410, 2600, 3)});
    m_sets[kSetMinimum] = Concat({SetParamsBlock(0, 0, "min"), PlaneBlock(0, 0, 0, 0, 0, 0),
                                  PlaneBlock(1, 0, 0, 0, 0, 0)});
    m_sets[kSetDefault] = Concat({SetParamsBlock(4, 2, "default"), PlaneBlock(0, 3, 100, 200, 3000, 0),
                                  PlaneBlock(1, 3, 100, 200, 3000, 0)});
    m_sets[kSetMaximum] = Concat({SetParamsBlock(4, 7, "max"), PlaneBlock(0, 31, 9999, 9999, 20000, 255),
                                  PlaneBlock(1, 31, 9999, 9999, 20000, 255)});
    m_balConfiguration[0] = {0x05, 0, 0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 8, 0x30, 9};
    m_balConfiguration[1] = Bytes(14, 0);
    m_balConfiguration[2] = {0x00, 0, 0xFF, 0xFF, 1, 1, 1, 1, 1, 1, 1, 1, 0x10, 0};
    m_balConfiguration[3] = {0x07, 0, 0xFF, 0xFF, 9, 9, 9, 9, 9, 9, 9, 9, 0xF0, 0xFF};
    m_moduleConfiguration[0] = {0x97, 40, 0, 0, 0, 0};
    m_moduleConfiguration[1] = {0x00, 0, 0, 0, 0, 0};
    m_moduleConfiguration[2] = {0x13, 45, 0, 0, 0, 0};
    m_moduleConfiguration[3] = {0x99, 80, 0xFF, 99, 0, 0};
    m_identification = Bytes(45, 0);
    const BYTE head[] = {module.typeCode, 24, 10, 12, 5, 0x01, 0xAB, 0x0C, module.address, 0, 0, 0, 0xE8, 0x03};
    std::memcpy(m_identification.data(), head, sizeof head);
    m_diagnosis = {35, 61, 0x01, 4, 0x10, 0x01, 0x20, 0, 0x30, 0, 4, 0, 5, 0, 6, 0, 'o', 'k', 0};
    m_moduleState = {1, 0, 0, 0, 0, 0, 0};
    const Clock::time_point now = Clock::now();
    m_nextKeepAlive = now + kKeepAlivePeriod;
    m_nextStream = now;
    m_sender = std::thread([this] { RunSender(); });
}

CSimWren::~CSimWren()
{
    Stop();
}

void CSimWren::Stop()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_sender.joinable())
        m_sender.join();
}

std::optional<Bytes> CSimWren::Answer(const Bytes& request)
{
    if (request.size() < 3 || request[0] == kKeepAlive)
        return AnswerFor(m_module, request);
    std::unique_lock lock(m_lock);
    const Rule* rule = nullptr;
    for (const Rule& candidate : kRules) {
        if (candidate.command == request[0] &&
            (candidate.subCode < 0 || (request.size() > 3 && request[3] == candidate.subCode))) {
            rule = &candidate;
            break;
        }
    }
    if (rule == nullptr) {
        lock.unlock();
        return AnswerFor(m_module, request);
    }
    ++m_requestsTaken;
    if (m_silentNext) {
        m_silentNext = false;
        return std::nullopt;
    }
    Bytes answer;
    if (m_failCode >= 0) {
        // [command][module][PC][sub-code][set][code]: the set of the request, else the active one.
        answer = Head(request);
        answer.push_back(request.size() > 3 ? request[3] : 0);
        answer.push_back(request.size() > 4 ? request[4] : m_activeSet);
        answer.push_back(static_cast<BYTE>(m_failCode));
        m_failCode = -1;
    } else if (!m_answerNext.empty()) {
        answer = Head(request);
        answer.insert(answer.end(), m_answerNext.begin(), m_answerNext.end());
        m_answerNext.clear();
    } else if (!(this->*rule->handle)(request, answer)) {
        return std::nullopt;
    }
    const std::chrono::milliseconds delay = m_delayNext;
    m_delayNext = std::chrono::milliseconds(0);
    if (delay.count() == 0)
        return answer;
    m_pending.emplace(Clock::now() + delay, std::move(answer));
    lock.unlock();
    m_wake.notify_all();
    return std::nullopt;
}

Bytes CSimWren::Head(const Bytes& request) const
{
    return Bytes{request[0], m_module.address, request[1]};
}

Bytes CSimWren::SetTelegram(BYTE receiver, BYTE subCode, BYTE setNumber) const
{
    Bytes telegram{kSets, m_module.address, receiver, subCode, setNumber};
    const auto set = m_sets.find(setNumber);
    if (set != m_sets.end())
        telegram.insert(telegram.end(), set->second.begin(), set->second.end());
    return telegram;
}

bool CSimWren::ModuleStateAnswer(const Bytes& request, Bytes& answer)
{
    answer = Head(request);
    answer.insert(answer.end(), m_moduleState.begin(), m_moduleState.end());
    return true;
}

bool CSimWren::ActiveSetAnswer(const Bytes& request, Bytes& answer)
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
    answer = SetTelegram(request[1], kSetActive, m_activeSet);
    return true;
}

bool CSimWren::WriteSetAnswer(const Bytes& request, Bytes& answer)
{
    if (request.size() < 5)
        return false;
    if (request.size() == 5 && m_sets.count(request[4]) == 0) {
        answer = Head(request);
        answer.insert(answer.end(), {kSetWrite, request[4], kNoSuchSet});
        return true;
    }
    if (request.size() > 5)
        m_sets[request[4]] = Bytes(request.begin() + 5, request.end());
    answer = SetTelegram(request[1], kSetWrite, request[4]);
    return true;
}

bool CSimWren::LimitSetAnswer(const Bytes& request, Bytes& answer)
{
    answer = SetTelegram(request[1], request[3], request[3]);
    if (m_nameRangeBySets && request[3] != kSetDefault) {
        BYTE lowest = 0;
        BYTE highest = 0;
        for (const auto& [set, blocks] : m_sets) {
            if (set >= kSetMinimum)
                continue;
            lowest = lowest == 0 ? set : std::min(lowest, set);
            highest = std::max(highest, set);
        }
        answer[4] = request[3] == kSetMaximum ? highest : lowest;
    }
    return true;
}

void CSimWren::NameRangeBySets(bool name)
{
    std::lock_guard lock(m_lock);
    m_nameRangeBySets = name;
}

bool CSimWren::BalConfigurationAnswer(const Bytes& request, Bytes& answer)
{
    Bytes& record = m_balConfiguration[request[3]];
    // A write of the configuration in use carries the 14 bytes; the answer is what is now used.
    if (request[3] == 0 && request.size() >= 4 + 14 && !m_refuseConfigurations)
        record.assign(request.begin() + 4, request.begin() + 18);
    answer = Head(request);
    answer.push_back(request[3]);
    answer.insert(answer.end(), record.begin(), record.end());
    return true;
}

bool CSimWren::ModuleConfigurationAnswer(const Bytes& request, Bytes& answer)
{
    Bytes& record = m_moduleConfiguration[request[3] - 4];
    if (request[3] == 4 && request.size() >= 4 + 6)
        record.assign(request.begin() + 4, request.begin() + 10);
    answer = Head(request);
    answer.push_back(request[3]);
    answer.insert(answer.end(), record.begin(), record.end());
    return true;
}

bool CSimWren::IdentificationAnswer(const Bytes& request, Bytes& answer)
{
    answer = Head(request);
    answer.push_back(8);
    answer.insert(answer.end(), m_identification.begin(), m_identification.end());
    return true;
}

bool CSimWren::DiagnosisAnswer(const Bytes& request, Bytes& answer)
{
    answer = Head(request);
    answer.push_back(9);
    answer.insert(answer.end(), m_diagnosis.begin(), m_diagnosis.end());
    return true;
}

bool CSimWren::MeasuredDataAnswer(const Bytes& request, Bytes& answer)
{
    // A query answers plane 0's values.
    answer = Head(request);
    answer.push_back(0);
    if (request[0] == kRpmData) {
        AppendWord(answer, m_rpm[0]);
    } else if (request[0] == kAmplitudeData) {
        AppendWord(answer, m_amplitude[0]);
    } else {
        AppendWord(answer, m_x[0]);
        AppendWord(answer, m_y[0]);
    }
    return true;
}

// --- state, switches and streams -------------------------------------------------------------------

Bytes CSimWren::SetData(BYTE setNumber) const
{
    std::lock_guard lock(m_lock);
    const auto set = m_sets.find(setNumber);
    return set != m_sets.end() ? set->second : Bytes();
}

void CSimWren::StoreSet(BYTE setNumber, const Bytes& blocks)
{
    std::lock_guard lock(m_lock);
    m_sets[setNumber] = blocks;
}

BYTE CSimWren::ActiveSet() const
{
    std::lock_guard lock(m_lock);
    return m_activeSet;
}

bool CSimWren::SwitchActiveSetItself(BYTE setNumber)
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

Bytes CSimWren::BalConfiguration(BYTE subCode) const
{
    std::lock_guard lock(m_lock);
    return subCode < 4 ? m_balConfiguration[subCode] : Bytes();
}

void CSimWren::SetIdentification(const Bytes& record)
{
    std::lock_guard lock(m_lock);
    m_identification = record;
}

Bytes CSimWren::ModuleConfiguration(BYTE subCode) const
{
    std::lock_guard lock(m_lock);
    return subCode >= 4 && subCode < 8 ? m_moduleConfiguration[subCode - 4] : Bytes();
}

void CSimWren::RefuseConfigurations(bool refuse)
{
    std::lock_guard lock(m_lock);
    m_refuseConfigurations = refuse;
}

void CSimWren::SetModuleState(const Bytes& record)
{
    std::lock_guard lock(m_lock);
    m_moduleState = record;
}

void CSimWren::SetMeasuredValues(BYTE plane, WORD rpm, WORD amplitude, WORD x, WORD y)
{
    if (plane > 1)
        return;
    std::lock_guard lock(m_lock);
    m_rpm[plane] = rpm;
    m_amplitude[plane] = amplitude;
    m_x[plane] = x;
    m_y[plane] = y;
}

void CSimWren::Stream(std::chrono::milliseconds period, BYTE receiver)
{
    {
        std::lock_guard lock(m_lock);
        m_streamPeriod = period;
        m_streamReceiver = receiver;
        m_nextStream = Clock::now();
    }
    m_wake.notify_all();
}

size_t CSimWren::StreamedCount() const
{
    std::lock_guard lock(m_lock);
    return m_streamed;
}

void CSimWren::FailNext(BYTE code)
{
    std::lock_guard lock(m_lock);
    m_failCode = code;
}

void CSimWren::AnswerNextWith(const Bytes& afterHeader)
{
    std::lock_guard lock(m_lock);
    m_answerNext = afterHeader;
}

void CSimWren::DelayNext(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_lock);
    m_delayNext = delay;
}

void CSimWren::SilentForNext()
{
    std::lock_guard lock(m_lock);
    m_silentNext = true;
}

size_t CSimWren::RequestsTaken() const
{
    std::lock_guard lock(m_lock);
    return m_requestsTaken;
}

void CSimWren::RunSender()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        Clock::time_point next = m_nextKeepAlive;
        if (m_streamPeriod.count() > 0 && m_nextStream < next)
            next = m_nextStream;
        if (!m_pending.empty() && m_pending.begin()->first < next)
            next = m_pending.begin()->first;
        m_wake.wait_until(lock, next);
        if (m_stop)
            break;
        const Clock::time_point now = Clock::now();
        std::vector<Bytes> due;
        while (!m_pending.empty() && m_pending.begin()->first <= now) {
            due.push_back(std::move(m_pending.begin()->second));
            m_pending.erase(m_pending.begin());
        }
        if (now >= m_nextKeepAlive) {
            due.push_back(Bytes{kKeepAlive, m_module.address, 0});
            m_nextKeepAlive = now + kKeepAlivePeriod;
        }
        if (m_streamPeriod.count() > 0 && now >= m_nextStream) {
            for (BYTE plane = 0; plane < 2; ++plane) {
                Bytes rpm{kRpmData, m_module.address, m_streamReceiver, plane};
                AppendWord(rpm, m_rpm[plane]);
                Bytes amplitude{kAmplitudeData, m_module.address, m_streamReceiver, plane};
                AppendWord(amplitude, m_amplitude[plane]);
                Bytes xy{kXyData, m_module.address, m_streamReceiver, plane};
                AppendWord(xy, m_x[plane]);
                AppendWord(xy, m_y[plane]);
                due.push_back(std::move(rpm));
                due.push_back(std::move(amplitude));
                due.push_back(std::move(xy));
            }
            m_streamed += 6;
            m_nextStream = now + m_streamPeriod;
        }
        // Written without the lock, so the link thread can take requests meanwhile.
        lock.unlock();
        for (const Bytes& telegram : due)
            m_send(telegram);
        lock.lock();
    }
}

}  // namespace simmodule
