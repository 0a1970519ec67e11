/*
 * Gives the channel tests their encoded frames, receiver windows and thread records. A receiver
 * window copies each delivered message out of its slot, then frees the slot or lists it as held,
 * and only then publishes the copy to the waiting test. Window work goes through OnThread, so
 * creation, destruction and the freeing of held slots run on the loop's thread when there is one.
 */
#include "DevlinkTestSupport.h"

#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "platform/core/Window.h"
#include "platform/testing/ThreadCount.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/core/FrameCodec.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace devlinktest {

Bytes Frame(const Bytes& telegram)
{
    // The 3 leading bytes stay out of the packed part and 2 are added: a 10-byte telegram asks for
    // PackedLength(9). The telegram needs at least those 3 bytes.
    Bytes frame(Devlink::kTelegramHeaderSize + Devlink::PackedLength(telegram.size() - 3 + 2));
    const int length = Devlink::EncodeFrame(telegram, frame);
    // The buffer is cut to the length really encoded; a negative result yields an empty frame.
    frame.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return frame;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// --- ReceiverWindow --------------------------------------------------------------------------

ReceiverWindow::ReceiverWindow(Devlink::CReceivePool& pool, LoopThread* loop, bool freeOnReceipt)
    : m_pool(pool), m_loop(loop), m_freeOnReceipt(freeOnReceipt)
{
    // A window's messages arrive on the thread that created it, so without a loop the caller has
    // to pump them itself.
    OnThread([this] {
        m_hwnd = kvtest::CreateTestWindow(
            [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) { return OnMessage(message, wParam, lParam); });
    });
}

ReceiverWindow::~ReceiverWindow()
{
    Destroy();
}

void ReceiverWindow::OnThread(const std::function<void()>& fn)
{
    if (m_loop)
        m_loop->Run(fn);
    else
        fn();
}

void ReceiverWindow::Destroy()
{
    OnThread([this] {
        // The check lets the destructor follow an explicit Destroy. Slots still held are not freed
        // here.
        if (m_hwnd && IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    });
}

std::optional<LRESULT> ReceiverWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // In this range wParam points into a slot; the two channel messages carry a plain code there,
    // which must not be dereferenced.
    if (message >= WM_MODULEDEBUGTEXT && message <= WM_MODULERAWDATA) {
        OnDelivery(message, wParam, lParam);
        return 0;
    }
    if (message == WM_DEVICE_CONNECTION || message == WM_DEVICE_FAILURE) {
        OnChannelMessage(message, wParam, lParam);
        return 0;
    }
    return std::nullopt;
}

void ReceiverWindow::OnDelivery(UINT message, WPARAM wParam, LPARAM lParam)
{
    Received received;
    received.message = message;
    received.slot = Devlink::SlotIndexOf(wParam);
    received.wParam = wParam;
    received.lParam = lParam;
    const auto* bytes = reinterpret_cast<const BYTE*>(wParam);
    // Copied before the slot is freed, since the pool may then reuse it. The copy starts at the
    // slot index, so the command is at offset 3.
    received.fromWParam.assign(bytes, bytes + lParam);
    // The slot is given back (or listed as held) before a waiter sees the message.
    if (m_freeOnReceipt) {
        m_pool.FreeBuffer(Devlink::SlotIndexOf(wParam));
    } else {
        std::lock_guard lock(m_heldMutex);
        m_held.push_back(Devlink::SlotIndexOf(wParam));
    }
    m_messages.Add(std::move(received));
}

void ReceiverWindow::OnChannelMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Slot -1 marks a message without a slot.
    m_messages.Add(Received{message, -1, wParam, lParam, {}});
}

std::vector<Received> ReceiverWindow::Messages() const
{
    return m_messages.Events();
}

size_t ReceiverWindow::Count() const
{
    return m_messages.Count();
}

bool ReceiverWindow::WaitForCount(size_t count, std::chrono::milliseconds bound) const
{
    return m_messages.WaitForCount(count, bound);
}

std::vector<int> ReceiverWindow::Held() const
{
    std::lock_guard lock(m_heldMutex);
    return m_held;
}

void ReceiverWindow::FreeHeld()
{
    OnThread([this] {
        std::vector<int> held;
        {
            // Swapping empties the list under the lock, so a second call cannot free the same
            // slots again.
            std::lock_guard lock(m_heldMutex);
            held.swap(m_held);
        }
        for (int slot : held)
            m_pool.FreeBuffer(static_cast<UINT>(slot));
    });
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

ReadingThreads::ReadingThreads(Devlink::CReceivePool& pool) : m_pool(pool)
{
    m_pool.SetTap(this);
}

ReadingThreads::~ReadingThreads()
{
    m_pool.SetTap(nullptr);
}

void ReadingThreads::Update(const BYTE*, int)
{
    std::lock_guard lock(m_mutex);
    m_threads.insert(GetCurrentThreadId());
}

std::set<DWORD> ReadingThreads::Threads() const
{
    std::lock_guard lock(m_mutex);
    return m_threads;
}

size_t SocketThreads()
{
    return kvtest::ThreadsNamed("DevlinkSocket");
}

}  // namespace devlinktest
