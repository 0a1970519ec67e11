// A test program's answers to message boxes: the layer asks the installed answerer before it
// shows a box (platform/core/MessageBoxTestSeam.h), and modal dialogs are answered through it
// too (platform/ui/Dialog.h). Test programs only; no installed library carries this.
#pragma once

#include "platform/core/MessageBox.h"

#include <memory>
#include <vector>

namespace platform {

// Installs the answerer of every box (empty: none) and returns the previous one.
MessageBoxHandler SetMessageBoxHook(MessageBoxHandler hook);

// For tests: answers every box while alive and records it; the previous hook comes back on
// destruction (nest as a stack).
class ScopedMessageBoxAnswer {
public:
    // The same answer for every box; 0 answers each with its default button.
    explicit ScopedMessageBoxAnswer(int answer = 0);
    // Answers in turn; boxes after the last scripted answer get their default button.
    explicit ScopedMessageBoxAnswer(std::vector<int> answers);
    // Answers computed per box.
    explicit ScopedMessageBoxAnswer(MessageBoxHandler answerer);
    ~ScopedMessageBoxAnswer();
    ScopedMessageBoxAnswer(const ScopedMessageBoxAnswer&) = delete;
    ScopedMessageBoxAnswer& operator=(const ScopedMessageBoxAnswer&) = delete;

    // The boxes shown so far, in order.
    std::vector<MessageBoxRequest> Boxes() const;
    size_t Count() const;

private:
    struct State;
    static MessageBoxHandler MakeHook(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    MessageBoxHandler m_previous;
};

}  // namespace platform
