/*
 * Builds synthetic envelopes and implements the recording side of the Harrier test object. In each
 * overridden callback the arguments become an Event with its own copy of the record, and Record
 * puts it into m_events. Outgoing traffic takes another path: SendRequestToProtocol counts the
 * call and may refuse it, while SendDataToModule stores the telegram in m_sent and then passes it
 * to forward. CountSent evaluates that second list. A global test environment touches the log
 * before the tests, so capturing doesn't depend on which test calls Log first.
 */
#include "HarrierTestSupport.h"

#include <gtest/gtest.h>

namespace harriertest {

namespace {

// Takes the time on entry to the callback, before the record is copied and before the during hook
// runs, so neither delays the stamp. The failure code stays -1 and every optional stays empty; the
// callback then fills only what it was given.
Event MakeEvent(const char* callback, int reason, bool nullRecord)
{
    Event event;
    event.callback = callback;
    event.reason = reason;
    event.nullRecord = nullRecord;
    event.time = Clock::now();
    return event;
}

// The event owns its copy, so a test can read it after the callback has returned. A null record
// gives an empty optional, which agrees with the nullRecord flag of the same event.
template <typename Record>
std::optional<Record> CopyOf(const Record* record)
{
    return record != nullptr ? std::optional<Record>(*record) : std::nullopt;
}

// The record tests of this program log too: the capture starts before the first test runs, so
// the "Protocols" component takes its settings from the test root.
class CLogEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Log(); }
};

// The variable exists for its initialiser, which registers the environment during static
// initialisation and so ahead of the test run. GoogleTest takes ownership of the object; deleting
// it here would free it twice.
[[maybe_unused]] ::testing::Environment* const g_logEnvironment =
    ::testing::AddGlobalTestEnvironment(new CLogEnvironment);

}  // namespace

platform::DebugOutputCapture& Log()
{
    return prototest::ProtocolLog("HarrierTests");
}

Harrier::CEnvelopeData MakeEnvelope(DWORD samples, DWORD duration, const std::vector<DWORD>& syncPoints, BYTE set,
                                    BYTE id)
{
    Harrier::CEnvelopeData envelope("test");
    std::vector<Harrier::SEnvelopeSample> values(samples);
    // The lower limit runs through 0 to 49 and the upper through 100 to 199, so lower stays below
    // upper and both fit a BYTE for any count. Sample 120 gets 20 and 120, sample 250 gets 0 and
    // 150.
    for (DWORD i = 0; i < samples; ++i)
        values[i] = Harrier::SEnvelopeSample{static_cast<BYTE>(i % 50), static_cast<BYTE>(100 + i % 100)};
    envelope.SetEnvelope(values.data(), samples);
    envelope.SetEnvelopeDuration(duration);
    envelope.SetSynchronisationPoints(syncPoints.data(), static_cast<DWORD>(syncPoints.size()));
    envelope.SetSet(set);
    envelope.SetID(id);
    return envelope;
}

// --- CRecordingHarrier ---------------------------------------------------------------------------

size_t CRecordingHarrier::CountSent(BYTE command, int block) const
{
    // Counts over the copy that SentTelegrams returns, so telegrams sent during the loop are not
    // included.
    size_t count = 0;
    for (const Sent& sent : SentTelegrams()) {
        // The empty check must come first, since byte 0 is read right after it.
        if (sent.telegram.empty() || sent.telegram[0] != command)
            continue;
        // A negative block switches this filter off. Otherwise a telegram shorter than 6 bytes has
        // no byte 5 and can't match, and only the low four bits are compared: block 3 matches 0x03
        // as well as 0x83, and a block above 15 matches nothing.
        if (block >= 0 && (sent.telegram.size() < 6 || (sent.telegram[5] & 0x0F) != block))
            continue;
        ++count;
    }
    return count;
}

int CRecordingHarrier::SendRequestToProtocol(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries,
                                             HWND hWnd)
{
    // Refused calls are counted too, so the failure persists: with failSendFrom = 3, calls 1 and 2
    // reach CHarrier, and the third and later ones return 0 without reaching it. Setting
    // failSendFrom back to 0 lets calls through again, but the count goes on from where it was.
    ++m_sendCalls;
    if (failSendFrom > 0 && m_sendCalls >= failSendFrom)
        return 0;
    return CHarrier::SendRequestToProtocol(matchType, data, length, msTimeout, retries, hWnd);
}

int CRecordingHarrier::SendDataToModule(const BYTE* data, UINT length)
{
    // Stored before forwarding, so a test or a reply set off by forward already finds the telegram
    // in the list. The bytes are copied because the buffer belongs to the caller.
    m_sent.Add(Sent{Bytes(data, data + length), Clock::now()});
    if (forward)
        forward(data, length);
    // The result is 1 with or without a forward target, so a telegram that goes nowhere looks to
    // the caller like one that was passed on.
    return 1;
}

void CRecordingHarrier::OnModuleState(int reason, const Harrier::CModuleStateResponse* moduleState)
{
    // The null flag and the copy both come from the same pointer, and the copy has to be in place
    // before the event is moved into Record. The other record callbacks follow the same order.
    Event event = MakeEvent("OnModuleState", reason, moduleState == nullptr);
    event.moduleState = CopyOf(moduleState);
    Record(std::move(event));
}

void CRecordingHarrier::OnSetRequest(int reason, const Harrier::CSet* set)
{
    Event event = MakeEvent("OnSetRequest", reason, set == nullptr);
    event.set = CopyOf(set);
    Record(std::move(event));
}

// #name makes the recorded text from the method name itself, so KV_RANGE_CALLBACK(OnMinSetValues)
// defines that method and records "OnMinSetValues"; the two can't drift apart. The three range
// callbacks fill the same field, so only the callback text tells minimum, maximum and default
// apart.
#define KV_RANGE_CALLBACK(name)                                                                                        \
    void CRecordingHarrier::name(int reason, const Harrier::CSetRange* range)                                          \
    {                                                                                                                  \
        Event event = MakeEvent(#name, reason, range == nullptr);                                                      \
        event.range = CopyOf(range);                                                                                   \
        Record(std::move(event));                                                                                      \
    }
KV_RANGE_CALLBACK(OnMinSetValues)
KV_RANGE_CALLBACK(OnMaxSetValues)
KV_RANGE_CALLBACK(OnDefaultSetValues)
#undef KV_RANGE_CALLBACK

#define KV_AE_CALLBACK(name)                                                                                           \
    void CRecordingHarrier::name(int reason, const Harrier::CAEConfiguration* configuration)                           \
    {                                                                                                                  \
        Event event = MakeEvent(#name, reason, configuration == nullptr);                                              \
        event.aeConfiguration = CopyOf(configuration);                                                                 \
        Record(std::move(event));                                                                                      \
    }
KV_AE_CALLBACK(OnAEConfiguration)
KV_AE_CALLBACK(OnQueryMinAEConfiguration)
KV_AE_CALLBACK(OnQueryDefaultAEConfiguration)
KV_AE_CALLBACK(OnMaxQueryAEConfiguration)
#undef KV_AE_CALLBACK

#define KV_MODULE_CALLBACK(name)                                                                                       \
    void CRecordingHarrier::name(int reason, const Harrier::CModuleConfiguration* configuration)                       \
    {                                                                                                                  \
        Event event = MakeEvent(#name, reason, configuration == nullptr);                                              \
        event.moduleConfiguration = CopyOf(configuration);                                                             \
        Record(std::move(event));                                                                                      \
    }
KV_MODULE_CALLBACK(OnModuleConfiguration)
KV_MODULE_CALLBACK(OnQueryMinModuleConfiguration)
KV_MODULE_CALLBACK(OnQueryDefaultModuleConfiguration)
KV_MODULE_CALLBACK(OnQueryMaxModuleConfiguration)
#undef KV_MODULE_CALLBACK

void CRecordingHarrier::OnQueryModuleIdentification(int reason, const Harrier::CModuleIdentification* identification)
{
    Event event = MakeEvent("OnQueryModuleIdentification", reason, identification == nullptr);
    event.identification = CopyOf(identification);
    Record(std::move(event));
}

void CRecordingHarrier::OnModuleDiagnosisData(int reason, const Harrier::CModuleDiagnosisData* diagnosisData)
{
    Event event = MakeEvent("OnModuleDiagnosisData", reason, diagnosisData == nullptr);
    event.diagnosis = CopyOf(diagnosisData);
    Record(std::move(event));
}

void CRecordingHarrier::OnQueryEnvelopeData(int reason, int moduleFailureCode,
                                            const Harrier::CEnvelopeData* envelopeData)
{
    // The failure code is recorded even when the envelope is null, so a test can check both
    // independently.
    Event event = MakeEvent("OnQueryEnvelopeData", reason, envelopeData == nullptr);
    event.failureCode = moduleFailureCode;
    event.envelope = CopyOf(envelopeData);
    Record(std::move(event));
}

void CRecordingHarrier::OnSetEnvelopeData(int reason, int moduleFailureCode)
{
    // This callback carries no record, so nullRecord is fixed at true and says nothing about
    // success; the reason and failure code hold the outcome.
    Event event = MakeEvent("OnSetEnvelopeData", reason, true);
    event.failureCode = moduleFailureCode;
    Record(std::move(event));
}

void CRecordingHarrier::OnDataBlock(const Harrier::CDataBlock* dataBlock)
{
    // There is no reason argument here; -1 is the same value an Event has by default.
    Event event = MakeEvent("OnDataBlock", -1, dataBlock == nullptr);
    event.dataBlock = CopyOf(dataBlock);
    Record(std::move(event));
}

}  // namespace harriertest
