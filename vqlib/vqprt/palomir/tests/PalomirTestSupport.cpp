/*
 * Turns each callback of the device under test into an Event that a test can wait for and inspect,
 * then passes the call on to CPalomir so the real protocol handling still runs. Callbacks funnel
 * through Record, which feeds the shared m_events; the Events, Count and WaitForCount calls read
 * from it. The fixture part connects the device to the simulated module, and its waiting helpers
 * need Connect to have run first. What the module received is checked separately, through Requests
 * and the matchers at the end.
 */
#include "PalomirTestSupport.h"

namespace palomirtest {

namespace {

// Gives the set in its wire form, so a test can compare bytes without holding the set object. The
// buffer starts at kRecordSize and is cut to the length Encode reports; a null set, or a length
// left at 0, gives an empty result.
Bytes Encoded(const Palomir::CSet* set)
{
    if (set == nullptr)
        return {};
    Bytes record(Palomir::CSet::kRecordSize);
    UINT length = 0;
    set->Encode(record.data(), static_cast<UINT>(record.size()), &length);
    record.resize(length);
    return record;
}

Bytes Encoded(const Palomir::CAEConfiguration* configuration)
{
    if (configuration == nullptr)
        return {};
    Bytes record(Palomir::CAEConfiguration::kRecordSize);
    UINT length = 0;
    configuration->Encode(record.data(), static_cast<UINT>(record.size()), &length);
    record.resize(length);
    return record;
}

}  // namespace

// --- CTestPalomir --------------------------------------------------------------------------------

std::vector<Event> CTestPalomir::Events() const
{
    return m_events.Events();
}

std::vector<Event> CTestPalomir::EventsNamed(const std::string& name) const
{
    return m_events.EventsOf(name);
}

size_t CTestPalomir::Count(const std::string& name) const
{
    return EventsNamed(name).size();
}

bool CTestPalomir::WaitForCount(const std::string& name, size_t count, std::chrono::milliseconds bound) const
{
    return m_events.WaitForEvents(name, count, bound);
}

// Stores the event before calling onEvent, so a hook that counts events already finds its own
// among them. The overrides call the base handler only after this returns, so a test thread woken
// by WaitForCount may run before that handler has finished.
void CTestPalomir::Record(Event event)
{
    event.at = Clock::now();
    m_events.Record(event, nullptr);
    if (onEvent)
        onEvent(event);
}

int CTestPalomir::SendDataToModule(const BYTE* data, UINT length)
{
    SendRawData(data, static_cast<int>(length));
    // The result is 1 whatever becomes of the bytes, so tests judge delivery by what the module
    // received.
    return 1;
}

void CTestPalomir::OnModuleState(int reason, const Palomir::CModuleState* state)
{
    // Stays empty for a null state; otherwise byte 0 is the UI lock and byte 1 the AE sensor
    // failure.
    Bytes flags;
    if (state != nullptr)
        flags = {static_cast<BYTE>(state->GetLockUI()), static_cast<BYTE>(state->GetAESensorFailure())};
    Record({"OnModuleState", reason, state != nullptr, flags});
    CPalomir::OnModuleState(reason, state);
}

void CTestPalomir::OnActiveSetRequest(int reason, const Palomir::CSet* set)
{
    Record({"OnActiveSetRequest", reason, set != nullptr, Encoded(set)});
    CPalomir::OnActiveSetRequest(reason, set);
}

void CTestPalomir::OnSetRequest(int reason, const Palomir::CSet* set)
{
    Record({"OnSetRequest", reason, set != nullptr, Encoded(set)});
    CPalomir::OnSetRequest(reason, set);
}

void CTestPalomir::OnMinSetValues(int reason, const Palomir::CSet* set)
{
    Record({"OnMinSetValues", reason, set != nullptr, Encoded(set)});
    CPalomir::OnMinSetValues(reason, set);
}

void CTestPalomir::OnMaxSetValues(int reason, const Palomir::CSet* set)
{
    Record({"OnMaxSetValues", reason, set != nullptr, Encoded(set)});
    CPalomir::OnMaxSetValues(reason, set);
}

void CTestPalomir::OnAEConfiguration(int reason, const Palomir::CAEConfiguration* configuration)
{
    Record({"OnAEConfiguration", reason, configuration != nullptr, Encoded(configuration)});
    CPalomir::OnAEConfiguration(reason, configuration);
}

void CTestPalomir::OnQueryMinAEConfiguration(int reason, const Palomir::CAEConfiguration* configuration)
{
    Record({"OnQueryMinAEConfiguration", reason, configuration != nullptr, Encoded(configuration)});
    CPalomir::OnQueryMinAEConfiguration(reason, configuration);
}

void CTestPalomir::OnQueryMaxAEConfiguration(int reason, const Palomir::CAEConfiguration* configuration)
{
    Record({"OnQueryMaxAEConfiguration", reason, configuration != nullptr, Encoded(configuration)});
    CPalomir::OnQueryMaxAEConfiguration(reason, configuration);
}

void CTestPalomir::OnQueryPalomirIdentification(int reason, const Palomir::CPalomirIdentification* identification)
{
    // Without an identification both values stay 0, so hasRecord is what tells a missing answer
    // from real zeros.
    Event event{"OnQueryPalomirIdentification", reason, identification != nullptr};
    if (identification != nullptr) {
        event.value1 = identification->GetModuleType();
        event.value2 = identification->GetSerialNumber();
    }
    Record(event);
    CPalomir::OnQueryPalomirIdentification(reason, identification);
}

void CTestPalomir::OnAEData(Palomir::CSampleBlock& block)
{
    // The count is checked before pData is read, and an empty block records -1 as its first
    // sample. A block of 7, 9, 12 gives value1 3 and value2 7.
    Record({"OnAEData", -1, false, {}, static_cast<int>(block.Count), block.Count > 0 ? block.pData[0] : -1});
    CPalomir::OnAEData(block);
}

void CTestPalomir::OnCrashData(Palomir::CSampleBlock& block)
{
    Record({"OnCrashData", -1, false, {}, static_cast<int>(block.Count), block.Count > 0 ? block.pData[0] : -1});
    CPalomir::OnCrashData(block);
}

void CTestPalomir::OnInitialized(BOOL success)
{
    Record({"OnInitialized", -1, false, {}, success});
    CPalomir::OnInitialized(success);
}

void CTestPalomir::OnRotateModeChanged(int mode)
{
    Record({"OnRotateModeChanged", -1, false, {}, mode});
    CPalomir::OnRotateModeChanged(mode);
}

void CTestPalomir::OnCurrentSetChanged(int setNumber)
{
    Record({"OnCurrentSetChanged", -1, false, {}, setNumber});
    CPalomir::OnCurrentSetChanged(setNumber);
}

void CTestPalomir::OnAssignedSensorChanged(int input)
{
    Record({"OnAssignedSensorChanged", -1, false, {}, input});
    CPalomir::OnAssignedSensorChanged(input);
}

void CTestPalomir::OnSetSensorChanged(BOOL sensor1Active, BOOL sensor2Active)
{
    Record({"OnSetSensorChanged", -1, false, {}, sensor1Active, sensor2Active});
    CPalomir::OnSetSensorChanged(sensor1Active, sensor2Active);
}

void CTestPalomir::OnDataratesChaged()
{
    Record({"OnDataratesChaged"});
    CPalomir::OnDataratesChaged();
}

void CTestPalomir::OnModuleStateChanged()
{
    Record({"OnModuleStateChanged"});
    CPalomir::OnModuleStateChanged();
}

// --- PalomirLoopback -----------------------------------------------------------------------------

void PalomirLoopback::Connect(std::optional<simmodule::PalomirState> state)
{
    // The last callback holds a reference to the parameter `state`, so Start must have run it by
    // the time Connect returns.
    Start(
        {kPc, kModule, simmodule::kPalomirTypeCode},
        [](CTestPalomir& palomir, HWND window) { palomir.AttachToPalomirModule(window, kModule); },
        [&state](simmodule::CSimPalomir& simulated) {
            if (state)
                simulated.SetState(*state);
        });
}

void PalomirLoopback::Initialise()
{
    // Counted before Init, so an earlier OnInitialized cannot satisfy the wait: with one already
    // recorded, the wait is for the second. A failed ASSERT leaves only this helper, not the test
    // that called it.
    const size_t before = device->Count("OnInitialized");
    ASSERT_EQ(Run([](CTestPalomir& d) { return d.Init(); }), 1);
    ASSERT_TRUE(device->WaitForCount("OnInitialized", before + 1));
    ASSERT_EQ(device->EventsNamed("OnInitialized").back().value1, TRUE);
}

void PalomirLoopback::ConfirmedChange(const std::function<void(CTestPalomir&)>& change)
{
    const size_t before = device->Count("OnActiveSetRequest");
    // The change and the state check share one call on the loop thread. In a second call the
    // module's answer could already have been handled and eChangingActiveSet be over.
    Run([&](CTestPalomir& d) {
        change(d);
        EXPECT_EQ(d.GetTransactionState(), Palomir::CPalomirProtocolEx::eChangingActiveSet) << "the change was sent";
    });
    ASSERT_TRUE(device->WaitForCount("OnActiveSetRequest", before + 1));
    ASSERT_EQ(device->EventsNamed("OnActiveSetRequest").back().reason, Palomir::eSuccess);
}

std::vector<Bytes> PalomirLoopback::Requests() const
{
    return ReceivedWhere([](const Bytes& telegram) {
        // The size test comes first because the command byte of an empty telegram must not be
        // read.
        return telegram.size() >= 3 && (telegram[0] == 0x08 || telegram[0] == 0x10 || telegram[0] == 0x11);
    });
}

size_t PalomirLoopback::CountRequests(const std::function<bool(const Bytes&)>& match) const
{
    size_t count = 0;
    for (const Bytes& request : Requests())
        count += match(request) ? 1 : 0;
    return count;
}

bool PalomirLoopback::WaitForRequests(const std::function<bool(const Bytes&)>& match, size_t count,
                                      std::chrono::milliseconds bound) const
{
    // Each check recounts the whole list, so `count` is a total and not a number of new requests;
    // to wait for one more, pass the earlier count plus 1. `match` sees the same request
    // repeatedly and must not keep state.
    return sim->WaitUntil([&] { return CountRequests(match) >= count; }, bound);
}

bool IsSetSet(const Bytes& request)
{
    // Byte 3 separates the two matchers: with 22 bytes and command 0x10, a 4 there matches here
    // and a 0 matches IsActiveSetWrite. The size test also guards the indexing, and a 0x10 request
    // of another length matches neither.
    return request.size() == 22 && request[0] == 0x10 && request[3] != 0;
}

bool IsActiveSetWrite(const Bytes& request)
{
    return request.size() == 22 && request[0] == 0x10 && request[3] == 0;
}

}  // namespace palomirtest
