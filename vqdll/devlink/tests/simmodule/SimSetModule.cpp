/*
 * Builds the answers of a simulated module with parameter sets straight from the byte records the
 * class holds. CommonHandler maps a request's command and sub-code to a member function; the
 * family class takes m_lock, asks TakeRequest and TakeFailure, and then calls that function, which
 * reads or changes the records and fills the answer. The handlers, Head and SetTelegram take no
 * lock themselves, whereas the public getters and setters do. The mutex is not recursive, so a
 * handler must not call one of those.
 */
#include "SimSetModule.h"

#include <algorithm>

namespace simmodule {

namespace {

// Failure code of a set the module does not have.
constexpr BYTE kNoSuchSet = 3;

}  // namespace

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The sub-codes in the table are also the handlers' range check: the configuration handlers index
// their arrays with byte 3 unchecked, so a new configuration row has to stay within 0-3 or 4-7, or
// bring a handler of its own.
CSimSetModule::Handler CSimSetModule::CommonHandler(const Bytes& request)
{
    struct Row {
        BYTE command;
        int subCode;  // byte 3 the request must carry; -1 any (or none)
        Handler handle;
    };
    static const Row kRows[] = {
        {kModuleStateCommand, -1, &CSimSetModule::ModuleStateAnswer},
        {kSetsCommand, kSetWrite, &CSimSetModule::SetAnswer},
        {kSetsCommand, kSetActive, &CSimSetModule::ActiveSetAnswer},
        {kSetsCommand, kSetMinimum, &CSimSetModule::RangeAnswer},
        {kSetsCommand, kSetDefault, &CSimSetModule::RangeAnswer},
        {kSetsCommand, kSetMaximum, &CSimSetModule::RangeAnswer},
        {kConfigurationCommand, 0, &CSimSetModule::FamilyConfigurationAnswer},
        {kConfigurationCommand, 1, &CSimSetModule::FamilyConfigurationAnswer},
        {kConfigurationCommand, 2, &CSimSetModule::FamilyConfigurationAnswer},
        {kConfigurationCommand, 3, &CSimSetModule::FamilyConfigurationAnswer},
        {kConfigurationCommand, 4, &CSimSetModule::ModuleConfigurationAnswer},
        {kConfigurationCommand, 5, &CSimSetModule::ModuleConfigurationAnswer},
        {kConfigurationCommand, 6, &CSimSetModule::ModuleConfigurationAnswer},
        {kConfigurationCommand, 7, &CSimSetModule::ModuleConfigurationAnswer},
        {kConfigurationCommand, 8, &CSimSetModule::IdentificationAnswer},
        {kConfigurationCommand, 9, &CSimSetModule::DiagnosisAnswer},
    };
    const Row* row = FindRow(kRows, request);
    return row != nullptr ? row->handle : nullptr;
}

CSimSetModule::CSimSetModule(const ModuleConfig& module, Sender send, SetModuleRules rules)
    : m_module(module), m_send(std::move(send)), m_rules(rules), m_nameRangeBySets(module.namesSetRange)
{
}

// Swaps the addresses: a request {0x10, 1, 5, ..} to the module at address 5 gives {0x10, 5, 1}.
// The request must have at least two bytes.
Bytes CSimSetModule::Head(const Bytes& request) const
{
    return Bytes{request[0], m_module.address, request[1]};
}

// The caller holds m_lock. For a number without a stored set the telegram ends after the set
// number, five bytes in all, so byte 4 exists in either case.
Bytes CSimSetModule::SetTelegram(BYTE receiver, BYTE subCode, BYTE setNumber) const
{
    Bytes telegram{kSetsCommand, m_module.address, receiver, subCode, setNumber};
    const auto set = m_sets.find(setNumber);
    if (set != m_sets.end())
        telegram.insert(telegram.end(), set->second.begin(), set->second.end());
    return telegram;
}

bool CSimSetModule::TakeRequest(const Bytes* request)
{
    // Counted before the switches are looked at, so swallowed requests show up in RequestsTaken
    // too.
    ++m_requestsTaken;
    // A command on the silent list is swallowed here without using up m_silentNext, which stays
    // set for a later request.
    if (request != nullptr && !request->empty() &&
        std::find(m_silentCommands.begin(), m_silentCommands.end(), (*request)[0]) != m_silentCommands.end())
        return false;
    if (!m_silentNext)
        return true;
    m_silentNext = false;
    return false;
}

std::optional<BYTE> CSimSetModule::TakeFailCode()
{
    // The code is kept in an int so that -1 can mean none while every byte value, 0 included,
    // remains usable as a code.
    if (m_failCode < 0)
        return std::nullopt;
    const BYTE code = static_cast<BYTE>(m_failCode);
    m_failCode = -1;
    return code;
}

std::optional<Bytes> CSimSetModule::TakeFailure(const Bytes& request)
{
    // Taken before the answer is built, so one FailNext fails one request. With code 7, module
    // address 5 and the request {0x10, 1, 5, 1, 2} the answer is {0x10, 5, 1, 1, 2, 7}. A request
    // without a byte 3 is answered with sub-code 0.
    const std::optional<BYTE> code = TakeFailCode();
    if (!code)
        return std::nullopt;
    // [command][module][PC][sub-code]([set])[code]: the set of the request, else the active one.
    Bytes answer = Head(request);
    answer.push_back(request.size() > 3 ? request[3] : 0);
    if (m_rules.failureAlwaysNamesSet || request[0] == kSetsCommand)
        answer.push_back(request.size() > 4 ? request[4] : m_activeSet);
    answer.push_back(*code);
    return answer;
}

// Anything that does not qualify as a write is answered as a query. Since a write replaces the
// first byte in place, a family that takes state writes must keep a state record of at least one
// byte.
bool CSimSetModule::ModuleStateAnswer(const Bytes& request, Bytes& answer)
{
    // A set request carries the wanted state first.
    if (m_rules.takesStateWrites && request.size() >= 5 && (request[3] == 1 || request[3] == 2))
        m_moduleState[0] = request[3];
    answer = Head(request);
    answer.insert(answer.end(), m_moduleState.begin(), m_moduleState.end());
    return true;
}

bool CSimSetModule::SetAnswer(const Bytes& request, Bytes& answer)
{
    // [16][PC][module][1][set] asks for the stored set; with data behind it, a write.
    if (request.size() < 5)
        return false;
    const BYTE number = request[4];
    // A write creates the set if the number is new and replaces its data as a whole, with no check
    // of content or number. The answer then reads the set back from the map, so the asker sees
    // what was stored.
    if (request.size() > 5) {
        m_sets[number] = Bytes(request.begin() + 5, request.end());
    } else if (m_sets.count(number) == 0) {
        answer = Head(request);
        answer.insert(answer.end(), {kSetWrite, number, kNoSuchSet});
        return true;
    }
    answer = SetTelegram(request[1], kSetWrite, number);
    return true;
}

bool CSimSetModule::ActiveSetAnswer(const Bytes& request, Bytes& answer)
{
    // With a byte 4 the request is a switch, without it a query of the active set. A switch to a
    // set that is not stored leaves m_activeSet as it was.
    if (request.size() > 4) {
        const BYTE wanted = request[4];
        if (m_sets.count(wanted) == 0) {
            answer = Head(request);
            answer.insert(answer.end(), {kSetActive, wanted, kNoSuchSet});
            return true;
        }
        m_activeSet = wanted;
    }
    // With the mark on, byte 3 goes out as 2 | 0x80 = 0x82.
    answer = SetTelegram(request[1], static_cast<BYTE>(kSetActive | (m_markActiveSet ? 0x80 : 0)), m_activeSet);
    return true;
}

bool CSimSetModule::RangeAnswer(const Bytes& request, Bytes& answer)
{
    // The range records lie in m_sets under their own sub-codes, so byte 3 serves as both sub-code
    // and set number. What follows changes the number in byte 4; the data remain those of the
    // range record.
    answer = SetTelegram(request[1], request[3], request[3]);
    if (m_nameRangeBySets && (m_rules.namesDefaultBySets || request[3] != kSetDefault)) {
        std::vector<BYTE> stored;
        for (const auto& [set, data] : m_sets)
            stored.push_back(set);
        answer[4] = NamedRangeSet(request[3] == kSetMaximum ? kMaximumSetRecord : kMinimumSetRecord, stored);
    }
    // A number the test set for this record answers in any case.
    const auto number = m_rangeSetNumbers.find(request[3]);
    if (number != m_rangeSetNumbers.end())
        answer[4] = number->second;
    return true;
}

bool CSimSetModule::FamilyConfigurationAnswer(const Bytes& request, Bytes& answer)
{
    Bytes& record = m_familyConfiguration[request[3]];
    // A write of the configuration in use carries the whole record; the answer is what is now used.
    if (request[3] == 0 && !m_refuseConfigurationWrites && request.size() >= 4 + record.size())
        record.assign(request.begin() + 4, request.begin() + 4 + static_cast<std::ptrdiff_t>(record.size()));
    answer = Head(request);
    answer.push_back(request[3]);
    answer.insert(answer.end(), record.begin(), record.end());
    return true;
}

bool CSimSetModule::ModuleConfigurationAnswer(const Bytes& request, Bytes& answer)
{
    // Sub-codes 4-7 lie at indices 0-3. Only sub-code 4 accepts a write, of six bytes after byte
    // 3; RefuseConfigurationWrites has no effect on it.
    Bytes& record = m_moduleConfiguration[request[3] - 4];
    if (request[3] == 4 && request.size() >= 4 + 6)
        record.assign(request.begin() + 4, request.begin() + 10);
    answer = Head(request);
    answer.push_back(request[3]);
    answer.insert(answer.end(), record.begin(), record.end());
    return true;
}

bool CSimSetModule::IdentificationAnswer(const Bytes& request, Bytes& answer)
{
    answer = Head(request);
    answer.push_back(8);
    answer.insert(answer.end(), m_identification.begin(), m_identification.end());
    return true;
}

bool CSimSetModule::DiagnosisAnswer(const Bytes& request, Bytes& answer)
{
    answer = Head(request);
    answer.push_back(9);
    answer.insert(answer.end(), m_diagnosis.begin(), m_diagnosis.end());
    return true;
}

Bytes CSimSetModule::SetData(BYTE setNumber) const
{
    std::lock_guard lock(m_lock);
    const auto set = m_sets.find(setNumber);
    return set != m_sets.end() ? set->second : Bytes();
}

void CSimSetModule::StoreSet(BYTE setNumber, const Bytes& data)
{
    std::lock_guard lock(m_lock);
    m_sets[setNumber] = data;
}

BYTE CSimSetModule::ActiveSet() const
{
    std::lock_guard lock(m_lock);
    return m_activeSet;
}

// The return value is also false when sending fails; the switch has been made by then. The
// indication carries the plain sub-code 2 even while m_markActiveSet is on.
bool CSimSetModule::SwitchActiveSetItself(BYTE setNumber)
{
    Bytes indication;
    {
        std::lock_guard lock(m_lock);
        if (m_sets.count(setNumber) == 0)
            return false;
        m_activeSet = setNumber;
        indication = SetTelegram(0, kSetActive, setNumber);
    }
    // Sent after the lock is released, so a slow link does not hold up the handlers.
    return m_send(indication);
}

// Takes m_lock itself, so code already running under it has to read m_familyConfiguration
// directly.
Bytes CSimSetModule::FamilyConfiguration(BYTE subCode) const
{
    std::lock_guard lock(m_lock);
    return subCode < 4 ? m_familyConfiguration[subCode] : Bytes();
}

void CSimSetModule::SetFamilyConfiguration(BYTE subCode, const Bytes& record)
{
    std::lock_guard lock(m_lock);
    if (subCode < 4)
        m_familyConfiguration[subCode] = record;
}

Bytes CSimSetModule::ModuleConfiguration(BYTE subCode) const
{
    std::lock_guard lock(m_lock);
    return subCode >= 4 && subCode < 8 ? m_moduleConfiguration[subCode - 4] : Bytes();
}

void CSimSetModule::SetModuleState(const Bytes& record)
{
    std::lock_guard lock(m_lock);
    m_moduleState = record;
}

void CSimSetModule::RefuseConfigurationWrites(bool refuse)
{
    std::lock_guard lock(m_lock);
    m_refuseConfigurationWrites = refuse;
}

void CSimSetModule::FailNext(BYTE code)
{
    std::lock_guard lock(m_lock);
    // A code still pending is replaced, not queued.
    m_failCode = code;
}

void CSimSetModule::SilentForNext()
{
    std::lock_guard lock(m_lock);
    m_silentNext = true;
}

void CSimSetModule::SilentTo(BYTE command, bool silent)
{
    std::lock_guard lock(m_lock);
    // Removing the command first keeps it from being listed twice, and makes switching it off
    // again a single erase.
    std::erase(m_silentCommands, command);
    if (silent)
        m_silentCommands.push_back(command);
}

void CSimSetModule::NameRangeBySets(bool name)
{
    std::lock_guard lock(m_lock);
    m_nameRangeBySets = name;
}

size_t CSimSetModule::RequestsTaken() const
{
    std::lock_guard lock(m_lock);
    return m_requestsTaken;
}

}  // namespace simmodule
