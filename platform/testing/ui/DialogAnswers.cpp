/*
 * Holds one hook slot for each of tracked menus, file, colour and print dialogs and the foreground
 * window, and hands the slots' contents out through the Installed functions. The Set functions
 * swap a slot's hook and return the old one. The scoped classes build on them: the constructor
 * installs a handler that records the request and then answers it, and the destructor puts the
 * earlier hook back. Scopes of one kind therefore have to nest, the last one made ending first.
 */
#include "platform/testing/ui/DialogAnswers.h"

#include "platform/testing/HandlerSlot.h"
#include "platform/ui/DialogTestSeams.h"

#include <mutex>

namespace {

// The slot is a local static, built on first use, so a hook may be set even from a static
// initializer of another file.
kvtest::CHandlerSlot<platform::TrackMenuHandler>& TrackMenuAnswerer()
{
    static kvtest::CHandlerSlot<platform::TrackMenuHandler> slot;
    return slot;
}
kvtest::CHandlerSlot<platform::FileDialogHandler>& FileDialogAnswerer()
{
    static kvtest::CHandlerSlot<platform::FileDialogHandler> slot;
    return slot;
}
kvtest::CHandlerSlot<platform::ColorDialogHandler>& ColorDialogAnswerer()
{
    static kvtest::CHandlerSlot<platform::ColorDialogHandler> slot;
    return slot;
}
kvtest::CHandlerSlot<platform::PrintDialogHandler>& PrintDialogAnswerer()
{
    static kvtest::CHandlerSlot<platform::PrintDialogHandler> slot;
    return slot;
}
kvtest::CHandlerSlot<platform::ForegroundWindowHook>& ForegroundWindow()
{
    static kvtest::CHandlerSlot<platform::ForegroundWindowHook> slot;
    return slot;
}

}  // namespace

namespace platform {

TrackMenuHandler InstalledTrackMenuAnswerer()
{
    return TrackMenuAnswerer().Current();
}
FileDialogHandler InstalledFileDialogAnswerer()
{
    return FileDialogAnswerer().Current();
}
ColorDialogHandler InstalledColorDialogAnswerer()
{
    return ColorDialogAnswerer().Current();
}
PrintDialogHandler InstalledPrintDialogAnswerer()
{
    return PrintDialogAnswerer().Current();
}
ForegroundWindowHook InstalledForegroundWindow()
{
    return ForegroundWindow().Current();
}

TrackMenuHandler SetTrackMenuHook(TrackMenuHandler hook)
{
    return TrackMenuAnswerer().Replace(std::move(hook));
}

// Answers {5, 7} give 5 to the first menu, 7 to the second and 0 to later ones; an empty list
// gives 0 at once.
ScopedTrackMenuAnswer::ScopedTrackMenuAnswer(std::vector<UINT> answers) : m_answers(std::move(answers))
{
    // The handler captures this and takes no lock, so menus must be tracked on the thread that
    // reads Requests, and only while the object lives.
    m_previous = SetTrackMenuHook([this](const TrackMenuRequest& request) {
        m_requests.push_back(request);
        return m_next < m_answers.size() ? m_answers[m_next++] : 0u;
    });
}

ScopedTrackMenuAnswer::ScopedTrackMenuAnswer(TrackMenuHandler answerer) : m_answerer(std::move(answerer))
{
    m_previous = SetTrackMenuHook([this](const TrackMenuRequest& request) {
        // Recorded before the answerer runs, so the answerer already finds the current request
        // last in Requests.
        m_requests.push_back(request);
        return m_answerer(request);
    });
}

ScopedTrackMenuAnswer::~ScopedTrackMenuAnswer()
{
    // If scope A were ended before a later scope B, B's destructor would put back A's handler,
    // which points at a destroyed object.
    SetTrackMenuHook(std::move(m_previous));
}

FileDialogHandler SetFileDialogHook(FileDialogHandler hook)
{
    return FileDialogAnswerer().Replace(std::move(hook));
}

// Owned jointly by the scope and its installed handler, so a copy of the handler still running
// when the scope ends keeps valid data. The lock guards the answers, the position and the requests
// together.
struct ScopedFileDialogAnswer::State {
    mutable std::mutex lock;
    std::vector<FileDialogAnswer> answers;
    size_t next = 0;
    std::vector<FileDialogRequest> requests;
};

ScopedFileDialogAnswer::ScopedFileDialogAnswer(std::vector<FileDialogAnswer> answers)
    : m_state(std::make_shared<State>())
{
    m_state->answers = std::move(answers);
    // A local copy for the lambda to capture; capturing this instead would tie the handler to the
    // scope's lifetime.
    std::shared_ptr<State> state = m_state;
    m_previous = SetFileDialogHook([state](const FileDialogRequest& request) {
        std::lock_guard<std::mutex> lock(state->lock);
        state->requests.push_back(request);
        if (state->next < state->answers.size())
            return state->answers[state->next++];
        return FileDialogAnswer::Cancel();
    });
}

ScopedFileDialogAnswer::~ScopedFileDialogAnswer()
{
    SetFileDialogHook(std::move(m_previous));
}

// Returns a copy made under the lock, since a dialog on another thread may append while the caller
// reads.
std::vector<FileDialogRequest> ScopedFileDialogAnswer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->requests;
}

size_t ScopedFileDialogAnswer::Count() const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->requests.size();
}

ColorDialogHandler SetColorDialogHook(ColorDialogHandler hook)
{
    return ColorDialogAnswerer().Replace(std::move(hook));
}

// Shared with the handler and locked for the same reasons as the file dialog's state.
struct ScopedColorDialogAnswer::State {
    mutable std::mutex lock;
    std::vector<ColorDialogAnswer> answers;
    size_t next = 0;
    std::vector<ColorDialogRequest> requests;
};

ScopedColorDialogAnswer::ScopedColorDialogAnswer(std::vector<ColorDialogAnswer> answers)
    : m_state(std::make_shared<State>())
{
    m_state->answers = std::move(answers);
    std::shared_ptr<State> state = m_state;
    m_previous = SetColorDialogHook([state](const ColorDialogRequest& request) {
        std::lock_guard<std::mutex> lock(state->lock);
        state->requests.push_back(request);
        // With one answer, the first dialog gets it and the second is cancelled; both are
        // recorded.
        if (state->next < state->answers.size())
            return state->answers[state->next++];
        return ColorDialogAnswer::Cancel();
    });
}

ScopedColorDialogAnswer::~ScopedColorDialogAnswer()
{
    SetColorDialogHook(std::move(m_previous));
}

std::vector<ColorDialogRequest> ScopedColorDialogAnswer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->requests;
}

size_t ScopedColorDialogAnswer::Count() const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->requests.size();
}

// No scoped class restores this hook or the foreground one, so a caller keeps the returned hook
// and sets it again.
PrintDialogHandler SetPrintDialogHook(PrintDialogHandler hook)
{
    return PrintDialogAnswerer().Replace(std::move(hook));
}

ForegroundWindowHook SetForegroundWindowHook(ForegroundWindowHook hook)
{
    return ForegroundWindow().Replace(std::move(hook));
}

}  // namespace platform
