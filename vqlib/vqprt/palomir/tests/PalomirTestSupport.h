// Helpers of the Palomir protocol tests: a device object that records every callback it gets
// (and sends through libdevlink), and the fixture that connects it over loopback TCP to the
// simulated Palomir module (on the protocol families' DeviceLoopback). The device object and the
// window live on a kvtest::LoopThread; the test thread reads the records under their locks and
// waits with bounds.
#pragma once

#include "SimModule.h"
#include "SimPalomir.h"

#include "DeviceLoopback.h"
#include "ProtocolFamilyTesting.h"

#include "platform/testing/Recorder.h"
#include "vqlib/vqprt/palomir/Palomir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palomirtest {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;
using kvtest::kBoundMs;

constexpr BYTE kPc = 102;
constexpr BYTE kModule = 6;

// One callback the device object got.
struct Event {
    std::string callback{};  // e.g. "OnActiveSetRequest"
    int reason = -1;         // protocol callbacks; -1 for device callbacks
    bool hasRecord = false;
    Bytes record{};  // a set or AE configuration in its wire form; module state: the two flags
    int value1 = 0;  // device callbacks' arguments; sample blocks: count and first sample
    int value2 = 0;
    Clock::time_point at{};
};

// What the tests look at of a set record (offsets of the wire form).
inline BYTE SetNumberOf(const Bytes& record)
{
    return record.at(0);
}
inline BYTE AEAmplificationOf(const Bytes& record)
{
    return record.at(6);
}
inline BYTE AEOffsetOf(const Bytes& record)
{
    return record.at(7);
}
inline BYTE CrashAmplificationOf(const Bytes& record)
{
    return record.at(15);
}

class CTestPalomir : public Palomir::CPalomir {
public:
    // Runs inside every callback after it was recorded and before the device's own handling.
    std::function<void(const Event&)> onEvent;

    std::vector<Event> Events() const;
    std::vector<Event> EventsNamed(const std::string& name) const;
    size_t Count(const std::string& name) const;
    // Waits until `name` was called at least `count` times; false past the bound.
    bool WaitForCount(const std::string& name, size_t count, std::chrono::milliseconds bound = kBoundMs) const;

protected:
    int SendDataToModule(const BYTE* data, UINT length) override;

    void OnModuleState(int reason, const Palomir::CModuleState* state) override;
    void OnActiveSetRequest(int reason, const Palomir::CSet* set) override;
    void OnSetRequest(int reason, const Palomir::CSet* set) override;
    void OnMinSetValues(int reason, const Palomir::CSet* set) override;
    void OnMaxSetValues(int reason, const Palomir::CSet* set) override;
    void OnAEConfiguration(int reason, const Palomir::CAEConfiguration* configuration) override;
    void OnQueryMinAEConfiguration(int reason, const Palomir::CAEConfiguration* configuration) override;
    void OnQueryMaxAEConfiguration(int reason, const Palomir::CAEConfiguration* configuration) override;
    void OnQueryPalomirIdentification(int reason, const Palomir::CPalomirIdentification* identification) override;
    void OnAEData(Palomir::CSampleBlock& block) override;
    void OnCrashData(Palomir::CSampleBlock& block) override;

    void OnInitialized(BOOL success) override;
    void OnRotateModeChanged(int mode) override;
    void OnCurrentSetChanged(int setNumber) override;
    void OnAssignedSensorChanged(int input) override;
    void OnSetSensorChanged(BOOL sensor1Active, BOOL sensor2Active) override;
    void OnDataratesChaged() override;
    void OnModuleStateChanged() override;

private:
    void Record(Event event);

    prototest::CCallbackEvents<Event> m_events;
};

// The module, the device object and its window, connected through libdevlink over loopback TCP
// (the protocol families' DeviceLoopback; the device object is `device`).
class PalomirLoopback : public prototest::DeviceLoopback<CTestPalomir, simmodule::CSimPalomir> {
protected:
    // Starts the simulated module (with `state`, or its initial state), the device object
    // attached to the owner window, and the TCP channel between them.
    void Connect(std::optional<simmodule::PalomirState> state = std::nullopt);

    // Init and wait for its success.
    void Initialise();
    // One value change (Increment, ...) and its confirmation by the module.
    void ConfirmedChange(const std::function<void(CTestPalomir&)>& change);

    // Requests of the Palomir protocol (commands 8, 16 and 17) the module got, in order.
    std::vector<Bytes> Requests() const;
    // Waits until the module got `count` requests matching `match`; false past the bound.
    bool WaitForRequests(const std::function<bool(const Bytes&)>& match, size_t count,
                         std::chrono::milliseconds bound = kBoundMs) const;
    size_t CountRequests(const std::function<bool(const Bytes&)>& match) const;

    std::unique_ptr<CTestPalomir>& device = protocol;  // lives on the loop thread
};

// Matchers of requests the module got.
bool IsSetSet(const Bytes& request);          // 0x10 to a set number, with a record
bool IsActiveSetWrite(const Bytes& request);  // 0x10 / 0 with a record (change or switch)

}  // namespace palomirtest
