// CModelSignal: one announcement or request of the control's model and the parts that react to
// it (a request has one: the part whose job it is). A part connects a call to itself when it is
// made; the model's owner drops the connections before the
// parts go. Calls run in the order they were connected, at once, on the emitting thread (the
// control's user-interface thread).
#pragma once

#include <functional>
#include <utility>
#include <vector>

template <typename... Args>
class CModelSignal {
public:
    using Slot = std::function<void(Args...)>;

    void Connect(Slot slot) { m_slots.push_back(std::move(slot)); }
    void DisconnectAll() { m_slots.clear(); }
    void operator()(Args... args) const
    {
        for (const Slot& slot : m_slots)
            slot(args...);
    }

private:
    std::vector<Slot> m_slots;
};
