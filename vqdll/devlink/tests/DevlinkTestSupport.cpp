#include "DevlinkTestSupport.h"

#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "platform/core/Window.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/core/FrameCodec.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace devlinktest {

Bytes Frame(const Bytes& telegram)
{
    Bytes frame(Devlink::kTelegramHeaderSize + Devlink::PackedLength(telegram.size() - 3 + 2));
    const int length = Devlink::EncodeFrame(telegram, frame);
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
    OnThread([this] {
        m_hwnd = kvtest::CreateTestWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
            return OnMessage(message, wParam, lParam);
        });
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
        if (m_hwnd && IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    });
}

std::optional<LRESULT> ReceiverWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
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
    received.fromWParam.assign(bytes, bytes + lParam);
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(std::move(received));
        if (!m_freeOnReceipt)
            m_held.push_back(Devlink::SlotIndexOf(wParam));
    }
    if (m_freeOnReceipt)
        m_pool.FreeBuffer(Devlink::SlotIndexOf(wParam));
    m_cv.notify_all();
}

void ReceiverWindow::OnChannelMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(Received{message, -1, wParam, lParam, {}});
    }
    m_cv.notify_all();
}

std::vector<Received> ReceiverWindow::Messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

size_t ReceiverWindow::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_messages.size();
}

bool ReceiverWindow::WaitForCount(size_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, bound, [&] { return m_messages.size() >= count; });
}

std::vector<int> ReceiverWindow::Held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

void ReceiverWindow::FreeHeld()
{
    OnThread([this] {
        std::vector<int> held;
        {
            std::lock_guard lock(m_mutex);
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

}  // namespace devlinktest
