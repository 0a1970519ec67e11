// Helpers of the Wren protocol tests: the log lines of the process (the "Protocols" component
// writes to the debugger output, which a capture collects), a Wren protocol that records every
// callback it gets with copies of the records, and the owner window that hands libdevlink's
// deliveries to it. The protocol and the window live on a kvtest::LoopThread; the test thread
// reads the records under their lock and waits with bounds.
#pragma once

#include "ProtocolFamilyTesting.h"

#include "vqlib/vqprt/wren/WrenProtocol.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wrentest {

using Bytes = std::vector<BYTE>;
using kvtest::kBoundMs;

// The log of this test process: every entry of the "Protocols" component at every level, as
// "LEVELSTRING|ID|MESSAGE" lines. The first call names the log and starts the capture.
platform::DebugOutputCapture& Log();

// What a set looked like when a callback got it.
struct SetCopy {
    int number = -1;
    bool hasParams = false;
    int mode = -1;
    BOOL swap = FALSE;
    std::string name;
    int plane1ID = -1;  // ID of GetPlane1's block; -1 none
    Bytes encoded;      // CSet::Encode of a copy; empty when it cannot be encoded
};

// One callback the protocol got.
struct Event {
    std::string callback;  // "OnSetRequest", "OnRPMData", ...
    int reason = -1;
    bool nullRecord = true;
    std::optional<SetCopy> set;
    std::optional<Wren::CBalConfiguration> balConfiguration;
    std::optional<Wren::CModuleConfiguration> moduleConfiguration;
    std::optional<Wren::CModuleIdentification> identification;
    std::optional<Wren::CModuleDiagnosisData> diagnosis;
    std::optional<Wren::CModuleStateResponse> moduleState;
    UINT plane = 0;
    WORD value = 0;   // RPM, amplitude or X
    WORD value2 = 0;  // Y
    BOOL swapAtCall = FALSE;
};

class CRecordingWren : public Wren::CWrenProtocol {
public:
    // Where sent telegrams go (usually SendRawData); empty: nowhere.
    std::function<void(const BYTE*, UINT)> forward;
    // Runs inside every callback, before the event is recorded (a waiter for the event sees
    // what the hook did).
    std::function<void(const Event&)> during;
    // False: OnRPMData does not call its base implementation.
    bool rpmCallsBase = true;

    std::vector<Event> Events() const { return m_events.Events(); }
    std::vector<Event> EventsOf(const std::string& callback) const { return m_events.EventsOf(callback); }
    bool WaitForEvents(const std::string& callback, size_t count, std::chrono::milliseconds bound = kBoundMs) const
    {
        return m_events.WaitForEvents(callback, count, bound);
    }
    std::vector<Bytes> Sent() const { return m_sent.Events(); }

protected:
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Wren::CModuleStateResponse* moduleState) override;
    void OnSetRequest(int reason, const Wren::CSet* set) override;
    void OnMinSetValues(int reason, const Wren::CSet* set) override;
    void OnMaxSetValues(int reason, const Wren::CSet* set) override;
    void OnDefaultSetValues(int reason, const Wren::CSet* set) override;
    void OnBalConfiguration(int reason, const Wren::CBalConfiguration* configuration) override;
    void OnQueryMinBalConfiguration(int reason, const Wren::CBalConfiguration* configuration) override;
    void OnMaxQueryBalConfiguration(int reason, const Wren::CBalConfiguration* configuration) override;
    void OnModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration) override;
    void OnQueryMinModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration) override;
    void OnQueryMaxModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration) override;
    void OnQueryModuleIdentification(int reason, const Wren::CModuleIdentification* identification) override;
    void OnModuleDiagnosisData(int reason, const Wren::CModuleDiagnosisData* diagnosisData) override;
    void OnRPMData(int reason, const UINT* plane, const WORD* rpm) override;
    void OnUnbalanceAmplitude(int reason, const UINT* plane, const WORD* amplitude) override;
    void OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y) override;

private:
    void SetEvent(const char* callback, int reason, const Wren::CSet* set);
    void Record(Event event);

    prototest::CCallbackEvents<Event> m_events;
    kvtest::Recorder<Bytes> m_sent;
};

}  // namespace wrentest
