// The HTML control over QTextBrowser (see HtmlEditCtrl.h).
#include "platform/ui/HtmlEditCtrl.h"
#include "platform/ui/internal/ControlHost.h"
#include "platform/ui/internal/HostedWidget.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>

#include <string>

namespace platform::ui::detail {

namespace {

// Holds the document widget and its address, and reports each load to its own window as
// WM_KV_BROWSEREVENT, which CHtmlEditCtrl::WindowProc turns into virtual calls. Navigate, SetHtml
// and link clicks all end in Loaded. Handlers run inside these calls and may navigate again or
// destroy the window, so code after an event must not rely on members without checking.
class HtmlEditHost final : public ControlHost {
public:
    using ControlHost::ControlHost;

    bool Navigate(const std::string& url)
    {
        if (!m_browser)
            return false;
        m_url = url.empty() ? std::string("about:blank") : url;
        QString file;
        // QUrl recognises "file:" addresses as local. A bare path such as "/tmp/a.html" has no
        // scheme and is caught by the leading slash; for everything else file stays empty and the
        // document is blank.
        const QUrl address(QString::fromStdString(m_url));
        if (address.isLocalFile())
            file = address.toLocalFile();
        else if (!m_url.empty() && m_url[0] == '/')
            file = QString::fromStdString(m_url);
        {
            // The inner block ends the guard before Loaded sends its events, so handlers run with
            // it released.
            Programmatic guard(*this);
            // Cleared first, so a missing or unreadable file leaves an empty document rather than
            // the previous one. The load still counts as complete: both events are sent and the
            // result is TRUE.
            m_browser->clear();
            if (!file.isEmpty() && QFileInfo(file).isFile()) {
                QFile in(file);
                if (in.open(QIODevice::ReadOnly))
                    m_browser->setHtml(QString::fromUtf8(in.readAll()));
            }
        }
        // Last use of this object in the method, since a handler may have destroyed the window by
        // the time it returns.
        Loaded(DISPID_NAVIGATECOMPLETE2);
        return true;
    }
    void SetHtml(const std::string& html)
    {
        {
            Programmatic guard(*this);
            m_browser->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
        }
        // Must be set before Loaded, which copies m_url into the event. The 0 passed there leaves
        // out NavigateComplete2, as no address was navigated to.
        m_url = "about:blank";
        Loaded(0);
    }
    std::string Html() const { return m_browser ? Utf8(m_browser->toHtml()) : std::string(); }
    std::string Text() const { return m_browser ? Utf8(m_browser->toPlainText()) : std::string(); }
    void Insert(const std::string& text)
    {
        // Edits through a text cursor, which changes the document even though the browser is
        // read-only for the user.
        if (m_browser)
            m_browser->textCursor().insertText(QString::fromStdString(text));
    }
    const std::string& Url() const { return m_url; }
    void SetScroll(bool scroll)
    {
        // Stored as well as applied, so Scroll can answer without reading the policies back from
        // the widget.
        m_scroll = scroll;
        if (m_browser) {
            const Qt::ScrollBarPolicy policy = scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
            m_browser->setVerticalScrollBarPolicy(policy);
            m_browser->setHorizontalScrollBarPolicy(policy);
        }
    }
    bool Scroll() const { return m_scroll; }
    void SetCursorAuto(bool automatic)
    {
        // The cursor goes on the viewport because that child widget, not the browser's frame, lies
        // under the mouse over the text.
        if (m_browser)
            m_browser->viewport()->setCursor(automatic ? Qt::IBeamCursor : Qt::ArrowCursor);
    }
    void SetContextMenu(bool enabled)
    {
        if (m_browser)
            m_browser->setContextMenuPolicy(enabled ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    }

protected:
    // Turns off the browser's own link handling, so a click only raises anchorClicked and Clicked
    // decides what happens. The browser is the context object of each connection, so they end when
    // it is destroyed.
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* browser = new HostedWidget<QTextBrowser>(this, parent);
        m_browser = browser;
        browser->setOpenLinks(false);
        browser->setOpenExternalLinks(false);
        browser->setTabChangesFocus(false);
        Prepare(browser, true);
        QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [this](const QUrl& url) { Clicked(url); });
        QObject::connect(browser, &QTextBrowser::backwardAvailable, browser,
                         [this](bool available) { CommandState(CSC_NAVIGATEBACK, available); });
        QObject::connect(browser, &QTextBrowser::forwardAvailable, browser,
                         [this](bool available) { CommandState(CSC_NAVIGATEFORWARD, available); });
        return browser;
    }

private:
    // SendMessage returns only after the handler has run. That lets the event live on the caller's
    // stack and lets a handler's cancel be read straight after the call.
    LRESULT Event(WPARAM id, KvBrowserEvent& event)
    {
        return ::SendMessage(Hwnd(), WM_KV_BROWSEREVENT, id, reinterpret_cast<LPARAM>(&event));
    }
    void Clicked(const QUrl& url)
    {
        // Owns the bytes that event.url points to, so it has to stay alive until the event has
        // been handled.
        const std::string target = url.toString().toStdString();
        KvBrowserEvent event;
        event.url = target.c_str();
        // The handle is saved up front because the handler may destroy the window, and this object
        // with it. Only locals are read until IsWindow has confirmed that it still exists.
        const HWND self = Hwnd();
        Event(DISPID_BEFORENAVIGATE2, event);
        if (!event.cancel && ::IsWindow(self))
            Navigate(target);
    }
    // After a load: NavigateComplete2 (for an address) and DocumentComplete.
    void Loaded(WPARAM navigation)
    {
        // A copy, because a NavigateComplete2 handler may navigate again and change m_url, which
        // would leave event.url dangling. DocumentComplete therefore still names the address of
        // this load.
        const std::string url = m_url;
        KvBrowserEvent event;
        event.url = url.c_str();
        const HWND self = Hwnd();
        // Navigate sends two events, 252 and then 259; SetHtml passes 0 and sends only 259.
        if (navigation != 0)
            Event(navigation, event);
        // Guards against a NavigateComplete2 handler that destroyed the window.
        if (::IsWindow(self))
            Event(DISPID_DOCUMENTCOMPLETE, event);
    }
    // Forwards the browser's history signals. The url of this event keeps its default, an empty
    // string.
    void CommandState(long command, bool enable)
    {
        KvBrowserEvent event;
        event.command = command;
        event.enable = enable ? TRUE : FALSE;
        Event(DISPID_COMMANDSTATECHANGE, event);
    }

    QTextBrowser* m_browser = nullptr;
    std::string m_url = "about:blank";  // the address last loaded
    bool m_scroll = true;
};

HtmlEditHost* HtmlOf(HWND hwnd)
{
    return ControlHost::As<HtmlEditHost>(hwnd);
}

}  // namespace

// Makes the class name known with HtmlEditHost behind it, which CHtmlEditCtrl::Create depends on.
void RegisterHtmlEditClass()
{
    RegisterHostClass(WC_HTMLEDITCTRL, 0, nullptr, &MakeHost<HtmlEditHost>);
}

}  // namespace platform::ui::detail

using platform::ui::detail::HtmlOf;

BOOL CHtmlEditCtrl::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_HTMLEDITCTRL, windowName, style, rect, parent, id);
}

// Null becomes an empty string, which the host loads as "about:blank".
BOOL CHtmlEditCtrl::Navigate(LPCTSTR url)
{
    auto* host = HtmlOf(m_hWnd);
    return host && host->Navigate(url ? url : "") ? TRUE : FALSE;
}

HRESULT CHtmlEditCtrl::SetDocumentHTML(LPCTSTR html)
{
    auto* host = HtmlOf(m_hWnd);
    if (!host)
        return kHtmlNoDocument;
    host->SetHtml(html ? html : "");
    return S_OK;
}

// On failure html is left as the caller passed it.
HRESULT CHtmlEditCtrl::GetDocumentHTML(CString& html) const
{
    auto* host = HtmlOf(m_hWnd);
    if (!host)
        return kHtmlNoDocument;
    html = host->Html().c_str();
    return S_OK;
}

CString CHtmlEditCtrl::GetShownText() const
{
    auto* host = HtmlOf(m_hWnd);
    return host ? CString(host->Text().c_str()) : CString();
}

void CHtmlEditCtrl::InsertText(LPCTSTR text)
{
    if (auto* host = HtmlOf(m_hWnd))
        host->Insert(text ? text : "");
}

CString CHtmlEditCtrl::GetLocationURL() const
{
    auto* host = HtmlOf(m_hWnd);
    return host ? CString(host->Url().c_str()) : CString();
}

// There is no loading state in between: having a host is enough for complete, even before the
// first document is loaded.
long CHtmlEditCtrl::GetReadyState() const
{
    return HtmlOf(m_hWnd) ? READYSTATE_COMPLETE : READYSTATE_UNINITIALIZED;
}

void CHtmlEditCtrl::SetBodyScroll(BOOL scroll)
{
    if (auto* host = HtmlOf(m_hWnd))
        host->SetScroll(scroll != FALSE);
}

BOOL CHtmlEditCtrl::GetBodyScroll() const
{
    auto* host = HtmlOf(m_hWnd);
    return host && host->Scroll() ? TRUE : FALSE;
}

void CHtmlEditCtrl::SetBodyCursorAuto(BOOL automatic)
{
    if (auto* host = HtmlOf(m_hWnd))
        host->SetCursorAuto(automatic != FALSE);
}

void CHtmlEditCtrl::SetContextMenuEnabled(BOOL enabled)
{
    if (auto* host = HtmlOf(m_hWnd))
        host->SetContextMenu(enabled != FALSE);
}

// Works on the sender's own event through a reference, which is how the answer of
// OnBeforeNavigate2 gets back to Clicked. Browser events with an unknown id are consumed with 0;
// one without an event structure goes to the base class.
LRESULT CHtmlEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KV_BROWSEREVENT && lParam != 0) {
        auto& event = *reinterpret_cast<KvBrowserEvent*>(lParam);
        switch (wParam) {
        case DISPID_BEFORENAVIGATE2:
            event.cancel = OnBeforeNavigate2(event.url);
            return 0;
        case DISPID_NAVIGATECOMPLETE2:
            OnNavigateComplete2(event.url);
            return 0;
        case DISPID_DOCUMENTCOMPLETE:
            OnDocumentComplete(event.url);
            return 0;
        case DISPID_COMMANDSTATECHANGE:
            OnCommandStateChange(event.command, event.enable);
            return 0;
        default:
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// By default every clicked link is followed; a derived class returns TRUE to stop one.
BOOL CHtmlEditCtrl::OnBeforeNavigate2(LPCTSTR)
{
    return FALSE;
}

// The three notifications do nothing here, so a derived class overrides only those it needs.
void CHtmlEditCtrl::OnNavigateComplete2(LPCTSTR) {}

void CHtmlEditCtrl::OnDocumentComplete(LPCTSTR) {}

void CHtmlEditCtrl::OnCommandStateChange(long, BOOL) {}
