#include "SimMechBal.h"
#include "SimCommands.h"
#include "SimHydroSet.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace simmodule {

namespace {

constexpr BYTE kSpeedCommand = 28;
constexpr BYTE kAmplitudeCommand = 29;
constexpr BYTE kVectorCommand = 30;
// The flags byte's busy bit: the PC's state word bit 15.
constexpr BYTE kMechBalBusyFlag = 0x80;
// A set byte that leaves the setting as it is.
constexpr BYTE kMechBalUnchanged = 0xFF;
// A data-rate configuration: sub-code 0, two configuration bytes, three rate indices, five zeros.
constexpr size_t kRateRecordSize = 11;
constexpr size_t kFirstRate = 3 + 3;   // in the request telegram
constexpr size_t kFirstRateInRow = 3;  // in the data of the 17 [0] row
// With a cycle, set 0 is set 1 with limits L1 and L2, µm/s (set bytes 0, 5-6 and 7-8; row byte
// k + 1 is set byte k): a balanced wheel runs below L1, the wheel of the cycle before its first
// balancing run lies near or above L2. Both lie on the live pages' fine scale (0 to 200 µm/s).
constexpr BYTE kMechBalCycleSet = 1;
constexpr WORD kMechBalCycleLimit1 = 40;
constexpr WORD kMechBalCycleLimit2 = 160;
// The last set byte that names a stored set; above it the minimum, default and maximum records.
constexpr BYTE kMechBalLastStoredSet = 0x7C;

// The spectrum run of the hydro balancer.
constexpr BYTE kMechBalSpectrumFamilies[] = {kHydroBalTypeCode};
constexpr BYTE kMechBalSpectrumState = 8;
constexpr BYTE kMechBalIdleState = 1;
constexpr BYTE kMechBalPauseBit = 0x20;  // second status byte
constexpr BYTE kMechBalMinimumSet = 125;
constexpr BYTE kMechBalMaximumSet = 127;
constexpr WORD kMechBalMinimumSpeed = 450;    // 1/min
constexpr WORD kMechBalMaximumSpeed = 12000;  // 1/min
constexpr size_t kMechBalSpeedByte = 3;       // in the 23 set bytes, low byte first
// The sets a module in a machine keeps (ModuleConfig::namesSetRange).
constexpr BYTE kMechBalStoredSets[] = {1, 2};
// Amplitude over speed (1/min, µm/s), straight between the rows: a resonance near 3000 1/min, a
// smaller one near 6000.
struct SpectrumRow {
    double speed;
    double amplitude;
};
constexpr SpectrumRow kMechBalSpectrum[] = {
    {0, 8},     {1000, 12},  {2000, 30}, {2600, 90},  {3000, 250}, {3400, 80},
    {4500, 40}, {6000, 150}, {7000, 60}, {30000, 20}, {65535, 20},
};

// A minimum or maximum set: the set byte, the speed in bytes 3-4, zeros elsewhere.
Bytes MechBalSpeedSet(BYTE set, WORD speed)
{
    Bytes data(23, 0);
    data[0] = set;
    data[kMechBalSpeedByte] = static_cast<BYTE>(speed & 0xFF);
    data[kMechBalSpeedByte + 1] = static_cast<BYTE>(speed >> 8);
    return data;
}

// A row's data: the set byte or sub-code, then the record.
Bytes MechBalRowData(BYTE selector, const Bytes& record)
{
    Bytes data{selector};
    data.insert(data.end(), record.begin(), record.end());
    return data;
}

struct MechBalFamilyRow {
    BYTE command;
    BYTE subCode;
    Bytes record;  // behind the set byte or sub-code
};

// The hydro balancer's records as its settings page reads them (sets 1 and 2 of 24 bytes with
// their minimum, default and maximum records, the range records naming them; configuration,
// module parameters and diagnosis with their ranges), its speeds within the spectrum run's 450 to
// 12000 1/min. The configuration carries the three rate indices of the balancer's rate
// configuration in bytes 2-4 (the module's own asynchronous rates, the synchronous ones 0), so
// that rate writes and the page read alike.
std::vector<MechBalFamilyRow> HydroBalRows()
{
    const HydroSetValues set1{
        1, 0, 1800, 0, kMechBalCycleLimit1, kMechBalCycleLimit2, 600, 2400, 0, 0, 0, 0, 90, 2, 10, 0, 50, 1, 0, 0};
    HydroSetValues set2 = set1;
    set2.number = 2;
    set2.limit1 = 25;
    set2.limit2 = 120;
    set2.adaptation = 2;
    std::vector<MechBalFamilyRow> rows = {
        {kSetsCommand, kMechBalMaximumSet,
         HydroSetBytes(
             {2, 3, kMechBalMaximumSpeed, 7, 200, 2000, 12000, 12000, 2, 100, 200, 2, 360, 10, 20, 28, 50, 3, 1, 10})},
        {kSetsCommand, kMechBalMinimumSet,
         HydroSetBytes({1, 0, kMechBalMinimumSpeed, 0, 0, 50, 450, 450, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0})},
        {kSetsCommand, 0x7E, HydroSetBytes(set1)},
        {kSetsCommand, 0, HydroSetBytes(set1)},
        {kSetsCommand, 1, HydroSetBytes(set1)},
        {kSetsCommand, 2, HydroSetBytes(set2)},
        // flags (bit 0 PNP input), 0, rate indices of speed, amplitude and vector, diagnosis, four
        // configuration bytes; minimum, default and maximum
        {kConfigurationCommand, 0, {0x01, 0, 3, 3, 3, 0, 0, 0, 0, 0}},
        {kConfigurationCommand, 1, {0x00, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
        {kConfigurationCommand, 2, {0x01, 0, 3, 3, 3, 0, 0, 0, 0, 0}},
        {kConfigurationCommand, 3, {0x0F, 0, 9, 9, 9, 9, 30, 30, 30, 30}},
        // module parameters: 57600 bd/1 sb, fan at 60 °C, no tests, no partner; minimum, default,
        // maximum
        {kConfigurationCommand, 4, {0x06, 60, 0, 0, 0, 0}},
        {kConfigurationCommand, 5, {0x80, 0, 0, 0, 0, 0}},
        {kConfigurationCommand, 6, {0x02, 60, 0, 0, 0, 0}},
        {kConfigurationCommand, 7, {0x09, 200, 255, 99, 255, 255}},
        // diagnosis: temperatures 38 and 52 °C, two bytes, six words, a text
        {kConfigurationCommand, kDiagnosisSubCode, {38, 52, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 'O', 'K', 0}},
    };
    return rows;
}

// The rows a family has beside (or instead of) those every balancer has.
std::vector<MechBalFamilyRow> MechBalFamilyRows(BYTE typeCode)
{
    return typeCode == kHydroBalTypeCode ? HydroBalRows() : std::vector<MechBalFamilyRow>{};
}

}  // namespace

CSimMechBal::CSimMechBal(const ModuleConfig& module, Sender send)
    : m_module(module), m_send(std::move(send)),
      m_rows{
          // sub-code, two configuration bytes, three rate indices
          {kConfigurationCommand, 1, {1, 0, 0, 1, 1, 1}},
          {kConfigurationCommand, 0, {0, 0x34, 0x12, 3, 3, 3}},
          {kConfigurationCommand, 3, {3, 0, 0, 9, 9, 9}},
          // sub-code, three bytes, the partner address (0: none), one byte
          {kConfigurationCommand, 4, {4, 0, 0, 0, 0, 0}},
          // set 0: set number, then the 22 set bytes (byte 0 the first of the settings); the
          // maximum balancing time (S17-S18) 90 s, within its 0 to 360 s
          {kSetsCommand, 0, {0, 0x2A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x00, 14, 15, 0x50, 90, 0, 19, 20, 21}},
      },
      m_keepAlive(module.address)
{
    m_spectrum = std::find(std::begin(kMechBalSpectrumFamilies), std::end(kMechBalSpectrumFamilies), module.typeCode) !=
                 std::end(kMechBalSpectrumFamilies);
    if (m_spectrum || module.namesSetRange) {
        m_rows.push_back({kSetsCommand, kMechBalMinimumSet, MechBalSpeedSet(kMechBalMinimumSet, kMechBalMinimumSpeed)});
        m_rows.push_back({kSetsCommand, kMechBalMaximumSet, MechBalSpeedSet(kMechBalMaximumSet, kMechBalMaximumSpeed)});
    }
    for (const MechBalFamilyRow& row : MechBalFamilyRows(module.typeCode)) {
        if (AnswerRow* present = FindRow(row.command, row.subCode))
            present->data = MechBalRowData(row.subCode, row.record);
        else
            m_rows.push_back({row.command, row.subCode, MechBalRowData(row.subCode, row.record)});
    }
    if (module.namesSetRange)
        StoreSetRange();
    if (!module.cycle || module.cycle->phases.empty())
        return;
    const SimClock::time_point now = SimClock::now();
    m_cycle.emplace(*module.cycle, now);
    m_status1 = m_status2 = 0;
    m_stateScripted = true;
    Bytes& set = FindRow(kSetsCommand, 0)->data;
    set[1] = kMechBalCycleSet;
    set[6] = static_cast<BYTE>(kMechBalCycleLimit1 & 0xFF);
    set[7] = static_cast<BYTE>(kMechBalCycleLimit1 >> 8);
    set[8] = static_cast<BYTE>(kMechBalCycleLimit2 & 0xFF);
    set[9] = static_cast<BYTE>(kMechBalCycleLimit2 >> 8);
    FollowCycle(now);
    m_reportedState = m_state;
    m_worker = std::make_unique<CSimWorker>(m_lock, m_send);
    m_worker->Start([this](SimClock::time_point at, std::vector<Bytes>& due) { return CollectCycle(at, due); });
}

void CSimMechBal::StoreSetRange()
{
    // The stored sets its family's table does not hold are set 0's settings under their own
    // numbers; the range records name the lowest and the highest of all stored sets.
    const Bytes active = FindRow(kSetsCommand, 0)->data;
    for (const BYTE number : kMechBalStoredSets) {
        if (FindRow(kSetsCommand, number) != nullptr)
            continue;
        Bytes set = active;
        set[0] = number;
        set[1] = number;  // SET_NUMBER
        m_rows.push_back({kSetsCommand, number, set});
    }
    std::vector<BYTE> stored;
    for (const AnswerRow& row : m_rows) {
        if (row.command == kSetsCommand)
            stored.push_back(row.subCode);
    }
    for (const BYTE record : {kMechBalMinimumSet, kMechBalMaximumSet})
        FindRow(kSetsCommand, record)->data[1] = NamedRangeSet(record, stored);
}

void CSimMechBal::FollowCycle(SimClock::time_point now)
{
    m_state = m_cycle->State(now);
    const CSimBalancerCycle::Measured measured = m_cycle->At(now);
    m_speed = measured.speed;
    m_amplitude = measured.amplitude;
    m_x = measured.x;
    m_y = measured.y;
}

SimClock::time_point CSimMechBal::CollectCycle(SimClock::time_point now, std::vector<Bytes>& due)
{
    const SimClock::time_point keepAlive = m_keepAlive.Collect(now, due);
    FollowCycle(now);
    if (m_state != m_reportedState) {
        due.push_back(StateTelegram(0));  // a run that ended by itself
        m_reportedState = m_state;
    }
    if (const AnswerRow* rates = FindRow(kConfigurationCommand, 0)) {
        for (size_t c = 0; c < 3 && kFirstRateInRow + c < rates->data.size(); ++c)
            m_pacer.SetRate(c, RatePerSecond(rates->data[kFirstRateInRow + c]), now);
    }
    for (const size_t channel : m_pacer.Due(now)) {
        switch (channel) {
        case 0:
            due.push_back(SpeedTelegram(0));
            break;
        case 1:
            due.push_back(AmplitudeTelegram(0));
            break;
        default:
            due.push_back(VectorTelegram(0));
            break;
        }
    }
    return std::min({keepAlive, m_pacer.Next(), m_cycle->RunEnd()});
}

CSimMechBal::AnswerRow* CSimMechBal::FindRow(BYTE command, BYTE subCode)
{
    for (AnswerRow& row : m_rows) {
        if (row.command == command && row.subCode == subCode)
            return &row;
    }
    return nullptr;
}

const CSimMechBal::AnswerRow* CSimMechBal::FindRow(BYTE command, BYTE subCode) const
{
    for (const AnswerRow& row : m_rows) {
        if (row.command == command && row.subCode == subCode)
            return &row;
    }
    return nullptr;
}

WORD CSimMechBal::SpectrumAmplitude(WORD speed)
{
    const double v = speed;
    for (size_t i = 1; i < std::size(kMechBalSpectrum); ++i) {
        const SpectrumRow& a = kMechBalSpectrum[i - 1];
        const SpectrumRow& b = kMechBalSpectrum[i];
        if (v <= b.speed)
            return static_cast<WORD>(
                std::lround(a.amplitude + (b.amplitude - a.amplitude) * (v - a.speed) / (b.speed - a.speed)));
    }
    return static_cast<WORD>(kMechBalSpectrum[std::size(kMechBalSpectrum) - 1].amplitude);
}

bool CSimMechBal::SpectrumAmplitudeNow() const
{
    return m_spectrum && (!m_cycle || m_state == kMechBalSpectrumState);
}

bool CSimMechBal::SetPaused(bool paused, BYTE receiver)
{
    {
        std::lock_guard lock(m_lock);
        m_status2 = static_cast<BYTE>(paused ? m_status2 | kMechBalPauseBit : m_status2 & ~kMechBalPauseBit);
        m_stateScripted = true;
    }
    return SendState(receiver);
}

void CSimMechBal::SetRow(BYTE command, BYTE subCode, const Bytes& data)
{
    std::lock_guard lock(m_lock);
    if (AnswerRow* row = FindRow(command, subCode))
        row->data = data;
    else
        m_rows.push_back({command, subCode, data});
}

Bytes CSimMechBal::Row(BYTE command, BYTE subCode) const
{
    std::lock_guard lock(m_lock);
    for (const AnswerRow& row : m_rows) {
        if (row.command == command && row.subCode == subCode)
            return row.data;
    }
    return {};
}

void CSimMechBal::SetState(BYTE state, BYTE flags, BYTE status1, BYTE status2)
{
    std::lock_guard lock(m_lock);
    m_state = state;
    m_flags = flags;
    m_status1 = status1;
    m_status2 = status2;
    m_stateScripted = true;
}

void CSimMechBal::SetRateMode(RateMode mode)
{
    std::lock_guard lock(m_lock);
    m_rateMode = mode;
}

Bytes CSimMechBal::StateTelegram(BYTE receiver) const
{
    const auto flags = static_cast<BYTE>(m_busy ? m_flags | kMechBalBusyFlag : m_flags);
    return Bytes{kModuleStateCommand, m_module.address, receiver, m_state, 0, flags, m_status1, m_status2};
}

bool CSimMechBal::SetBusy(bool busy, BYTE receiver)
{
    {
        std::lock_guard lock(m_lock);
        m_busy = busy;
        m_stateScripted = true;
    }
    return SendState(receiver);
}

void CSimMechBal::SetSilentOn(BYTE command, int subCode)
{
    std::lock_guard lock(m_lock);
    m_silence.Set(command, subCode);
}

void CSimMechBal::SetMeasured(WORD speed, int16_t x, int16_t y)
{
    std::lock_guard lock(m_lock);
    m_speed = speed;
    m_x = x;
    m_y = y;
}

Bytes CSimMechBal::SpeedTelegram(BYTE receiver) const
{
    return Bytes{kSpeedCommand, m_module.address, receiver, static_cast<BYTE>(m_speed & 0xFF),
                 static_cast<BYTE>(m_speed >> 8)};
}

Bytes CSimMechBal::VectorTelegram(BYTE receiver) const
{
    const auto x = static_cast<WORD>(m_x);
    const auto y = static_cast<WORD>(m_y);
    return Bytes{kVectorCommand,
                 m_module.address,
                 receiver,
                 static_cast<BYTE>(x & 0xFF),
                 static_cast<BYTE>(x >> 8),
                 static_cast<BYTE>(y & 0xFF),
                 static_cast<BYTE>(y >> 8)};
}

Bytes CSimMechBal::AmplitudeTelegram(BYTE receiver) const
{
    WORD amplitude = m_amplitude;
    if (SpectrumAmplitudeNow()) {
        const AnswerRow* set = FindRow(kSetsCommand, 0);
        const WORD speed = set != nullptr && set->data.size() > kMechBalSpeedByte + 1
                               ? static_cast<WORD>(set->data[kMechBalSpeedByte] | set->data[kMechBalSpeedByte + 1] << 8)
                               : 0;
        amplitude = std::min<WORD>(SpectrumAmplitude(speed), 1023);
    }
    return Bytes{kAmplitudeCommand, m_module.address, receiver, static_cast<BYTE>(amplitude & 0xFF),
                 static_cast<BYTE>((amplitude >> 8) & 0x03)};
}

bool CSimMechBal::SendMeasured(BYTE receiver)
{
    Bytes speed;
    Bytes vector;
    {
        std::lock_guard lock(m_lock);
        speed = SpeedTelegram(receiver);
        vector = VectorTelegram(receiver);
    }
    return m_send(speed) && m_send(vector);
}

bool CSimMechBal::SendState(BYTE receiver)
{
    Bytes telegram;
    {
        std::lock_guard lock(m_lock);
        telegram = StateTelegram(receiver);
    }
    return m_send(telegram);
}

std::optional<Bytes> CSimMechBal::Answer(const Bytes& request)
{
    if (request.size() < 3)
        return std::nullopt;
    const BYTE command = request[0];
    std::lock_guard lock(m_lock);
    if (m_silence.Covers(request))
        return std::nullopt;
    if (m_cycle) {
        const SimClock::time_point now = SimClock::now();
        if (command == kModuleStateCommand && request.size() >= 4) {
            m_cycle->Command(request[3], now);
            m_worker->Wake();  // a run's end falls due
        }
        FollowCycle(now);
        if (command == kModuleStateCommand)
            m_reportedState = m_state;
        if (command == kAmplitudeCommand && request.size() == 3)
            return AmplitudeTelegram(request[1]);
    }
    // The spectrum mode's two state commands (the cycle took them above).
    if (m_spectrum && !m_cycle && command == kModuleStateCommand && request.size() >= 5 &&
        (request[3] == kMechBalSpectrumState || request[3] == kMechBalIdleState)) {
        m_state = request[3];
        m_stateScripted = true;
    }
    if (command == kModuleStateCommand && m_stateScripted)
        return StateTelegram(request[1]);
    if (command == kAmplitudeCommand && request.size() == 3 && SpectrumAmplitudeNow())
        return AmplitudeTelegram(request[1]);
    if (command == kSpeedCommand && request.size() == 3)
        return SpeedTelegram(request[1]);
    if (command == kVectorCommand && request.size() == 3)
        return VectorTelegram(request[1]);
    if (command == kConfigurationCommand && request.size() == 3 + kRateRecordSize && request[3] == 0) {
        AnswerRow* current = FindRow(kConfigurationCommand, 0);
        if (m_rateMode == RateMode::kIgnore || current == nullptr)
            return std::nullopt;
        if (m_rateMode == RateMode::kTake) {
            for (size_t c = 0; c < 3 && kFirstRateInRow + c < current->data.size(); ++c)
                current->data[kFirstRateInRow + c] = request[kFirstRate + c];
            if (m_worker)
                m_worker->Wake();  // the measured values go at the new rates
        }
    }
    if (command == kSetsCommand && request.size() > 4)
        TakeSetWrite(request);
    if (request.size() >= 4) {
        if (const AnswerRow* row = FindRow(command, request[3])) {
            Bytes answer{command, m_module.address, request[1]};
            answer.insert(answer.end(), row->data.begin(), row->data.end());
            return answer;
        }
    }
    return AnswerFor(m_module, request);
}

void CSimMechBal::TakeSetWrite(const Bytes& request)
{
    const BYTE selector = request[3];
    // A stored set written whole.
    if (selector != 0) {
        AnswerRow* stored = FindRow(kSetsCommand, selector);
        if (selector <= kMechBalLastStoredSet && stored != nullptr && request.size() == 3 + stored->data.size())
            stored->data.assign(request.begin() + 3, request.end());
        return;
    }
    AnswerRow* set = FindRow(kSetsCommand, 0);
    if (set == nullptr)
        return;
    // The set switch: the number of a stored set, every other byte left as it is.
    const AnswerRow* stored = FindRow(kSetsCommand, request[4]);
    if (request[4] != 0 && request[4] <= kMechBalLastStoredSet && stored != nullptr &&
        std::all_of(request.begin() + 5, request.end(), [](BYTE b) { return b == kMechBalUnchanged; })) {
        set->data.assign(stored->data.begin(), stored->data.end());
        set->data[0] = 0;
        return;
    }
    // Telegram byte k + 1 is setting S(k), row byte k + 1.
    for (size_t k = 0; 4 + k < request.size() && 1 + k < set->data.size(); ++k) {
        const BYTE value = request[4 + k];
        if (value != kMechBalUnchanged && (k > 0 || value != 0))
            set->data[1 + k] = value;
    }
}

std::unique_ptr<CSimDevice> MakeSimMechBal(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimMechBal>(module, std::move(send));
}

}  // namespace simmodule
