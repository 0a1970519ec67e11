// WindowHost: what the UI layer keeps for one window record of the message core (private to
// libplatform_ui). It owns the window's widget, turns the widget's Qt events into WM_*
// messages, keeps the invalid region and the client surface that WM_PAINT draws into, the
// window scroll bars, the geometry of headless windows and the window's font.
//
// Threads: a host lives on its window's owner thread and is used only there. It is made by
// the window backend when the record is created and destroyed after WM_NCDESTROY; while one
// of its event handlers runs (a handler may destroy the window) its deletion waits.
// Control classes (buttons, edits, lists ...) derive from it: they make their own Qt widget
// and answer their control messages in ControlProc.
#pragma once

#include "platform/ui/UserApi.h"
#include "platform/ui/internal/GdiInternal.h"

#include <QMargins>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QScrollBar;
class QMouseEvent;
class QKeyEvent;
class QWheelEvent;
class QPaintEvent;
class QFocusEvent;
class QPainter;

namespace platform::ui::detail {

class WindowHost;
class WindowMenuBar;

// Implemented by every widget that stands for a window, so that a widget (or one of its
// inner children, such as a combo box's line edit) finds its window.
class HostedWidgetBase {
public:
    virtual ~HostedWidgetBase() = default;
    virtual WindowHost* Host() const = 0;
    virtual void Detach() = 0;
};

// The window a widget (or a widget inside it) belongs to; nullptr for foreign widgets.
WindowHost* HostFromWidget(const QWidget* widget);

// The Windows rules of one scroll bar: range, page, position and track position.
class ScrollModel {
public:
    ScrollModel() { m_info = SCROLLINFO{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0}; }

    // Applies the masked fields and returns the new position.
    int Set(const SCROLLINFO& info);
    void Get(SCROLLINFO& info) const;
    const SCROLLINFO& Info() const { return m_info; }
    void SetTrackPos(int pos) { m_info.nTrackPos = pos; }
    // True when the range is larger than the page, so that the bar can move.
    bool CanScroll() const;
    int MaxPos() const;

    // The SB_* code and position a QAbstractSlider action of a bar showing this model sends; the
    // thumb's drag also sets the track position. False for an action that sends nothing.
    bool TakeAction(int action, const QScrollBar* bar, UINT& code, int& pos);
    // Shows the model in a Qt scroll bar (without echoing signals).
    void ShowIn(QScrollBar& bar) const;

private:
    SCROLLINFO m_info;
};

// The process-wide state of the UI thread's input: focus, capture, activation, cursor.
struct InputState {
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    HWND foreground = nullptr;
    HWND mouseWindow = nullptr;  // the window under the mouse at the last mouse message
    QPoint mousePos;             // screen position of the last mouse event the layer saw
    bool mouseSeen = false;
    HCURSOR cursor = nullptr;
    int cursorHidden = 0;       // ShowCursor count below 0 hides it
    bool settingFocus = false;  // SetFocus is moving Qt's focus: its events are already handled
};
InputState& Input();
// Moves the keyboard focus of the layer: WM_KILLFOCUS to the old window, WM_SETFOCUS to the
// new one (either may be NULL).
void ChangeLogicalFocus(HWND newFocus);

class WindowHost {
public:
    WindowHost(HWND hwnd, const CREATESTRUCT& create);
    virtual ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    static WindowHost* Of(HWND hwnd);

    HWND Hwnd() const { return m_hwnd; }
    QWidget* Widget() const { return m_widget; }
    DWORD Style() const;
    DWORD ExStyle() const;
    bool IsChildWindow() const { return (Style() & WS_CHILD) != 0; }
    UINT ClassStyle() const { return m_classStyle; }
    HBRUSH ClassBrush() const { return m_classBrush; }
    HCURSOR ClassCursor() const { return m_classCursor; }

    // --- Lifecycle --------------------------------------------------------------------------
    // Makes the widget (on the UI thread with a QApplication) at the creation geometry.
    void Attach(QWidget* parentWidget);
    void CompleteCreation();
    bool CreationComplete() const { return m_creationComplete; }
    // After WM_NCDESTROY: lets go of the widget; the host is deleted now or when its last
    // running handler returns.
    void Destroy();

    // A guard held while a handler of this host runs; the host outlives it.
    class Busy {
    public:
        explicit Busy(WindowHost& host) : m_host(host) { ++m_host.m_busy; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        WindowHost& m_host;
    };

    // --- Geometry ---------------------------------------------------------------------------
    // Child windows: the rectangle in the parent's client coordinates. Top-level windows: the
    // outer rectangle in screen coordinates.
    QRect WindowRect() const;
    QSize ClientSize() const;
    QPoint ClientOrigin() const { return QPoint(m_frame.left(), m_frame.top()); }  // in the widget
    QPoint ClientToScreen(const QPoint& client) const;
    QPoint ScreenToClient(const QPoint& screen) const;
    // SetParent moved this child window from `oldParent` to `newParent` (either NULL for a
    // window without host): the widget goes into the new parent's widget at the same place in
    // the client coordinates, above its siblings, shown as before.
    void MoveBelow(const WindowHost* oldParent, const WindowHost* newParent);
    // Moves and sizes (WindowRect's coordinates) and sends WM_SIZE / WM_MOVE on changes.
    void SetWindowRect(const QRect& rect, bool move, bool size);
    void SendSizeAndMove(bool force);
    // The margins of the frame around the client area that a top-level window is taken to
    // have (its real frame belongs to the window manager).
    static QMargins NotionalFrame(DWORD style, DWORD exStyle);

    // --- Painting ---------------------------------------------------------------------------
    void Invalidate(const QRegion& client, bool erase);
    void Validate(const QRegion& client);
    const QRegion& UpdateRegion() const { return m_update; }
    bool EraseRequested() const { return m_erase; }
    // The region BeginPaint hands out: the invalid part, or during a Qt repaint of a
    // control the part Qt repaints.
    QRegion TakePaintRegion(bool& erase);
    // Sends WM_PAINT now when something is invalid (UpdateWindow).
    void PaintNow();
    std::shared_ptr<Surface> ClientSurface();
    // The surface a window DC draws on. During a paint of a control whose WM_PAINT handler let
    // the default handling paint first and draws afterwards (a button painting over itself),
    // that drawing goes to a see-through layer which PaintOverlay puts over the widget's own
    // painting.
    std::shared_ptr<Surface> SurfaceForDc();
    // After the widget painted itself: the layer drawn during this paint, if any.
    void PaintOverlay(QWidget* widget, QPaintEvent* event);
    // The part of the widget (widget coordinates) that its paint event covers with the window's
    // opaque pictures as they stand: the client surface and the drawn frame. Empty for a
    // control, whose WM_PAINT may leave the painting to its Qt widget.
    QRegion PicturedRegion() const;
    void OnSurfaceDrawn(const QRegion& deviceRegion);

    // --- Non-client area --------------------------------------------------------------------
    // The frame (borders, edges) and the window scroll bars around the client area of a window
    // the layer draws. A paint that reaches that area sends WM_NCPAINT (wParam 1: the whole
    // frame) before WM_PAINT; its default handling is PaintFrame.
    bool HasNonClientArea() const;
    // The frame is painted again (WM_NCPAINT) with the next paint.
    void InvalidateFrame();
    // The picture of the whole window, widget coordinates, that GetWindowDC draws on; its client
    // part shows the client surface and follows it while a context holds the picture, and what
    // a context draws there goes to the client surface.
    std::shared_ptr<Surface> WholeWindowSurface();
    void OnWholeWindowDrawn(const QRegion& deviceRegion);
    // The default handling of WM_NCPAINT: the frame of the window's styles and the square
    // between two window scroll bars.
    void PaintFrame();

    // --- Menu bar (top-level windows) -------------------------------------------------------
    // Gives the window its menu (NULL: none), shown as a bar above the client area; the old
    // menu is left to the caller. False for a child window or a handle that is no menu.
    bool SetMenuBar(HMENU menu);
    HMENU MenuBarMenu() const;
    // The bar of the window's menu; null when it has none.
    WindowMenuBar* MenuBar() const { return m_menuBar.get(); }

    // --- Scroll bars ------------------------------------------------------------------------
    ScrollModel& Bar(int bar) { return bar == SB_HORZ ? m_hModel : m_vModel; }
    int SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw);
    bool ShowBar(int bar, bool show);
    void EnableBar(int bar, bool enable);
    void Relayout();

    // --- Style, text, font ------------------------------------------------------------------
    virtual void OnStyleChanged(int index, DWORD oldStyle, DWORD newStyle);
    // A top-level popup window without the whole caption has no frame of the desktop either.
    static bool IsFramelessStyle(DWORD style);
    // Gives a top-level window the desktop frame its style asks for, keeping its place.
    void UpdateFrameHint(DWORD style);
    virtual void OnTextChanged(const char* text);
    HFONT Font() const { return m_font; }
    virtual void SetFont(HFONT font, bool redraw);
    // WS_DISABLED of a window whose owner runs a modal dialog: input is blocked by Qt's
    // modality, so the widget is not greyed.
    void SetQuietDisable(bool quiet) { m_quietDisable = quiet; }

    // --- Messages of the window class ------------------------------------------------------
    // The class procedure of the layer's control classes calls this; the base answers with
    // the layer's default handling.
    virtual LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam);
    // True for the layer's control classes, whose Qt widgets handle their own input.
    bool IsNativeControl() const { return PaintsNatively(); }
    // Marks that an input or paint message reached the class's default handling, so the
    // widget's own Qt handling runs for the event it came from.
    void RequestNative() { m_nativeRequested = true; }
    // True while a message made from a Qt input event is being handled (false for a message
    // that a program posts or sends itself).
    bool InQtInput() const { return m_qtInputDepth > 0; }

    // --- Events (called by the hosted widget) -----------------------------------------------
    // True when the event was consumed (the widget's own handling must not run).
    bool FilterEvent(QWidget* widget, QEvent* event);
    // True when the widget's own painting must run.
    bool Paint(QWidget* widget, QPaintEvent* event);

    // Mouse tracking (TrackMouseEvent).
    void TrackMouse(DWORD flags, DWORD hoverTime);
    DWORD TrackedMouseFlags() const { return m_trackFlags; }

protected:
    // Makes the Qt widget of the window; the base makes a surface widget that shows the
    // client surface and turns input into messages.
    virtual QWidget* MakeWidget(QWidget* parent);
    // True for controls drawn by their Qt widget unless a subclass handles WM_PAINT.
    virtual bool PaintsNatively() const { return false; }
    // The size the window really takes for a requested size (a drop-down combo box keeps
    // the height of its field and uses the rest for its list).
    virtual QSize ConstrainSize(const QSize& requested) { return requested; }
    // Controls that notify their parent.
    LRESULT NotifyParentCommand(UINT code);
    HWND ParentHwnd() const;
    // The window a control reports to (WM_COMMAND, WM_NOTIFY, scroll messages): the parent it
    // was created with for the controls that keep it (edit fields, lists, combo boxes, the
    // common controls), so that their reports still reach it after SetParent; the parent of
    // the moment for the others (statics, buttons, scroll bars).
    HWND NotifyHwnd() const;
    virtual bool ReportsToCreationParent() const { return false; }
    int ControlId() const;

private:
    friend class Busy;

    bool HandleMouse(QWidget* widget, QMouseEvent* event);
    bool HandleWheel(QWidget* widget, QWheelEvent* event);
    bool HandleKey(QWidget* widget, QKeyEvent* event);
    void HandleFocus(QFocusEvent* event, bool in);
    void HandleResize();
    void HandleLeave();
    // Files dragged over or dropped on a window with WS_EX_ACCEPTFILES (DropFiles.cpp).
    bool HandleFileDrop(QWidget* widget, QEvent* event);
    // Sends an input message; returns whether it reached the native default handling.
    bool SendInput(UINT message, WPARAM wParam, LPARAM lParam);
    void DispatchPaint();
    void ShowClientDrawn(const QRegion& deviceRegion);
    QRegion NonClientRegion() const;  // widget coordinates
    // The whole-window picture at the widget's size (made on first use).
    std::shared_ptr<Surface> WholeWindowPicture();
    void DrawFrame(QPainter& painter, QRect box) const;
    // WM_NCPAINT when a repaint of `widgetRegion` reaches the non-client area.
    void SendNcPaint(const QRegion& widgetRegion);
    // The non-client part of the whole-window picture on the widget.
    void ShowNonClient(QWidget* widget, const QRegion& widgetRegion);
    void UpdateScrollWidgets();
    QScrollBar* MakeScrollBar(int bar);
    void OnScrollAction(int bar, int action);
    void OnScrollReleased(int bar);
    QRect ClientRectInWidget() const;
    // A child window shows only inside its parent's client area: a child reaching over the
    // parent's frame or window scroll bars gets a mask of the part inside the client area (none
    // when it lies inside). Done when the child is placed and when the parent's client area
    // moves within its widget; a parent without a frame leaves the clipping to Qt.
    void ClipToParentClient();
    void ClipChildrenToClient();
    void ApplyVisibility(bool visible);
    void FinishDelete();

    HWND m_hwnd;
    HWND m_creationParent = nullptr;  // the parent given to CreateWindowEx (child windows)
    UINT m_classStyle = 0;
    HBRUSH m_classBrush = nullptr;
    HCURSOR m_classCursor = nullptr;
    QPointer<QWidget> m_widget;
    QMargins m_frame;              // non-client margins inside the widget (borders, scroll bars)
    QRect m_headlessRect;          // WindowRect() of a window without widget
    QRect m_childClip;             // the client area (widget coordinates) the children were last clipped to
    bool m_clipsChildren = false;  // m_childClip is smaller than the widget (a frame)
    bool m_creationComplete = false;
    bool m_destroyed = false;
    int m_busy = 0;
    bool m_nativeRequested = false;
    int m_qtInputDepth = 0;  // nesting of SendInput
    bool m_quietDisable = false;

    QRegion m_update;  // invalid part, client coordinates
    bool m_erase = false;
    QRegion m_qtPaintRegion;  // client coordinates, during a Qt repaint of a control
    bool m_inPaint = false;
    QRegion m_drawnWhilePainting;  // widget coordinates
    std::shared_ptr<Surface> m_surface;
    std::shared_ptr<Surface> m_overlay;      // drawn after the default paint of a control, this paint only
    std::shared_ptr<Surface> m_wholeWindow;  // the whole window: frame drawn by WM_NCPAINT, window contexts

    std::unique_ptr<WindowMenuBar> m_menuBar;  // the menu of a top-level window

    ScrollModel m_vModel;
    ScrollModel m_hModel;
    QPointer<QScrollBar> m_vBar;
    QPointer<QScrollBar> m_hBar;
    bool m_vEnabled = true;
    bool m_hEnabled = true;

    QSize m_sentSize{-1, -1};
    QPoint m_sentPos{INT32_MIN, INT32_MIN};
    HFONT m_font = nullptr;
    DWORD m_trackFlags = 0;
    DWORD m_hoverTime = 0;
};

// The window class procedure of the layer's control classes.
LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a built-in window class whose windows get a host made by `factory`.
using HostFactory = std::unique_ptr<WindowHost> (*)(HWND hwnd, const CREATESTRUCT& create);
// The factory of the hosts of one class.
template <class Host>
std::unique_ptr<WindowHost> MakeHost(HWND hwnd, const CREATESTRUCT& create)
{
    return std::make_unique<Host>(hwnd, create);
}
void RegisterHostClass(const char* className, UINT classStyle, HBRUSH background, HostFactory factory,
                       WNDPROC proc = ControlWindowProc);
// Registers every built-in class (controls, dialogs) once; the one entry point to the
// registration functions below.
void EnsureBuiltinClasses();
// The built-in classes, registered by the file that defines their hosts.
void RegisterBasicControlClasses();  // ControlsBasic.cpp: static, button, edit
void RegisterListControlClasses();   // ControlsList.cpp: combo box, list box
void RegisterRangeControlClasses();  // ControlsRange.cpp: scroll bar, spin, slider, progress
void RegisterListViewClass();        // ListCtrl.cpp
void RegisterTreeViewClass();        // TreeCtrl.cpp
void RegisterTabClass();             // TabCtrl.cpp
void RegisterDateTimeClass();        // DateTimeCtrl.cpp: date and time picker
void RegisterToolTipClass();         // Tooltips.cpp
void RegisterDialogClass();          // Dialog.cpp
void RegisterHelpViewClass();        // HelpView.cpp
void RegisterHtmlEditClass();        // HtmlEditCtrl.cpp
void RegisterIpAddressClass();       // IPAddressCtrl.cpp
// Installs the layer's message-box presenter and string-table provider (UiServices.cpp).
void InstallUiServices();
// True on the thread of the QApplication, where windows get widgets.
bool IsUiThread();
// False on the offscreen and minimal platforms, which neither raise windows nor grab the mouse.
bool PlatformStacksWindows();

// Key and mouse translation (WindowInput.cpp).
UINT VirtualKeyFromQt(const QKeyEvent& event);
LPARAM KeyLParam(const QKeyEvent& event, bool keyUp);
void RecordKeyState(UINT vk, bool down);
void RecordMouseButtons(Qt::MouseButtons buttons);
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
QCursor CursorFor(HCURSOR cursor);
void ApplyCursor(HWND hwnd);

// Dialog base units of a font: cx the average character width, cy the character height (pixels).
SIZE DialogBaseUnits(HFONT font);
// Direct child windows in creation order.
std::vector<HWND> ChildWindows(HWND parent);

// The tooltips of CToolTipCtrl (Tooltips.cpp): true when a tool of `hwnd` showed its text.
bool ShowToolTipFor(HWND hwnd, const QPoint& clientPos, const QPoint& globalPos);

}  // namespace platform::ui::detail
