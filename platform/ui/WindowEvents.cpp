// The input of windows: Qt's mouse, wheel, key, focus and enter/leave events become WM_*
// messages with Windows' coordinates, flags and virtual-key codes; key state, cursors and
// mouse tracking.
#include "platform/ui/internal/ActivationClock.h"
#include "platform/ui/internal/CursorClip.h"
#include "platform/ui/internal/CursorResources.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/WindowHost.h"
#include "platform/ui/internal/WndInternal.h"

#include "platform/core/Messages.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

#include <array>

namespace platform::ui::detail {

namespace {

// Bit 0x80 down, bit 0x01 toggled; by virtual-key code.
std::array<BYTE, 256>& KeyTable()
{
    static std::array<BYTE, 256> table{};
    return table;
}

// Tells whether bit 24 of a key message's lParam is set. Arrows, Home, Insert and the like exist
// twice, and the separate block counts as extended, not the keypad. For Slash it is the reverse,
// and Qt::Key_Enter is the keypad's Enter.
bool IsExtendedKey(int key, bool keypad)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return !keypad;
    case Qt::Key_Enter:
    case Qt::Key_NumLock:
        return true;
    case Qt::Key_Slash:
        return keypad;
    default:
        return false;
    }
}

// Without doubleClicks a double click becomes a plain button-down, so such a window sees down, up,
// down, up. Zero means a button that has no message here.
UINT MouseMessage(QEvent::Type type, Qt::MouseButton button, bool doubleClicks)
{
    const bool dbl = type == QEvent::MouseButtonDblClick;
    const bool up = type == QEvent::MouseButtonRelease;
    switch (button) {
    case Qt::LeftButton:
        return up ? WM_LBUTTONUP : (dbl && doubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    case Qt::RightButton:
        return up ? WM_RBUTTONUP : (dbl && doubleClicks ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
    case Qt::MiddleButton:
        return up ? WM_MBUTTONUP : (dbl && doubleClicks ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN);
    default:
        return 0;
    }
}

LPARAM PackPoint(const QPoint& point)
{
    // Each coordinate is cut to 16 bits with its sign: (-5, 10) packs to 0x000AFFFB, and the
    // receiver gets -5 back by reading the low word as a short.
    return MAKELPARAM(static_cast<short>(point.x()), static_cast<short>(point.y()));
}

// The stock cursors: handles point into this table.
struct CursorEntry {
    WORD id;
    Qt::CursorShape shape;
};
constexpr CursorEntry kCursors[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},      {32651, Qt::WhatsThisCursor},
};

// Compares addresses and never reads through the handle, since it may come from elsewhere; a
// handle that is no row of the table gives null.
const CursorEntry* CursorOf(HCURSOR cursor)
{
    const auto* entry = reinterpret_cast<const CursorEntry*>(cursor);
    for (const CursorEntry& known : kCursors) {
        if (&known == entry)
            return entry;
    }
    return nullptr;
}

}  // namespace

// --- Keys ------------------------------------------------------------------------------------

UINT VirtualKeyFromQt(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    // Letters and digits have their ASCII codes as virtual keys. Qt names a letter key alike with
    // and without Shift, so both "c" and "C" give 'A' + 2, which is 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + static_cast<UINT>(key - Qt::Key_A);
    // The same digit has two codes: 7 on the keypad is VK_NUMPAD0 + 7, and 7 on the main row is
    // '7'.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0) : '0' + static_cast<UINT>(key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; Windows knows one Tab key and leaves Shift to the
    // key state.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return VK_LWIN;
    case Qt::Key_Super_R:
        return VK_RWIN;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Help:
        return VK_HELP;
    // Off the keypad Qt names the character, not the key. From here on characters are traced back
    // to the key that carries them on a US keyboard, where the asterisk is Shift+8.
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus:
        return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    // Shifted digits go back to their digit key: '!' is reported as '1' and ')' as '0'.
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Question:
        return VK_OEM_2;
    default:
        // Zero means that there is no virtual key. HandleKey then sends no key message but still
        // the characters, and KeyPreTranslator lets the event pass.
        return 0;
    }
}

// Packs the lParam of key messages: repeat count in bits 0-15, scan code in 16-23, then the flags
// extended (24), Alt (29), down before (30) and release (31). A first press with native code 38
// and count 1 has scan code 30 and gives 0x001E0001; its release gives 0xC01E0001.
LPARAM KeyLParam(const QKeyEvent& event, bool keyUp)
{
    const DWORD repeat = static_cast<DWORD>(std::max(1, event.count())) & 0xFFFFu;
    // Codes up to 8, including the 0 of synthetic events, leave the scan code 0; subtracting from
    // them would wrap around.
    const quint32 native = event.nativeScanCode();
    const DWORD scan = native > 8 ? ((native - 8) & 0xFFu) : 0;  // X keycodes are scan codes + 8
    DWORD bits = repeat | (scan << 16);
    if (IsExtendedKey(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0))
        bits |= 1u << 24;
    if (event.modifiers() & Qt::AltModifier)
        bits |= 1u << 29;
    if (keyUp || event.isAutoRepeat())
        bits |= 1u << 30;  // the key was down before
    if (keyUp)
        bits |= 1u << 31;
    return static_cast<LPARAM>(bits);
}

void RecordKeyState(UINT vk, bool down)
{
    // Zero is a key without a virtual code, and anything above 0xFF would lie outside the table.
    if (vk == 0 || vk > 0xFF)
        return;
    BYTE& entry = KeyTable()[vk];
    // The toggle flips only on the change from up to down, so auto-repeat and a press recorded
    // twice, by the key filter and by HandleKey, leave it alone. Starting from 0 the entry runs
    // 0x81, 0x01, 0x80, 0x00 over two presses and releases.
    if (down && !(entry & 0x80))
        entry ^= 0x01;  // each press toggles
    entry = static_cast<BYTE>((entry & 0x01) | (down ? 0x80 : 0));
    // The key codes made here do not tell left from right, so the modifier's down state is copied
    // to its left-hand code. That entry's toggle bit is kept as it was.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
        const UINT left = vk == VK_SHIFT ? VK_LSHIFT : (vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU);
        KeyTable()[left] = static_cast<BYTE>((KeyTable()[left] & 0x01) | (down ? 0x80 : 0));
    }
}

void RecordMouseButtons(Qt::MouseButtons buttons)
{
    // Sets the three buttons from the complete current state, not from one change, so a release
    // that was missed is corrected by the next mouse event. The toggle bits are not touched.
    auto set = [](UINT vk, bool down) {
        BYTE& entry = KeyTable()[vk];
        entry = static_cast<BYTE>((entry & 0x01) | (down ? 0x80 : 0));
    };
    set(VK_LBUTTON, buttons & Qt::LeftButton);
    set(VK_RBUTTON, buttons & Qt::RightButton);
    set(VK_MBUTTON, buttons & Qt::MiddleButton);
}

// The button flags describe the state after the event: for a release, Qt's buttons no longer
// contain the released one, so WM_LBUTTONUP comes without MK_LBUTTON.
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

QCursor CursorFor(HCURSOR cursor)
{
    // The hide count wins over any cursor. After it come registered cursors, then the stock table,
    // and an unknown handle shows the arrow.
    if (Input().cursorHidden < 0)
        return QCursor(Qt::BlankCursor);
    QCursor registered;
    if (RegisteredCursor(cursor, registered))
        return registered;
    const CursorEntry* entry = CursorOf(cursor);
    return QCursor(entry ? entry->shape : Qt::ArrowCursor);
}

void ApplyCursor(HWND hwnd)
{
    WindowHost* host = WindowHost::Of(hwnd);
    // With no cursor set the widget keeps the shape it has.
    if (host && host->Widget() && Input().cursor)
        host->Widget()->setCursor(CursorFor(Input().cursor));
}

void ChangeLogicalFocus(HWND newFocus)
{
    InputState& input = Input();
    const HWND old = input.focus;
    if (old == newFocus)
        return;
    // The new focus is stored before any message goes out, so handlers already see it.
    input.focus = newFocus;
    if (old && IsWindow(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(newFocus), 0);
    // The WM_KILLFOCUS handler may have moved the focus on. If A loses it to B and A's handler
    // gives it to C, the nested call has told B and C already, and the second test stops a late
    // WM_SETFOCUS to B. IsWindow covers a window destroyed meanwhile.
    if (newFocus && input.focus == newFocus && IsWindow(newFocus))
        SendMessage(newFocus, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// --- Event translation -----------------------------------------------------------------------

bool WindowHost::SendInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers can cause further input messages, so the outer call's request is saved and put
    // back; without that a nested message would change the outer answer. The result tells whether
    // native handling was requested while this message was processed, and callers then let Qt's
    // widget have the event.
    const bool saved = m_nativeRequested;
    m_nativeRequested = false;
    // Above zero while a message that stems from a Qt event is being handled; a counter, because
    // such messages nest.
    ++m_qtInputDepth;
    SendMessage(m_hwnd, message, wParam, lParam);
    --m_qtInputDepth;
    const bool native = m_nativeRequested;
    m_nativeRequested = saved;
    return native;
}

bool WindowHost::FilterEvent(QWidget* widget, QEvent* event)
{
    // True from this function ends the event, false lets Qt's widget process it as well. The event
    // may belong to an inner widget of the host, so several cases compare with m_widget.
    if (m_destroyed)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return HandleMouse(widget, static_cast<QMouseEvent*>(event));
    case QEvent::Wheel:
        return HandleWheel(widget, static_cast<QWheelEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return HandleKey(widget, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        HandleFocus(static_cast<QFocusEvent*>(event), event->type() == QEvent::FocusIn);
        return false;
    case QEvent::Resize:
    case QEvent::Move:
        // Inner widgets move and resize too, but the window's size messages follow its outer
        // widget.
        if (widget == m_widget)
            HandleResize();
        return false;
    case QEvent::Leave:
        HandleLeave();
        return false;
    case QEvent::Close:
        if (widget == m_widget && widget->isWindow()) {
            // The close box: the program decides (WM_CLOSE's default destroys the window).
            event->ignore();
            Busy busy(*this);
            SendMessage(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
        return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (widget == m_widget && widget->isWindow()) {
            const bool active = event->type() == QEvent::WindowActivate;
            InputState& input = Input();
            if (active) {
                // If this window is already recorded as active, the activation was made by the
                // layer itself and is not noted again.
                if (input.active != m_hwnd)
                    NoteActivation();  // not the echo of the layer's own activation
                input.active = input.foreground = m_hwnd;
            } else if (input.active == m_hwnd) {
                // Cleared only while it still names this window: when another one has been
                // activated first, its entry must survive this late deactivation. The foreground
                // entry is left as it is.
                input.active = nullptr;
            }
            Busy busy(*this);
            SendMessage(m_hwnd, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
        }
        return false;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (ShowToolTipFor(m_hwnd, widget->mapTo(m_widget, help->pos()) - ClientOrigin(), help->globalPos()))
            return true;
        // Native controls may show Qt's own tip; for the others the event ends here.
        return !PaintsNatively();
    }
    case QEvent::ContextMenu:
        return !PaintsNatively();  // WM_CONTEXTMENU comes from WM_RBUTTONUP
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return HandleFileDrop(widget, event);
    default:
        return false;
    }
}

bool WindowHost::HandleMouse(QWidget* widget, QMouseEvent* event)
{
    Busy busy(*this);
    InputState& input = Input();
    // Recorded before any message is sent, so a handler that asks GetKeyState sees the buttons of
    // this event.
    RecordMouseButtons(event->buttons());
    const QPoint unclipped = event->globalPosition().toPoint();
    const QPoint global = ClampToCursorClip(unclipped);  // ClipCursor holds the pointer inside
    input.mousePos = global;
    input.mouseSeen = true;
    // The capture window gets every mouse message, in its own client coordinates.
    if (input.capture && input.capture != m_hwnd && IsWindow(input.capture)) {
        // Double clicks follow the capturing window's class style, not that of the window under
        // the pointer. The event ends here even for a button without a message. If the capturing
        // window has no host, the event is handled as if there were no capture.
        if (WindowHost* captor = Of(input.capture)) {
            const UINT message = event->type() == QEvent::MouseMove
                                     ? WM_MOUSEMOVE
                                     : MouseMessage(event->type(), event->button(), captor->m_classStyle & CS_DBLCLKS);
            if (message) {
                const QPoint client = captor->ScreenToClient(global);
                SendMessage(input.capture, message, MouseKeyFlags(event->buttons(), event->modifiers()),
                            PackPoint(client));
            }
            event->accept();
            return true;
        }
    }
    // The event's own position is valid only while the clip left the pointer alone. Once it was
    // clamped, the client point has to be derived from the clamped screen point.
    const QPoint client = global == unclipped ? widget->mapTo(m_widget, event->position().toPoint()) - ClientOrigin()
                                              : ScreenToClient(global);
    const bool nativeControl = PaintsNatively();
    UINT message = WM_MOUSEMOVE;
    // Native controls get double clicks whatever their class style says.
    if (event->type() != QEvent::MouseMove)
        message = MouseMessage(event->type(), event->button(), (m_classStyle & CS_DBLCLKS) != 0 || nativeControl);
    // No hit test while this window holds the capture: its messages then stay client messages even
    // over its border.
    if (!nativeControl && message && input.capture != m_hwnd) {
        // The window may claim the point for a part of its own (a sizing edge): the cursor and
        // the mouse messages then come in their non-client forms, with the hit code.
        const LRESULT hit = SendMessage(m_hwnd, WM_NCHITTEST, 0, PackPoint(global));
        // A handler may have destroyed the window, so m_destroyed is asked after a message before
        // the host is used further.
        if (m_destroyed)
            return true;
        // HTCLIENT is 1, and captions, borders and scroll bars have higher codes. Lower ones such
        // as HTNOWHERE and HTTRANSPARENT go on to the client handling below.
        if (hit > HTCLIENT) {
            input.mouseWindow = m_hwnd;
            SendMessage(m_hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(hit, message));
            if (!m_destroyed)
                SendInput(message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PackPoint(global));
            event->accept();
            return true;
        }
    }
    // Under capture a point outside passes this test, so a drag goes on with negative or too large
    // client coordinates.
    if (!nativeControl && !QRect(QPoint(0, 0), ClientSize()).contains(client) && input.capture != m_hwnd) {
        event->accept();  // the border: no client message
        return true;
    }
    if (!message)
        return !nativeControl;
    input.mouseWindow = m_hwnd;
    // WM_SETCURSOR goes ahead of the mouse message, so the shape is right when the window handles
    // it. It is left out during capture, which keeps the cursor steady while dragging.
    if (!nativeControl && input.capture != m_hwnd) {
        SendMessage(m_hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(HTCLIENT, message));
        if (m_destroyed)
            return true;
    }
    const bool native = SendInput(message, MouseKeyFlags(event->buttons(), event->modifiers()), PackPoint(client));
    // Qt's control gets the event only if handling the message asked for it and the window still
    // exists.
    if (nativeControl && native && !m_destroyed)
        return false;
    event->accept();
    return true;
}

bool WindowHost::HandleWheel(QWidget* widget, QWheelEvent* event)
{
    (void)widget;
    Busy busy(*this);
    // The vertical part alone is used; a purely horizontal turn gives 0 and sends no message.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return !PaintsNatively();
    const WPARAM keys = MouseKeyFlags(event->buttons(), event->modifiers());
    const QPoint global = event->globalPosition().toPoint();
    // Qt counts in eighths of a degree, so a usual notch of 15 degrees is 120, the same as
    // WHEEL_DELTA, and needs no scaling. Unlike the client mouse messages this one carries screen
    // coordinates.
    const bool native = SendInput(WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<short>(delta)), PackPoint(global));
    if (PaintsNatively() && native && !m_destroyed)
        return false;
    event->accept();
    return true;
}

bool WindowHost::HandleKey(QWidget* widget, QKeyEvent* event)
{
    (void)widget;
    Busy busy(*this);
    const bool down = event->type() == QEvent::KeyPress;
    const UINT vk = VirtualKeyFromQt(*event);
    // Comes before the messages, so handlers find the key and the modifiers up to date in
    // GetKeyState.
    RecordKeyState(vk, down);
    const bool nativeControl = PaintsNatively();
    // Shift is not among the excluded modifiers, so Shift+Tab takes this way too. False hands the
    // key to Qt, and the window gets no WM_KEYDOWN for it.
    if (vk == VK_TAB && !nativeControl && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Tab moves the focus between controls unless the window asks for it.
        const LRESULT code = SendMessage(m_hwnd, WM_GETDLGCODE, VK_TAB, 0);
        if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
            return false;
    }
    const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    // Starts as true, so a key with neither a virtual code nor text still reaches a native
    // control.
    bool native = true;
    if (vk) {
        // F10 counts as a system key even without Alt, as on Windows.
        const UINT message = down ? ((alt || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN)
                                  : ((alt || vk == VK_F10) ? WM_SYSKEYUP : WM_KEYUP);
        native = SendInput(message, vk, KeyLParam(*event, !down));
    }
    // Characters come from presses, auto-repeats included, and not from releases. The key message
    // may have destroyed the window, and the loop asks again before each character.
    if (down && !m_destroyed) {
        // WM_CHAR carries each character's Unicode code point.
        const QString text = event->text();
        for (qsizetype i = 0; i < text.size() && !m_destroyed; ++i) {
            char32_t code = text[i].unicode();
            // Characters beyond U+FFFF take two UTF-16 units: D83D DE00 becomes the single code
            // 0x1F600, and the extra step skips the second unit.
            if (text[i].isHighSurrogate() && i + 1 < text.size())
                code = QChar::surrogateToUcs4(text[i], text[i + 1]), ++i;
            // Qt can give the Delete key the text 0x7F, while Windows sends no WM_CHAR for that
            // key.
            if (code == 0x7F)
                continue;
            // A character passes PreTranslateMessage too, which may swallow or change it.
            MSG msg{m_hwnd, alt ? UINT(WM_SYSCHAR) : UINT(WM_CHAR), code, KeyLParam(*event, false), 0, POINT{0, 0}};
            if (PreTranslateInput(msg)) {
                // A swallowed character must not reach Qt's control either, or it would be typed
                // after all.
                native = false;
                continue;
            }
            // Sends the fields of msg, not the original values, because PreTranslateInput may have
            // changed them.
            const bool charNative = SendInput(msg.message, msg.wParam, msg.lParam);
            native = native && charNative;
        }
    }
    if (nativeControl && native && !m_destroyed)
        return false;
    event->accept();
    return true;
}

void WindowHost::HandleFocus(QFocusEvent* event, bool in)
{
    InputState& input = Input();
    // Skipped while the layer is setting the focus itself, and for popups, whose opening does not
    // take the focus from the window in Windows' sense.
    if (input.settingFocus || event->reason() == Qt::PopupFocusReason)
        return;
    HWND newFocus = m_hwnd;
    if (!in) {
        // Asks Qt who has the focus now, so that WM_KILLFOCUS can name the window that gets it.
        // The FocusIn event that follows then finds the focus unchanged in ChangeLogicalFocus and
        // sends nothing twice.
        WindowHost* now = HostFromWidget(QApplication::focusWidget());
        newFocus = now ? now->Hwnd() : nullptr;
        if (newFocus == m_hwnd)
            return;  // focus moved inside this window (a combo box's popup, say)
    }
    Busy busy(*this);
    ChangeLogicalFocus(newFocus);
}

void WindowHost::HandleResize()
{
    Busy busy(*this);
    // The layout is renewed before the size and move messages, and Busy covers both steps because
    // either may run program code.
    Relayout();
    if (!m_destroyed)
        SendSizeAndMove(false);
}

void WindowHost::HandleLeave()
{
    if (m_trackFlags & TME_LEAVE) {
        // Leave tracking is good for one message: the request is cleared here, and the program has
        // to call TrackMouseEvent again for the next one.
        m_trackFlags &= ~static_cast<DWORD>(TME_LEAVE);
        PostMessage(m_hwnd, WM_MOUSELEAVE, 0, 0);
    }
    if (Input().mouseWindow == m_hwnd)
        Input().mouseWindow = nullptr;
}

}  // namespace platform::ui::detail

namespace uidetail = platform::ui::detail;

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 0xFF)
        return 0;
    const BYTE entry = uidetail::KeyTable()[static_cast<size_t>(virtualKey)];
    // Down sets the top bit, which makes the SHORT negative, and toggled sets the lowest: a key
    // held down and toggled gives 0x8001.
    return static_cast<SHORT>(((entry & 0x80) ? 0x8000 : 0) | (entry & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (QGuiApplication::instance()) {
        // Modifiers and mouse buttons are asked from Qt at this moment, so they are current even
        // when no event has been handled since they changed.
        const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
        const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        switch (virtualKey) {
        case VK_SHIFT:
        case VK_LSHIFT:
            return (modifiers & Qt::ShiftModifier) ? static_cast<SHORT>(0x8000) : 0;
        case VK_CONTROL:
        case VK_LCONTROL:
            return (modifiers & Qt::ControlModifier) ? static_cast<SHORT>(0x8000) : 0;
        case VK_MENU:
        case VK_LMENU:
            return (modifiers & Qt::AltModifier) ? static_cast<SHORT>(0x8000) : 0;
        case VK_LBUTTON:
            return (buttons & Qt::LeftButton) ? static_cast<SHORT>(0x8000) : 0;
        case VK_RBUTTON:
            return (buttons & Qt::RightButton) ? static_cast<SHORT>(0x8000) : 0;
        case VK_MBUTTON:
            return (buttons & Qt::MiddleButton) ? static_cast<SHORT>(0x8000) : 0;
        default:
            break;
        }
    }
    // Other keys have the state of the last key event recorded; the toggle bit is masked out.
    return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000);
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    // Where the platform has no real pointer (offscreen), the last mouse event tells.
    const uidetail::InputState& input = uidetail::Input();
    // Stays 0,0 when there is neither an application object nor a mouse event so far, and is then
    // still moved into the clip area.
    QPoint pos;
    if (input.mouseSeen && (!QGuiApplication::instance() || !uidetail::PlatformStacksWindows()))
        pos = input.mousePos;
    else if (QGuiApplication::instance())
        pos = QCursor::pos();
    pos = uidetail::ClampToCursorClip(pos);
    *point = POINT{pos.x(), pos.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    if (!QGuiApplication::instance())
        return FALSE;
    const QPoint pos = uidetail::ClampToCursorClip(QPoint(x, y));
    QCursor::setPos(pos);
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;  // cursors are registered by number only
    const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    // Registered cursors come first, so a program's registration can replace a stock cursor of the
    // same number.
    if (HCURSOR registered = platform::ui::FindRegisteredCursor(id))
        return registered;
    if (instance)
        return nullptr;  // a module's own cursor that nobody registered
    for (const uidetail::CursorEntry& entry : uidetail::kCursors) {
        // The handle is the address of the table row, which CursorOf later recognizes.
        if (entry.id == id)
            return reinterpret_cast<HCURSOR>(const_cast<uidetail::CursorEntry*>(&entry));
    }
    return nullptr;
}

HICON LoadIcon(HINSTANCE /*instance*/, LPCSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;  // icons are known by number only (platform::RegisterIconResource)
    return platform::LoadIconResource(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    uidetail::InputState& input = uidetail::Input();
    const HCURSOR old = input.cursor;
    input.cursor = cursor;
    // The shape goes to the capturing window, or else to the one the mouse was last seen in. A
    // null cursor is stored but leaves the displayed shape alone.
    if (cursor)
        uidetail::ApplyCursor(input.capture ? input.capture : input.mouseWindow);
    return old;
}

HCURSOR GetCursor()
{
    return uidetail::Input().cursor;
}

int ShowCursor(BOOL show)
{
    uidetail::InputState& input = uidetail::Input();
    // Counts instead of switching, so two hides need two shows. From 0 one hide returns -1, and
    // CursorFor gives the blank cursor; the next show returns 0, and the shape is back.
    input.cursorHidden += show ? 1 : -1;
    uidetail::ApplyCursor(input.capture ? input.capture : input.mouseWindow);
    return input.cursorHidden;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT))
        return FALSE;
    uidetail::WindowHost* host = uidetail::WindowHost::Of(track->hwndTrack);
    if (!host)
        return FALSE;
    // A query changes nothing but the flags field of the caller's structure.
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = host->TrackedMouseFlags();
        return TRUE;
    }
    DWORD flags = host->TrackedMouseFlags();
    const DWORD asked = track->dwFlags & (TME_HOVER | TME_LEAVE);
    // Requests add up and a cancel takes out just the flags it names: with leave tracking on,
    // asking for hover gives both, and cancelling hover leaves the leave request.
    flags = (track->dwFlags & TME_CANCEL) ? (flags & ~asked) : (flags | asked);
    const DWORD hover = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
    host->TrackMouse(flags, hover);
    if ((flags & TME_HOVER) && !(track->dwFlags & TME_CANCEL) && host->Widget()) {
        const HWND hwnd = track->hwndTrack;
        // The lambda holds the handle and looks the host up again, since the window may be gone by
        // then. Cancelling does not stop the timer, so the hover flag is tested when it fires.
        QTimer::singleShot(static_cast<int>(hover), host->Widget(), [hwnd] {
            uidetail::WindowHost* target = uidetail::WindowHost::Of(hwnd);
            if (!target || !(target->TrackedMouseFlags() & TME_HOVER) || !target->Widget())
                return;
            // Hover is reported once per request, so its flag goes before the message is posted,
            // while a leave request stays.
            target->TrackMouse(target->TrackedMouseFlags() & ~static_cast<DWORD>(TME_HOVER), 0);
            const QPoint client = target->ScreenToClient(QCursor::pos());
            PostMessage(hwnd, WM_MOUSEHOVER, 0, MAKELPARAM(client.x(), client.y()));
        });
    }
    return TRUE;
}

UINT GetDoubleClickTime()
{
    // The style hints need an application object; without one a fixed 500 ms is returned.
    return QGuiApplication::instance() ? static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval())
                                       : 500u;
}

BOOL MessageBeep(UINT /*type*/)
{
    // Other threads get TRUE without a sound, because QApplication may be used from the UI thread
    // only.
    if (uidetail::IsUiThread())
        QApplication::beep();
    return TRUE;
}
