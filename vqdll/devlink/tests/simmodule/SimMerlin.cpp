/*
 * Plays a gauge module on the simulated bus from one state object that its requests read and
 * write. A request is dispatched by command to a handler, which may first store the request's data
 * and then builds the answer from what is stored; the one-shot switches spoil record and
 * configuration answers on their way out. Progress values of sensor commands, keep-alives and
 * streamed line values leave through a worker that is given the same mutex as the request path.
 * The handlers take no lock themselves, so they must run with that mutex held.
 */
#include "SimMerlin.h"
#include "SimCommands.h"
#include "SimCycleTables.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace simmodule {

namespace {

constexpr BYTE kRecordCommand = 0x10;
constexpr BYTE kLineValuesCommand = 28;
constexpr BYTE kLiveValuesCommand = 29;
constexpr BYTE kMeasuredValuesCommand = 0x1F;

constexpr BYTE kSensorPropertiesKind = 7;
constexpr BYTE kConnectSearchKind = 8;
constexpr BYTE kSensorActionKind = 9;
constexpr BYTE kBasicSettingsKind = 5;
constexpr BYTE kRateSetKind = 6;
// The sub-code of command 0x10 is packed: bits 0-3 the kind, bits 4-6 the mode (0 for the actual
// record), bit 7 set in an answer to refuse. So 0x46 is kind 6 in maximum mode, and 0x86 a refused
// answer for kind 6.
constexpr BYTE kKindMask = 0x0F;
constexpr BYTE kModeMask = 0x70;
constexpr BYTE kModeRefused = 0x80;
constexpr BYTE kMinimumMode = 0x20;
constexpr BYTE kMaximumMode = 0x40;

constexpr BYTE kLayoutSubCode = 0;
constexpr BYTE kSensorConfigurationSubCode = 2;
constexpr BYTE kVersionsSubCode = 9;
constexpr BYTE kLanguageSubCode = 0x0A;

constexpr BYTE kReset = 'R';
constexpr size_t kMerlinHeader = 3;  // command, sender, receiver

// With a cycle: function 28 telegrams a second, and the counts of a millimetre (0.025 µm each).
constexpr double kMerlinLinesPerSecond = 10;
constexpr double kMerlinCountsPerMillimetre = 40000;

// Record sizes of command 0x10 by kind (0: no such kind).
size_t RecordSize(BYTE kind)
{
    // The sizes serve both sides: the builders below allocate by them, and RecordAnswer takes a
    // request as a write once it carries that many bytes. A changed size therefore also moves the
    // border between read and write.
    switch (kind) {
    case 1:
        return 23;
    case 2:
        return 37;
    case 3:
        return 34;
    case 4:
        return 24;
    case kBasicSettingsKind:
        return 23;
    case kRateSetKind:
        return 20;
    default:
        return 0;
    }
}

// Numbered kinds hold several actual records, told apart by their first data byte. Kinds 5 and 6
// have a single actual record, kept under number 0 whatever their first byte says.
bool IsNumbered(BYTE kind)
{
    return kind >= 1 && kind <= 4;
}

// Writes exactly width bytes into a buffer the caller has already sized. Longer text is cut and
// gets no terminator; shorter text is padded with fill.
void PutText(Bytes& out, size_t offset, const std::string& text, size_t width, BYTE fill)
{
    for (size_t i = 0; i < width; ++i)
        out[offset + i] = i < text.size() ? static_cast<BYTE>(text[i]) : fill;
}

// Low byte first. The detour over uint32_t makes the shifts well defined for negative values: -400
// is 0xFFFFFE70 and goes out as 70 FE FF FF.
void PutInt32(Bytes& out, size_t offset, int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        out[offset + i] = static_cast<BYTE>(u >> (8 * i));
}

void AppendInt32(Bytes& out, int32_t value)
{
    out.resize(out.size() + 4);
    PutInt32(out, out.size() - 4, value);
}

Bytes Channel(BYTE number, int32_t factor, int32_t sectoRate)
{
    // Bytes: 0 number, 1-4 short name, 5-16 long name, 17-20 factor, 21-22 rate, 23 in all. The
    // rate keeps its low 16 bits, so 65535 is the largest that survives.
    Bytes r(RecordSize(1), 0);
    r[0] = number;
    PutText(r, 1, "CH" + std::to_string(number), 4, ' ');
    PutText(r, 5, "Channel " + std::to_string(number), 12, ' ');
    PutInt32(r, 17, factor);
    r[21] = static_cast<BYTE>(sectoRate & 0xFF);
    r[22] = static_cast<BYTE>((sectoRate >> 8) & 0xFF);
    return r;
}

Bytes Calibration(BYTE number, int32_t base)
{
    Bytes r(RecordSize(2), 0);
    r[0] = number;
    PutText(r, 1, "CAL Calib " + std::to_string(number), 16, ' ');
    // Five points at multiples of base, the first always 0: base 400 gives 0, 400, 800, 1200 and
    // 1600, that is steps of 0.01 mm at 40000 counts a millimetre.
    for (size_t i = 0; i < 5; ++i)
        PutInt32(r, 17 + 4 * i, base * static_cast<int32_t>(i));
    return r;
}

Bytes Limits(BYTE number, BYTE kind, int32_t limit)
{
    Bytes r(RecordSize(3), 0);
    r[0] = number;
    PutText(r, 1, "TOL Limits " + std::to_string(number), 16, ' ');
    r[17] = kind;
    // Outer and inner limits from the top down: 400 gives 800, 400, -400, -800. A negative limit,
    // as in the minimum record, turns the order round.
    const int32_t values[] = {2 * limit, limit, -limit, -2 * limit};
    for (size_t i = 0; i < 4; ++i)
        PutInt32(r, 18 + 4 * i, values[i]);
    return r;
}

Bytes Sequence(BYTE number, BYTE configurationType, BYTE paaren)
{
    // The number stands twice, in byte 0, where RecordAnswer looks for it on a write, and again in
    // the last byte.
    Bytes r(RecordSize(4), 0);
    r[0] = number;
    r[1] = configurationType;
    PutText(r, 2, "Sequence " + std::to_string(number), 20, ' ');
    r[22] = paaren;
    r[23] = number;
    return r;
}

Bytes BasicSettings(BYTE address, BYTE mode, BYTE timeBase, BYTE unit, WORD channels, WORD limits, WORD sequences,
                    WORD sensors)
{
    Bytes r(RecordSize(kBasicSettingsKind), 0);
    r[0] = address;
    r[1] = address;
    r[2] = address;
    r[3] = mode;
    r[4] = timeBase;
    r[5] = unit;
    // Each mask has one bit per record number, low byte first. The initial masks fit the initial
    // records: 0x0003 for channels 0 and 1, 0x0006 for sequences 1 and 2, which start at 1.
    const WORD masks[] = {channels, limits, sequences, sensors};
    for (size_t i = 0; i < 4; ++i) {
        r[6 + 2 * i] = static_cast<BYTE>(masks[i] & 0xFF);
        r[7 + 2 * i] = static_cast<BYTE>(masks[i] >> 8);
    }
    return r;
}

Bytes RateSet(BYTE a, BYTE b, BYTE c)
{
    Bytes r(RecordSize(kRateSetKind), 0);
    r[0] = a;
    r[1] = b;
    r[2] = c;
    return r;
}

Bytes SensorProperties(BYTE number)
{
    // The fields reach up to byte 29, so the size constant must be at least 30. Byte 4 is number +
    // 1, the same value InitialState puts into the identification of the matching sensor entry.
    Bytes r(kMerlinSensorPropertiesSize, 0);
    PutText(r, 0, "P" + std::to_string(number), 4, 0);
    r[4] = static_cast<BYTE>(number + 1);
    r[6] = 1;
    PutText(r, 7, "DIG" + std::to_string(number), 6, 0);
    PutText(r, 13, "V1.0" + std::to_string(number), 16, 0);
    r[29] = 1;
    return r;
}

Bytes SensorEntry(const std::string& name, BYTE identification, BYTE colours, BYTE enabled, const std::string& type)
{
    Bytes r(kMerlinSensorEntrySize, 0);
    PutText(r, 0, name, 4, 0);
    r[4] = identification;
    r[5] = colours;
    r[6] = enabled;
    PutText(r, 7, type, 6, 0);
    return r;
}

Bytes LayoutLine(BYTE kind, BYTE variableType, BYTE number, const std::string& label, BYTE digits, BYTE alignment,
                 int32_t scale)
{
    // The scale fills bytes 17-20, so a line needs at least 21 bytes. The label is padded with
    // blanks, unlike the sensor texts, which are padded with zeros.
    Bytes r(kMerlinLayoutLineSize, 0);
    r[0] = kind;
    r[1] = variableType;
    r[2] = number;
    PutText(r, 3, label, 12, ' ');
    r[15] = digits;
    r[16] = alignment;
    PutInt32(r, 17, scale);
    return r;
}

}  // namespace

MerlinState CSimMerlin::InitialState(const ModuleConfig& module)
{
    MerlinState s;
    s.moduleState = Bytes{1, 1, 0, 0, 0, 0, 0, 0};
    // Records are keyed by kind, mode and number. The actual ones lie under mode 0 and their own
    // number.
    for (const BYTE n : {BYTE{0}, BYTE{1}}) {
        s.records[{1, 0, n}] = Channel(n, 0x10000, 100);
        s.records[{2, 0, n}] = Calibration(n, 400);
        s.records[{3, 0, n}] = Limits(n, 1, 400);
    }
    // Minimum and maximum records are always keyed with number 0, since RecordAnswer looks them up
    // that way. The number byte inside may differ: the maximum channel record carries 1, the
    // highest channel there is.
    s.records[{1, kMinimumMode, 0}] = Channel(0, 0x1000, 0);
    s.records[{1, kMaximumMode, 0}] = Channel(1, 0x7FFFFFFF, 65535);
    s.records[{2, kMinimumMode, 0}] = Calibration(0, -100000);
    s.records[{2, kMaximumMode, 0}] = Calibration(1, 100000);
    s.records[{3, kMinimumMode, 0}] = Limits(0, 0, -100000);
    s.records[{3, kMaximumMode, 0}] = Limits(1, 1, 100000);
    for (const BYTE n : {BYTE{1}, BYTE{2}})
        s.records[{4, 0, n}] = Sequence(n, 1, 0);
    s.records[{4, kMinimumMode, 0}] = Sequence(1, 0, 0);
    s.records[{4, kMaximumMode, 0}] = Sequence(2, 15, 1);
    s.records[{kBasicSettingsKind, 0, 0}] = BasicSettings(70, 1, 0, 'M', 0x0003, 0x0003, 0x0006, 0x0003);
    s.records[{kBasicSettingsKind, kMinimumMode, 0}] = BasicSettings(1, 0, 0, 0, 0x0000, 0x0000, 0x0000, 0x0000);
    s.records[{kBasicSettingsKind, kMaximumMode, 0}] = BasicSettings(99, 2, 1, 0xFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    s.records[{kRateSetKind, kMinimumMode, 0}] = RateSet(1, 1, 1);     // set 0x26
    s.records[{kRateSetKind, 0, 0}] = RateSet(0, 0, 0);                // set 0x06: the current rates
    s.records[{kRateSetKind, kMaximumMode, 0}] = RateSet(10, 20, 30);  // set 0x46: the measuring rates
    s.sensorProperties[0] = SensorProperties(0);
    s.sensorProperties[1] = SensorProperties(1);
    s.sensorEntries = SensorEntry("P0", 1, 0x21, 1, "DIG0");
    const Bytes second = SensorEntry("P1", 2, 0x21, 1, "DIG1");
    s.sensorEntries.insert(s.sensorEntries.end(), second.begin(), second.end());
    // The answer carries eight entries; the six without a sensor are sent as zeros, so the life
    // list behind them keeps its place.
    for (int i = 2; i < 8; ++i) {
        const Bytes empty = SensorEntry("", 0, 0, 0, "");
        s.sensorEntries.insert(s.sensorEntries.end(), empty.begin(), empty.end());
    }
    s.lifeList = Bytes{1, 2};
    s.layout = Bytes{1, 0};
    const Bytes lines[] = {LayoutLine('N', 'M', 0, "Diameter", 3, 'R', 0),
                           LayoutLine('B', 'M', 1, "Taper", 0, 'M', 400)};
    for (const Bytes& line : lines)
        s.layout.insert(s.layout.end(), line.begin(), line.end());
    // Filler lines bring the table to full size. A query returns the layout as stored, while a
    // write replaces it with exactly kMerlinLayoutSize bytes.
    while (s.layout.size() < kMerlinLayoutSize) {
        const Bytes empty = LayoutLine('0', 'M', 0, "", 0, 'L', 0);
        s.layout.insert(s.layout.end(), empty.begin(), empty.end());
    }
    s.identification = IdentificationRecord(module);
    s.versions = Bytes(48, 0);
    const char* const texts[] = {"GAUGE", "1.02", "C167", "3.10", "COMM", "2.00"};
    for (size_t i = 0; i < 6; ++i)
        PutText(s.versions, 8 * i, texts[i], 8, 0);
    for (size_t i = 0; i < s.lineValues.size(); ++i)
        s.lineValues[i] = static_cast<int32_t>(1000 * (i + 1));
    // The countdown of a sensor command; the last value, 0, is also what an immediate final answer
    // carries.
    s.progressSteps = {3, 2, 1, 0};
    return s;
}

CSimMerlin::CSimMerlin(const ModuleConfig& module, Sender send)
    : m_module(module), m_send(send), m_state(InitialState(module)), m_keepAlive(module.address),
      m_worker(m_mutex, send)
{
    // A cycle without phases counts as no cycle: the line values then stay as the state holds them
    // and no stream is started.
    if (module.cycle && !module.cycle->phases.empty())
        m_cycle.emplace(module.cycle->phases, true, SimClock::now());
    // The worker's collection returns the earliest time at which something falls due next. The
    // keep-alive is collected here whether or not there is a cycle. The braces are evaluated left
    // to right, so keep-alives are collected after progress and line values.
    m_worker.Start([this](SimClock::time_point now, std::vector<Bytes>& due) {
        const SimClock::time_point progress = m_scheduled.Collect(now, due);
        if (!m_linePacer.Due(now).empty())
            due.push_back(LineValuesTelegram(m_streamedTo, m_streamedMask, now));
        return std::min({progress, m_keepAlive.Collect(now, due), m_linePacer.Next()});
    });
}

std::optional<Bytes> CSimMerlin::Answer(const Bytes& request)
{
    // The handlers read the command and the sender (bytes 0 and 1) without a check of their own
    // and rely on this one.
    if (request.size() < kMerlinHeader)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    // Asked before the dispatch, so a silenced write is not merely unanswered but leaves the state
    // unchanged.
    if (m_silence.Covers(request))
        return std::nullopt;
    std::optional<Bytes> answer = AnswerFromState(request);
    // Other commands pass without using up an armed switch, and so does a request that gets no
    // answer, such as a layout write.
    if (answer && (request[0] == kRecordCommand || request[0] == kConfigurationCommand))
        ApplySwitches(*answer);
    return answer;
}

void CSimMerlin::ApplySwitches(Bytes& answer)
{
    if (answer.size() <= kMerlinHeader)
        return;
    if (m_refuseNext)
        answer[kMerlinHeader] |= kModeRefused;
    // The wrong mode must differ from the one asked for: minimum becomes maximum, everything else
    // minimum. So 0x26 turns into 0x46 and 0x06 into 0x26. Kind and refusal bit are kept, which
    // lets RefuseNext act on the same answer.
    if (m_wrongModeNext) {
        const BYTE mode = answer[kMerlinHeader] & kModeMask;
        const BYTE wrong = mode == kMinimumMode ? kMaximumMode : kMinimumMode;
        answer[kMerlinHeader] = static_cast<BYTE>((answer[kMerlinHeader] & ~kModeMask) | wrong);
    }
    if (m_shortNext)
        answer.pop_back();
    // All switches armed together hit the same answer and end together.
    m_refuseNext = m_wrongModeNext = m_shortNext = false;
}

std::optional<Bytes> CSimMerlin::AnswerFromState(const Bytes& request)
{
    switch (request[0]) {
    case kModuleStateCommand:
        return ModuleStateAnswer(request);
    case kRecordCommand:
        return RecordAnswer(request);
    case kConfigurationCommand:
        return ConfigurationAnswer(request);
    case kLineValuesCommand:
        return LineValuesAnswer(request);
    case kLiveValuesCommand:
        return LiveValuesAnswer(request);
    default:
        return AnswerFor(m_module, request);  // keep-alive and the common rules
    }
}

std::optional<Bytes> CSimMerlin::ModuleStateAnswer(const Bytes& request)
{
    // A request with the full state is a write and is answered with the new state; a shorter one
    // is a read.
    if (request.size() >= kMerlinHeader + kMerlinStateSize)
        m_state.moduleState.assign(request.begin() + kMerlinHeader, request.begin() + kMerlinHeader + kMerlinStateSize);
    Bytes answer{request[0], m_module.address, request[1]};
    answer.insert(answer.end(), m_state.moduleState.begin(), m_state.moduleState.end());
    return answer;
}

std::optional<Bytes> CSimMerlin::RecordAnswer(const Bytes& request)
{
    if (request.size() <= kMerlinHeader)
        return std::nullopt;
    const BYTE subCode = request[kMerlinHeader];
    const BYTE kind = subCode & kKindMask;
    const BYTE mode = subCode & kModeMask;
    const Bytes data(request.begin() + kMerlinHeader + 1, request.end());  // after the sub-code
    Bytes answer{request[0], m_module.address, request[1], subCode};

    if (kind == kConnectSearchKind || kind == kSensorActionKind)
        return SensorCommandAnswer(request);
    if (kind == kSensorPropertiesKind) {
        if (data.empty())
            return std::nullopt;
        const BYTE number = data[0];
        // A complete record behind the number is stored, creating the entry for a number not seen
        // before. Anything shorter is a read, and an unknown number then gets no answer. The mode
        // bits play no part for this kind.
        if (data.size() >= 1 + kMerlinSensorPropertiesSize)
            m_state.sensorProperties[number].assign(data.begin() + 1, data.begin() + 1 + kMerlinSensorPropertiesSize);
        const auto found = m_state.sensorProperties.find(number);
        if (found == m_state.sensorProperties.end())
            return std::nullopt;
        answer.push_back(number);
        answer.insert(answer.end(), found->second.begin(), found->second.end());
        return answer;
    }
    const size_t size = RecordSize(kind);
    if (size == 0)
        return std::nullopt;
    // Only mode 0 can be written, and only with a whole record; surplus bytes are dropped. With
    // fewer bytes the request falls through to the read, where the first byte is the number: kind
    // 1 with one byte 1 reads channel 1.
    if (mode == 0 && data.size() >= size) {  // a write
        const BYTE number = IsNumbered(kind) ? data[0] : 0;
        m_state.records[{kind, 0, number}].assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
        answer.insert(answer.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
        return answer;
    }
    // A read: the minimum and maximum records have no number; an actual record without a
    // number is the first one there is.
    auto found = m_state.records.end();
    if (mode != 0 || !IsNumbered(kind)) {
        found = m_state.records.find({kind, mode, 0});
    } else if (!data.empty()) {
        found = m_state.records.find({kind, 0, data[0]});
    } else {
        // The map is ordered by kind, mode, number, so the search from number 0 finds the lowest
        // one stored: for kind 4 that is sequence 1. Without an actual record of the kind it lands
        // on its minimum record or on the next kind, which the check below turns into no answer.
        found = m_state.records.lower_bound({kind, 0, 0});
        if (found != m_state.records.end() && (std::get<0>(found->first) != kind || std::get<1>(found->first) != 0))
            found = m_state.records.end();
    }
    if (found == m_state.records.end())
        return std::nullopt;
    answer.insert(answer.end(), found->second.begin(), found->second.end());
    return answer;
}

std::optional<Bytes> CSimMerlin::SensorCommandAnswer(const Bytes& request)
{
    const BYTE subCode = request[kMerlinHeader];
    // For the connect search bytes 4-5 are copied and the Aktion is byte 6; for the sensor action
    // bytes 4-6 are copied and it is byte 7.
    const size_t fields = (subCode & kKindMask) == kConnectSearchKind ? 3 : 4;  // with the Aktion
    if (request.size() < kMerlinHeader + 1 + fields)
        return std::nullopt;
    // The answer carries the command's fields but the Aktion, then the progress value.
    Bytes head{request[0], m_module.address, request[1], subCode};
    head.insert(head.end(), request.begin() + kMerlinHeader + 1,
                request.begin() + static_cast<std::ptrdiff_t>(kMerlinHeader + fields));
    const BYTE aktion = request[kMerlinHeader + fields];
    // A new command (or a reset) ends the progress of the one before.
    m_scheduled.RemoveIf([&](const Bytes& telegram) { return telegram[3] == subCode; });
    // An armed switch forces an immediate answer, because ApplySwitches sees only what Answer
    // returns; telegrams from the schedule would pass it by. The earlier progress is already
    // removed here, so a reset leaves nothing to follow its 0.
    if (aktion == kReset || m_refuseNext || m_wrongModeNext || m_shortNext || m_state.progressSteps.empty()) {
        Bytes final = head;
        final.push_back(0);
        return final;
    }
    auto due = SimClock::now();
    // The times add up: steps 3, 2, 1, 0 leave one, two, three and four intervals after the
    // request.
    for (const BYTE step : m_state.progressSteps) {
        due += m_state.progressInterval;
        Bytes telegram = head;
        telegram.push_back(step);
        m_scheduled.Add(due, std::move(telegram));
    }
    // The worker may be waiting for a later time than the first step, so it has to work out its
    // next due time again. The request itself gets no direct answer.
    m_worker.Wake();
    return std::nullopt;
}

std::optional<Bytes> CSimMerlin::ConfigurationAnswer(const Bytes& request)
{
    if (request.size() <= kMerlinHeader)
        return std::nullopt;
    const BYTE subCode = request[kMerlinHeader];
    const Bytes data(request.begin() + kMerlinHeader + 1, request.end());
    Bytes answer{request[0], m_module.address, request[1], subCode};
    switch (subCode) {
    case kLayoutSubCode:
        // A whole layout is stored silently; anything shorter is taken as a query and answered
        // with the layout.
        if (data.size() >= kMerlinLayoutSize) {
            m_state.layout.assign(data.begin(), data.begin() + kMerlinLayoutSize);
            return std::nullopt;
        }
        answer.insert(answer.end(), m_state.layout.begin(), m_state.layout.end());
        return answer;
    case kSensorConfigurationSubCode:
        answer.insert(answer.end(), m_state.sensorEntries.begin(), m_state.sensorEntries.end());
        answer.insert(answer.end(), m_state.lifeList.begin(), m_state.lifeList.end());
        return answer;
    case kIdentificationSubCode:
        answer.insert(answer.end(), m_state.identification.begin(), m_state.identification.end());
        return answer;
    case kVersionsSubCode:
        answer.insert(answer.end(), m_state.versions.begin(), m_state.versions.end());
        return answer;
    case kLanguageSubCode:
        // The language can be set but not asked for over the bus. A test sees it through State().
        if (data.size() >= 2) {
            m_state.language[0] = data[0];
            m_state.language[1] = data[1];
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<Bytes> CSimMerlin::LineValuesAnswer(const Bytes& request)
{
    if (request.size() < kMerlinHeader + 1)
        return std::nullopt;
    // The mask's high byte is optional and counts as 0 when missing.
    const WORD mask = static_cast<WORD>(request[kMerlinHeader] |
                                        (request.size() > kMerlinHeader + 1 ? request[kMerlinHeader + 1] << 8 : 0));
    const SimClock::time_point now = SimClock::now();
    // With a cycle the request also starts a stream to its sender. There is one stream: a later
    // request replaces receiver and mask, and mask 0 stops it. The 100 ms are one period at ten
    // telegrams a second, as the answer returned here already carries the present values.
    if (m_cycle) {
        m_streamedMask = mask;
        m_streamedTo = request[1];
        m_linePacer.SetRate(0, mask != 0 ? kMerlinLinesPerSecond : 0, now + std::chrono::milliseconds(100));
        m_worker.Wake();
    }
    return LineValuesTelegram(request[1], mask, now);
}

Bytes CSimMerlin::LineValuesTelegram(BYTE receiver, WORD mask, SimClock::time_point now)
{
    // With a cycle every line shows the same diameter, and values set through SetState are
    // overwritten: 25 mm become 1000000 counts.
    if (m_cycle) {
        const double diameter = m_cycle->At(now).values[kCycleDiameter];
        m_state.lineValues.fill(static_cast<int32_t>(std::lround(diameter * kMerlinCountsPerMillimetre)));
    }
    Bytes telegram{kLineValuesCommand, m_module.address, receiver, static_cast<BYTE>(mask & 0xFF),
                   static_cast<BYTE>(mask >> 8)};
    // Only the selected values follow, in rising order and without gaps, so the receiver needs the
    // echoed mask to assign them. Mask 0x0005 sends values 0 and 2, 13 bytes in all.
    for (size_t k = 0; k < m_state.lineValues.size(); ++k) {
        if (mask & (1u << k))
            AppendInt32(telegram, m_state.lineValues[k]);
    }
    return telegram;
}

std::optional<Bytes> CSimMerlin::LiveValuesAnswer(const Bytes& request)
{
    if (request.size() < kMerlinHeader + 1)
        return std::nullopt;
    const BYTE channel = request[kMerlinHeader];
    // Four bytes behind the channel set its offset, low byte first; fewer are ignored and the
    // request is a read.
    if (request.size() >= kMerlinHeader + 5) {
        uint32_t offset = 0;
        for (size_t i = 0; i < 4; ++i)
            offset |= uint32_t(request[kMerlinHeader + 1 + i]) << (8 * i);
        m_state.channelOffsets[channel] = static_cast<int32_t>(offset);
    }
    // The count check keeps a plain read from adding an entry to the map. With offset 100 channel
    // 1 answers 4101, 100 and 8001: the offset moves the value but not the raw value.
    const int32_t offset = m_state.channelOffsets.count(channel) ? m_state.channelOffsets[channel] : 0;
    Bytes answer{request[0], m_module.address, request[1], channel};
    AppendInt32(answer, 4000 + channel + offset);  // the channel's value
    AppendInt32(answer, offset);                   // its offset
    AppendInt32(answer, 8000 + channel);           // its raw value
    return answer;
}

// Stays armed until the next record or configuration answer that has a sub-code, then acts once.
// The same holds for the two switches below.
void CSimMerlin::RefuseNext()
{
    std::lock_guard lock(m_mutex);
    m_refuseNext = true;
}

void CSimMerlin::WrongModeNext()
{
    std::lock_guard lock(m_mutex);
    m_wrongModeNext = true;
}

void CSimMerlin::ShortNext()
{
    std::lock_guard lock(m_mutex);
    m_shortNext = true;
}

// Unlike the one-shot switches this lasts until EndSilence, and it concerns requests only:
// keep-alives, progress and streamed values still go out.
void CSimMerlin::SilenceFor(BYTE command, int subCode)
{
    std::lock_guard lock(m_mutex);
    m_silence.Set(command, subCode);
}

void CSimMerlin::EndSilence()
{
    std::lock_guard lock(m_mutex);
    m_silence.End();
}

bool CSimMerlin::IndicateState()
{
    Bytes indication{kModuleStateCommand, m_module.address, 0};
    {
        // The state is copied under the lock and sent after its release, so a send does not hold
        // up requests or the worker.
        std::lock_guard lock(m_mutex);
        indication.insert(indication.end(), m_state.moduleState.begin(), m_state.moduleState.end());
    }
    return m_send(indication);
}

bool CSimMerlin::SendMeasuredValues(const std::array<int32_t, 8>& values)
{
    // Sends the given values to receiver 0 in a telegram of 35 bytes. It neither reads nor changes
    // the stored state, hence no lock.
    Bytes telegram{kMeasuredValuesCommand, m_module.address, 0};
    for (const int32_t value : values)
        AppendInt32(telegram, value);
    return m_send(telegram);
}

MerlinState CSimMerlin::State() const
{
    // Returns a copy. A test that changes it and hands it back through SetState overwrites
    // whatever requests have stored in between.
    std::lock_guard lock(m_mutex);
    return m_state;
}

void CSimMerlin::SetState(const MerlinState& state)
{
    std::lock_guard lock(m_mutex);
    // Replaces the whole state at once. Progress already scheduled, a running stream, armed
    // switches and silences are kept outside it and go on.
    m_state = state;
}

std::unique_ptr<CSimDevice> MakeSimMerlin(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimMerlin>(module, std::move(send));
}

}  // namespace simmodule
