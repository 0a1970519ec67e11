// Helpers of the Harrier protocol tests: the log lines of the process (the "Protocols" component
// writes to the debugger output, which a capture collects), a Harrier protocol object that
// records every callback with copies of its records and every telegram it sends (both with
// their time), and the owner window that hands libdevlink's deliveries to it. The protocol and
// the window live on a kvtest::LoopThread; the test thread reads the records under their lock
// and waits with bounds.
#pragma once

#include "ProtocolFamilyTesting.h"

#include "vqlib/vqprt/harrier/Harrier.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harriertest {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;
using kvtest::kBoundMs;

// The bus addresses of the PC and of the Harrier module.
inline constexpr BYTE kPc = 100;
inline constexpr BYTE kModule = 5;

// The log of this test process: every entry of the "Protocols" component at every level, as
// "LEVELSTRING|ID|MESSAGE" lines. The first call names the log and starts the capture.
platform::DebugOutputCapture& Log();

// One callback the protocol got.
struct Event {
    std::string callback;  // "OnSetRequest", "OnQueryEnvelopeData", ...
    int reason = -1;
    int failureCode = -1;  // envelope callbacks only
    bool nullRecord = true;
    Clock::time_point time;
    std::optional<Harrier::CSet> set;
    std::optional<Harrier::CSetRange> range;
    std::optional<Harrier::CAEConfiguration> aeConfiguration;
    std::optional<Harrier::CModuleConfiguration> moduleConfiguration;
    std::optional<Harrier::CModuleIdentification> identification;
    std::optional<Harrier::CModuleDiagnosisData> diagnosis;
    std::optional<Harrier::CModuleStateResponse> moduleState;
    std::optional<Harrier::CEnvelopeData> envelope;
    std::optional<Harrier::CDataBlock> dataBlock;
};

// A sent telegram and when it left.
struct Sent {
    Bytes telegram;
    Clock::time_point time;
};

class CRecordingHarrier : public Harrier::CHarrier {
public:
    CRecordingHarrier() : CHarrier("harrier") {}

    // Where sent telegrams go (usually SendRawData); empty: nowhere.
    std::function<void(const BYTE*, UINT)> forward;
    // Runs inside every callback, before the event is recorded.
    std::function<void(const Event&)> during;
    // Sends from this call on (counted from 1) fail as if no timer could be started; 0: none.
    int failSendFrom = 0;

    std::vector<Event> Events() const { return m_events.Events(); }
    std::vector<Event> EventsOf(const std::string& callback) const { return m_events.EventsOf(callback); }
    bool WaitForEvents(const std::string& callback, size_t count, std::chrono::milliseconds bound = kBoundMs) const
    {
        return m_events.WaitForEvents(callback, count, bound);
    }
    std::vector<Sent> SentTelegrams() const { return m_sent.Events(); }
    // Sent telegrams with `command` (and byte 5 & 0x0F == block for 0x19 when block >= 0).
    size_t CountSent(BYTE command, int block = -1) const;

    int SendRequestToProtocol(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries, HWND hWnd) override;

protected:
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Harrier::CModuleStateResponse* moduleState) override;
    void OnSetRequest(int reason, const Harrier::CSet* set) override;
    void OnMinSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnMaxSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnDefaultSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnQueryMinAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnQueryDefaultAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnMaxQueryAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration) override;
    void OnQueryMinModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration) override;
    void OnQueryDefaultModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration) override;
    void OnQueryMaxModuleConfiguration(int reason, const Harrier::CModuleConfiguration* configuration) override;
    void OnQueryModuleIdentification(int reason, const Harrier::CModuleIdentification* identification) override;
    void OnModuleDiagnosisData(int reason, const Harrier::CModuleDiagnosisData* diagnosisData) override;
    void OnQueryEnvelopeData(int reason, int moduleFailureCode, const Harrier::CEnvelopeData* envelopeData) override;
    void OnSetEnvelopeData(int reason, int moduleFailureCode) override;
    void OnDataBlock(const Harrier::CDataBlock* dataBlock) override;

private:
    void Record(Event event) { m_events.Record(std::move(event), during); }

    prototest::CCallbackEvents<Event> m_events;
    kvtest::Recorder<Sent> m_sent;
    int m_sendCalls = 0;
};

// An envelope of `samples` samples (lower i % 50, upper 100 + i % 100) over `duration` (10 ms
// units) with the given synchronisation points.
Harrier::CEnvelopeData MakeEnvelope(DWORD samples, DWORD duration, const std::vector<DWORD>& syncPoints, BYTE set = 1,
                                    BYTE id = 3);

}  // namespace harriertest
