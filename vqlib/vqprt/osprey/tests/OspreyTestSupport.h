// Helpers of the Osprey protocol tests: a protocol object that records every callback (and sends
// through libdevlink), and the fixture that connects it over loopback TCP to the simulated Osprey
// module (on the protocol families' DeviceLoopback).
// The protocol object and the window live on a kvtest::LoopThread; the test thread reads the
// records under their lock and waits with bounds.
#pragma once

#include "SimModule.h"
#include "SimOsprey.h"

#include "DeviceLoopback.h"
#include "ProtocolFamilyTesting.h"

#include "platform/testing/Recorder.h"
#include "vqlib/vqprt/osprey/AEProtocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ospreytest {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;
using kvtest::kBoundMs;

constexpr BYTE kPc = 103;
constexpr BYTE kModule = 7;

// One callback the protocol object got.
struct Event {
    std::string callback{};  // e.g. "OnEnvelopeReceived"
    int reason = -1;
    int value1 = 0;  // set; OnSetRange: minimum set
    int value2 = 0;  // OnSetRange: maximum set
    bool hasContainer = false;
    std::vector<Osprey::SEnvelopeSample> envelope{};  // the container's envelope
    Clock::time_point at{};
};

class CTestOsprey : public Osprey::CAEProtocol {
public:
    // Runs inside every callback (under the protocol's lock) after it was recorded.
    std::function<void(const Event&)> onEvent;

    std::vector<Event> EventsNamed(const std::string& name) const;
    size_t Count(const std::string& name) const;
    // Waits until `name` was called at least `count` times; false past the bound.
    bool WaitForCount(const std::string& name, size_t count, std::chrono::milliseconds bound = kBoundMs) const;
    // The receive container as the last successful read left it (a copy).
    Osprey::CEnvelopeContainer LastReceived() const;

protected:
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnSetRange(int reason, BYTE minimumSet, BYTE maximumSet) override;
    void OnActiveSetRequest(int reason, BYTE set) override;
    void OnDeleteEnvelopeRequest(int reason, Osprey::CEnvelopeContainer* envelope) override;
    void OnEnvelopeReceived(int reason, Osprey::CEnvelopeContainer* envelope) override;
    void OnEnvelopeSent(int reason) override;

private:
    void Record(Event event, const Osprey::CEnvelopeContainer* envelope = nullptr);

    prototest::CCallbackEvents<Event> m_events;
    mutable std::mutex m_mutex;  // guards m_lastReceived
    Osprey::CEnvelopeContainer m_lastReceived;
};

// The simulated module, the protocol object and its window, connected through libdevlink over
// loopback TCP (the protocol families' DeviceLoopback; the protocol object is `device`).
class OspreyLoopback : public prototest::DeviceLoopback<CTestOsprey, simmodule::CSimOsprey> {
protected:
    void Connect();

    // Starts `operation` on the loop thread (it must return 1) and waits for the next call of
    // `callback`; returns that call.
    Event RunAndWait(const std::function<int(CTestOsprey&)>& operation, const std::string& callback,
                     std::chrono::milliseconds bound = kBoundMs);
    // Reads set `set` and returns the container that arrived (it must arrive with AESuccess).
    Osprey::CEnvelopeContainer Read(BYTE set);

    // Command-0x10 telegrams the module got, in order.
    std::vector<Bytes> Requests() const;
    size_t CountRequests(const std::function<bool(const Bytes&)>& match) const;

    std::unique_ptr<CTestOsprey>& device = protocol;  // lives on the loop thread
};

// `count` samples that the simulated module keeps as they are (no crossing, no 0/0 pair).
std::vector<Osprey::SEnvelopeSample> TestSamples(size_t count, BYTE seed);

}  // namespace ospreytest
