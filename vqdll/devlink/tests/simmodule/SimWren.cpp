/*
 * Simulates a two-plane balancer that answers requests and also sends by itself. Answer runs on
 * the link thread and picks a handler from the module's own rows, then from the common set-module
 * rows; CollectDue runs on the worker thread and gathers delayed answers, keep-alives, cycle
 * telegrams and the test's stream. Both work under m_lock and draw the measured values from
 * Current, which prefers the spindle run of m_wheel to the stored values. The stored values come
 * from SetMeasuredValues or, with a cycle, from FollowCycle.
 */
#include "SimWren.h"
#include "SimCycleTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace simmodule {

namespace {

// Commands the Wren module answers beside those of every set module.
constexpr BYTE kRpmData = 28;
constexpr BYTE kAmplitudeData = 29;
constexpr BYTE kXyData = 30;

// The Wren's answers: the module state is only read; every failure answer names a set; the
// default record keeps its own number.
constexpr SetModuleRules kWrenRules{false, false, true};

// Low byte first: 3000 (0x0BB8) is appended as B8 0B.
void AppendWord(Bytes& bytes, WORD value)
{
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

// With a cycle: each plane's share of the wheel's unbalance and the angle at which it lies,
// degrees.
struct WrenPlane {
    double share;
    double angle;
};
constexpr WrenPlane kWrenPlanes[2] = {{1.0, 35.0}, {0.6, 210.0}};
constexpr double kWrenPi = 3.141592653589793;
// Where the balancer configuration keeps a plane's three rate indices (RPM, amplitude, XY).
constexpr size_t kWrenPlaneRates[2] = {4, 8};

// Clamping comes before rounding, so the value fits the cast: with limits 0 and 65535, 70000
// becomes 65535 instead of wrapping. The limits passed must themselves fit a WORD.
WORD WrenRounded(double value, double low, double high)
{
    return static_cast<WORD>(static_cast<int>(std::lround(std::clamp(value, low, high))));
}

// A set-parameter block (type 1): analog output 0, the mode code, the scaling code, the name.
Bytes SetParamsBlock(BYTE modeCode, BYTE scaling, const char* name)
{
    // The block length in byte 1 counts the seven head bytes too: "Wheel A" has 7 characters and
    // gives 14. The name goes in without its terminating zero, and must not exceed 248 characters
    // for the length to fit its byte.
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
    // Five bytes, three words and the offset make up the 12 announced in byte 1; a change of the
    // fields has to change that number as well.
    Bytes block{2, 12, id, id, adaption};
    AppendWord(block, limit1);
    AppendWord(block, limit2);
    AppendWord(block, rpmLimit);
    block.push_back(offset);
    return block;
}

}  // namespace

// The Wren's own rows (command, sub-code) -> handler; a request neither they nor the common rows
// of a set module take is left to the peer's table.
const CSimWren::Rule CSimWren::kRules[] = {
    {kRpmData, -1, &CSimWren::MeasuredDataAnswer},
    {kAmplitudeData, -1, &CSimWren::MeasuredDataAnswer},
    {kXyData, -1, &CSimWren::MeasuredDataAnswer},
};

std::unique_ptr<CSimDevice> MakeSimWren(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimWren>(module, std::move(send));
}

// The sender is copied, not moved, because both the base class and the worker need one. The worker
// shares the base's m_lock, which exists before the members of this class are built.
CSimWren::CSimWren(const ModuleConfig& module, Sender send)
    : CSimSetModule(module, send, kWrenRules), m_keepAlive(module.address, SimClock::now() + CSimKeepAlive::kPeriod),
      m_wheel(PreBalancingRun()), m_sender(m_lock, send)
{
    // Two sets, the limits, and plausible configuration records of a two-plane module.
    m_sets[1] = Concat(
        {SetParamsBlock(4, 2, "Wheel A"), PlaneBlock(0, 3, 100, 200, 3000, 0), PlaneBlock(1, 3, 110, 210, 3100, 1)});
    m_sets[2] = Concat({SetParamsBlock(6, 2, "Wheel B swapped"), PlaneBlock(0, 5, 300, 400, 2500, 2),
                        PlaneBlock(1, 6, 310, 410, 2600, 3)});
    m_sets[kSetMinimum] =
        Concat({SetParamsBlock(0, 0, "min"), PlaneBlock(0, 0, 0, 0, 0, 0), PlaneBlock(1, 0, 0, 0, 0, 0)});
    m_sets[kSetDefault] = Concat(
        {SetParamsBlock(4, 2, "default"), PlaneBlock(0, 3, 100, 200, 3000, 0), PlaneBlock(1, 3, 100, 200, 3000, 0)});
    m_sets[kSetMaximum] = Concat({SetParamsBlock(4, 7, "max"), PlaneBlock(0, 31, 9999, 9999, 20000, 255),
                                  PlaneBlock(1, 31, 9999, 9999, 20000, 255)});
    // The size of this record also sets how many bytes a write must bring, since
    // FamilyConfigurationAnswer compares the request with it.
    m_familyConfiguration[0] = {0x05, 0, 0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 8, 0x30, 9};
    m_familyConfiguration[1] = Bytes(14, 0);
    m_familyConfiguration[2] = {0x00, 0, 0xFF, 0xFF, 1, 1, 1, 1, 1, 1, 1, 1, 0x10, 0};
    m_familyConfiguration[3] = {0x07, 0, 0xFF, 0xFF, 9, 9, 9, 9, 9, 9, 9, 9, 0xF0, 0xFF};
    m_moduleConfiguration[0] = {0x97, 40, 0, 0, 0, 0};
    m_moduleConfiguration[1] = {0x00, 0, 0, 0, 0, 0};
    m_moduleConfiguration[2] = {0x13, 45, 0, 0, 0, 0};
    m_moduleConfiguration[3] = {0x99, 80, 0xFF, 99, 0, 0};
    m_identification = Bytes(45, 0);
    const BYTE head[] = {module.typeCode, 24, 10, 12, 5, 0x01, 0xAB, 0x0C, module.address, 0, 0, 0, 0xE8, 0x03};
    std::memcpy(m_identification.data(), head, sizeof head);
    m_diagnosis = {35, 61, 0x01, 4, 0x10, 0x01, 0x20, 0, 0x30, 0, 4, 0, 5, 0, 6, 0, 'o', 'k', 0};
    m_moduleState = {1, 0, 0, 0, 0, 0, 0};
    m_nextStream = SimClock::now();
    // A cycle without phases counts as no cycle. Following it once here gives the first query
    // values of the cycle instead of the initial ones.
    if (module.cycle && !module.cycle->phases.empty()) {
        m_cycle.emplace(module.cycle->phases, true, m_nextStream);
        FollowCycle(m_nextStream);
    }
    // Started last: the worker may call CollectDue at once, and that reads the state set up above.
    m_sender.Start([this](SimClock::time_point now, std::vector<Bytes>& due) { return CollectDue(now, due); });
}

std::optional<Bytes> CSimWren::Answer(const Bytes& request)
{
    if (request.size() < 3)
        return AnswerFor(m_module, request);
    std::unique_lock lock(m_lock);
    const Rule* rule = FindRow(kRules, request);
    // The module's own rows take precedence; the common ones are asked only when none of those
    // matches.
    const Handler common = rule == nullptr ? CommonHandler(request) : nullptr;
    if (rule == nullptr && common == nullptr) {
        // Requests that no row takes are answered without the lock, and neither count as taken nor
        // use up a switch.
        lock.unlock();
        return AnswerFor(m_module, request);
    }
    // A swallowed request leaves a pending failure code, prepared answer and delay for the next
    // one.
    if (!TakeRequest(&request))
        return std::nullopt;
    Bytes answer;
    // A failure code goes before a prepared answer, which then waits for a later request. The
    // handler runs when neither is pending, so a write answered by either of them changes nothing.
    if (std::optional<Bytes> failure = TakeFailure(request)) {
        answer = std::move(*failure);
    } else if (!m_answerNext.empty()) {
        answer = Head(request);
        answer.insert(answer.end(), m_answerNext.begin(), m_answerNext.end());
        m_answerNext.clear();
    } else if (!(rule != nullptr ? (this->*rule->handle)(request, answer) : (this->*common)(request, answer))) {
        return std::nullopt;
    }
    if (m_cycle && request[0] == kConfigurationCommand)
        m_sender.Wake();  // the planes' telegrams go at the rates now in use
    const std::chrono::milliseconds delay = m_delayNext;
    m_delayNext = std::chrono::milliseconds(0);
    if (delay.count() == 0)
        return answer;
    // The finished answer is held back, not the work: a write has already taken effect when its
    // late answer goes out. The worker is woken because it may be sleeping past the new due time.
    m_pending.Add(SimClock::now() + delay, std::move(answer));
    lock.unlock();
    m_sender.Wake();
    return std::nullopt;
}

bool CSimWren::MeasuredDataAnswer(const Bytes& request, Bytes& answer)
{
    // A query answers plane 0's values.
    if (m_cycle)
        FollowCycle(SimClock::now());
    answer = MeasuredTelegram(request[0], 0, request[1]);
    return true;
}

// Has the lock held by its caller and needs a plane of 0 or 1. Speed and amplitude telegrams have
// 6 bytes, those with x and y 8.
Bytes CSimWren::MeasuredTelegram(BYTE command, BYTE plane, BYTE receiver) const
{
    const PlaneValues values = Current(plane);
    Bytes telegram{command, m_module.address, receiver, plane};
    if (command == kRpmData) {
        AppendWord(telegram, values.rpm);
    } else if (command == kAmplitudeData) {
        AppendWord(telegram, values.amplitude);
    } else {
        AppendWord(telegram, values.x);
        AppendWord(telegram, values.y);
    }
    return telegram;
}

CSimWren::PlaneValues CSimWren::Current(BYTE plane) const
{
    if (!m_wheel.Active())
        return {m_rpm[plane], m_amplitude[plane], m_x[plane], m_y[plane]};
    const CSimPreBalancingWheel::Measured measured = m_wheel.At(SimClock::now());
    const double x = measured.x[plane];
    const double y = measured.y[plane];
    // The amplitude is the length of the vector: x = 3 and y = 4 give 5. The components pass
    // through short so that negative ones keep their two's complement form: -5 becomes 0xFFFB.
    return {WrenRounded(measured.speed, 0, 65535), WrenRounded(std::hypot(x, y), 0, 65535),
            static_cast<WORD>(static_cast<short>(std::lround(std::clamp(x, -32768.0, 32767.0)))),
            static_cast<WORD>(static_cast<short>(std::lround(std::clamp(y, -32768.0, 32767.0))))};
}

// Needs m_cycle to be set, and overwrites the stored values of both planes. An unbalance of 100
// gives plane 1 a share of 60 at 210 degrees, so x = -52 and y = -30. The process value is added
// to the amplitude alone: with 5 it reads 65, and the vector stays the same.
void CSimWren::FollowCycle(SimClock::time_point now)
{
    const SimCycleValues values = m_cycle->At(now).values;
    for (size_t plane = 0; plane < 2; ++plane) {
        const double unbalance = std::max(values[kCycleUnbalance], 0.0) * kWrenPlanes[plane].share;
        const double angle = kWrenPlanes[plane].angle * kWrenPi / 180.0;
        m_rpm[plane] = WrenRounded(values[kCycleSpeed], 0, 65535);
        m_amplitude[plane] = WrenRounded(unbalance + values[kCycleProcess], 0, 65535);
        m_x[plane] = static_cast<WORD>(
            static_cast<short>(std::lround(std::clamp(unbalance * std::cos(angle), -32768.0, 32767.0))));
        m_y[plane] = static_cast<WORD>(
            static_cast<short>(std::lround(std::clamp(unbalance * std::sin(angle), -32768.0, 32767.0))));
    }
}

SimClock::time_point CSimWren::CollectCycle(SimClock::time_point now, std::vector<Bytes>& due)
{
    FollowCycle(now);
    const Bytes& configuration = m_familyConfiguration[0];
    for (size_t plane = 0; plane < 2; ++plane) {
        for (size_t c = 0; c < 3; ++c) {
            // A plane's three indices sit side by side, in bytes 4-6 and 8-10 of the configuration
            // in use. They are read anew at each collection, so a write takes effect without a
            // restart; a record too short for an index gives rate 0.
            const size_t at = kWrenPlaneRates[plane] + c;
            const double rate = at < configuration.size() ? RatePerSecond(configuration[at]) : 0;
            m_pacer.SetRate(plane * 3 + c, rate, now);
        }
    }
    static constexpr BYTE kCommands[3] = {kRpmData, kAmplitudeData, kXyData};
    // Channels are numbered plane * 3 + kind: channel 4 is plane 1 (4 / 3) and amplitude (4 % 3 =
    // 1). These telegrams go to receiver 0.
    for (const size_t channel : m_pacer.Due(now))
        due.push_back(MeasuredTelegram(kCommands[channel % 3], static_cast<BYTE>(channel / 3), 0));
    return m_pacer.Next();
}

// --- the spindle ----------------------------------------------------------------------------------

void CSimWren::StopSpindle()
{
    std::lock_guard lock(m_lock);
    const SimClock::time_point now = SimClock::now();
    // Brings m_rpm up to date first, so that the wheel starts its run-down from the cycle's
    // present speed.
    if (m_cycle)
        FollowCycle(now);
    m_wheel.Stop(now, m_rpm[0]);
}

void CSimWren::StartSpindle()
{
    std::lock_guard lock(m_lock);
    m_wheel.Start(SimClock::now());
}

void CSimWren::EndPreBalancing()
{
    std::lock_guard lock(m_lock);
    m_wheel.End();
}

int CSimWren::PreBalancingStep() const
{
    std::lock_guard lock(m_lock);
    // -1 stands for no run in progress.
    return m_wheel.Active() ? static_cast<int>(m_wheel.Step()) : -1;
}

WORD CSimWren::MeasuredSpeed(BYTE plane) const
{
    if (plane > 1)
        return 0;
    std::lock_guard lock(m_lock);
    // With a cycle and no spindle run, this is the speed from the last time the cycle was
    // followed; the call does not advance it.
    return Current(plane).rpm;
}

// --- state, switches and streams -------------------------------------------------------------------

void CSimWren::SetIdentification(const Bytes& record)
{
    std::lock_guard lock(m_lock);
    m_identification = record;
}

void CSimWren::SetMeasuredValues(BYTE plane, WORD rpm, WORD amplitude, WORD x, WORD y)
{
    if (plane > 1)
        return;
    std::lock_guard lock(m_lock);
    // With a cycle running these values last only until FollowCycle next writes its own.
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
        // Makes the first round due at once. A period of 0 ends the stream, as CollectDue then
        // returns before reaching it.
        m_nextStream = SimClock::now();
    }
    m_sender.Wake();
}

void CSimWren::SetStreamVectors(BYTE plane, std::vector<std::pair<short, short>> vectors)
{
    if (plane > 1)
        return;
    std::lock_guard lock(m_lock);
    m_streamVectors[plane] = std::move(vectors);
    // A new table starts from its first vector. An empty one returns the stream to the current x
    // and y.
    m_nextVector[plane] = 0;
}

size_t CSimWren::StreamedCount() const
{
    std::lock_guard lock(m_lock);
    return m_streamed;
}

void CSimWren::AnswerNextWith(const Bytes& afterHeader)
{
    std::lock_guard lock(m_lock);
    // Empty bytes leave nothing pending, because Answer tests for emptiness.
    m_answerNext = afterHeader;
}

void CSimWren::DelayNext(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_lock);
    m_delayNext = delay;
}

SimClock::time_point CSimWren::CollectDue(SimClock::time_point now, std::vector<Bytes>& due)
{
    // Late answers first, then the keep-alive, then the stream.
    const SimClock::time_point pending = m_pending.Collect(now, due);
    // Each source reports when it next has something, and the earliest of these times becomes the
    // worker's wake-up time.
    SimClock::time_point next = std::min(pending, m_keepAlive.Collect(now, due));
    if (m_cycle)
        next = std::min(next, CollectCycle(now, due));
    if (m_streamPeriod.count() == 0)
        return next;
    if (now >= m_nextStream) {
        for (BYTE plane = 0; plane < 2; ++plane) {
            const PlaneValues values = Current(plane);
            Bytes rpm{kRpmData, m_module.address, m_streamReceiver, plane};
            AppendWord(rpm, values.rpm);
            Bytes amplitude{kAmplitudeData, m_module.address, m_streamReceiver, plane};
            AppendWord(amplitude, values.amplitude);
            Bytes xy{kXyData, m_module.address, m_streamReceiver, plane};
            WORD x = values.x;
            WORD y = values.y;
            // The table replaces x and y only, so the amplitude sent beside them need not match
            // their length. During a spindle run the wheel's vector is sent and the table does not
            // advance.
            if (const auto& table = m_streamVectors[plane]; !table.empty() && !m_wheel.Active()) {
                const std::pair<short, short> vector = table[m_nextVector[plane] % table.size()];
                // Wraps around: three vectors are sent as 0, 1, 2, 0 and so on, with an index for
                // each plane.
                m_nextVector[plane] = (m_nextVector[plane] + 1) % table.size();
                x = static_cast<WORD>(vector.first);
                y = static_cast<WORD>(vector.second);
            }
            AppendWord(xy, x);
            AppendWord(xy, y);
            due.push_back(std::move(rpm));
            due.push_back(std::move(amplitude));
            due.push_back(std::move(xy));
        }
        // Two planes with three telegrams each, counted when queued and thus slightly before they
        // are sent. Cycle telegrams are not included.
        m_streamed += 6;
        // Counted from now, so a late round moves the following ones back instead of causing a
        // burst.
        m_nextStream = now + m_streamPeriod;
    }
    return std::min(next, m_nextStream);
}

}  // namespace simmodule
