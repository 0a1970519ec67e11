// Helpers of the request-machinery tests: a protocol that records what it sends and what it
// reports, with hooks that run inside its callbacks, and the owner window that feeds it the
// telegrams the device communication library delivers.
// The protocol and the window live on a kvtest::LoopThread; the test thread reads their records
// (under their locks) and waits with bounds.
#pragma once

#include "platform/testing/Recorder.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqlib/vqprt/core/Protocol.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace prototest {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;
using kvtest::kBoundMs;
using kvtest::LoopThread;

// One result the protocol reported.
struct Report {
    enum Kind { Response, Timeout } kind;
    int transactionID;
    Bytes telegram;  // the answer; empty for a time-out
    Clock::time_point at;
};

// One telegram the protocol handed to its owner.
struct Sent {
    Bytes telegram;
    Clock::time_point at;
};

class CRecordingProtocol : public CProtocol {
public:
    // Where sent telegrams go besides the record; empty: nowhere.
    std::function<void(const BYTE*, UINT)> forward;
    // Run inside OnResponse / OnRequestTimeout, after the report was recorded.
    std::function<void(int transactionID, const BYTE*, UINT)> duringResponse;
    std::function<void(int transactionID)> duringTimeout;

    std::vector<Report> Reports() const;
    std::vector<Sent> SentTelegrams() const;
    size_t SentCount() const;
    // Waits until at least `count` reports (sends) were recorded.
    bool WaitForReports(size_t count, std::chrono::milliseconds bound = kBoundMs) const;
    bool WaitForSent(size_t count, std::chrono::milliseconds bound = kBoundMs) const;

protected:
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnResponse(int transactionID, const BYTE* data, UINT length) override;
    void OnRequestTimeout(int transactionID) override;

private:
    kvtest::Recorder<Report> m_reports;
    kvtest::Recorder<Sent> m_sent;
};

// A message-only window on `loop` that hands every telegram libdevlink delivers (all addresses,
// all telegram kinds) to the protocol, keeps those it did not take as indications, and gives
// each receive slot back. Its WM_TIMER ticks go to the base library's window-mode timers, so it
// can also carry the protocol's time-outs.
class COwnerWindow {
public:
    COwnerWindow(LoopThread& loop, CRecordingProtocol& protocol);
    ~COwnerWindow();
    COwnerWindow(const COwnerWindow&) = delete;
    COwnerWindow& operator=(const COwnerWindow&) = delete;

    HWND Handle() const { return m_window.Handle(); }
    // Telegrams PutReceivedModuleData did not take.
    std::vector<Bytes> Indications() const;
    bool WaitForIndications(size_t count, std::chrono::milliseconds bound = kBoundMs) const;
    // Registers the window with libdevlink for every address and telegram kind.
    void Register();

    // Runs once in the next WM_TIMER, before the tick goes to the timers.
    std::function<void(HWND)> beforeTimer;

private:
    std::optional<LRESULT> OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnTelegram(WPARAM wParam, LPARAM lParam);

    CRecordingProtocol& m_protocol;
    bool m_registered = false;
    kvtest::Recorder<Bytes> m_indications;
    kvtest::HandlerWindow m_window;  // last: goes first, before what its handler uses
};

}  // namespace prototest
