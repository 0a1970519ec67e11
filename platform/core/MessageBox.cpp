/*
 * Turns the message box calls into one request with UTF-8 texts and finds somebody to answer it.
 * Show asks the test answerer first, then the installed presenter, and otherwise logs the box and
 * takes its default button. An answer of 0 from either handler also becomes the default button.
 * The presenter and the application title are shared by all threads behind one mutex, which is
 * released before a handler runs.
 */
#include "platform/core/MessageBox.h"

#include "platform/core/MessageBoxTestSeam.h"

#include "platform/core/CString.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/Unicode.h"

#include <iterator>
#include <mutex>

namespace {

// Handlers are copied out under the lock and called outside it: a presenter runs a modal loop
// in which other threads (or the box's own code) may show boxes too.
struct MessageBoxRoute {
    std::mutex mutex;
    // Shared so that Show can copy it cheaply under the lock, and so that a handler replaced while
    // it runs lives on until its call returns.
    std::shared_ptr<const platform::MessageBoxHandler> presenter;
    std::string appTitle;
};

MessageBoxRoute& BoxRoute()
{
    // Built on first use, so a box shown or a presenter set during static initialization finds it
    // ready.
    static MessageBoxRoute route;
    return route;
}

// The slot must be a member of BoxRoute(), since that is the mutex taken here.
platform::MessageBoxHandler Replace(std::shared_ptr<const platform::MessageBoxHandler>& slot,
                                    platform::MessageBoxHandler handler)
{
    // Allocated before the lock is taken. An empty handler becomes a null pointer, so Show need
    // only test the pointer.
    auto next = handler ? std::make_shared<const platform::MessageBoxHandler>(std::move(handler)) : nullptr;
    std::shared_ptr<const platform::MessageBoxHandler> previous;
    {
        std::lock_guard lock(BoxRoute().mutex);
        previous.swap(slot);
        slot = std::move(next);
    }
    // Copied, not moved out: another thread may still be running the old handler through its own
    // reference.
    return previous ? *previous : platform::MessageBoxHandler();
}

int ButtonCount(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return 1;
    case MB_OKCANCEL:
    case MB_YESNO:
    case MB_RETRYCANCEL:
        return 2;
    case MB_ABORTRETRYIGNORE:
    case MB_YESNOCANCEL:
    case MB_CANCELTRYCONTINUE:
        return 3;
    // Agrees with ButtonAt, which gives IDOK alone for an unknown type.
    default:
        return 1;
    }
}

// The buttons of each type, left to right.
int ButtonAt(UINT type, int index)
{
    // The row number is the MB_ type value, so the order of rows must not change. Zeros pad the
    // shorter rows; callers keep the index below ButtonCount.
    static constexpr int kButtons[][3] = {
        {IDOK, 0, 0},                        // MB_OK
        {IDOK, IDCANCEL, 0},                 // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},        // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},             // MB_YESNOCANCEL
        {IDYES, IDNO, 0},                    // MB_YESNO
        {IDRETRY, IDCANCEL, 0},              // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
    };
    const UINT buttons = type & MB_TYPEMASK;
    return buttons < std::size(kButtons) ? kButtons[buttons][index] : IDOK;
}

int Show(const platform::MessageBoxRequest& box)
{
    if (const platform::MessageBoxHandler answerer =
            platform::TestSeamHandler(&platform::InstalledMessageBoxAnswerer)) {
        const int answer = answerer(box);
        return answer != 0 ? answer : platform::DefaultMessageBoxAnswer(box.type);
    }
    std::shared_ptr<const platform::MessageBoxHandler> presenter;
    {
        std::lock_guard lock(BoxRoute().mutex);
        // Only the pointer is copied here; the call comes after the lock is gone, so the presenter
        // can show a box itself without deadlocking.
        presenter = BoxRoute().presenter;
    }
    if (presenter) {
        const int answer = (*presenter)(box);
        return answer != 0 ? answer : platform::DefaultMessageBoxAnswer(box.type);
    }
    const int answer = platform::DefaultMessageBoxAnswer(box.type);
    CString line;
    line.Format("MessageBox \"%s\": %s -> %s (no presenter)\n", box.caption.c_str(), box.text.c_str(),
                platform::MessageBoxAnswerName(answer));
    OutputDebugStringA(line);
    return answer;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return Show({owner, text != nullptr ? text : "", caption != nullptr ? caption : "Error", type});
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return MessageBox(owner, text, caption, type);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return Show(
        {owner, platform::Utf16ToUtf8(text), caption != nullptr ? platform::Utf16ToUtf8(caption) : "Error", type});
}

int AfxMessageBox(LPCSTR text, UINT type, UINT /*helpId: no help system behind the box*/)
{
    // MessageBoxAppTitle takes and releases the lock before Show takes it again; the mutex is not
    // recursive.
    return Show({nullptr, text != nullptr ? text : "", platform::MessageBoxAppTitle(), type});
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    std::string text;
    platform::LoadStringResource(promptId, text);
    return AfxMessageBox(text.c_str(), type, helpId);
}

namespace platform {

MessageBoxHandler SetMessageBoxPresenter(MessageBoxHandler presenter)
{
    return Replace(BoxRoute().presenter, std::move(presenter));
}

void SetMessageBoxAppTitle(const std::string& title)
{
    std::lock_guard lock(BoxRoute().mutex);
    BoxRoute().appTitle = title;
}

std::string MessageBoxAppTitle()
{
    std::lock_guard lock(BoxRoute().mutex);
    return BoxRoute().appTitle;
}

int DefaultMessageBoxAnswer(UINT type)
{
    // MB_YESNO | MB_DEFBUTTON2 is 0x104: the shift gives 1, which is below 2 buttons, so the
    // answer is IDNO. MB_OK | MB_DEFBUTTON2 also gives 1, but with one button it falls back to
    // index 0, IDOK.
    const int requested = static_cast<int>((type & MB_DEFMASK) >> 8);
    return ButtonAt(type, requested < ButtonCount(type) ? requested : 0);
}

const char* MessageBoxAnswerName(int answer)
{
    switch (answer) {
    case IDOK:
        return "IDOK";
    case IDCANCEL:
        return "IDCANCEL";
    case IDABORT:
        return "IDABORT";
    case IDRETRY:
        return "IDRETRY";
    case IDIGNORE:
        return "IDIGNORE";
    case IDYES:
        return "IDYES";
    case IDNO:
        return "IDNO";
    case IDCLOSE:
        return "IDCLOSE";
    case IDHELP:
        return "IDHELP";
    case IDTRYAGAIN:
        return "IDTRYAGAIN";
    case IDCONTINUE:
        return "IDCONTINUE";
    default:
        return "ID?";
    }
}

}  // namespace platform
