/*
 * Routes message box questions to one process-wide slot, which a scoped object fills with its own
 * hook for its lifetime. The hook records the request, then picks an answer from a script, a fixed
 * value or a callback. Hook and scope share one state, so the boxes can be read while other
 * threads still ask.
 */
#include "platform/testing/MessageBoxAnswer.h"

#include "platform/core/MessageBoxTestSeam.h"
#include "platform/testing/HandlerSlot.h"

#include <deque>
#include <mutex>

namespace {

kvtest::CHandlerSlot<platform::MessageBoxHandler>& Answerer()
{
    static kvtest::CHandlerSlot<platform::MessageBoxHandler> slot;
    return slot;
}

}  // namespace

namespace platform {

MessageBoxHandler InstalledMessageBoxAnswerer()
{
    return Answerer().Current();
}

MessageBoxHandler SetMessageBoxHook(MessageBoxHandler hook)
{
    return Answerer().Replace(std::move(hook));
}

// answerer and fixedAnswer are set before the hook is installed and not changed after, so answerer
// may be read without the mutex; boxes and script change under it.
struct ScopedMessageBoxAnswer::State {
    mutable std::mutex mutex;
    std::vector<MessageBoxRequest> boxes;
    std::deque<int> script;  // answers still to give, in order
    MessageBoxHandler answerer;
    int fixedAnswer = 0;  // 0: the box's default button
};

ScopedMessageBoxAnswer::ScopedMessageBoxAnswer(int answer) : m_state(std::make_shared<State>())
{
    m_state->fixedAnswer = answer;
    m_previous = SetMessageBoxHook(MakeHook(m_state));
}

ScopedMessageBoxAnswer::ScopedMessageBoxAnswer(std::vector<int> answers) : m_state(std::make_shared<State>())
{
    m_state->script.assign(answers.begin(), answers.end());
    m_previous = SetMessageBoxHook(MakeHook(m_state));
}

ScopedMessageBoxAnswer::ScopedMessageBoxAnswer(MessageBoxHandler answerer) : m_state(std::make_shared<State>())
{
    m_state->answerer = std::move(answerer);
    m_previous = SetMessageBoxHook(MakeHook(m_state));
}

ScopedMessageBoxAnswer::~ScopedMessageBoxAnswer()
{
    SetMessageBoxHook(std::move(m_previous));
}

std::vector<MessageBoxRequest> ScopedMessageBoxAnswer::Boxes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->boxes;
}

size_t ScopedMessageBoxAnswer::Count() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->boxes.size();
}

MessageBoxHandler ScopedMessageBoxAnswer::MakeHook(const std::shared_ptr<State>& state)
{
    // Holds the state by shared ownership, so a copy of the hook still running when the scope ends
    // keeps it alive.
    return [state](const MessageBoxRequest& box) {
        int answer = 0;
        {
            std::lock_guard lock(state->mutex);
            state->boxes.push_back(box);
            if (!state->script.empty()) {
                answer = state->script.front();
                state->script.pop_front();
            } else {
                // With a script of 6 and 7, the third box gets fixedAnswer, which is 0 there, and
                // so its default button.
                answer = state->fixedAnswer;
            }
        }
        // The answerer runs outside the lock: it may look at Boxes() itself.
        if (state->answerer)
            answer = state->answerer(box);
        return answer != 0 ? answer : DefaultMessageBoxAnswer(box.type);
    };
}

}  // namespace platform
