/*
 * Turns the callbacks of an Osprey protocol object into recorded events that a test can wait for.
 * The callbacks pass through Record, which stamps the event, copies the samples, stores it and
 * then calls the test's hook. RunAndWait starts an operation and waits for one more event of its
 * callback; Read builds on it and returns the last container received. The request helpers show
 * the other side, the telegrams that reached the simulator.
 */
#include "OspreyTestSupport.h"

namespace ospreytest {

// Lower values stay within 0 to 89 and upper ones within 100 to 199, so they never cross. Seed 7
// starts with {7, 107}, {8, 110}.
std::vector<Osprey::SEnvelopeSample> TestSamples(size_t count, BYTE seed)
{
    std::vector<Osprey::SEnvelopeSample> samples;
    for (size_t i = 0; i < count; ++i)
        samples.push_back({static_cast<BYTE>((seed + i) % 90), static_cast<BYTE>(100 + (seed + 3 * i) % 100)});
    return samples;
}

// --- CTestOsprey ---------------------------------------------------------------------------------

std::vector<Event> CTestOsprey::EventsNamed(const std::string& name) const
{
    return m_events.EventsOf(name);
}

size_t CTestOsprey::Count(const std::string& name) const
{
    return EventsNamed(name).size();
}

bool CTestOsprey::WaitForCount(const std::string& name, size_t count, std::chrono::milliseconds bound) const
{
    return m_events.WaitForEvents(name, count, bound);
}

Osprey::CEnvelopeContainer CTestOsprey::LastReceived() const
{
    // The copy is made under the lock, as a callback may be replacing the container.
    std::lock_guard lock(m_mutex);
    return m_lastReceived;
}

void CTestOsprey::Record(Event event, const Osprey::CEnvelopeContainer* envelope)
{
    event.at = Clock::now();
    event.hasContainer = envelope != nullptr;
    if (envelope != nullptr) {
        const Osprey::SEnvelopeSample* samples = nullptr;
        WORD count = 0;
        envelope->GetEnvelope(&samples, &count);
        if (samples != nullptr)
            event.envelope.assign(samples, samples + count);
    }
    // A failed read brings no container and leaves the previous one in place.
    if (envelope != nullptr && event.callback == "OnEnvelopeReceived") {
        std::lock_guard lock(m_mutex);
        m_lastReceived = *envelope;
    }
    // Recorded after the container is stored, so a test woken by the event finds it in
    // LastReceived. The hook comes last, outside the lock, and may start a new transfer.
    m_events.Record(event, nullptr);
    if (onEvent)
        onEvent(event);
}

int CTestOsprey::SendDataToModule(const BYTE* data, UINT length)
{
    SendRawData(data, static_cast<int>(length));
    return 1;
}

void CTestOsprey::OnSetRange(int reason, BYTE minimumSet, BYTE maximumSet)
{
    Record({"OnSetRange", reason, minimumSet, maximumSet});
}

void CTestOsprey::OnActiveSetRequest(int reason, BYTE set)
{
    Record({"OnActiveSetRequest", reason, set});
}

void CTestOsprey::OnDeleteEnvelopeRequest(int reason, Osprey::CEnvelopeContainer* envelope)
{
    Record({"OnDeleteEnvelopeRequest", reason}, envelope);
}

void CTestOsprey::OnEnvelopeReceived(int reason, Osprey::CEnvelopeContainer* envelope)
{
    Record({"OnEnvelopeReceived", reason}, envelope);
}

void CTestOsprey::OnEnvelopeSent(int reason)
{
    Record({"OnEnvelopeSent", reason});
}

// --- OspreyLoopback ------------------------------------------------------------------------------

void OspreyLoopback::Connect()
{
    Start({kPc, kModule, simmodule::kOspreyTypeCode},
          [](CTestOsprey& osprey, HWND window) { osprey.AttachToAEModule(window, kModule); });
}

Event OspreyLoopback::RunAndWait(const std::function<int(CTestOsprey&)>& operation, const std::string& callback,
                                 std::chrono::milliseconds bound)
{
    // Taken before the start, so a quick callback isn't missed.
    const size_t before = device->Count(callback);
    EXPECT_EQ(Run(operation), 1) << "started";
    if (!device->WaitForCount(callback, before + 1, bound)) {
        ADD_FAILURE() << callback << " did not come";
        return Event{};
    }
    // With two earlier events, index 2 is this operation's own, even if more have followed.
    return device->EventsNamed(callback).at(before);
}

Osprey::CEnvelopeContainer OspreyLoopback::Read(BYTE set)
{
    const Event read = RunAndWait([set](CTestOsprey& d) { return d.EnvelopeRequest(set); }, "OnEnvelopeReceived");
    EXPECT_EQ(read.reason, Osprey::AESuccess);
    return device->LastReceived();
}

std::vector<Bytes> OspreyLoopback::Requests() const
{
    // The minimum of four bytes lets matchers read the selector in byte 3 without checking.
    return ReceivedWhere([](const Bytes& telegram) { return telegram.size() >= 4 && telegram[0] == 0x10; });
}

size_t OspreyLoopback::CountRequests(const std::function<bool(const Bytes&)>& match) const
{
    size_t count = 0;
    for (const Bytes& request : Requests())
        count += match(request) ? 1 : 0;
    return count;
}

}  // namespace ospreytest
