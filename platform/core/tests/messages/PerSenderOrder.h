// Test helper of the message tests: several threads post numbered WM_USER messages to one
// window; the window's procedure hands each to Take, which counts them, checks that every
// sender's messages arrive in the order they were posted and posts WM_QUIT after the last one.
// Take runs on the window's thread, the senders on threads of their own; owned by its test.
#pragma once

#include "platform/core/Messages.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace kvtest {

template <int kSenders, int kPerSender>
class PerSenderOrder {
public:
    static constexpr int kTotal = kSenders * kPerSender;

    ~PerSenderOrder() { JoinSenders(); }

    // One WM_USER message: wParam the sender, lParam its running number.
    void Take(WPARAM sender, LPARAM seq)
    {
        if (next[sender] != seq)
            ++outOfOrder;
        next[sender] = seq + 1;
        if (++received == kTotal)
            PostQuitMessage(0);
    }

    // Starts the senders; each posts kPerSender messages to the window.
    void StartSenders(HWND hwnd)
    {
        for (int s = 0; s < kSenders; ++s) {
            m_senders.emplace_back([this, hwnd, s] {
                for (int i = 0; i < kPerSender; ++i) {
                    if (!PostMessage(hwnd, WM_USER, static_cast<WPARAM>(s), i))
                        ++failedPosts;
                }
            });
        }
    }

    void JoinSenders()
    {
        for (std::thread& sender : m_senders)
            sender.join();
        m_senders.clear();
    }

    std::array<LPARAM, kSenders> next{};
    int received = 0;    // window's thread
    int outOfOrder = 0;  // window's thread
    std::atomic<int> failedPosts{0};

private:
    std::vector<std::thread> m_senders;
};

}  // namespace kvtest
