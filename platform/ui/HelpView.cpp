// The help pane over QTextBrowser and the mapping of compiled-help addresses to the installed
// help pages (see HelpView.h).
#include "platform/ui/HelpView.h"

#include "platform/ui/internal/ControlHost.h"
#include "platform/ui/internal/HostedWidget.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool HasParentStep(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string HelpPageFile(const std::string& url)
{
    std::string rest;
    for (const char* prefix : {"mk:@MSITStore:", "ms-its:"}) {
        if (StartsWithNoCase(url, prefix)) {
            rest = url.substr(std::char_traits<char>::length(prefix));
            break;
        }
    }
    if (rest.empty())
        return {};
    std::replace(rest.begin(), rest.end(), '\\', '/');
    const size_t separator = rest.find("::/");
    if (separator == std::string::npos)
        return {};
    std::string helpFile = rest.substr(0, separator);
    std::string page = rest.substr(separator + 3);
    const size_t slash = helpFile.rfind('/');
    const size_t dot = helpFile.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        helpFile.erase(dot);
    const std::string name = slash == std::string::npos ? helpFile : helpFile.substr(slash + 1);
    if (name.empty() || page.empty() || name == ".." || HasParentStep(page))
        return {};
    return helpFile + "/" + page;
}

}  // namespace platform

namespace platform::ui::detail {

namespace {

class HelpViewHost final : public ControlHost {
public:
    using ControlHost::ControlHost;

    bool Navigate(const std::string& url)
    {
        m_url = url;
        m_file.clear();
        if (!m_browser)
            return false;
        const std::string file = platform::HelpPageFile(url);
        if (file.empty() || !QFileInfo(QString::fromStdString(file)).isFile()) {
            m_browser->setSource(QUrl());
            m_browser->clear();
            return false;
        }
        m_browser->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
        m_file = file;
        return true;
    }
    const std::string& Url() const { return m_url; }
    const std::string& File() const { return m_file; }
    std::string Text() const { return m_browser ? m_browser->toPlainText().toStdString() : std::string(); }

protected:
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* browser = new HostedWidget<QTextBrowser>(this, parent);
        m_browser = browser;
        browser->setOpenLinks(true);
        browser->setOpenExternalLinks(false);
        Prepare(browser, true);
        return browser;
    }

private:
    QTextBrowser* m_browser = nullptr;
    std::string m_url;   // last address asked for
    std::string m_file;  // file shown, empty for an empty page
};

HelpViewHost* HelpOf(HWND hwnd)
{
    return ControlHost::As<HelpViewHost>(hwnd);
}

}  // namespace

void RegisterHelpViewClass()
{
    RegisterHostClass(WC_HELPVIEW, 0, nullptr, [](HWND hwnd, const CREATESTRUCT& create) -> std::unique_ptr<WindowHost> {
        return std::make_unique<HelpViewHost>(hwnd, create);
    });
}

}  // namespace platform::ui::detail

using platform::ui::detail::HelpOf;

BOOL CHelpView::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_HELPVIEW, nullptr, style, rect, parent, id);
}

BOOL CHelpView::Navigate(LPCTSTR url)
{
    auto* host = HelpOf(m_hWnd);
    return host && host->Navigate(url ? url : "") ? TRUE : FALSE;
}

CString CHelpView::GetLocationURL() const
{
    auto* host = HelpOf(m_hWnd);
    return host ? CString(host->Url().c_str()) : CString();
}

CString CHelpView::GetShownFile() const
{
    auto* host = HelpOf(m_hWnd);
    return host ? CString(host->File().c_str()) : CString();
}

CString CHelpView::GetShownText() const
{
    auto* host = HelpOf(m_hWnd);
    return host ? CString(host->Text().c_str()) : CString();
}
