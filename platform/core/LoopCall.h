// platform::CLoopCall: one call made on the thread that armed it, from that thread's message
// loop, the next time the loop dispatches posted messages (GetMessage, PeekMessage, or Qt's
// event loop on the QCoreApplication's thread). A thread that never runs its loop never makes
// it: code that wants to hand work to a thread's loop once it runs, without waiting for it,
// arms one and goes on.
//
// Threads: Arm on the thread the call is for; Cancel and destruction on any thread, but not at
// the same time as Arm. The call runs on the arming thread; Cancel from another thread while
// it runs waits for its end, so the call must not wait for the thread that cancels.
// Ownership: the object belongs to its creator; the armed call is kept by the process-wide
// table of armed calls (LoopCall.cpp) until it is made or cancelled, never longer than the
// object.
#pragma once

#include "platform/core/Export.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

class PLATFORM_API CLoopCall {
public:
    CLoopCall() = default;
    // Cancels.
    ~CLoopCall();
    CLoopCall(const CLoopCall&) = delete;
    CLoopCall& operator=(const CLoopCall&) = delete;

    // Arms `call` for the calling thread's loop, in place of one armed before and not yet
    // made. False when the thread takes no messages any more (it is ending).
    bool Arm(std::function<void()> call);
    // When it returns the call will not be made, and a call being made on another thread has
    // returned. From inside the call itself it returns at once.
    void Cancel();
    // True from Arm until the call starts or is cancelled.
    bool IsArmed() const;

private:
    std::atomic<uint64_t> m_key{0};  // the call's entry in the table; 0 = none
};

}  // namespace platform
