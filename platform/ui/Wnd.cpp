// CWnd: attaching objects to window records, creation and subclassing, the class
// procedure AfxWndProc, temporary wrappers, and the window calls of the class library.
// Message-map dispatch is in WndDispatch.cpp.
#include "platform/ui/Wnd.h"

#include "platform/core/LastError.h"
#include "platform/ui/internal/WndInternal.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace {

// Objects attached to windows of this thread.
std::unordered_map<HWND, CWnd*>& Permanent()
{
    // One map per thread: a window attached on one thread is not found from another, and lookups
    // need no lock.
    thread_local std::unordered_map<HWND, CWnd*> map;
    return map;
}

// FromHandle wrappers of this thread, by window and wrapper type.
std::map<std::pair<HWND, std::type_index>, std::unique_ptr<CWnd>>& Temporary()
{
    // The type is part of the key, so one window can have wrappers of several types at once. The
    // map owns them.
    thread_local std::map<std::pair<HWND, std::type_index>, std::unique_ptr<CWnd>> map;
    return map;
}

// Wrappers of destroyed windows go once the map has grown (a caller may still hold a
// wrapper it got moments ago, so only dead handles are dropped).
void PurgeTemporaries()
{
    auto& map = Temporary();
    // Below 64 entries nothing is freed. Erasing an entry deletes its wrapper, whose destructor
    // returns early because it is marked temporary.
    if (map.size() < 64)
        return;
    for (auto it = map.begin(); it != map.end();) {
        if (!IsWindow(it->first.first))
            it = map.erase(it);
        else
            ++it;
    }
}

thread_local CWnd* t_pendingWnd = nullptr;      // the object inside CreateEx on this thread
thread_local AFX_THREAD_STATE t_threadState{};  // m_lastSentMsg: the message being handled (for Default())
// Number of AfxWndProc dispatches nested on this thread; at zero, m_lastSentMsg describes no
// message being handled.
thread_local int t_dispatchDepth = 0;

std::atomic<CWnd*> g_mainWnd{nullptr};

LPCTSTR DefaultWindowClass()
{
    return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace

// Access for the free functions of the layer to CWnd's private parts.
struct CWndAccess {
    // Joins object and window both ways and routes the window's messages through AfxWndProc.
    // m_pfnOriginal keeps the true previous procedure for UnsubclassWindow; m_pfnSuper is where
    // DefWindowProc passes messages on.
    static void Link(CWnd& wnd, HWND hwnd)
    {
        Permanent()[hwnd] = &wnd;
        wnd.m_hWnd = hwnd;
        const auto old =
            reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        wnd.m_pfnOriginal = old;
        // A class made by AfxRegisterWndClass already has AfxWndProc as its procedure. Taking that
        // as the super procedure would send every unhandled message back into WindowProc without
        // end, so the default procedure stands in.
        wnd.m_pfnSuper = old == &AfxWndProc ? &platform::UiDefWindowProc : old;
    }
    static void SetTemporary(CWnd& wnd) { wnd.m_temporary = true; }
};

namespace platform::ui::detail {

bool AttachPendingWnd(HWND hwnd)
{
    CWnd* wnd = t_pendingWnd;
    // The m_hWnd test lets the object claim only its own window: children created while the outer
    // CreateEx is still running find it already linked.
    if (!wnd || wnd->m_hWnd || CWnd::FromHandlePermanent(hwnd))
        return false;
    CWndAccess::Link(*wnd, hwnd);
    // Runs after the link, so an override can already use m_hWnd.
    wnd->PreSubclassWindow();
    return true;
}

bool PreTranslateInput(MSG& msg)
{
    const HWND top = ::GetAncestor(msg.hwnd, GA_ROOT);
    return CWnd::WalkPreTranslateTree(top, &msg) != FALSE;
}

// Returns the attached object if isType accepts it, else a wrapper of the requested type, made on
// first use and reused afterwards. The map takes ownership of what make returns, so it must be a
// new heap object.
CWnd* WindowObjectAs(HWND hwnd, const std::type_info& type, CWnd* (*make)(), bool (*isType)(CWnd*))
{
    if (!hwnd)
        return nullptr;
    if (CWnd* permanent = CWnd::FromHandlePermanent(hwnd); permanent && isType(permanent))
        return permanent;
    // Purging comes before the slot is taken: with a dead handle, a purge afterwards could free
    // the very wrapper about to be returned.
    PurgeTemporaries();
    auto& slot = Temporary()[{hwnd, std::type_index(type)}];
    if (!slot) {
        slot.reset(make());
        CWndAccess::SetTemporary(*slot);
        // Only the handle is stored. The window's procedure and the permanent map stay as they
        // are, so a wrapper receives no messages.
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

}  // namespace platform::ui::detail

void AfxThrowResourceException()
{
    // Thrown by pointer: a handler must catch CResourceException*, as a catch by reference does
    // not match.
    throw new CResourceException();
}

void AfxThrowUserException()
{
    throw new CUserException();
}

// --- Class procedure and classes -------------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // The first messages arrive while CreateWindowEx is still running, before CreateEx knows the
    // handle; the pending object is linked here so that it sees them.
    if (!wnd && platform::ui::detail::AttachPendingWnd(hwnd))
        wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd)
        return platform::UiDefWindowProc(hwnd, message, wParam, lParam);

    // A handler may send further messages, which re-enter this function. Restoring the copy lets
    // Default() called after such a nested send still pass on the outer message.
    const MSG saved = t_threadState.m_lastSentMsg;
    t_threadState.m_lastSentMsg = MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}};
    ++t_dispatchDepth;
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    --t_dispatchDepth;
    t_threadState.m_lastSentMsg = saved;
    // The handler may have detached or deleted the object, so the map is asked again and wnd is
    // only compared, not dereferenced, until it is known to be attached.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
        // The window is gone: the object lets go of it and may delete itself.
        wnd->Detach();
        // Detach has cleared m_hWnd, so an object deleting itself in PostNcDestroy does not try to
        // destroy the window again. Nothing may touch wnd after that call.
        wnd->m_pfnSuper = nullptr;
        wnd->PostNcDestroy();
    }
    return result;
}

// Builds the class name from the arguments, so equal arguments share one class: style 0xb gives a
// name starting "Afx:b:". The class is registered on the first request only.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static std::mutex mutex;
    // Set elements do not move when others are added, so the returned name pointers stay valid.
    static std::set<std::string>* names = new std::set<std::string>();  // lives until the process ends
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    // Held through the registration, so a second thread asking for the same class cannot get the
    // name before the class exists.
    std::lock_guard lock(mutex);
    const auto [it, inserted] = names->insert(name);
    if (inserted) {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof wc;
        wc.style = classStyle;
        wc.lpfnWndProc = &AfxWndProc;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = it->c_str();
        if (!::RegisterClassEx(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            // Forgetting the name makes the next call try the registration again instead of
            // returning a class that does not exist.
            names->erase(it);
            AfxThrowResourceException();
        }
    }
    return it->c_str();
}

// --- CWnd: objects and handles ---------------------------------------------------------------

CWnd::CWnd() = default;

// Messages sent while the window is destroyed here reach CWnd's own virtual functions, since the
// derived part is already gone. A derived class that needs its WM_DESTROY handler must destroy the
// window earlier.
CWnd::~CWnd()
{
    if (m_temporary || !m_hWnd)
        return;
    if (FromHandlePermanent(m_hWnd) == this) {
        // The window still exists: it goes with its object, as in the class library.
        if (::IsWindow(m_hWnd) && !::DestroyWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this)
            Detach();  // another thread's window: only the link goes
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    const auto& map = Permanent();
    const auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

// Do not keep the result: it may be a temporary wrapper, which a later purge frees once its window
// is gone.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    return platform::ui::detail::WindowObject<CWnd>(hwnd);
}

// Records the link only; unlike SubclassWindow it leaves the window procedure alone, so messages
// reach the object only if that procedure is already AfxWndProc.
BOOL CWnd::Attach(HWND hwnd)
{
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    Permanent()[hwnd] = this;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    const HWND hwnd = m_hWnd;
    if (hwnd) {
        auto& map = Permanent();
        // A temporary wrapper may hold the same handle as an attached object; the comparison keeps
        // it from removing that object's entry.
        if (const auto it = map.find(hwnd); it != map.end() && it->second == this)
            map.erase(it);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!::IsWindow(hwnd) || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    CWndAccess::Link(*this, hwnd);
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent)
        return FALSE;
    const HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOriginal));
    m_pfnSuper = nullptr;
    m_pfnOriginal = nullptr;
    return Detach();
}

// --- CWnd: creation ----------------------------------------------------------------------------

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* /*context*/)
{
    // WS_CHILD is always added, so windows of other kinds must be made through CreateEx.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param)
{
    // Turns edges into a size: left 10 and right 110 give width 100. The id travels in the menu
    // parameter, where a child window's id is passed.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    if (m_hWnd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;  // already has a window
    }
    // The fields are filled by position, with height before width and y before x.
    CREATESTRUCT create{param, AfxGetInstanceHandle(),   idOrMenu,   parent,    height, width, y,
                        x,     static_cast<LONG>(style), windowName, className, exStyle};
    if (!PreCreateWindow(create)) {
        // Lets an object that deletes itself in PostNcDestroy do so when no window is made;
        // nothing may use the object after it.
        PostNcDestroy();
        return FALSE;
    }
    if (!create.lpszClass)
        create.lpszClass = DefaultWindowClass();

    // A handler may create another window during this call; saving and restoring keeps the outer
    // object pending after the inner CreateEx.
    CWnd* const saved = t_pendingWnd;
    t_pendingWnd = this;
    const HWND hwnd = ::CreateWindowEx(create.dwExStyle, create.lpszClass, create.lpszName,
                                       static_cast<DWORD>(create.style), create.x, create.y, create.cx, create.cy,
                                       create.hwndParent, create.hMenu, create.hInstance, create.lpCreateParams);
    t_pendingWnd = saved;
    if (!hwnd)
        return FALSE;
    if (m_hWnd != hwnd) {
        // A message-only window of a foreign class: no hook saw it, so it is linked now.
        if (!m_hWnd)
            SubclassWindow(hwnd);
    }
    platform::CompleteWindowCreation(hwnd);
    // IsWindow comes first: if the window has died meanwhile, the object may have deleted itself,
    // and m_hWnd is then not read.
    return ::IsWindow(hwnd) && m_hWnd == hwnd;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& create)
{
    if (!create.lpszClass)
        create.lpszClass = DefaultWindowClass();
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

// --- CWnd: message plumbing --------------------------------------------------------------------

AFX_THREAD_STATE* AfxGetThreadState()
{
    return &t_threadState;
}

const MSG* CWnd::GetCurrentMessage()
{
    // The structure is overwritten while a nested message is handled and restored afterwards, so a
    // handler that needs the values throughout should copy them.
    return t_dispatchDepth > 0 ? &t_threadState.m_lastSentMsg : nullptr;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null when no procedure was replaced, as for an object joined by Attach.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return platform::UiDefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Uses the parameters as they arrived; changes a handler made to its own copies have no
    // effect.
    const MSG& msg = t_threadState.m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG* /*msg*/)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND top, MSG* msg)
{
    // Goes from the message's window up through its parents and stops at the first object that
    // takes the message. Windows without an attached object are passed over, and top itself is
    // still asked.
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        if (CWnd* wnd = FromHandlePermanent(hwnd); wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        if (hwnd == top)
            break;
    }
    return FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) const
{
    // The handles are collected first because a handler may destroy or reorder siblings, which
    // would break a walk along the live chain.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!::IsWindow(child))
            continue;
        ::SendMessage(child, message, wParam, lParam);
        if (deep) {
            // FromHandle supplies a wrapper where no object is attached, so the walk also goes
            // below plain windows.
            if (CWnd* wnd = FromHandle(child))
                wnd->SendMessageToDescendants(message, wParam, lParam, TRUE);
        }
    }
}

// --- CWnd: state and geometry ------------------------------------------------------------------

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    const DWORD style = GetStyle();
    // Removal comes first, so a bit in both masks ends up set: style 6, remove 2, add 1 gives 5.
    // FALSE means nothing changed.
    const DWORD next = (style & ~remove) | add;
    if (style == next)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    const DWORD style = GetExStyle();
    const DWORD next = (style & ~remove) | add;
    if (style == next)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    // The special positions (wndTop, wndBottom ...) come as pointers carrying HWND_* values.
    const HWND after = insertAfter ? insertAfter->m_hWnd : nullptr;
    // A null insertAfter gives a null handle, which equals HWND_TOP; pass SWP_NOZORDER to keep the
    // order.
    return ::SetWindowPos(m_hWnd, after, x, y, width, height, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    CRect area;
    HWND around = alternateOwner ? alternateOwner->m_hWnd : nullptr;
    if (!around)
        around = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is positioned in its parent's client coordinates, other windows in screen
    // coordinates, hence the different rectangles.
    if (around && (GetStyle() & WS_CHILD)) {
        ::GetClientRect(around, &area);
    } else if (around) {
        ::GetWindowRect(around, &area);
    } else {
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    }
    CRect self;
    GetWindowRect(&self);
    // An area from 0 to 800 and a window 300 wide give x = 250. A window wider than the area
    // starts left of it.
    const int x = area.left + (area.Width() - self.Width()) / 2;
    const int y = area.top + (area.Height() - self.Height()) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}

CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc)
{
    return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT paint)
{
    return CDC::FromHandle(::BeginPaint(m_hWnd, paint));
}

void CWnd::EndPaint(LPPAINTSTRUCT paint)
{
    ::EndPaint(m_hWnd, paint);
}

void CWnd::GetWindowText(CString& text) const
{
    const int length = GetWindowTextLength();
    // One byte more than the text for the closing zero; the zero fill leaves an empty string if
    // nothing is copied.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    text = buffer.data();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), MAKELPARAM(redraw, 0));
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)));
}

CWnd* CWnd::SetParent(CWnd* newParent)
{
    return FromHandle(::SetParent(m_hWnd, newParent ? newParent->m_hWnd : nullptr));
}

CWnd* CWnd::GetOwner() const
{
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

void CWnd::SetOwner(CWnd* owner)
{
    ::SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner ? owner->m_hWnd : nullptr));
}

CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const
{
    // The callback captures nothing, so id and result travel through its LPARAM. Nested children
    // are searched too, the first match ends the search, and no match gives null.
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    ::EnumChildWindows(
        m_hWnd,
        [](HWND child, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (::GetDlgCtrlID(child) == s->id) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return onlyPermanent ? FromHandlePermanent(search.found) : FromHandle(search.found);
}

int CWnd::GetScrollLimit(int bar) const
{
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, bar, &info))
        return 0;
    // The last page must fit in the range: 0 to 99 with page 10 gives 90, with page 0 gives 99. A
    // page larger than the range gives nMin.
    return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id) {
        if (IsDlgButtonChecked(id))
            return id;
    }
    return 0;
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    // Emptied first, so a missing control leaves an empty text and not the caller's old one.
    text.Empty();
    const HWND item = ::GetDlgItem(m_hWnd, id);
    if (!item)
        return 0;
    FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::DoDataExchange(CDataExchange* /*dx*/) {}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    std::string title = caption ? caption : platform::MessageBoxAppTitle();
    // Reached with an empty caption as well as with a null one when the application title is
    // empty.
    if (title.empty())
        title = "Error";
    return ::MessageBox(m_hWnd, text, title.c_str(), type);
}

namespace platform {

void SetMainWnd(CWnd* wnd)
{
    // Only the pointer is stored, without ownership; it is atomic because the threads share it,
    // unlike the per-thread window maps.
    g_mainWnd.store(wnd);
}

}  // namespace platform

CWnd* AfxGetMainWnd()
{
    return g_mainWnd.load();
}

HINSTANCE AfxGetInstanceHandle()
{
    return nullptr;  // modules have no instance handles here
}

HINSTANCE AfxGetResourceHandle()
{
    return nullptr;
}
