/*
 * Simulates a Harrier module that answers requests and also sends telegrams by itself. Answer
 * takes a request through the silence check, the rule lookup and the failure switches set by a
 * test, then to a handler of its own or of CSimSetModule. CollectStream gathers keep-alives,
 * delayed state indications and data blocks for m_sender and says when it wants to run again. Both
 * sides share the state behind m_lock, and ModuleStateWrite and StreamDataBlocks wake the sender
 * after changing its schedule.
 */
#include "SimHarrier.h"
#include "SimCommands.h"

#include <algorithm>
#include <cstring>

namespace simmodule {

namespace {

// Commands the Harrier module answers beside those of every set module.
constexpr BYTE kEnvelope = 0x19;
constexpr BYTE kDiagnosisBlock = 0x1F;

// Envelope block header (byte 5): block number and the mark of every block (kLastBlock marks the
// last).
constexpr BYTE kBlockNumber = 0x0F;
constexpr BYTE kBlockMark = 0x50;
// Failure codes of envelope answers.
constexpr BYTE kDataFailure = 1;
// Answers a read past the end of the stored data and a written block that is out of turn.
constexpr BYTE kSequenceFailure = 4;
constexpr BYTE kBusy = 8;
// The state-and-correct request: state, 1, then the envelope range block (0x81, 11 bytes).
constexpr size_t kStateAndCorrectLength = 13;
// Offsets of data-rate codes in the AE configuration record.
constexpr size_t kExtendedRateOffsets[] = {6, 10, 13, 16, 19, 22};
constexpr size_t kDiagnosisRateOffset = 24;
// Playing the demonstration: the AE's standard and extended rate code (100 samples a second) and
// the stream's blocks of 10 samples every 100 ms.
constexpr size_t kAERateOffset = 5;
constexpr BYTE kDemoRateCode = 0x80;
constexpr std::chrono::milliseconds kDemoBlockPeriod{100};
constexpr size_t kDemoSamplesPerBlock = 10;
// The state write's indication follows its answer.
constexpr std::chrono::milliseconds kStateIndicationDelay{20};

// The Harrier's answers: the module state takes a state write; only set answers name the set
// in a failure answer; the default record is named by the sets too.
constexpr SetModuleRules kHarrierRules{true, true, false};

// A set-parameter record (type 1): ID, continuous measurement, measurement time, the name.
Bytes SetParamsRecord(BYTE id, const char* name)
{
    const size_t length = std::strlen(name);
    Bytes record(6 + length);
    // The second byte is the length of the whole record: "Roughing" has 8 letters, so it is 14.
    // The name is stored without its terminating zero and must stay below 250 letters for the
    // length to fit a byte.
    const BYTE head[] = {1, static_cast<BYTE>(6 + length), id, 1, 30, static_cast<BYTE>(length)};
    std::memcpy(record.data(), head, sizeof head);
    std::memcpy(record.data() + sizeof head, name, length);
    return record;
}

// An AE channel (type 2) with one limit, and a voltage channel (type 3).
Bytes AERecord(BYTE limitID)
{
    // The limit is nested: its five bytes from 0x20 on count towards the 17 of the record.
    return Bytes{2, 17, 1, 0x05, 2, 4, 3, 40, 5, 7, 6, 7, 0x20, 5, limitID, 90, 0};
}

// The AE record of set 1 while the module plays the demonstration: AERecord(1) with an envelope
// supervision (type 0x21, 17 bytes: ID 3, one node, upper and lower limit 20 % in half percent,
// no offset, no response time, no learning, the duration the module measures itself).
Bytes DemoAERecord()
{
    Bytes record = AERecord(1);
    const Bytes envelope{0x21, 17, 3, 1, 40, 40, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    record.insert(record.end(), envelope.begin(), envelope.end());
    // The envelope lies inside the AE record, so the length byte must grow with it, from 17 to 17
    // + 17 = 34; otherwise a reader would take the envelope for a record of its own.
    record[1] = static_cast<BYTE>(record.size());
    return record;
}

Bytes VoltageRecord()
{
    return Bytes{3, 6, 2, 0x03, 7, 9};
}

// A supervision strategy (type 0) with one limit, as the range records carry it.
Bytes StrategyRecord(BYTE limitValue)
{
    // The outer length 8 covers three bytes of its own and the five of the limit.
    return Bytes{0x00, 8, 9, 0x20, 5, 1, limitValue, 0};
}

}  // namespace

// The Harrier's own rows (command, sub-code) -> handler; a request neither they nor the common
// rows of a set module take is left to the peer's table.
const CSimHarrier::Rule CSimHarrier::kRules[] = {
    {kEnvelope, -1, &CSimHarrier::EnvelopeAnswer},
};

std::unique_ptr<CSimDevice> MakeSimHarrier(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimHarrier>(module, std::move(send));
}

CSimHarrier::CSimHarrier(const ModuleConfig& module, Sender send)
    : CSimSetModule(module, send, kHarrierRules), m_keepAlive(module.address), m_sender(m_lock, send)
{
    // The two sets differ in content and length: set 1 has 14 + 17 + 6 = 37 bytes, set 2 has 15 +
    // 17 = 32 and no voltage channel.
    m_sets[1] = Concat({SetParamsRecord(1, "Roughing"), AERecord(1), VoltageRecord()});
    m_sets[2] = Concat({SetParamsRecord(2, "Finishing"), AERecord(2)});
    m_sets[kSetMinimum] = Concat({SetParamsRecord(1, "min"), StrategyRecord(0)});
    m_sets[kSetDefault] = Concat({SetParamsRecord(1, "default"), StrategyRecord(50)});
    m_sets[kSetMaximum] = Concat({SetParamsRecord(1, "max"), StrategyRecord(200)});
    // Sensors 1 and 2 with positive hold, hold time 10 ms, free envelope pages (differing
    // between current, minimum, default and maximum), then the data rates.
    for (BYTE i = 0; i < 4; ++i) {
        Bytes& record = m_familyConfiguration[i];
        record = Bytes(27, 0);
        record[0] = 0x13;
        record[2] = 1;
        record[3] = static_cast<BYTE>(100 + 10 * i);
        // The value depends on offset and record: byte 10 reads 10, 11, 12 and 13 in the four
        // records, so an answer from the wrong record or offset shows.
        for (size_t b = 5; b < record.size(); ++b)
            record[b] = static_cast<BYTE>(b + i);
    }
    m_moduleConfiguration[0] = {0x97, 40, 0, 0, 0, 0};
    m_moduleConfiguration[1] = {0x00, 0, 0, 0, 0, 0};
    m_moduleConfiguration[2] = {0x13, 45, 0, 0, 0, 0};
    m_moduleConfiguration[3] = {0x99, 80, 0xFF, 99, 0, 0};
    m_identification = IdentificationRecord(module);
    m_diagnosis = {35, 61, 0x01, 4, 0x10, 0x01, 0x20, 0, 0x30, 0, 4, 0, 5, 0, 6, 0, 'o', 'k', 0};
    // Byte 0 is the state that ModuleStateWrite replaces.
    m_moduleState = {1, 0, 0x41, 0, 0x34, 0x12};
    // Started only after the records are filled, because from here on the sender may call
    // CollectStream.
    m_sender.Start([this](SimClock::time_point now, std::vector<Bytes>& due) { return CollectStream(now, due); });
    if (module.cycle)
        PlayDemonstration();
}

// Puts the module into its started state with matching rate codes, an AE record with an envelope
// and two sample streams, plain and extended. The lock covers only the first block, as
// SetStreamRows and StreamDataBlocks take it themselves.
void CSimHarrier::PlayDemonstration()
{
    {
        std::lock_guard lock(m_lock);
        m_familyConfiguration[0][kAERateOffset] = kDemoRateCode;
        m_familyConfiguration[0][kExtendedRateOffsets[0]] = kDemoRateCode;
        m_moduleState[0] = 2;  // eAEStarted
        m_sets[1] = Concat({SetParamsRecord(1, "Roughing"), DemoAERecord(), VoltageRecord()});
    }
    HarrierStreamRow plain;
    plain.command = 0x1C;
    plain.subType = 0;
    plain.samples = HarrierPlainSamples(162);
    plain.samplesPerBlock = kDemoSamplesPerBlock;
    HarrierStreamRow extended;
    extended.command = 0x1C;
    extended.subType = 1;
    extended.sampleSize = 4;
    extended.samples = HarrierExtendedSamples(400, 100, 300, 200, -1);
    extended.samplesPerBlock = kDemoSamplesPerBlock;
    // The rows are set before the period, so the first streaming pass finds them and does not send
    // the fixed blocks of CollectStream.
    SetStreamRows({plain, extended});
    StreamDataBlocks(kDemoBlockPeriod);
}

std::optional<Bytes> CSimHarrier::Answer(const Bytes& request)
{
    if (request.size() < 3)
        return AnswerFor(m_module, request);
    std::lock_guard lock(m_lock);
    // Once fallen silent, the module still lets keep-alive requests through; everything else stays
    // unanswered until AnswerAgain or a new FallSilentAfterBlock.
    if (m_fallenSilent && request[0] != kKeepAliveCommand)
        return std::nullopt;
    // The module's own rows win; the common handlers are looked up only when none of them fits.
    const Rule* rule = FindRow(kRules, request);
    const Handler common = rule == nullptr ? CommonHandler(request) : nullptr;
    if (rule == nullptr && common == nullptr)
        return AnswerFor(m_module, request);
    // Asked only for requests that have a handler here, so those left to AnswerFor do not reach
    // it. False means no answer.
    if (!TakeRequest())
        return std::nullopt;
    // Envelope failures have a layout of their own, so they are built before the general
    // TakeFailure. The switches for single blocks come first and win over a general failure code.
    if (request[0] == kEnvelope) {
        std::optional<Bytes> answer;
        if (EnvelopeSwitch(request, answer))
            return answer;
        if (const std::optional<BYTE> code = TakeFailCode())
            return EnvelopeFailure(request, *code);
    }
    if (std::optional<Bytes> failure = TakeFailure(request))
        return failure;
    // A state request without data is a query and goes to the common handler, as does a write that
    // ModuleStateWrite declines.
    if (request[0] == kModuleStateCommand && request.size() > 3) {
        std::optional<Bytes> answer;
        if (ModuleStateWrite(request, answer))
            return answer;
    }
    Bytes answer;
    // A handler that returns false has no answer to give, and the request stays unanswered.
    if (!(rule != nullptr ? (this->*rule->handle)(request, answer) : (this->*common)(request, answer)))
        return std::nullopt;
    return answer;
}

// --- envelopes -----------------------------------------------------------------------------------

Bytes CSimHarrier::EnvelopeFailure(const Bytes& request, BYTE code) const
{
    Bytes answer = Head(request);
    // Echoes set, envelope and block header so the requester can match the failure to its block.
    // Bytes missing from a short request become 0, 0 and the bare block mark.
    answer.insert(answer.end(), {request.size() > 3 ? request[3] : BYTE(0), request.size() > 4 ? request[4] : BYTE(0),
                                 request.size() > 5 ? request[5] : kBlockMark, code});
    return answer;
}

// Applies the test's switches to one envelope block. True means the request is settled, and an
// empty answer then means silence. Dropping is checked before failing, and failing before busy.
bool CSimHarrier::EnvelopeSwitch(const Bytes& request, std::optional<Bytes>& answer)
{
    if (request.size() < 6)
        return false;
    const int block = request[5] & kBlockNumber;
    if (block == m_dropBlock) {
        // Works once: the switch goes back to -1, which no block number 0 to 15 equals, so a
        // repeat of the block is handled normally.
        m_dropBlock = -1;
        answer.reset();
        return true;
    }
    if (block == m_failBlock) {
        m_failBlock = -1;
        answer = EnvelopeFailure(request, m_failBlockCode);
        return true;
    }
    // Busy refuses only block 0, the start of a transfer; a transfer already under way can go on.
    if (block == 0 && SimClock::now() < m_busyUntil) {
        answer = EnvelopeFailure(request, kBusy);
        return true;
    }
    return false;
}

bool CSimHarrier::EnvelopeAnswer(const Bytes& request, Bytes& answer)
{
    if (request.size() < 6)
        return false;
    // The length tells the two apart: six bytes ask for a block, anything longer carries data to
    // store.
    return request.size() == 6 ? EnvelopeRead(request, answer) : EnvelopeWrite(request, answer);
}

bool CSimHarrier::EnvelopeRead(const Bytes& request, Bytes& answer)
{
    const BYTE block = request[5] & kBlockNumber;
    const auto stored = m_envelopes.find(request[3]);
    // A stored envelope shorter than its header counts as none, which also keeps the size
    // subtraction below from going under zero.
    if (stored == m_envelopes.end() || stored->second.bytes.size() < kEnvelopeHeaderSize) {
        answer = EnvelopeFailure(request, kDataFailure);
        return true;
    }
    const Bytes& bytes = stored->second.bytes;
    const size_t dataSize = bytes.size() - kEnvelopeHeaderSize;
    const size_t first = kEnvelopeHeaderSize + kEnvelopeBlockData * block;
    // Block 0 is exempt because an envelope with a header and no data is still read through it.
    if (block > 0 && first >= bytes.size()) {
        answer = EnvelopeFailure(request, kSequenceFailure);
        return true;
    }
    const size_t end = std::min(first + kEnvelopeBlockData, bytes.size());
    // Compared against the data without the header: data that fills exactly two blocks ends with
    // block 1, and no empty block follows. Without data, block 0 is the last.
    const bool last = kEnvelopeBlockData * (block + 1u) >= dataSize;
    // This block is still answered; the silence begins with the next request.
    if (block == m_silentAfterBlock)
        m_fallenSilent = true;
    answer = Head(request);
    answer.insert(answer.end(),
                  {request[3], request[4], static_cast<BYTE>(kBlockMark | block | (last ? kLastBlock : 0))});
    // Block 0 carries the header in addition to a full share of data, so it is longer than the
    // others.
    if (block == 0)
        answer.insert(answer.end(), bytes.begin(), bytes.begin() + kEnvelopeHeaderSize);
    answer.insert(answer.end(), bytes.begin() + static_cast<std::ptrdiff_t>(first),
                  bytes.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

// Collects the blocks in m_incoming and moves them to m_envelopes with the last one, so reads
// return the old envelope until the transfer is complete.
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
        // Block 0 starts afresh and throws away a transfer left half done.
        m_incoming = StoredEnvelope{request[4], Bytes()};
        m_incomingSet = set;
        m_nextBlock = 0;
    }
    // Blocks must come as 0, 1, 2 and so on, for the same set. A gap or a repeat of a later block
    // discards what was collected, and every further block fails until a new block 0. As the
    // number has four bits, a transfer holds at most 16 blocks.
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
    // The confirmation has the form of a failure answer, with 0 in place of the code.
    answer.insert(answer.end(), {set, request[4], header, 0});
    return true;
}

// --- module state --------------------------------------------------------------------------------

bool CSimHarrier::ModuleStateWrite(const Bytes& request, std::optional<Bytes>& answer)
{
    // Answer has checked that this byte exists. States other than 1 and 2 return false and leave
    // the request to the common handling.
    const BYTE state = request[3];
    if (state != 1 && state != 2)
        return false;
    // Changed before the silent case below, so an unanswered correction still switches the state.
    m_moduleState[0] = state;
    if (request.size() == 3 + kStateAndCorrectLength) {
        // Keeps all 13 bytes after the addresses, beginning with the state, for
        // EnvelopeCorrections.
        m_envelopeCorrections.emplace_back(request.begin() + 3, request.end());
        if (m_silentCorrections) {
            answer.reset();
            return true;
        }
    }
    answer = Head(request);
    answer->insert(answer->end(), m_moduleState.begin(), m_moduleState.end());
    // A state-and-correct request gets only its answer; the delayed indication follows a plain
    // state write.
    if (request.size() == 3 + kStateAndCorrectLength)
        return true;
    // There is one pending time, so a second write within 20 ms moves the indication instead of
    // adding another.
    m_stateIndicationAt = SimClock::now() + kStateIndicationDelay;
    // The sender may be waiting for a later time and has to ask CollectStream again.
    m_sender.Wake();
    return true;
}

void CSimHarrier::ConfirmCorrectionsSilently(bool silent)
{
    std::lock_guard lock(m_lock);
    m_silentCorrections = silent;
}

std::vector<Bytes> CSimHarrier::EnvelopeCorrections() const
{
    std::lock_guard lock(m_lock);
    return m_envelopeCorrections;
}

void CSimHarrier::SetExtendedRateCodes(BYTE code)
{
    std::lock_guard lock(m_lock);
    // Changes only record 0, the current configuration; its 27 bytes hold the highest offset, 22.
    for (size_t offset : kExtendedRateOffsets)
        m_familyConfiguration[0][offset] = code;
}

void CSimHarrier::SetDiagnosisRateCode(BYTE code)
{
    std::lock_guard lock(m_lock);
    m_familyConfiguration[0][kDiagnosisRateOffset] = code;
}

// --- switches and indications ----------------------------------------------------------------------

bool CSimHarrier::SendModuleStateIndication()
{
    Bytes indication{kModuleStateCommand, m_module.address, 0};
    {
        std::lock_guard lock(m_lock);
        indication.insert(indication.end(), m_moduleState.begin(), m_moduleState.end());
    }
    // Sent after the lock is released, from the copy made under it.
    return m_send(indication);
}

Bytes CSimHarrier::DataBlockTelegram(BYTE module, BYTE receiver, BYTE command, BYTE id, BYTE subType, WORD counter,
                                     const Bytes& data)
{
    // The layout depends on the command: a diagnosis block has no ID and sub-type, so its data
    // start at byte 5 instead of 7. The counter goes low byte first, 0x1234 as 0x34, 0x12.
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
        // A period of 0 turns the stream off; CollectStream then returns before it builds blocks.
        m_streamPeriod = period;
        m_streamReceiver = receiver;
    }
    m_sender.Wake();
}

void CSimHarrier::SetStreamRows(std::vector<HarrierStreamRow> rows)
{
    std::lock_guard lock(m_lock);
    m_rows.SetRows(std::move(rows));
}

// Takes no lock itself although it uses the guarded state; m_sender was given m_lock for this. It
// appends what is due at `now` and returns the time of the next work.
SimClock::time_point CSimHarrier::CollectStream(SimClock::time_point now, std::vector<Bytes>& due)
{
    SimClock::time_point next = m_keepAlive.Collect(now, due);
    if (m_stateIndicationAt) {
        if (now >= *m_stateIndicationAt) {
            Bytes indication{kModuleStateCommand, m_module.address, 0};
            indication.insert(indication.end(), m_moduleState.begin(), m_moduleState.end());
            due.push_back(std::move(indication));
            m_stateIndicationAt.reset();
        } else {
            next = *m_stateIndicationAt;
        }
    }
    if (m_streamPeriod.count() == 0)
        return next;
    if (now < m_nextStream)
        return std::min(next, m_nextStream);
    // Set from now, so a late pass delays the following blocks instead of sending several at once.
    m_nextStream = now + m_streamPeriod;
    // Rows set by a test or the demonstration replace the four fixed blocks below.
    if (!m_rows.Empty()) {
        m_rows.NextBlocks(m_module.address, m_streamReceiver, due);
        return std::min(next, m_nextStream);
    }
    // One block of each kind: AE and voltage of channel 1, Profibus of channel 2, diagnosis.
    ++m_streamCounter;
    const BYTE address = m_module.address;
    const WORD counter = m_streamCounter;
    // The first data byte repeats the low byte of the counter, so successive blocks differ.
    const Bytes data{static_cast<BYTE>(counter & 0xFF), 10, 20, 30};
    due.push_back(DataBlockTelegram(address, m_streamReceiver, 0x1C, 1, 0, counter, data));
    due.push_back(DataBlockTelegram(address, m_streamReceiver, 0x1D, 1, 0, counter, data));
    due.push_back(DataBlockTelegram(address, m_streamReceiver, 0x1E, 2, 0, counter, data));
    due.push_back(DataBlockTelegram(address, m_streamReceiver, kDiagnosisBlock, 0, 0, counter, data));
    return std::min(next, m_nextStream);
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
    // Replaces the envelope of the set without checking its length; one shorter than the header is
    // answered with a data failure when read.
    m_envelopes[setNumber] = StoredEnvelope{envelopeID, headerAndData};
}

void CSimHarrier::BusyFor(std::chrono::milliseconds span)
{
    std::lock_guard lock(m_lock);
    m_busyUntil = SimClock::now() + span;
}

void CSimHarrier::FailEnvelopeBlock(BYTE block, BYTE code)
{
    std::lock_guard lock(m_lock);
    // Compared with a number from 0 to 15, so a larger block never matches. The switch stays until
    // that block is requested, by a read or a write.
    m_failBlock = block;
    m_failBlockCode = code;
}

void CSimHarrier::DropEnvelopeBlock(BYTE block)
{
    std::lock_guard lock(m_lock);
    m_dropBlock = block;
}

void CSimHarrier::FallSilentAfterBlock(BYTE block)
{
    std::lock_guard lock(m_lock);
    m_silentAfterBlock = block;
    // Ends an earlier silence, so the module answers until the chosen block has been read.
    m_fallenSilent = false;
}

void CSimHarrier::AnswerAgain()
{
    std::lock_guard lock(m_lock);
    m_silentAfterBlock = -1;
    m_fallenSilent = false;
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

}  // namespace simmodule
