/*
 * Puts the control into a container-like setting, with window, event sink and log recorder, and
 * lets a simulated module answer it over loopback TCP. SetUp wires the listeners first, so events
 * from the first enabling on are recorded. A test then calls StartBus before Connect, because the
 * channel needs the simulator's port before it is enabled. Events run from the control into the
 * sink's list, where Connect and the tests read them back by identifier. TearDown disables the
 * control while the sink, the log recorder and the simulator still exist.
 */
#include "BusTestSupport.h"

#include "platform/com/Bstr.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqdll/devlink/Devlink.h"

#include <string>

namespace kvtest {

namespace {

// Invokes and frees the arguments (texts included).
HRESULT InvokeAndFree(IDispatch* dispatch, DISPID id, std::vector<VARIANT> arguments, VARIANT* result)
{
    // The vector is a copy but its BSTRs are the caller's, so clearing them here ends their life:
    // the caller must not use or clear them again.
    const HRESULT hr = InvokeMember(dispatch, id, arguments, result);
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    return hr;
}

}  // namespace

size_t RecordingEventSink::Count(DISPID id) const
{
    return Of(id).size();
}

std::vector<FiredEvent> RecordingEventSink::Of(DISPID id) const
{
    std::vector<FiredEvent> found;
    for (const FiredEvent& event : fired) {
        if (event.id == id)
            found.push_back(event);
    }
    return found;
}

HRESULT RecordingEventSink::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT RecordingEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    // DISPPARAMS holds the arguments last first, so the loop counts down: of three arguments,
    // rgvarg[2] is the first. An event (1, "a", 2) is recorded as numbers {1, 2} and texts {"a"};
    // other types are dropped.
    FiredEvent event{id, {}, {}};
    for (UINT i = params->cArgs; i > 0; --i) {
        const VARIANT& argument = params->rgvarg[i - 1];
        switch (argument.vt) {
        case VT_I2:
            event.numbers.push_back(argument.iVal);
            break;
        case VT_I4:
            event.numbers.push_back(argument.lVal);
            break;
        case VT_BSTR:
            // A null BSTR is a valid empty string.
            event.texts.push_back(argument.bstrVal != nullptr ? platform::BstrToUtf8(argument.bstrVal) : "");
            break;
        default:
            break;
        }
    }
    // Stored before the callback, so onFired already finds the event in Count and Of. The callback
    // gets the local copy, which stays valid if `fired` grows meanwhile.
    fired.push_back(event);
    if (onFired)
        onFired(event);
    return S_OK;
}

void* RecordingEventSink::FindInterface(REFIID iid)
{
    // The events interface is a dispinterface, so a request for its own IID gets the same
    // IDispatch pointer.
    return IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, TarvosEventsIid()) ? static_cast<IDispatch*>(this)
                                                                                : nullptr;
}

void RecordingLogEvents::OnLogEvent(CString& /*time*/, DWORD level, CString& /*levelName*/, CString& message)
{
    std::lock_guard lock(m_lock);
    m_events.push_back({level, message.GetString()});
}

std::vector<RecordingLogEvents::Event> RecordingLogEvents::Events() const
{
    // The copy is made under the lock, so the caller can walk it while further events arrive.
    std::lock_guard lock(m_lock);
    return m_events;
}

void RecordingLogEvents::Clear()
{
    std::lock_guard lock(m_lock);
    m_events.clear();
}

void BusTest::SetUp()
{
    TarvosTest::SetUp();
    ASSERT_EQ(m_control->CreateControlWindow(m_container.GetSafeHwnd(), CRect(0, 0, kWidth, kHeight), 1, WS_VISIBLE,
                                             &m_window),
              S_OK);
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(m_control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(TarvosEventsIid(), &m_point), S_OK);
    container->Release();
    // The test keeps its own reference until TearDown, so the recorded events stay readable
    // whatever the connection point releases.
    m_sink = new RecordingEventSink;
    ASSERT_EQ(m_point->Advise(m_sink, &m_cookie), S_OK);
    ASSERT_NE(::Tarvos::g_pLogTarvos, nullptr);
    ::Tarvos::g_pLogTarvos->SetLogInterface(&m_logEvents);
}

void BusTest::TearDown()
{
    if (m_control->IsEnabled() != 0 || m_control->GetSafeHwnd() != nullptr)
        m_control->EnableActiveX(0);
    if (::Tarvos::g_pLogTarvos != nullptr)
        ::Tarvos::g_pLogTarvos->SetLogInterface(nullptr);
    // The null checks matter because TearDown also runs when an assertion in SetUp ended it
    // halfway.
    if (m_point != nullptr) {
        m_point->Unadvise(m_cookie);
        m_point->Release();
    }
    if (m_sink != nullptr)
        m_sink->Release();
    m_sim.reset();
    // The transmit address is not part of the fixture, so it is put back for the next test.
    SetTransmitAddress(simmodule::kDefaultPcAddress);
    TarvosTest::TearDown();
}

void BusTest::StartBus(std::vector<simmodule::ModuleConfig> modules)
{
    m_sim = std::make_unique<simmodule::CSimModule>(std::move(modules));
    // Port 0 lets the system pick a free port, which is why the number is read back for the
    // control.
    ASSERT_TRUE(m_sim->ListenTcp(0));
    const std::string port = std::to_string(m_sim->Port());
    ASSERT_EQ(SelectCommMedia(kBusPc, 1, "127.0.0.1", port.c_str()), 0);
    ASSERT_EQ(SelectCommMedia2(-1, "", ""), 0);
}

SHORT BusTest::SelectCommMedia(LONG pcAddress, LONG mediaID, const char* p1, const char* p2)
{
    VARIANT result{};
    EXPECT_EQ(InvokeAndFree(m_control.Dispatch(), 4,
                            {LongArgument(pcAddress), LongArgument(mediaID), TextArgument(p1), TextArgument(p2)},
                            &result),
              S_OK);
    return result.iVal;
}

SHORT BusTest::SelectCommMedia2(LONG mediaID, const char* p1, const char* p2)
{
    VARIANT result{};
    EXPECT_EQ(
        InvokeAndFree(m_control.Dispatch(), 24, {LongArgument(mediaID), TextArgument(p1), TextArgument(p2)}, &result),
        S_OK);
    return result.iVal;
}

LONG BusTest::EnableActiveX(SHORT enable)
{
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 5, {ShortArgument(enable)}, &result), S_OK);
    return result.lVal;
}

LONG BusTest::NumberOfDetectedModules()
{
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 14, {}, &result), S_OK);
    return result.lVal;
}

void BusTest::Connect()
{
    ASSERT_EQ(EnableActiveX(1), 0);
    ASSERT_TRUE(PumpUntil([this] { return m_sink->Count(eventActiveXState) >= 1; }));
    // A failed connection reports state 0 and fails here at once, instead of running into the wait
    // below.
    ASSERT_EQ(m_sink->Of(eventActiveXState).back().numbers, std::vector<long>{1});
    // The control's side reports the connection when its connect call returns; the module's side
    // takes the link on its own thread, and only then can it send.
    ASSERT_TRUE(m_sim->WaitUntil([this] { return m_sim->LinksAccepted() >= 1; }, std::chrono::seconds(5)));
}

void BusTest::AddModuleObject(CModule* module)
{
    if (CModule* detected = ModuleAt(module->m_nAddress))
        m_control->RemoveModule(detected);
    m_control->GetModuleList()->AddModule(module);
}

size_t BusTest::Received(const simmodule::Bytes& telegram) const
{
    return m_sim->CountReceived([&](const simmodule::Bytes& seen) { return seen == telegram; });
}

simmodule::Bytes BusTest::IdentificationAnswer(BYTE address, BYTE code, size_t dataBytes)
{
    // The 8 counts as the first data byte, so the record is cut or zero-padded to dataBytes - 1.
    // With the default 46 that is 45 record bytes, and 49 bytes in all with the three before the
    // data. dataBytes must be at least 1.
    simmodule::Bytes answer{17, address, kBusPc, 8};
    simmodule::Bytes record = simmodule::IdentificationRecord({address, code});
    record.resize(dataBytes - 1);
    answer.insert(answer.end(), record.begin(), record.end());
    return answer;
}

}  // namespace kvtest
