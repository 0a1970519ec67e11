// Helpers of the devlink tests: a worker thread with the layer's message loop, message-only
// receiver windows that record the telegram messages they get (and free the slots, or keep
// them), frame building from telegrams, and bounded waits.
// Each object belongs to the test that makes it.
#pragma once

#include "platform/core/Types.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqdll/devlink/core/ReceivePool.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace devlinktest {

using namespace std::chrono_literals;
using kvtest::kBound;

using Bytes = std::vector<BYTE>;

// The bus address of the PC in the tests (the library's default transmit address).
inline constexpr BYTE kPc = 100;

// The frame of a whole telegram.
Bytes Frame(const Bytes& telegram);
// Concatenation.
Bytes Join(std::initializer_list<Bytes> parts);

// The loop thread of the message-loop tests, shared by all test programs.
using kvtest::LoopThread;

// One delivery message as the window got it.
struct Received {
    UINT message;
    int slot;       // the slot index at wParam; -1 for the channel messages
    WPARAM wParam;  // channel messages: their code
    LPARAM lParam;
    Bytes fromWParam;  // lParam bytes from wParam on, copied in the handler
    Bytes Telegram() const { return Bytes(fromWParam.begin() + 3, fromWParam.end()); }
};

// A message-only window that records the delivery messages (WM_USER+11 .. +17) and the channel
// messages (WM_DEVICE_CONNECTION, WM_DEVICE_FAILURE). With
// `freeOnReceipt` it gives each slot back in its handler; otherwise it keeps them until
// FreeHeld(). Made and destroyed on the thread of `loop` (or on the calling thread when loop
// is null; that thread then pumps with PumpMessages()).
class ReceiverWindow {
public:
    ReceiverWindow(Devlink::CReceivePool& pool, LoopThread* loop, bool freeOnReceipt = true);
    ~ReceiverWindow();
    ReceiverWindow(const ReceiverWindow&) = delete;
    ReceiverWindow& operator=(const ReceiverWindow&) = delete;

    HWND Handle() const { return m_hwnd; }
    std::vector<Received> Messages() const;
    size_t Count() const;
    bool WaitForCount(size_t count, std::chrono::milliseconds bound = kBound) const;
    // Slots received and not given back yet (freeOnReceipt false).
    std::vector<int> Held() const;
    // Gives every held slot back, on the window's thread.
    void FreeHeld();
    // Destroys the window on its thread (queued messages for it are dropped).
    void Destroy();

private:
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnDelivery(UINT message, WPARAM wParam, LPARAM lParam);
    void OnChannelMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnThread(const std::function<void()>& fn);

    Devlink::CReceivePool& m_pool;
    LoopThread* m_loop;
    const bool m_freeOnReceipt;
    HWND m_hwnd = nullptr;
    kvtest::Recorder<Received> m_messages;
    mutable std::mutex m_heldMutex;  // guards m_held
    std::vector<int> m_held;
};

// Dispatches every message waiting for the calling thread.
void PumpMessages();

// Records the threads that deliver telegrams: the pool's tap runs on the channel's reading
// thread. Set on the pool for the life of the object.
class ReadingThreads : public Devlink::ITelegramTap {
public:
    explicit ReadingThreads(Devlink::CReceivePool& pool);
    ~ReadingThreads();
    ReadingThreads(const ReadingThreads&) = delete;
    ReadingThreads& operator=(const ReadingThreads&) = delete;

    void Update(const BYTE* wParam, int length) override;
    std::set<DWORD> Threads() const;

private:
    Devlink::CReceivePool& m_pool;
    mutable std::mutex m_mutex;
    std::set<DWORD> m_threads;
};

// Threads of this process with the name of the TCP channel's socket thread.
size_t SocketThreads();

}  // namespace devlinktest
