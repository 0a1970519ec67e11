/*
 * Plays one stateful device module: it answers telegrams about parameter sets, envelopes,
 * configuration and module state, and sends keep-alives, sample telegrams and group telegrams by
 * itself. Answer first applies the fault switches a test has armed, then AnswerFromState picks a
 * handler from a table, and the handler reads or changes m_state and builds the reply. A worker
 * calls CollectDue for whatever is due by time. Requests, test setters and the worker share
 * m_state, the streams and the switches under m_mutex. Methods that send a telegram at once build
 * it under the lock and send it after releasing it.
 */
#include "SimOsprey.h"
#include "SimCommands.h"

#include <algorithm>
#include <string>

namespace simmodule {

namespace {

constexpr BYTE kActiveSet = 0;
constexpr BYTE kMinimumRecord = 125;
constexpr BYTE kDefaultRecord = 126;
constexpr BYTE kMaximumRecord = 127;
// Set in the selector byte of a refusal, which a failure code follows: a refused request for set 3
// comes back with selector 0x83.
constexpr BYTE kRefused = 0x80;
// A block's flag byte joins this bit, the block number in the low four bits and kLastBlock on the
// final block. Four bits limit an envelope to blocks 0 to 15.
constexpr BYTE kBlockRequest = 0x40;
constexpr BYTE kBlockMask = 0x0F;
// As the flag byte behind a header written to the active set, this value erases that set's
// envelope.
constexpr BYTE kDeleteEnvelope = 0xC0;

constexpr BYTE kAEConfigurationSubCode = 0;
constexpr size_t kModuleConfigurationWrite = 6;  // the page's module-settings record

// Failure codes of a refusal.
constexpr BYTE kUnknownSet = 1;
constexpr BYTE kBadBlock = 2;

// The data pages' short set write: selector and 18 record bytes.
constexpr size_t kShortWriteData = 19;
// In a short write to the active set this byte keeps the stored value; in a full-length one, a
// record of nothing else after its first byte only selects a set.
constexpr BYTE kUnchanged = 0xFF;
constexpr BYTE kHighestSet = 16;

// The AE configuration record and where it keeps the three rate codes.
constexpr size_t kOspreyAEConfigurationSize = 11;
constexpr size_t kRateCodes = 3;
constexpr size_t kFourthRateCode = 6;
constexpr int kCycleGroupTelegrams = 50;         // group telegrams a second while playing the cycle
constexpr size_t kTransmissionRequestData = 12;  // the data transmission request; its last byte the mode
// Module state bytes (from telegram byte 3).
constexpr size_t kMeasurementState = 0;
constexpr size_t kAlarmBits = 4;
constexpr BYTE kOspreyStopped = 1;  // measurement states
constexpr BYTE kOspreyRunning = 2;

constexpr size_t kOspreyHeader = 4;                                       // command, sender, receiver, selector
constexpr size_t kFlagsOffset = kOspreyHeader + CSimOsprey::kRecordSize;  // telegram byte 45

// A sample is two bytes, the first running through 20 to 49 and the second through 120 to 169. The
// periods of 30 and 50 differ, so misplaced blocks show up: sample 30 is 20, 150 and sample 50 is
// 40, 120.
Bytes Envelope(size_t samples)
{
    Bytes bytes;
    for (size_t i = 0; i < samples; ++i) {
        bytes.push_back(static_cast<BYTE>(20 + i % 30));
        bytes.push_back(static_cast<BYTE>(120 + i % 50));
    }
    return bytes;
}

// The duration goes into bytes 28 to 31, low byte first, over the fill. For the maximum record
// 0x00FFFFFF gives FF FF FF 00, so byte 31 is 0 although the fill is 0xFF.
Bytes RangeRecord(BYTE set, BYTE fill, DWORD duration)
{
    Bytes record(CSimOsprey::kRecordSize, fill);
    record[0] = set;
    for (int i = 0; i < 4; ++i)
        record[28 + i] = static_cast<BYTE>(duration >> (8 * i));
    return record;
}

// One line of the dispatch table. The first line whose command, sub code and length all fit takes
// the request, so narrow lines have to stand before wide ones.
struct OspreyRow {
    BYTE command;
    int subCode;    // -1: any
    size_t length;  // of the whole telegram; 0: any
    std::optional<Bytes> (CSimOsprey::*answer)(const Bytes& request);
};

}  // namespace

// Builds a valid set header, also used to fill in a set whose record is missing or has the wrong
// size. The limits in bytes 20 and 21 count half percents (20 is 10 %), and the duration is low
// byte first: 5000 is 0x1388, stored as 88 13.
Bytes CSimOsprey::SetRecord(BYTE number, bool envelopeOn)
{
    Bytes record(kRecordSize, 0);
    record[0] = number;
    record[2] = 10;  // measurement time
    record[5] = 0x33;
    // The AE limits 1 to 4, the voltage and the crash limit, %: the AE of a grinding cycle passes
    // the first two at roughing, the others stay above what it reaches.
    record[8] = 20;
    record[9] = 40;
    record[10] = 65;
    record[11] = 85;
    record[14] = 75;
    record[17] = 30;
    record[18] = envelopeOn ? 0x01 : 0x00;
    record[19] = 0x02;
    record[20] = 20;    // upper limit 10 %
    record[21] = 10;    // lower limit 5 %
    record[22] = 50;    // horizontal offset 0.50
    record[28] = 0x88;  // duration 5000
    record[29] = 0x13;
    return record;
}

// The state after power-up: sets 1 to 4 exist, 1 and 2 with an envelope of 100 and 800 samples
// (200 and 1600 bytes), and set 1 is active. The records 125 to 127 live in the same map as the
// sets, so code that takes a set number has to keep them apart by range.
OspreyState CSimOsprey::InitialState()
{
    OspreyState state;
    state.sets[kMinimumRecord] = RangeRecord(1, 0x00, 0);
    state.sets[kMaximumRecord] = RangeRecord(4, 0xFF, 0x00FFFFFF);
    state.sets[kDefaultRecord] = SetRecord(1, false);
    for (BYTE set = 1; set <= 4; ++set)
        state.sets[set] = SetRecord(set, set <= 2);
    state.envelopes[1] = Envelope(100);
    state.envelopes[2] = Envelope(800);
    state.activeSetNumber = 1;
    // Rate codes 0xB0: 1000 samples a second on every channel.
    state.aeConfiguration = Bytes{0x01, 0x00, 0x10, 0xB0, 0xB0, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Every channel may run from 0.5 to 1000 samples a second; the fourth up to 100.
    state.minAEConfiguration = Bytes{0x01, 0x00, 0x10, 0x10, 0x10, 0x10, 0x10, 0x00, 0x00, 0x00, 0x00};
    state.maxAEConfiguration = Bytes{0x01, 0x00, 0x10, 0xB0, 0xB0, 0xB0, 0x80, 0x00, 0x00, 0x00, 0x00};
    state.defaultAEConfiguration = state.aeConfiguration;
    state.moduleConfiguration = Bytes{0x97, 0, 0, 0, 0, 0, 0, 0};
    state.moduleConfigurationLimits[0] = Bytes{0x80, 0, 0, 0, 0, 0};
    state.moduleConfigurationLimits[1] = Bytes{0x02, 0, 0, 0, 0, 0};
    state.moduleConfigurationLimits[2] = Bytes{0x09, 0, 0xFF, 99, 0xFF, 0xFF};
    state.identification = IdentificationRecord(ModuleConfig{1, kOspreyTypeCode});
    state.diagnosis = Bytes(16, 0);
    for (const char c : std::string("SELFTEST OK"))
        state.diagnosis.push_back(static_cast<BYTE>(c));
    state.diagnosis.push_back(0);
    state.moduleState = Bytes(5, 0);
    return state;
}

// The worker starts last because its thread calls CollectDue, which reads the cycle, the
// configuration and the streams; all of them must be complete by then. A module with a cycle
// begins in the running state, one without keeps state 0 until a test sets it.
CSimOsprey::CSimOsprey(const ModuleConfig& module, Sender send)
    : m_module(module), m_send(send), m_state(InitialState()), m_keepAlive(module.address), m_worker(m_mutex, send)
{
    m_state.identification = IdentificationRecord(m_module);
    if (module.cycle && !module.cycle->phases.empty()) {
        m_cycle.emplace(*module.cycle, SimClock::now());
        m_state.moduleState[kMeasurementState] = kOspreyRunning;
    }
    m_worker.Start([this](SimClock::time_point now, std::vector<Bytes>& due) { return CollectDue(now, due); });
}

// A reply swaps the addresses: this module becomes the sender and the asker, request byte 1, the
// receiver. Needs a request of at least two bytes.
Bytes CSimOsprey::Head(const Bytes& request, BYTE selector) const
{
    return Bytes{request[0], m_module.address, request[1], selector};
}

// A request of only three bytes has no selector; 0 is taken for it, so the refusal then carries
// 0x80.
Bytes CSimOsprey::Refusal(const Bytes& request, BYTE code) const
{
    Bytes answer = Head(request, static_cast<BYTE>((request.size() > 3 ? request[3] : 0) | kRefused));
    answer.push_back(code);
    return answer;
}

// The order of the switches decides which one uses up a request: silence first, then a forced
// refusal, an ignored request, and a replaced answer. A request caught by an earlier switch does
// not count for a later one. Keep-alives pass silence, refusal and replacement, so the link looks
// alive while the module's other answers fail.
std::optional<Bytes> CSimOsprey::Answer(const Bytes& request)
{
    if (request.size() < 3)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (m_fallenSilent && request[0] != kKeepAliveCommand)
        return std::nullopt;
    if (m_failNext && request[0] != kKeepAliveCommand) {
        const BYTE code = *m_failNext;
        m_failNext.reset();
        return Refusal(request, code);
    }
    if (m_ignore && request.size() > 3 && request[0] == m_ignore->first && request[3] == m_ignore->second) {
        // Counts down before the test, so times = 2 drops two matching requests and answers the
        // third; 0 or less still drops one.
        if (--m_ignoreTimes <= 0)
            m_ignore.reset();
        return std::nullopt;
    }
    // The skip count is lowered only for requests that reach this last operand, so keep-alives and
    // telegrams without a selector do not use it up. With skip = 2 two requests get their normal
    // answer and the third gets the prepared payload behind a normal head.
    if (m_answerNext && request[0] != kKeepAliveCommand && request.size() > 3 && m_answerSkip-- <= 0) {
        Bytes answer = Head(request, request[3]);
        answer.insert(answer.end(), m_answerNext->begin(), m_answerNext->end());
        m_answerNext.reset();
        return answer;
    }
    return AnswerFromState(request);
}

// Picks the handler by command, sub code and length. The short write stands first among the set
// lines because its 22 bytes mark it whatever the selector; the full-length selection must precede
// the general active-set line, and the line for any set comes last, or it would take the others'
// requests.
std::optional<Bytes> CSimOsprey::AnswerFromState(const Bytes& request)
{
    static const OspreyRow kRows[] = {
        {kModuleStateCommand, -1, 0, &CSimOsprey::ModuleStateAnswer},
        {kSetsCommand, -1, 3 + kShortWriteData, &CSimOsprey::ShortWriteAnswer},
        {kSetsCommand, kMinimumRecord, 0, &CSimOsprey::RangeRecordAnswer},
        {kSetsCommand, kDefaultRecord, 0, &CSimOsprey::RangeRecordAnswer},
        {kSetsCommand, kActiveSet, kOspreyHeader + kRecordSize, &CSimOsprey::SelectSetAnswer},
        {kSetsCommand, kMaximumRecord, 0, &CSimOsprey::RangeRecordAnswer},
        {kSetsCommand, kActiveSet, 0, &CSimOsprey::ActiveSetAnswer},
        {kSetsCommand, -1, 0, &CSimOsprey::SetAnswer},
        {kConfigurationCommand, -1, 0, &CSimOsprey::ConfigurationAnswer},
    };
    for (const OspreyRow& row : kRows) {
        if (!RowTakes(row.command, row.subCode, request) || (row.length != 0 && request.size() != row.length))
            continue;
        return (this->*row.answer)(request);
    }
    return AnswerFor(m_module, request);  // keep-alive and whatever the common rules answer
}

// Only a module playing a cycle obeys the start and stop values 2 and 1 in request byte 3;
// otherwise the state stays as the test set it. The reply has no selector: the state bytes begin
// right at byte 3.
std::optional<Bytes> CSimOsprey::ModuleStateAnswer(const Bytes& request)
{
    if (m_cycle && request.size() > 3 && (request[3] == kOspreyStopped || request[3] == kOspreyRunning))
        m_state.moduleState[kMeasurementState] = request[3];
    Bytes answer{request[0], m_module.address, request[1]};
    answer.insert(answer.end(), m_state.moduleState.begin(), m_state.moduleState.end());
    return answer;
}

// The records 125 to 127 are read-only: data in the request is ignored and the stored record comes
// back. The lookup throws if the record is absent, so a state passed to SetState has to contain
// all three.
std::optional<Bytes> CSimOsprey::RangeRecordAnswer(const Bytes& request)
{
    Bytes answer = Head(request, request[3]);
    const Bytes& record = m_state.sets.at(request[3]);
    answer.insert(answer.end(), record.begin(), record.end());
    answer.push_back(kLastBlock);
    return answer;
}

// Reads or writes the active set by length: a request that carries a whole record is a write,
// anything shorter a read. A missing or wrongly sized record is first replaced by a default one,
// since the copy below relies on its full size.
std::optional<Bytes> CSimOsprey::ActiveSetAnswer(const Bytes& request)
{
    Bytes& record = m_state.sets[m_state.activeSetNumber];
    if (record.size() != kRecordSize)
        record = SetRecord(m_state.activeSetNumber, false);
    Bytes answer = Head(request, kActiveSet);
    if (request.size() >= kOspreyHeader + kRecordSize) {
        // A new header for the active set; its number stays.
        std::copy(request.begin() + kOspreyHeader + 1, request.begin() + kOspreyHeader + kRecordSize,
                  record.begin() + 1);
        if (request.size() > kFlagsOffset && request[kFlagsOffset] == kDeleteEnvelope)
            m_state.envelopes.erase(m_state.activeSetNumber);
        answer.insert(answer.end(), record.begin(), record.end());
        answer.push_back(kLastBlock);
        // Alters only the confirmation, not the stored record, so a test can see whether the
        // writer compares the two. The offset counts from the command byte, so 4 is the first
        // record byte; an offset beyond the telegram leaves the switch armed.
        if (m_changeConfirmation && m_changeConfirmation->first < answer.size()) {
            answer[m_changeConfirmation->first] = m_changeConfirmation->second;
            m_changeConfirmation.reset();
        }
        return answer;
    }
    answer.insert(answer.end(), record.begin(), record.end());
    answer.push_back(kLastBlock);
    return answer;
}

// The confirmation of a selection or a short write: the record of the active set under selector 0.
// After a store into another set it therefore shows the active set, not the one just stored.
Bytes CSimOsprey::CurrentSetTelegram(BYTE asker)
{
    Bytes& record = m_state.sets[m_state.activeSetNumber];
    if (record.size() != kRecordSize)
        record = SetRecord(m_state.activeSetNumber, false);
    Bytes answer{kSetsCommand, m_module.address, asker, kActiveSet};
    answer.insert(answer.end(), record.begin(), record.end());
    answer.push_back(kLastBlock);
    return answer;
}

// Tells two requests of equal length apart. If all record bytes after the first are 0xFF, the
// first names the set to activate; otherwise the request is a header write to the active set. An
// unknown number, such as 17, changes nothing, and the reply names the set that is still active.
std::optional<Bytes> CSimOsprey::SelectSetAnswer(const Bytes& request)
{
    const bool select =
        std::all_of(request.begin() + kOspreyHeader + 1, request.end(), [](BYTE b) { return b == kUnchanged; });
    if (!select)
        return ActiveSetAnswer(request);
    const BYTE wanted = request[kOspreyHeader];
    if (wanted >= 1 && wanted <= kHighestSet && m_state.sets.count(wanted) != 0)
        m_state.activeSetNumber = wanted;
    return CurrentSetTelegram(request[1]);
}

// For the active set, the first data byte may switch to another existing set before the rest is
// written, so the values land in the new one. Any other selector from 1 to 16 stores into that set
// without activating it, and creates it if it is missing.
std::optional<Bytes> CSimOsprey::ShortWriteAnswer(const Bytes& request)
{
    const BYTE selector = request[3];
    const BYTE* data = request.data() + kOspreyHeader;  // record bytes 1..18 of the writer's image
    if (selector == kActiveSet) {
        const BYTE wanted = data[0];
        if (wanted != m_state.activeSetNumber && wanted >= 1 && wanted <= kHighestSet &&
            m_state.sets.count(wanted) != 0)
            m_state.activeSetNumber = wanted;
        Bytes& record = m_state.sets[m_state.activeSetNumber];
        if (record.size() != kRecordSize)
            record = SetRecord(m_state.activeSetNumber, false);
        // Writes record bytes 1 to 17. Byte 0 keeps the set's number, and the bytes from 18 on,
        // the envelope switch among them, are out of reach of a short write.
        for (size_t i = 1; i < kShortWriteData - 1; ++i) {
            if (data[i] != kUnchanged)
                record[i] = data[i];
        }
        return CurrentSetTelegram(request[1]);
    }
    if (selector < 1 || selector > kHighestSet)
        return Refusal(request, kUnknownSet);
    // Store: [set, 0, record bytes 1..17].
    Bytes& stored = m_state.sets[selector];
    if (stored.size() != kRecordSize)
        stored = SetRecord(selector, false);
    // Here 0xFF is stored as a value, unlike in the write to the active set above. The set number
    // in data[0] is not used; the selector names the target.
    std::copy(data + 1, data + kShortWriteData - 1, stored.begin() + 1);
    return CurrentSetTelegram(request[1]);
}

// The length tells the request: 5 bytes ask for an envelope block, a full record without a flag
// byte stores the header, a longer one is an upload block, and any other length reads the header.
// The set has to exist already, so these writes cannot create one.
std::optional<Bytes> CSimOsprey::SetAnswer(const Bytes& request)
{
    if (request.size() < kOspreyHeader)
        return std::nullopt;
    const BYTE set = request[3];
    if (m_state.sets.count(set) == 0)
        return Refusal(request, kUnknownSet);
    if (request.size() == kOspreyHeader + 1)
        return BlockAnswer(request, set);
    if (request.size() == kOspreyHeader + kRecordSize) {
        // A plain store of the set's header: its envelope stays.
        m_state.sets[set].assign(request.begin() + kOspreyHeader, request.end());
        Bytes answer = Head(request, set);
        answer.insert(answer.end(), request.begin() + kOspreyHeader, request.end());
        answer.push_back(kLastBlock);
        return answer;
    }
    if (request.size() >= kOspreyHeader + kRecordSize)
        return WriteAnswer(request, set);
    Bytes answer = Head(request, set);
    const Bytes& record = m_state.sets[set];
    answer.insert(answer.end(), record.begin(), record.end());
    answer.push_back(kLastBlock);
    return answer;
}

// Each reply repeats the whole header, then the flag byte and one slice of the envelope. The block
// count is rounded up and at least 1, so a set without an envelope answers block 0 with no samples
// and the last-block flag.
std::optional<Bytes> CSimOsprey::BlockAnswer(const Bytes& request, BYTE set)
{
    if ((request[4] & kBlockRequest) == 0)
        return Refusal(request, kBadBlock);
    const BYTE block = request[4] & kBlockMask;
    const Bytes& envelope = m_state.envelopes[set];
    const size_t blocks = std::max<size_t>(1, (envelope.size() + kBlockBytes - 1) / kBlockBytes);
    if (block >= blocks)
        return Refusal(request, kBadBlock);
    // Leaves the request for this block unanswered the given number of times, then serves it, so a
    // reader that repeats its request gets through.
    if (m_dropBlock && *m_dropBlock == block) {
        if (--m_dropTimes <= 0)
            m_dropBlock.reset();
        return std::nullopt;
    }
    const bool last = block + 1u == blocks;
    // This block is still answered; the silence begins with the next request that reaches Answer.
    if (m_silentAfterBlock && *m_silentAfterBlock == block)
        m_fallenSilent = true;
    Bytes answer = Head(request, set);
    const Bytes& record = m_state.sets[set];
    answer.insert(answer.end(), record.begin(), record.end());
    answer.push_back(static_cast<BYTE>(kBlockRequest | block | (last ? kLastBlock : 0)));
    // Both ends are clamped to the envelope's size, so the last block may be short and an empty
    // envelope gives an empty range.
    const size_t begin = std::min(envelope.size(), block * kBlockBytes);
    const size_t end = std::min(envelope.size(), begin + kBlockBytes);
    answer.insert(answer.end(), envelope.begin() + static_cast<std::ptrdiff_t>(begin),
                  envelope.begin() + static_cast<std::ptrdiff_t>(end));
    return answer;
}

// Collects an upload block by block. Block 0 always starts afresh, any other block must be the
// next one expected, and a gap or a repeat is refused without losing what has been collected.
// Header and envelope are stored only with the last block, so an upload that breaks off leaves the
// old set intact.
std::optional<Bytes> CSimOsprey::WriteAnswer(const Bytes& request, BYTE set)
{
    const Bytes header(request.begin() + kOspreyHeader, request.begin() + kOspreyHeader + kRecordSize);
    const BYTE flags = request.size() > kFlagsOffset ? request[kFlagsOffset] : kLastBlock;
    const BYTE block = flags & kBlockMask;
    if (block == 0) {
        m_upload.clear();
        m_uploadNext = 0;
    }
    if (block != m_uploadNext)
        return Refusal(request, kBadBlock);
    if (request.size() > kFlagsOffset + 1)
        m_upload.insert(m_upload.end(), request.begin() + kFlagsOffset + 1, request.end());
    ++m_uploadNext;

    Bytes answer = Head(request, set);
    if ((flags & kLastBlock) == 0) {
        answer.insert(answer.end(), header.begin(), header.end());
        answer.push_back(flags);
        return answer;
    }
    // The padding of the last block is not part of the envelope.
    size_t samples = m_upload.size() / 2;
    // Works on whole two-byte samples and stops at the first one from the end that is not 0, 0.
    // The bytes 20 120 0 0 0 0 are three samples and shrink to one; an upload of zeros only leaves
    // an empty envelope.
    while (samples > 0 && m_upload[2 * samples - 2] == 0 && m_upload[2 * samples - 1] == 0)
        --samples;
    m_upload.resize(2 * samples);
    m_state.sets[set] = header;
    m_state.envelopes[set] = m_upload;
    answer.insert(answer.end(), header.begin(), header.end());
    answer.push_back(flags);
    if (m_changeConfirmation && m_changeConfirmation->first < answer.size()) {
        answer[m_changeConfirmation->first] = m_changeConfirmation->second;
        m_changeConfirmation.reset();
    }
    return answer;
}

// Answers with the record of the sub code, after a write with the record as it now stands. A sub
// code without a record gets no answer at all rather than a refusal.
std::optional<Bytes> CSimOsprey::ConfigurationAnswer(const Bytes& request)
{
    if (request.size() < kOspreyHeader)
        return std::nullopt;
    // Recognised by length alone, 15 bytes in all. It runs before the sub code is looked at, so
    // the mode is set even if the request then goes unanswered.
    if (request.size() == 3 + kTransmissionRequestData)
        m_groups.SetMode(request.back());
    const BYTE subCode = request[3];
    const Bytes data(request.begin() + kOspreyHeader, request.end());
    Bytes* record = nullptr;
    switch (subCode) {
    case kAEConfigurationSubCode:
        record = &m_state.aeConfiguration;
        break;
    case kModuleConfigurationSubCode:
        record = &m_state.moduleConfiguration;
        break;
    case 1:
        record = &m_state.minAEConfiguration;
        break;
    case 2:
        record = &m_state.defaultAEConfiguration;
        break;
    case 5:
    case 6:
    case 7:
        record = &m_state.moduleConfigurationLimits[subCode - 5];
        break;
    case 3:
        record = &m_state.maxAEConfiguration;
        break;
    case kIdentificationSubCode:
        record = &m_state.identification;
        break;
    case kDiagnosisSubCode:
        record = &m_state.diagnosis;
        break;
    default:
        return std::nullopt;
    }
    // Only these two records accept data. A write to another one, or to the rates while they are
    // refused, is answered with the unchanged record, which is how the writer can tell that it had
    // no effect.
    const bool writable =
        (subCode == kAEConfigurationSubCode && !m_refuseRates) || subCode == kModuleConfigurationSubCode;
    // A long enough write replaces the record and its surplus bytes are dropped. Module settings
    // may also come shorter: 6 bytes written to the initial 8-byte record replace the first 6 and
    // keep the last 2.
    if (writable && data.size() >= record->size())
        record->assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(record->size()));
    else if (subCode == kModuleConfigurationSubCode && data.size() >= kModuleConfigurationWrite)
        std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), record->size())),
                  record->begin());
    Bytes answer = Head(request, subCode);
    answer.insert(answer.end(), record->begin(), record->end());
    return answer;
}

void CSimOsprey::FailNext(BYTE code)
{
    std::lock_guard lock(m_mutex);
    m_failNext = code;
}

void CSimOsprey::AnswerNextWith(Bytes payload, int skip)
{
    std::lock_guard lock(m_mutex);
    m_answerNext = std::move(payload);
    m_answerSkip = skip;
}

void CSimOsprey::DropBlock(BYTE block, int times)
{
    std::lock_guard lock(m_mutex);
    m_dropBlock = block;
    m_dropTimes = times;
}

void CSimOsprey::IgnoreRequest(BYTE command, BYTE selector, int times)
{
    std::lock_guard lock(m_mutex);
    m_ignore = std::make_pair(command, selector);
    m_ignoreTimes = times;
}

// Arming also ends a silence already in effect, so that the chosen block can be asked for again.
void CSimOsprey::FallSilentAfterBlock(BYTE block)
{
    std::lock_guard lock(m_mutex);
    m_silentAfterBlock = block;
    m_fallenSilent = false;
}

void CSimOsprey::AnswerAgain()
{
    std::lock_guard lock(m_mutex);
    m_silentAfterBlock.reset();
    m_fallenSilent = false;
}

void CSimOsprey::ChangeNextConfirmation(size_t offset, BYTE value)
{
    std::lock_guard lock(m_mutex);
    m_changeConfirmation = std::make_pair(offset, value);
}

// Plays a set change made at the module itself: an indication to receiver 0 that no request
// caused. It ends with the record, without the flag byte the confirmations carry. Returns false
// for a set that does not exist.
bool CSimOsprey::SwitchItself(BYTE setNumber)
{
    Bytes indication;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_state.sets.find(setNumber);
        if (found == m_state.sets.end() || setNumber == kMinimumRecord || setNumber == kMaximumRecord)
            return false;
        m_state.activeSetNumber = setNumber;
        indication = Bytes{kSetsCommand, m_module.address, 0, kActiveSet};
        indication.insert(indication.end(), found->second.begin(), found->second.end());
    }
    // Sent outside the lock, so a slow write to the link holds up neither Answer nor the setters.
    return m_send(indication);
}

// A rate of 0 or less stops the sample telegrams. Otherwise the first ones are due at once, and
// the worker has to be woken because it may be sleeping towards a later time computed with the old
// rate.
void CSimOsprey::SetDataRate(int telegramsPerSecond, size_t samples)
{
    {
        std::lock_guard lock(m_mutex);
        m_telegramsPerSecond = std::max(telegramsPerSecond, 0);
        m_samplesPerTelegram = samples;
        m_nextBlock = SimClock::now();
    }
    m_worker.Wake();
}

bool CSimOsprey::SendSamples(size_t channel, const Bytes& samples)
{
    if (channel >= CSimSampleStream::kChannels)
        return false;
    Bytes telegram;
    {
        std::lock_guard lock(m_mutex);
        telegram = m_stream.With(m_module.address, channel, samples);
    }
    return m_send(telegram);
}

// An explicit rate takes precedence over the cycle's own. Setting 0 stops the groups, or hands
// them back to the rate code if a cycle is playing.
void CSimOsprey::SetGroupRate(int telegramsPerSecond, size_t groups)
{
    {
        std::lock_guard lock(m_mutex);
        m_groupTelegramsPerSecond = std::max(telegramsPerSecond, 0);
        m_groupsPerTelegram = groups;
        m_nextGroups = SimClock::now();
    }
    m_worker.Wake();
}

bool CSimOsprey::SendGroups(unsigned counter, size_t groups)
{
    Bytes telegram;
    {
        std::lock_guard lock(m_mutex);
        m_groups.SetCounter(counter);
        telegram = m_groups.Next(m_module.address, groups);
    }
    return m_send(telegram);
}

void CSimOsprey::SetBandLevels(size_t band, const Bytes& levels)
{
    std::lock_guard lock(m_mutex);
    m_groups.SetBandLevels(band, levels);
}

void CSimOsprey::SetEnvelopeSamples(const std::vector<CSimGroupStream::EnvelopeSample>& samples)
{
    std::lock_guard lock(m_mutex);
    m_groups.SetEnvelopeSamples(samples);
}

void CSimOsprey::SetGroupCounter(unsigned counter)
{
    std::lock_guard lock(m_mutex);
    m_groups.SetCounter(counter);
}

bool CSimOsprey::IsBandForm() const
{
    std::lock_guard lock(m_mutex);
    return m_groups.IsBandForm();
}

void CSimOsprey::SetFourthRateCode(BYTE code)
{
    std::lock_guard lock(m_mutex);
    // The record may be shorter after SetState, so it is grown before the byte is written; it is
    // not shrunk.
    m_state.aeConfiguration.resize(std::max(m_state.aeConfiguration.size(), kOspreyAEConfigurationSize));
    m_state.aeConfiguration[kFourthRateCode] = code;
}

void CSimOsprey::SetSampleLevel(size_t channel, int level)
{
    std::lock_guard lock(m_mutex);
    m_stream.SetLevel(channel, level);
}

void CSimOsprey::SkipCounterValues(unsigned count)
{
    std::lock_guard lock(m_mutex);
    m_stream.SkipCounterValues(count);
}

void CSimOsprey::SendShortTelegrams(int telegrams, size_t dataBytes)
{
    std::lock_guard lock(m_mutex);
    m_stream.SendShort(telegrams, dataBytes);
}

void CSimOsprey::SetSampleCounter(size_t channel, unsigned counter)
{
    std::lock_guard lock(m_mutex);
    if (channel < CSimSampleStream::kChannels)
        m_stream.SetCounter(channel, counter);
}

void CSimOsprey::SetMeasurementState(BYTE state)
{
    std::lock_guard lock(m_mutex);
    m_state.moduleState.resize(std::max<size_t>(m_state.moduleState.size(), kAlarmBits + 1));
    m_state.moduleState[kMeasurementState] = state;
}

void CSimOsprey::SetAlarmBits(BYTE bits)
{
    std::lock_guard lock(m_mutex);
    m_state.moduleState.resize(std::max<size_t>(m_state.moduleState.size(), kAlarmBits + 1));
    m_state.moduleState[kAlarmBits] = bits;
}

bool CSimOsprey::SendModuleState()
{
    Bytes telegram{kModuleStateCommand, m_module.address, 0};
    {
        std::lock_guard lock(m_mutex);
        telegram.insert(telegram.end(), m_state.moduleState.begin(), m_state.moduleState.end());
    }
    return m_send(telegram);
}

void CSimOsprey::SetRefuseRates(bool refuse)
{
    std::lock_guard lock(m_mutex);
    m_refuseRates = refuse;
}

// The lock is bit 7 of state byte 2 and the other bits stay: 0x05 becomes 0x85 when locked and
// 0x05 again when unlocked. Nothing is sent; the change shows in the next state telegram.
void CSimOsprey::SetLocked(bool locked)
{
    std::lock_guard lock(m_mutex);
    m_state.moduleState.resize(5, 0);
    m_state.moduleState[2] = static_cast<BYTE>(locked ? m_state.moduleState[2] | 0x80 : m_state.moduleState[2] & 0x7F);
}

void CSimOsprey::SetRateCodes(BYTE ae, BYTE crash, BYTE voltage)
{
    std::lock_guard lock(m_mutex);
    m_state.aeConfiguration.resize(std::max(m_state.aeConfiguration.size(), kOspreyAEConfigurationSize));
    m_state.aeConfiguration[kRateCodes] = ae;
    m_state.aeConfiguration[kRateCodes + 1] = crash;
    m_state.aeConfiguration[kRateCodes + 2] = voltage;
}

OspreyState CSimOsprey::State() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

// Replaces the records only. Armed switches, a half-finished upload, the stream counters and the
// rates stay as they were.
void CSimOsprey::SetState(const OspreyState& state)
{
    std::lock_guard lock(m_mutex);
    m_state = state;
}

// Appends the telegrams due at `now` and returns the earliest time at which something is due
// again. It takes no lock itself although it uses the shared state, so its caller must hold
// m_mutex.
SimClock::time_point CSimOsprey::CollectDue(SimClock::time_point now, std::vector<Bytes>& due)
{
    SimClock::time_point next = m_keepAlive.Collect(now, due);
    // The codes are read anew on each call, so a rate written through ConfigurationAnswer takes
    // effect without restarting the cycle. The size check covers a shorter record from SetState.
    if (m_cycle && m_state.aeConfiguration.size() >= kRateCodes + 3) {
        const std::array<BYTE, 3> codes{m_state.aeConfiguration[kRateCodes], m_state.aeConfiguration[kRateCodes + 1],
                                        m_state.aeConfiguration[kRateCodes + 2]};
        next = std::min(next, m_cycle->Collect(now, codes, m_module.address, m_stream, due));
    }
    int groupTelegrams = m_groupTelegramsPerSecond;
    size_t groups = m_groupsPerTelegram;
    if (m_cycle && groupTelegrams == 0 && m_state.aeConfiguration.size() > kFourthRateCode) {
        // Playing the cycle, the module streams the groups at the fourth channel's rate code.
        const int code = m_state.aeConfiguration[kFourthRateCode] >> 4;
        static constexpr int kRates[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
        // Codes 2 to 11 index the table; others stream no groups, as with the initial fourth code
        // 0x00. Code 0xB0 gives 11 and 1000 groups a second, sent as 50 telegrams of 20; 0x80
        // gives 100, as 50 telegrams of 2; 0x50 gives 10, as 10 telegrams of 1.
        if (code >= 2 && code <= 11) {
            const int rate = kRates[code - 2];
            groupTelegrams = std::min(rate, kCycleGroupTelegrams);
            groups = static_cast<size_t>(rate / groupTelegrams);
        }
    }
    if (groupTelegrams > 0) {
        if (m_nextGroups <= now) {
            due.push_back(m_groups.Next(m_module.address, groups));
            // Counts on from the planned time, not from `now`, so small delays of the worker do
            // not lower the rate. 50 telegrams a second are 20000 microseconds apart.
            m_nextGroups += std::chrono::microseconds(1000000 / groupTelegrams);
            if (m_nextGroups < now)
                m_nextGroups = now;  // no catch-up burst after a stall
        }
        next = std::min(next, m_nextGroups);
    }
    // Has to come before the division by the rate below.
    if (m_telegramsPerSecond == 0)
        return next;
    if (m_nextBlock <= now) {
        // One tick sends everything the stream returns, so the rate counts ticks rather than
        // single telegrams.
        for (Bytes& telegram : m_stream.NextOfEach(m_module.address, m_samplesPerTelegram))
            due.push_back(std::move(telegram));
        m_nextBlock += std::chrono::microseconds(1000000 / m_telegramsPerSecond);
        if (m_nextBlock < now)
            m_nextBlock = now;  // no catch-up burst after a stall
    }
    return std::min(next, m_nextBlock);
}

std::unique_ptr<CSimDevice> MakeSimOsprey(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimOsprey>(module, std::move(send));
}

}  // namespace simmodule
