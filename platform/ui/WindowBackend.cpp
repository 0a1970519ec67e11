// The window backend of the UI layer: gives every window record a host (and, on the UI
// thread, a widget), forwards text, style and owner changes, registers the layer's window
// classes and routes key input through PreTranslateMessage. Installed when the library is
// loaded.
#include "platform/core/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/internal/KeyboardHooksInternal.h"
#include "platform/ui/internal/MenuInternal.h"
#include "platform/ui/internal/WindowHost.h"
#include "platform/ui/internal/WndInternal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <map>
#include <mutex>
#include <string>

namespace platform::ui::detail {

namespace {

// Folds ASCII letters alone, whatever the locale, and turns null into an empty string. Class names
// are stored and looked up through it, so "Button" and "BUTTON" meet at one key.
std::string Lower(const char* text)
{
    std::string out = text ? text : "";
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

struct HostClasses {
    std::mutex mutex;
    std::map<std::string, HostFactory> factories;  // key: lower-case class name
};

HostClasses& Classes()
{
    // Never freed, so code that runs while statics are being destroyed can still use the map and
    // its mutex.
    static HostClasses* classes = new HostClasses();  // lives until the process ends
    return *classes;
}

// Returns the factory by value, so the lock is already released when OnCreate calls it. Null means
// that no factory is registered for the class, and the window gets a plain WindowHost.
HostFactory FactoryFor(HWND hwnd)
{
    char name[256];
    if (!GetClassName(hwnd, name, sizeof name))
        return nullptr;
    std::lock_guard lock(Classes().mutex);
    const auto it = Classes().factories.find(Lower(name));
    return it == Classes().factories.end() ? nullptr : it->second;
}

// Key messages pass PreTranslateMessage before the focused window gets them.
class KeyPreTranslator final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the application object and so sees the events of all objects on its
        // thread; this test lets the bulk of them pass at once.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        WindowHost* host = widget ? HostFromWidget(widget) : nullptr;
        if (!host)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        const UINT vk = VirtualKeyFromQt(*key);
        if (!vk)
            return false;
        const bool alt = (key->modifiers() & Qt::AltModifier) != 0;
        const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        MSG msg{host->Hwnd(), message, vk, KeyLParam(*key, !down), 0, POINT{0, 0}};
        RecordKeyState(vk, down);  // PreTranslateMessage may ask GetKeyState (recording twice is harmless)
        // True swallows the event before the widget sees it, so HandleKey never runs and no key
        // message is sent. The hooks come first, and a key they take does not reach
        // PreTranslateInput.
        return CallKeyboardHooks(msg) || PreTranslateInput(msg);
    }
};

void EnsureKeyFilter()
{
    // The QPointer turns null when the application object dies, so a later one gets a filter of
    // its own even if it lies at the same address.
    static QPointer<QCoreApplication> installedOn;
    static KeyPreTranslator* filter = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installedOn == app)
        return;
    filter = new KeyPreTranslator();
    filter->setParent(app);  // goes with the application
    app->installEventFilter(filter);
    installedOn = app;
}

class UiWindowBackend final : public platform::IWindowBackend {
public:
    bool OnCreate(HWND hwnd, const CREATESTRUCT& create) override
    {
        AttachPendingWnd(hwnd);
        const HostFactory factory = FactoryFor(hwnd);
        std::unique_ptr<WindowHost> made = factory ? factory(hwnd, create) : std::make_unique<WindowHost>(hwnd, create);
        // From here the window record holds the host as a bare pointer; OnDestroy takes it out
        // again and calls Destroy. It is stored before Attach, so messages sent during Attach
        // already find the host through WindowHost::Of.
        WindowHost* host = made.release();
        platform::SetWindowBackendData(hwnd, host);
        QWidget* parentWidget = nullptr;
        // HWND_MESSAGE is a marker for message-only windows, not a window that could have a host.
        if (create.hwndParent && create.hwndParent != HWND_MESSAGE) {
            if (WindowHost* parent = WindowHost::Of(create.hwndParent))
                parentWidget = parent->Widget();
        }
        if (IsUiThread())
            EnsureKeyFilter();
        host->Attach(parentWidget);
        // The menu of a top-level window is its menu bar.
        if (!(static_cast<DWORD>(create.style) & WS_CHILD) && create.hMenu != nullptr && ::IsMenu(create.hMenu))
            host->SetMenuBar(create.hMenu);
        // The widget is the timer's context object, so the call is dropped if the widget dies
        // before the loop turns. A host without a widget gets no such call.
        if (QWidget* widget = host->Widget()) {
            // Windows made by CreateWindowEx directly are completed at the next turn of the
            // loop; CWnd and the dialogs complete theirs when CreateWindowEx returns.
            QTimer::singleShot(0, widget, [hwnd] { platform::CompleteWindowCreation(hwnd); });
        }
        return true;
    }

    void OnDestroy(HWND hwnd) override
    {
        ForgetSystemMenu(hwnd);
        // The host is fetched before the record is cleared, and the record is cleared before
        // Destroy, so messages sent during the teardown no longer reach a half-destroyed host.
        WindowHost* host = WindowHost::Of(hwnd);
        platform::SetWindowBackendData(hwnd, nullptr);
        if (host)
            host->Destroy();
    }

    void OnTextChanged(HWND hwnd, const char* text) override
    {
        if (WindowHost* host = WindowHost::Of(hwnd))
            host->OnTextChanged(text);
    }

    void OnStyleChanged(HWND hwnd, int index, DWORD oldStyle, DWORD newStyle) override
    {
        if (WindowHost* host = WindowHost::Of(hwnd))
            host->OnStyleChanged(index, oldStyle, newStyle);
    }

    void OnOwnerChanged(HWND hwnd, HWND newOwner) override
    {
        WindowHost* host = WindowHost::Of(hwnd);
        if (!host || !host->Widget())
            return;
        WindowHost* owner = WindowHost::Of(newOwner);
        QWidget* widget = host->Widget();
        // QWidget::setParent hides the widget, so its visibility is noted first and put back
        // afterwards. Passing the current flags keeps it a window of its own; the overload without
        // flags would make it a child.
        const bool visible = widget->isVisible();
        widget->setParent(owner ? owner->Widget() : nullptr, widget->windowFlags());
        widget->setVisible(visible);
    }

    void OnParentChanged(HWND hwnd, HWND oldParent, HWND newParent) override
    {
        if (WindowHost* host = WindowHost::Of(hwnd))
            host->MoveBelow(WindowHost::Of(oldParent), WindowHost::Of(newParent));
    }
};

UiWindowBackend& Backend()
{
    static UiWindowBackend backend;
    return backend;
}

// Installs the layer when the library is loaded and takes the backend out when it unloads.
struct UiLayerInstaller {
    UiLayerInstaller()
    {
        platform::SetWindowBackend(&Backend());
        // The first function serves client-area DCs: the visible region starts at 0,0 and spans
        // the client size.
        SetWindowDcSource(WindowDcSource{[](HWND hwnd, QRegion* visible) -> std::shared_ptr<Surface> {
                                             WindowHost* host = WindowHost::Of(hwnd);
                                             if (!host)
                                                 return nullptr;
                                             *visible = QRegion(QRect(QPoint(0, 0), host->ClientSize()));
                                             return host->SurfaceForDc();
                                         },
                                         [](HWND hwnd, QRegion* visible) -> std::shared_ptr<Surface> {
                                             // The second function serves whole-window DCs.
                                             // Without a non-client area window and client
                                             // coincide, and the client surface is handed out;
                                             // otherwise the region covers the whole window image.
                                             WindowHost* host = WindowHost::Of(hwnd);
                                             if (!host)
                                                 return nullptr;
                                             if (!host->HasNonClientArea()) {
                                                 *visible = QRegion(QRect(QPoint(0, 0), host->ClientSize()));
                                                 return host->SurfaceForDc();
                                             }
                                             std::shared_ptr<Surface> window = host->WholeWindowSurface();
                                             *visible = QRegion(window->Image().rect());
                                             return window;
                                         }});
        EnsureBuiltinClasses();
        InstallUiServices();
    }
    ~UiLayerInstaller()
    {
        // Takes out this backend alone; one that somebody else has installed since stays.
        if (platform::GetWindowBackend() == &Backend())
            platform::SetWindowBackend(nullptr);
    }
};

// Defined for its constructor and destructor, which run with the library's static initialization
// and teardown.
const UiLayerInstaller g_installer;

}  // namespace

void RegisterHostClass(const char* className, UINT classStyle, HBRUSH background, HostFactory factory, WNDPROC proc)
{
    {
        // The inner scope releases the lock before RegisterClassEx is called. A repeated
        // registration replaces the factory here, while the window class below stays the first
        // one.
        std::lock_guard lock(Classes().mutex);
        Classes().factories[Lower(className)] = factory;
    }
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    // CS_GLOBALCLASS lets windows be created from the class whatever module instance the caller
    // passes.
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    RegisterClassEx(&wc);  // a second registration (library loaded twice) keeps the first
}

void EnsureBuiltinClasses()
{
    static std::once_flag once;
    // Safe to call repeatedly: later calls do nothing, and a thread that arrives during the first
    // one waits until the classes are registered.
    std::call_once(once, [] {
        RegisterBasicControlClasses();
        RegisterListControlClasses();
        RegisterRangeControlClasses();
        RegisterListViewClass();
        RegisterTreeViewClass();
        RegisterTabClass();
        RegisterDateTimeClass();
        RegisterToolTipClass();
        RegisterDialogClass();
        RegisterHelpViewClass();
        RegisterHtmlEditClass();
        RegisterIpAddressClass();
    });
}

LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // There is no host before OnCreate has stored one and after OnDestroy has cleared it; messages
    // sent then get default handling.
    WindowHost* host = WindowHost::Of(hwnd);
    if (!host)
        return platform::UiDefWindowProc(hwnd, message, wParam, lParam);
    // The guard spans the whole call, because a handler may destroy the window while the host's
    // code is still running.
    WindowHost::Busy busy(*host);
    return host->ControlProc(message, wParam, lParam);
}

}  // namespace platform::ui::detail
