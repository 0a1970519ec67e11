/*
 * Answers bus requests from a map of records keyed by command and sub-code; an accepted write
 * replaces an entry, and the reply is then read back from that entry. Live telegrams come from the
 * stream instead: as the answer to a request, singly through SendLive, or at a rate, where
 * CollectPaced gathers what is due and the worker sends it. One mutex guards records, stream and
 * paces: public methods that touch them take it, while TakeWrite, RecordAnswer and CollectPaced
 * take no lock themselves.
 */
#include "SimHydroBal.h"
#include "SimHydroSet.h"

#include <algorithm>

namespace simmodule {

namespace {

// Data lengths TakeWrite insists on, counted without the four head bytes: a configuration write is
// a request of 14 bytes.
constexpr size_t kConfigurationBytes = 10;
constexpr size_t kModuleParameterBytes = 6;
constexpr BYTE kMaximum = 0x7F;
constexpr BYTE kMinimum = 0x7D;
constexpr BYTE kDefault = 0x7E;

// The first limit is the only value besides the number that differs between stored sets, so a test
// can tell them apart: set 3 has limit 30, sent as 1E 00 in data bytes 5 and 6.
HydroSetValues StoredSet(unsigned number)
{
    return {number, 0, 30000, 0, 10 * number, 800, 3000, 40000, 0, 0, 0, 0, 90, 2, 10, 0, 50, 1, 0, 0};
}

}  // namespace

CSimHydroBal::CSimHydroBal(const ModuleConfig& module, Sender send)
    : m_module(module), m_send(send),
      // Counted before it leaves: whoever has seen the telegram arrive also sees it counted.
      m_worker(m_mutex, [this, send](const Bytes& telegram) {
          ++m_pacedSent;
          return send(telegram);
      })
{
    m_records[{kSets, kMaximum}] =
        HydroSetBytes({4, 3, 30000, 7, 200, 2000, 40000, 40000, 2, 100, 200, 2, 360, 10, 20, 28, 50, 3, 1, 10});
    m_records[{kSets, kMinimum}] = HydroSetBytes({1, 0, 100, 0, 0, 50, 400, 400, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0});
    m_records[{kSets, kDefault}] =
        HydroSetBytes({1, 0, 30000, 0, 10, 200, 3000, 40000, 0, 0, 0, 0, 90, 2, 10, 0, 50, 1, 0, 0});
    for (BYTE n = 1; n <= 4; ++n)
        m_records[{kSets, n}] = HydroSetBytes(StoredSet(n));
    // The active set is a copy, not a link: a later write to stored set 1 leaves set 0 as it was
    // until the next switch.
    m_records[{kSets, 0}] = m_records[{kSets, 1}];
    // configuration: flags, 0, four rate pairs, four configuration bytes
    m_records[{kRecords, 0}] = Bytes{0x07, 0, 0x77, 0x77, 0x77, 0x77, 0, 0, 0, 0};
    m_records[{kRecords, 1}] = Bytes(kConfigurationBytes, 0);
    m_records[{kRecords, 2}] = Bytes{0x0F, 0, 0x77, 0x77, 0x77, 0x77, 0, 0, 0, 0};
    m_records[{kRecords, 3}] = Bytes{0x0F, 0, 0xFF, 0xFF, 0xFF, 0xFF, 30, 30, 30, 30};
    // module parameters: baud byte (57600 bd/1 sb, minimum 1200 bd/2 sb, maximum 208333 bd/1 sb,
    // default 4800 bd/1 sb), temperature threshold, test flags, assigned slave, two more
    m_records[{kRecords, 4}] = Bytes{0x06, 60, 0, 0, 0, 0};
    m_records[{kRecords, 5}] = Bytes{0x80, 0, 0, 0, 0, 0};
    m_records[{kRecords, 6}] = Bytes{0x02, 60, 0, 0, 0, 0};
    m_records[{kRecords, 7}] = Bytes{0x09, 200, 255, 99, 255, 255};
    // identification: type, year, week, version x10, build x100, article, module number, hours
    m_records[{kRecords, 8}] = Bytes{3, 21, 7, 35, 7, 0x12, 0x34, 0x56, 0x40, 0xE2, 0x01, 0, 0xE8, 0x03, 0, 0};
    // diagnosis: temperatures, two bytes, six words, a text
    m_records[{kRecords, 9}] = Bytes{40, 55, 1, 2, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 'O', 'K', 0};
    // The records above are filled without the mutex, which holds only because the worker is not
    // started before this point.
    m_worker.Start([this](SimClock::time_point now, std::vector<Bytes>& due) { return CollectPaced(now, due); });
}

// Builds command, own address, the requester's address as destination, sub-code, then the data. A
// record that does not exist gives the four head bytes alone. The caller holds the mutex.
Bytes CSimHydroBal::RecordAnswer(const Bytes& request, BYTE command, BYTE subCode) const
{
    const auto record = m_records.find({command, subCode});
    const size_t size = record == m_records.end() ? 0 : record->second.size();
    Bytes answer(4 + size);
    answer[0] = command;
    answer[1] = m_module.address;
    answer[2] = request[1];
    answer[3] = subCode;
    if (size != 0)
        std::copy(record->second.begin(), record->second.end(), answer.begin() + 4);
    return answer;
}

// Needs more than four bytes in the request, which Answer checks first; the data is therefore not
// empty. A refused write returns nullopt and leaves the records unchanged.
std::optional<Bytes> CSimHydroBal::TakeWrite(const Bytes& request)
{
    const BYTE command = request[0];
    const BYTE selector = request[3];
    const Bytes data(request.begin() + 4, request.end());
    if (command == kSets && data.size() == kHydroSetBytes) {
        // Set 0 takes two kinds of write of equal length. Data 03 followed by 23 x FF switches to
        // stored set 3; anything else is a full set to store.
        const bool isSwitch =
            selector == 0 && std::all_of(data.begin() + 1, data.end(), [](BYTE b) { return b == 0xFF; });
        if (isSwitch) {
            const auto stored = m_records.find({kSets, data[0]});
            // 0 would copy the active set onto itself, and numbers above 0x7C are the minimum,
            // default and maximum records, which must not become active.
            if (data[0] == 0 || data[0] > 0x7C || stored == m_records.end())
                return std::nullopt;
            // The copy brings the set number in its first byte along, so reading set 0 after a
            // switch to 3 shows which set is active.
            m_records[{kSets, 0}] = stored->second;
        } else if (selector <= 0x7C) {
            // Accepts numbers beyond the four initial sets too; writing set 9 creates it, and it
            // can then be read and switched to.
            m_records[{kSets, selector}] = data;
        } else {
            return std::nullopt;
        }
        return RecordAnswer(request, kSets, selector);
    }
    // Only the current configuration and module parameters can be written by telegram; their
    // minimum, default and maximum records change through SetRecord alone.
    if (command == kRecords && ((selector == 0 && data.size() == kConfigurationBytes) ||
                                (selector == 4 && data.size() == kModuleParameterBytes))) {
        m_records[{kRecords, selector}] = data;
        return RecordAnswer(request, kRecords, selector);
    }
    return std::nullopt;
}

// The order of the checks matters: silence comes before everything else, so a silenced write is
// not carried out either, and records are tried before the general answers of AnswerFor.
std::optional<Bytes> CSimHydroBal::Answer(const Bytes& request)
{
    if (request.size() < 3)
        return std::nullopt;
    const BYTE command = request[0];
    std::lock_guard lock(m_mutex);
    // A three-byte request has no sub-code to compare, so the silence switch does not apply to it.
    if (request.size() > 3 && m_silentOn.count({command, request[3]}) != 0)
        return std::nullopt;
    if (command == CSimBalStream::kState || command == CSimBalStream::kSpeed || command == CSimBalStream::kUnbalance)
        return m_stream.Telegram(m_module.address, command, request[1]);
    // Length alone separates a write from a read: four bytes ask for a record, more carry data. A
    // refused write ends here in silence and does not reach AnswerFor.
    if ((command == kSets || command == kRecords) && request.size() > 4)
        return TakeWrite(request);
    if ((command == kSets || command == kRecords) && request.size() == 4 && m_records.count({command, request[3]}) != 0)
        return RecordAnswer(request, command, request[3]);
    return AnswerFor(m_module, request);
}

Bytes CSimHydroBal::Record(BYTE command, BYTE subCode) const
{
    std::lock_guard lock(m_mutex);
    const auto record = m_records.find({command, subCode});
    return record == m_records.end() ? Bytes{} : record->second;
}

// Stores data of whatever length without the checks of TakeWrite, so a test can plant a record
// that is too short or too long.
void CSimHydroBal::SetRecord(BYTE command, BYTE subCode, const Bytes& data)
{
    std::lock_guard lock(m_mutex);
    m_records[{command, subCode}] = data;
}

void CSimHydroBal::SetSilentOn(BYTE command, BYTE subCode, bool silent)
{
    std::lock_guard lock(m_mutex);
    if (silent)
        m_silentOn.insert({command, subCode});
    else
        m_silentOn.erase({command, subCode});
}

void CSimHydroBal::SetState(const std::array<BYTE, 5>& state)
{
    std::lock_guard lock(m_mutex);
    m_stream.SetState(state);
}

void CSimHydroBal::SetSpeed(WORD speed)
{
    std::lock_guard lock(m_mutex);
    m_stream.SetSpeed(speed);
}

void CSimHydroBal::SetUnbalance(BYTE low, BYTE high)
{
    std::lock_guard lock(m_mutex);
    m_stream.SetUnbalance(low, high);
}

void CSimHydroBal::SetVector(short x, short y)
{
    std::lock_guard lock(m_mutex);
    m_stream.SetVector(x, y);
}

void CSimHydroBal::ForceDestination(std::optional<BYTE> destination)
{
    std::lock_guard lock(m_mutex);
    m_stream.ForceDestination(destination);
}

void CSimHydroBal::ChangeLength(BYTE command, int change)
{
    std::lock_guard lock(m_mutex);
    m_stream.ChangeLength(command, change);
}

bool CSimHydroBal::SendLive(BYTE command, BYTE receiver)
{
    Bytes telegram;
    {
        std::lock_guard lock(m_mutex);
        telegram = m_stream.Telegram(m_module.address, command, receiver);
    }
    // Sent after the mutex is released, so a slow link does not hold up Answer, and a send that
    // led back into this object would not lock the mutex twice.
    return m_send(telegram);
}

// A new rate replaces the old one for that command and makes its first telegram due at once. The
// worker is woken after the mutex is released, so that it recalculates its waiting time.
void CSimHydroBal::SetLiveRate(BYTE command, int perSecond, BYTE receiver)
{
    {
        std::lock_guard lock(m_mutex);
        if (perSecond <= 0)
            m_paces.erase(command);
        else
            m_paces[command] = Pace{perSecond, receiver, SimClock::now()};
    }
    m_worker.Wake();
}

uint64_t CSimHydroBal::PacedSent() const
{
    return m_pacedSent.load();
}

// Adds at most one telegram per command to `due` and returns the earliest next time, or the
// maximum time point when no command is paced.
SimClock::time_point CSimHydroBal::CollectPaced(SimClock::time_point now, std::vector<Bytes>& due)
{
    SimClock::time_point next = SimClock::time_point::max();
    for (auto& [command, pace] : m_paces) {
        if (pace.next <= now) {
            due.push_back(m_stream.Telegram(m_module.address, command, pace.receiver));
            // Stepping from the planned time rather than from now keeps the average rate: at 20
            // per second the step is 50 ms, so a telegram due at 100 ms but collected at 130 ms is
            // followed by one at 150 ms.
            pace.next += std::chrono::microseconds(1000000 / pace.perSecond);
            if (pace.next < now)
                pace.next = now;  // no catch-up burst after a stall
        }
        next = std::min(next, pace.next);
    }
    return next;
}

std::unique_ptr<CSimDevice> MakeSimHydroBal(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimHydroBal>(module, std::move(send));
}

}  // namespace simmodule
