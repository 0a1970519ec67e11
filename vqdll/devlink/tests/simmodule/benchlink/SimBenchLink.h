// The link of a protocol benchmark to the simulated module program: the program started as a
// child process (CSimModuleProcess), a message-loop thread with a window whose messages go to
// the benchmark's handler, libdevlink's notifications of one module to that window and libdevlink's
// TCP link to the program (CSimBenchLink); the sink that forwards the window's telegrams to the
// exchange under measurement while it lives (CTelegramForward); the handling of a module telegram delivered to such a
// window (TakeDelivery); and a batch of requests the loop thread answers while the benchmark
// waits (CBenchBatch).
//
// Threads: a CSimBenchLink is made and destroyed on the benchmark's thread; its handler runs on
// its loop thread. CBenchBatch: Begin and Wait on the benchmark's thread, OnAnswer on the loop
// thread. Each is owned by the benchmark function that made it.
#pragma once

#include "SimModuleProcess.h"

#include "platform/core/Types.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace simmodule {

// What a benchmark's window does with a module telegram; runs on the loop thread.
class ITelegramSink {
public:
    virtual void OnTelegram(const BYTE* data, UINT length) = 0;

protected:
    ~ITelegramSink() = default;
};

// The sink a CSimBenchLink's window hands telegrams to while the exchange under measurement is
// made and destroyed on the loop thread: it forwards to `target`, and drops what arrives while
// `target` is null. Clearing `target` on the loop thread before the exchange is destroyed there
// keeps a telegram still under way from reaching a destroyed exchange. Loop thread only.
class CTelegramForward final : public ITelegramSink {
public:
    void OnTelegram(const BYTE* data, UINT length) override
    {
        if (target != nullptr)
            target->OnTelegram(data, length);
    }
    ITelegramSink* target = nullptr;
};

class CSimBenchLink {
public:
    // Starts the program with `arguments` (after "--tcp 0"), the loop thread and its window
    // (`handler` answers its messages), asks libdevlink for the `notifications` of `module` to
    // the window and opens the link, waiting (bounded) until libdevlink holds it.
    CSimBenchLink(const std::vector<std::string>& arguments, BYTE module, DWORD notifications, kvtest::Handler handler);
    // The notifications are switched off and the link closed on the loop thread.
    ~CSimBenchLink();
    CSimBenchLink(const CSimBenchLink&) = delete;
    CSimBenchLink& operator=(const CSimBenchLink&) = delete;

    // The program runs and the link is up.
    bool Ready() const { return m_ready; }
    HWND Window() const { return m_window.Handle(); }
    kvtest::LoopThread& Loop() { return m_loop; }

private:
    const BYTE m_module;
    CSimModuleProcess m_sim;
    kvtest::LoopThread m_loop;
    kvtest::HandlerWindow m_window;
    bool m_ready = false;
};

// For a window's handler: a module telegram libdevlink delivered (the delivery messages from
// WM_MODULEDEBUGTEXT up to WM_MODULERAWDATA) goes to `take` with the message's parameters and its
// receive slot is given back; 0. Nothing for every other message.
std::optional<LRESULT> TakeDelivery(UINT message, WPARAM wParam, LPARAM lParam,
                                    const std::function<void(WPARAM wParam, LPARAM lParam)>& take);

// One batch of requests: how many answers are still due and how many requests may still be sent.
class CBenchBatch {
public:
    // Before the batch starts: `requests` in all, `inFlight` of them sent at once.
    void Begin(int requests, int inFlight);
    // Counts an answer; true when another request is to go out. The last answer ends Wait.
    bool OnAnswer();
    // Waits (bounded) until the batch has been answered.
    bool Wait();

private:
    std::unique_ptr<kvtest::Signal> m_done;
    std::atomic<int> m_answersDue{0};
    std::atomic<int> m_sendsLeft{0};
};

}  // namespace simmodule
