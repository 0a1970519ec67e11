// Window records: creation and destruction, the default procedure, window longs, text,
// enumeration and the backend hook of the UI layer.
#include "platform/core/Window.h"

#include "platform/core/LastError.h"
#include "platform/core/Messages.h"
#include "platform/core/internal/MsgInternalQueue.h"
#include "platform/core/internal/MsgInternalWindow.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

using platform::IWindowBackend;
using platform::detail::ClassRegistry;
using platform::detail::CurrentThreadId;
using platform::detail::ThreadQueue;
using platform::detail::WindowClassRecord;
using platform::detail::WindowRecord;
using platform::detail::WindowRegistry;

namespace {

// The backend handed to windows created from now on. CreateWindowEx copies the pointer into each
// record that is not message-only, so a later exchange leaves existing windows on the backend they
// started with. No ownership is taken: a backend has to outlive the windows that hold it.
std::atomic<IWindowBackend*> g_backend{nullptr};

// Lookup for the calls that report a bad handle through the last error. The returned shared
// pointer keeps the record's memory valid for the caller even if the window is destroyed
// meanwhile, so holding a record does not prove that its window still exists.
std::shared_ptr<WindowRecord> FindOrFail(HWND hwnd)
{
    std::shared_ptr<WindowRecord> record = WindowRegistry::Instance().Find(hwnd);
    if (!record)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return record;
}

// Copies UTF-8 text into a buffer of `capacity` bytes with its terminator, cut at a
// character boundary; returns the bytes copied without the terminator.
int CopyText(const std::string& text, char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return 0;
    // One byte is kept back for the terminator, so capacity 1 yields an empty string.
    size_t length = std::min(text.size(), capacity - 1);
    if (length < text.size()) {
        // Steps back while the first byte left out is a UTF-8 continuation byte (10xxxxxx). With a
        // two-byte "é" (C3 A9) and capacity 2, length starts at 1, text[1] is A9, and length drops
        // to 0 rather than leaving a lone C3.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<int>(length);
}

// Folds only the ASCII letters, independent of the locale; bytes of multi-byte UTF-8 characters
// must match exactly, so "Ä" and "ä" differ. b must not be null.
bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    // Equal lengths are what lets the loop index both strings with the same i.
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Takes the record out of the registry and everything that refers to it out of its queue.
void RemoveRecord(const std::shared_ptr<WindowRecord>& record)
{
    const HWND hwnd = record->handle;
    // Remove succeeds once per window, which makes a second call harmless: the class count drops
    // once for the one time CreateWindowEx raised it. Taking the handle out first also means
    // lookups already fail while the queue is being cleared.
    if (!WindowRegistry::Instance().Remove(hwnd))
        return;
    record->windowClass->windowCount.fetch_sub(1);
    record->queue->KillWindowTimers(hwnd);
    record->queue->PurgePosted(hwnd);
    record->queue->AbandonSendsTo(hwnd);
}

// Declared ahead because DestroyRecord and DestroyDependent call each other, one level of the
// window tree per round.
void DestroyRecord(const std::shared_ptr<WindowRecord>& record);

// A child or owned window goes with its parent/owner. One of another thread cannot run its
// procedure here: its record is removed without messages.
void DestroyDependent(HWND hwnd)
{
    // Looked up again because the handle comes from a list, and the procedure of a window
    // destroyed earlier in that list may have destroyed this one too.
    const std::shared_ptr<WindowRecord> record = WindowRegistry::Instance().Find(hwnd);
    if (!record)
        return;
    if (record->threadId != CurrentThreadId()) {
        RemoveRecord(record);
        return;
    }
    // The exchange lets one caller through. A window whose destruction is already under way
    // further up the call stack is skipped, so it does not get WM_DESTROY twice.
    if (!record->destroying.exchange(true))
        DestroyRecord(record);
}

// Runs the whole destruction on the window's own thread. The caller must have set
// record->destroying first, as DestroyWindow and DestroyDependent do; the flag stops handlers of
// the messages sent here from starting the same destruction again.
void DestroyRecord(const std::shared_ptr<WindowRecord>& record)
{
    const HWND hwnd = record->handle;
    // As on Windows, the children still exist while the parent handles WM_DESTROY (a dialog
    // reads its controls there), and are gone before its WM_NCDESTROY.
    record->Call(WM_DESTROY, 0, 0);
    for (HWND owned : WindowRegistry::Instance().OwnedBy(hwnd))
        DestroyDependent(owned);
    for (HWND child : WindowRegistry::Instance().Children(hwnd))
        DestroyDependent(child);
    record->Call(WM_NCDESTROY, 0, 0);
    // The backend is told after the last message but before the record leaves the registry, so the
    // handle can still be looked up inside OnDestroy.
    if (record->backend)
        record->backend->OnDestroy(hwnd);
    RemoveRecord(record);
}

// Reads (and with `newValue`, writes) a window long of `width` bytes; false for a bad index.
bool AccessLong(HWND hwnd, int index, const LONG_PTR* newValue, size_t width, LONG_PTR* oldValue)
{
    // Common core of the four window long functions. A null newValue means read only, and oldValue
    // receives the value from before the write. width matters only for the class's extra bytes;
    // the named fields are handled at full size, and the LONG callers cut the result themselves.
    const std::shared_ptr<WindowRecord> record = FindOrFail(hwnd);
    if (!record)
        return false;
    if (index == GWLP_WNDPROC) {
        // A null procedure is refused on writing, which leaves the current one in place.
        if (newValue && !*newValue) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        *oldValue = newValue
                        ? reinterpret_cast<LONG_PTR>(record->wndProc.exchange(reinterpret_cast<WNDPROC>(*newValue)))
                        : reinterpret_cast<LONG_PTR>(record->wndProc.load());
        return true;
    }
    if (index == GWLP_HWNDPARENT) {
        // The parent link lives in the registry, not in the record, so it is asked for before
        // fieldsMutex is taken and the registry is not entered under that lock.
        const HWND parent = WindowRegistry::Instance().Parent(hwnd);
        HWND owner;
        {
            std::lock_guard lock(record->fieldsMutex);
            owner = record->owner;
            // On a top-level window this sets the owner; a child keeps its parent.
            if (newValue && !parent)
                record->owner = reinterpret_cast<HWND>(*newValue);
        }
        *oldValue = reinterpret_cast<LONG_PTR>(parent ? parent : owner);
        // Called after the lock is released, so a backend that reads this window's fields in
        // return does not run into a mutex its own thread holds.
        if (newValue && !parent && record->backend)
            record->backend->OnOwnerChanged(hwnd, reinterpret_cast<HWND>(*newValue));
        return true;
    }

    // Both styles are carried out of the locked block, because the backend is told of a change
    // only after the lock is gone.
    DWORD oldStyle = 0;
    DWORD newStyle = 0;
    {
        std::lock_guard lock(record->fieldsMutex);
        // At most one of these three pointers gets set, by the type of the field behind the index.
        // If none is, the index is tried as an offset into the extra bytes, and an unknown
        // negative index ends as ERROR_INVALID_PARAMETER.
        LONG_PTR* field = nullptr;
        DWORD* styleField = nullptr;
        HINSTANCE* instanceField = nullptr;
        switch (index) {
        case GWLP_USERDATA:
            field = &record->userData;
            break;
        case GWLP_ID:
            field = &record->controlId;
            break;
        case GWL_STYLE:
            styleField = &record->style;
            break;
        case GWL_EXSTYLE:
            styleField = &record->exStyle;
            break;
        case GWLP_HINSTANCE:
            instanceField = &record->hInstance;
            break;
        default:
            break;
        }
        if (field) {
            *oldValue = *field;
            if (newValue)
                *field = *newValue;
        } else if (styleField) {
            *oldValue = static_cast<LONG_PTR>(*styleField);
            oldStyle = *styleField;
            if (newValue)
                *styleField = newStyle = static_cast<DWORD>(*newValue);
        } else if (instanceField) {
            *oldValue = reinterpret_cast<LONG_PTR>(*instanceField);
            if (newValue)
                *instanceField = reinterpret_cast<HINSTANCE>(*newValue);
        } else if (index >= 0 && static_cast<size_t>(index) + width <= record->extraBytes.size()) {
            // Extra bytes of the class: read and written as they are laid out (unaligned).
            unsigned char* at = record->extraBytes.data() + index;
            // The bounds test has already counted the full width: with 12 extra bytes, an 8-byte
            // access at index 4 fits (4 + 8 = 12), while one at index 8 would need 16 and fails.
            // memcpy is used because an offset such as 4 need not be aligned for the type.
            if (width == sizeof(LONG)) {
                LONG value;
                std::memcpy(&value, at, sizeof value);
                *oldValue = value;
                if (newValue) {
                    value = static_cast<LONG>(*newValue);
                    std::memcpy(at, &value, sizeof value);
                }
            } else {
                std::memcpy(oldValue, at, sizeof *oldValue);
                if (newValue)
                    std::memcpy(at, newValue, sizeof *newValue);
            }
        } else {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
    }
    // Writing the same style again sends no notification.
    if (newValue && (index == GWL_STYLE || index == GWL_EXSTYLE) && oldStyle != newStyle && record->backend)
        record->backend->OnStyleChanged(hwnd, index, oldStyle, newStyle);
    return true;
}

// Walks a list of handles gathered beforehand, so callbacks may create or destroy windows; new
// ones are not visited. FALSE means a null proc, which sets the last error, or a callback that
// stopped the walk, which does not. An empty list gives TRUE.
BOOL EnumList(const std::vector<HWND>& windows, WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND hwnd : windows) {
        if (!WindowRegistry::Instance().Find(hwnd))
            continue;  // destroyed by an earlier callback
        if (!proc(hwnd, lParam))
            return FALSE;
    }
    return TRUE;
}

}  // namespace

// Builds the record, registers it, then lets the backend and the window procedure each refuse it.
// Null is returned on failure with the last error set after the cleanup, since the cleanup runs
// callbacks that may change it. The window can be found by its handle before its first message
// arrives.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param)
{
    const std::shared_ptr<WindowClassRecord> windowClass = ClassRegistry::Instance().Find(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    ThreadQueue* queue = ThreadQueue::Current();
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return nullptr;
    }

    // HWND_MESSAGE is a marker and not a real window, so it must not reach the handle lookup
    // below.
    bool messageOnly = parent == HWND_MESSAGE;
    HWND linkParent = nullptr;
    HWND owner = nullptr;
    if (parent && !messageOnly) {
        const std::shared_ptr<WindowRecord> parentRecord = FindOrFail(parent);
        if (!parentRecord)
            return nullptr;
        // Being message-only is inherited from the parent or owner, so a whole tree is either with
        // or without a backend.
        messageOnly = parentRecord->messageOnly;
        // WS_CHILD decides what the parent argument means: a link in the window tree, or merely
        // the owner of a top-level window. Both kinds are destroyed along with that window.
        if (style & WS_CHILD)
            linkParent = parent;
        else
            owner = parent;
    } else if ((style & WS_CHILD) && !messageOnly) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a child window needs a parent
        return nullptr;
    }

    auto record = std::make_shared<WindowRecord>();
    record->threadId = CurrentThreadId();
    // Shares ownership of the queue, so the queue object stays valid for as long as the record
    // exists, and RemoveRecord can still clean it up.
    record->queue = queue->shared_from_this();
    record->windowClass = windowClass;
    record->messageOnly = messageOnly;
    // Copied from the class, so that replacing the procedure through GWLP_WNDPROC affects this
    // window alone.
    record->wndProc.store(windowClass->wndProc);
    record->text = windowName ? windowName : "";
    record->style = style;
    record->exStyle = exStyle;
    // For a child window the menu argument carries the control id that GetDlgItem and GetDlgCtrlID
    // use; other windows start with 0.
    record->controlId = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    record->hInstance = hInstance;
    record->owner = owner;
    record->extraBytes.assign(static_cast<size_t>(windowClass->cbWndExtra), 0);
    record->backend = messageOnly ? nullptr : g_backend.load();
    // Balanced by the decrement in RemoveRecord, so from here on a failure path has to go through
    // RemoveRecord, directly or by way of DestroyWindow.
    windowClass->windowCount.fetch_add(1);
    const HWND hwnd = WindowRegistry::Instance().Insert(record, linkParent);

    // The values follow the member order of the Win32 structure, which puts height before width
    // and y before x. It lives on this stack frame: a procedure that needs any of it later must
    // copy it during the message.
    CREATESTRUCT create{param,      hInstance, menu,   parent, height, width, y, x, static_cast<LONG>(style),
                        windowName, className, exStyle};
    // The backend comes before the first message, so the procedure can already rely on it in
    // WM_NCCREATE. On refusal no message has been sent, and the record goes without WM_NCDESTROY
    // or OnDestroy.
    if (record->backend && !record->backend->OnCreate(hwnd, create)) {
        RemoveRecord(record);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }

    if (!record->Call(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        // Set before the message goes out, so that a DestroyWindow call from the WM_NCDESTROY
        // handler returns at once instead of starting a second teardown. WM_DESTROY is not sent on
        // this path, because WM_CREATE was not reached.
        record->destroying.store(true);
        record->Call(WM_NCDESTROY, 0, 0);
        if (record->backend)
            record->backend->OnDestroy(hwnd);
        RemoveRecord(record);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    if (!WindowRegistry::Instance().Find(hwnd)) {
        SetLastError(ERROR_GEN_FAILURE);  // the procedure destroyed it during WM_NCCREATE
        return nullptr;
    }
    // Only -1 refuses here, unlike WM_NCCREATE where 0 does. DestroyWindow then runs the full
    // sequence, WM_DESTROY included, and also takes any children made during WM_CREATE.
    if (record->Call(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE and still returned something
    // other than -1; the caller must not get a dead handle.
    if (!WindowRegistry::Instance().Find(hwnd)) {
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    const std::shared_ptr<WindowRecord> record = FindOrFail(hwnd);
    if (!record)
        return FALSE;
    // The window procedure has to run on the thread that created the window, so other threads are
    // turned away.
    if (record->threadId != CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (record->destroying.exchange(true))
        return TRUE;  // called again while its destruction runs (from WM_DESTROY, say)
    DestroyRecord(record);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return WindowRegistry::Instance().Find(hwnd) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND child)
{
    return WindowRegistry::Instance().IsDescendant(parent, child) ? TRUE : FALSE;
}

// Gives the answers the rest of the layer counts on. The text calls go through messages, so a
// procedure that does not pass WM_GETTEXT, WM_GETTEXTLENGTH or WM_SETTEXT on to here decides by
// itself what its text is.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // CreateWindowEx takes 0 as a refusal, so this must be nonzero. WM_CREATE may fall to the
    // default 0, since only -1 refuses there.
    case WM_NCCREATE:
        return TRUE;
    // Both answers count bytes of UTF-8 without the terminator, while wParam is the buffer size
    // with it. A text of 5 bytes reports 5 and needs a wParam of 6 to be copied whole.
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT: {
        const std::shared_ptr<WindowRecord> record = FindOrFail(hwnd);
        if (!record)
            return 0;
        std::lock_guard lock(record->fieldsMutex);
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(record->text.size());
        return CopyText(record->text, reinterpret_cast<char*>(lParam), wParam);
    }
    case WM_SETTEXT: {
        const std::shared_ptr<WindowRecord> record = FindOrFail(hwnd);
        if (!record)
            return FALSE;
        // A null text clears the window's text, and the backend then gets an empty string instead
        // of null.
        const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        {
            std::lock_guard lock(record->fieldsMutex);
            record->text = text;
        }
        if (record->backend)
            record->backend->OnTextChanged(hwnd, text);
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    default:
        return 0;
    }
}

// Lets a replacement procedure pass a message on to the one it replaced, which SetWindowLongPtr
// returned for GWLP_WNDPROC. A null proc gives 0.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    LONG_PTR value = 0;
    return AccessLong(hwnd, index, nullptr, sizeof(LONG_PTR), &value) ? value : 0;
}

// Returns the previous value, or 0 on failure. A stored 0 looks the same, and success does not
// reset the last error, so a caller that must tell them apart clears it beforehand.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR newValue)
{
    LONG_PTR value = 0;
    return AccessLong(hwnd, index, &newValue, sizeof(LONG_PTR), &value) ? value : 0;
}

LONG GetWindowLong(HWND hwnd, int index)
{
    LONG_PTR value = 0;
    return AccessLong(hwnd, index, nullptr, sizeof(LONG), &value) ? static_cast<LONG>(value) : 0;
}

LONG SetWindowLong(HWND hwnd, int index, LONG newValue)
{
    // Widening keeps the sign, so -1 stays -1 in a pointer-sized field. A style with its top bit
    // set turns negative here, and the cast to DWORD in AccessLong restores the same bits.
    const LONG_PTR wide = newValue;
    LONG_PTR value = 0;
    return AccessLong(hwnd, index, &wide, sizeof(LONG), &value) ? static_cast<LONG>(value) : 0;
}

// Reports the owner only for WS_POPUP windows. An owned window with neither WS_CHILD nor WS_POPUP
// gives null without an error, although GWLP_HWNDPARENT would return its owner.
HWND GetParent(HWND hwnd)
{
    const std::shared_ptr<WindowRecord> record = FindOrFail(hwnd);
    if (!record)
        return nullptr;
    DWORD style;
    HWND owner;
    {
        std::lock_guard lock(record->fieldsMutex);
        style = record->style;
        owner = record->owner;
    }
    if (style & WS_CHILD)
        return WindowRegistry::Instance().Parent(hwnd);
    return (style & WS_POPUP) ? owner : nullptr;
}

// Moves a child window to another parent and returns the old one. Everything is checked before the
// tree is touched, so a refused call changes nothing; the backend hears of the move only after the
// registry has accepted it.
HWND SetParent(HWND child, HWND newParent)
{
    const std::shared_ptr<WindowRecord> record = FindOrFail(child);
    if (!record)
        return nullptr;
    if (!newParent || newParent == HWND_MESSAGE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const std::shared_ptr<WindowRecord> parentRecord = FindOrFail(newParent);
    if (!parentRecord)
        return nullptr;
    if (record->threadId != CurrentThreadId() || parentRecord->threadId != CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);  // a window's widget lives on its own thread
        return nullptr;
    }
    DWORD style;
    {
        std::lock_guard lock(record->fieldsMutex);
        style = record->style;
    }
    // Only windows with WS_CHILD have a parent link to move. Mixing message-only and ordinary
    // windows is refused because a message-only window has no backend.
    if (!(style & WS_CHILD) || record->messageOnly != parentRecord->messageOnly) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // If B is a child of A, putting A under B would close a loop that walks over the tree, such as
    // destruction, rely on not finding.
    if (newParent == child || WindowRegistry::Instance().IsDescendant(child, newParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);  // the windows would hold each other
        return nullptr;
    }
    const HWND oldParent = WindowRegistry::Instance().Parent(child);
    if (!WindowRegistry::Instance().Reparent(child, newParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (record->backend)
        record->backend->OnParentChanged(child, oldParent, newParent);
    return oldParent;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount)
{
    if (!text || maxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Emptied first, so the caller has a valid string even when the handle is bad or the procedure
    // writes nothing.
    text[0] = '\0';
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetDlgCtrlID(HWND hwnd)
{
    const std::shared_ptr<WindowRecord> record = FindOrFail(hwnd);
    if (!record)
        return 0;
    std::lock_guard lock(record->fieldsMutex);
    return (record->style & WS_CHILD) ? static_cast<int>(record->controlId) : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // With duplicate ids the first match in the registry's order wins.
    for (HWND child : WindowRegistry::Instance().Children(dialog)) {
        const std::shared_ptr<WindowRecord> record = WindowRegistry::Instance().Find(child);
        if (!record)
            continue;
        std::lock_guard lock(record->fieldsMutex);
        if (static_cast<int>(record->controlId) == id)
            return child;
    }
    SetLastError(ERROR_NOT_FOUND);
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    const std::shared_ptr<WindowRecord> record = FindOrFail(hwnd);
    if (!record)
        return 0;
    // Written only for a valid handle. The registry holds windows of this process alone, so its
    // own id is the answer for each of them.
    if (processId)
        *processId = static_cast<DWORD>(getpid());
    return record->threadId;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    // Thread id 0 stands for all threads, so EnumThreadWindows with 0 does the same as this call.
    return EnumList(WindowRegistry::Instance().TopLevel(0), proc, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    if (!parent)
        return EnumWindows(proc, lParam);
    // The list begins with the parent itself, so it is empty only for an unknown handle. A window
    // without children leaves nothing after the erase, and EnumList returns TRUE without a
    // callback.
    std::vector<HWND> descendants = WindowRegistry::Instance().Subtree(parent);
    if (descendants.empty()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    descendants.erase(descendants.begin());  // the parent itself
    return EnumList(descendants, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam)
{
    return EnumList(WindowRegistry::Instance().TopLevel(threadId), proc, lParam);
}

// Returns the first top-level window that fits both conditions; a null argument leaves its
// condition out. Finding nothing gives null without setting the last error. The title is compared
// with the stored text directly, without sending WM_GETTEXT, so no window procedure runs.
HWND FindWindow(LPCSTR className, LPCSTR windowName)
{
    std::shared_ptr<WindowClassRecord> wantedClass;
    if (className) {
        wantedClass = ClassRegistry::Instance().Find(className);
        if (!wantedClass)
            return nullptr;
    }
    for (HWND hwnd : WindowRegistry::Instance().TopLevel(0)) {
        const std::shared_ptr<WindowRecord> record = WindowRegistry::Instance().Find(hwnd);
        // Classes are compared as records, not by name, so a window counts only if it was created
        // from the very record that the name leads to now.
        if (!record || (wantedClass && record->windowClass != wantedClass))
            continue;
        if (windowName) {
            std::lock_guard lock(record->fieldsMutex);
            if (!EqualsIgnoringCase(record->text, windowName))
                continue;
        }
        return hwnd;
    }
    return nullptr;
}

int GetClassName(HWND hwnd, LPSTR className, int maxCount)
{
    const std::shared_ptr<WindowRecord> record = FindOrFail(hwnd);
    if (!record)
        return 0;
    if (!className || maxCount <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return CopyText(record->windowClass->name, className, static_cast<size_t>(maxCount));
}

namespace platform {

// Returns the previous backend, so a caller can put it back later. Null means that new windows are
// created without one.
IWindowBackend* SetWindowBackend(IWindowBackend* backend)
{
    return g_backend.exchange(backend);
}

IWindowBackend* GetWindowBackend()
{
    return g_backend.load();
}

// Null stands for an unknown handle as well as for data not set. Like the other functions of this
// namespace, it leaves the last error alone.
void* GetWindowBackendData(HWND hwnd)
{
    const std::shared_ptr<detail::WindowRecord> record = detail::WindowRegistry::Instance().Find(hwnd);
    if (!record)
        return nullptr;
    std::lock_guard lock(record->fieldsMutex);
    return record->backendData;
}

bool SetWindowBackendData(HWND hwnd, void* data)
{
    const std::shared_ptr<detail::WindowRecord> record = detail::WindowRegistry::Instance().Find(hwnd);
    if (!record)
        return false;
    std::lock_guard lock(record->fieldsMutex);
    record->backendData = data;
    return true;
}

bool IsMessageOnlyWindow(HWND hwnd)
{
    const std::shared_ptr<detail::WindowRecord> record = detail::WindowRegistry::Instance().Find(hwnd);
    return record && record->messageOnly;
}

}  // namespace platform
