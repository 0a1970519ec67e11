// A test program's answers to the layer's menus and dialogs: tracked menus, file, colour and
// print dialogs, and the window in front. The layer asks the installed answerer before it shows
// anything (platform/ui/DialogTestSeams.h). Test programs only; no installed library carries this.
#pragma once

#include "platform/ui/ColorDialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UserApi.h"

#include <memory>
#include <vector>

namespace platform {

// Installs a hook that answers every tracked menu instead of showing it; returns the previous.
TrackMenuHandler SetTrackMenuHook(TrackMenuHandler hook);

// For tests: answers every tracked menu while alive (scripted identifiers in turn, 0 after the
// last) and records the requests; the previous hook comes back on destruction.
class ScopedTrackMenuAnswer {
public:
    explicit ScopedTrackMenuAnswer(std::vector<UINT> answers);
    explicit ScopedTrackMenuAnswer(TrackMenuHandler answerer);
    ~ScopedTrackMenuAnswer();
    ScopedTrackMenuAnswer(const ScopedTrackMenuAnswer&) = delete;
    ScopedTrackMenuAnswer& operator=(const ScopedTrackMenuAnswer&) = delete;

    const std::vector<TrackMenuRequest>& Requests() const { return m_requests; }

private:
    std::vector<UINT> m_answers;
    size_t m_next = 0;
    TrackMenuHandler m_answerer;
    std::vector<TrackMenuRequest> m_requests;
    TrackMenuHandler m_previous;
};

// Returns the previous hook; an empty hook removes it.
FileDialogHandler SetFileDialogHook(FileDialogHandler hook);

// For tests: answers every file dialog while alive (in turn; dialogs after the last answer are
// cancelled) and records each request; the previous hook comes back on destruction.
class ScopedFileDialogAnswer {
public:
    explicit ScopedFileDialogAnswer(std::vector<FileDialogAnswer> answers);
    explicit ScopedFileDialogAnswer(FileDialogAnswer answer)
        : ScopedFileDialogAnswer(std::vector<FileDialogAnswer>{std::move(answer)})
    {
    }
    ~ScopedFileDialogAnswer();
    ScopedFileDialogAnswer(const ScopedFileDialogAnswer&) = delete;
    ScopedFileDialogAnswer& operator=(const ScopedFileDialogAnswer&) = delete;

    std::vector<FileDialogRequest> Requests() const;
    size_t Count() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    FileDialogHandler m_previous;
};

// Returns the previous hook; an empty hook removes it.
ColorDialogHandler SetColorDialogHook(ColorDialogHandler hook);

// For tests: answers every colour dialog while alive (in turn; dialogs after the last answer are
// cancelled) and records each request; the previous hook comes back on destruction.
class ScopedColorDialogAnswer {
public:
    explicit ScopedColorDialogAnswer(std::vector<ColorDialogAnswer> answers);
    ~ScopedColorDialogAnswer();
    ScopedColorDialogAnswer(const ScopedColorDialogAnswer&) = delete;
    ScopedColorDialogAnswer& operator=(const ScopedColorDialogAnswer&) = delete;

    std::vector<ColorDialogRequest> Requests() const;
    size_t Count() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    ColorDialogHandler m_previous;
};

// Installs a hook that answers every print dialog instead of showing it; returns the previous one.
PrintDialogHandler SetPrintDialogHook(PrintDialogHandler hook);

// Answers GetForegroundWindow in place of the layer while set (a test stands in for another
// program's window in front); returns the previous hook. An empty hook restores the layer's answer.
ForegroundWindowHook SetForegroundWindowHook(ForegroundWindowHook hook);

}  // namespace platform
