// The help pane over QTextBrowser and the mapping of compiled-help addresses to the installed
// help pages (see HelpView.h).
#include "platform/ui/HelpView.h"

#include "platform/ui/internal/ChmLibrary.h"
#include "platform/ui/internal/CompiledHelpCheck.h"
#include "platform/ui/internal/ControlHost.h"
#include "platform/ui/internal/HostedWidget.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include <chm_lib.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform {

namespace {

// Lower-cases both sides byte by byte, so "MS-ITS:" matches the prefix "ms-its:". A text shorter
// than the prefix fails before any byte is indexed.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // The casts are needed because std::tolower is undefined for negative values other than
        // EOF, and UTF-8 bytes above 127 are negative where char is signed.
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Compares whole parts between slashes, so "a/../b" is refused while "a..b/c" passes. Only '/'
// separates parts here; backslashes must have been replaced before the call.
bool HasParentStep(const std::string& path)
{
    size_t start = 0;
    // start may equal the size, which checks the empty part after a trailing slash. When no slash
    // is left, end is clamped to the size and start becomes size + 1, which ends the loop before
    // compare could throw for a position past the end.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// Both outputs are written before the last checks, so after false they may hold parts of a refused
// address and must not be used. "ms-its:C:\Help\Guide.chm::/intro.htm" gives helpFile
// "C:/Help/Guide.chm" and page "intro.htm".
bool ParseHelpAddress(const std::string& url, std::string& helpFile, std::string& page)
{
    std::string rest;
    for (const char* prefix : {"mk:@MSITStore:", "ms-its:"}) {
        if (StartsWithNoCase(url, prefix)) {
            rest = url.substr(std::char_traits<char>::length(prefix));
            break;
        }
    }
    if (rest.empty())
        return false;
    // Must come before the split and the ".." check: it lets "::\" count as the separator and
    // makes "..\" steps in the page path visible to HasParentStep.
    std::replace(rest.begin(), rest.end(), '\\', '/');
    const size_t separator = rest.find("::/");
    if (separator == std::string::npos)
        return false;
    helpFile = rest.substr(0, separator);
    page = rest.substr(separator + 3);
    const size_t slash = helpFile.rfind('/');
    const size_t dot = helpFile.rfind('.');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot counts as the start of an extension only after the last slash. In "C:/v1.2/guide" the
    // dot belongs to a folder, so the name is "guide" up to the end of the text.
    const size_t nameEnd =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : helpFile.size();
    const std::string name = helpFile.substr(nameStart, nameEnd - nameStart);
    return !name.empty() && !page.empty() && name != ".." && !HasParentStep(page);
}

// Drops the help file's extension and uses the rest as a folder, so "C:/Help/Guide.chm" with page
// "intro.htm" becomes "C:/Help/Guide/intro.htm". It only builds the path; whether the file exists
// is for the caller to test.
std::string HelpPageFile(const std::string& url)
{
    std::string helpFile;
    std::string page;
    if (!ParseHelpAddress(url, helpFile, page))
        return {};
    const size_t slash = helpFile.rfind('/');
    const size_t dot = helpFile.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        helpFile.erase(dot);
    return helpFile + "/" + page;
}

// Each check guards the next step: the file exists, its directory is sound, the library opens it,
// its blocks are bounded, the topic is found, its size is acceptable. text is empty for every
// result except Found, and a Found topic of length zero leaves it empty too.
HelpTopicResult ReadCompiledHelpTopic(const std::string& helpFile, const std::string& page, std::string& text)
{
    text.clear();
    if (!QFileInfo(QString::fromStdString(helpFile)).isFile())
        return HelpTopicResult::NoHelpFile;
    // Works on the path and runs before the library opens the file, so a file with a damaged
    // directory never reaches chmlib's own directory walk.
    if (!ui::detail::CompiledHelpDirectoryIsSound(helpFile))
        return HelpTopicResult::Damaged;
    const ui::detail::ChmLibrary* chm = ui::detail::Chm();
    if (chm == nullptr)
        return HelpTopicResult::Damaged;
    // Closes through the same function table that opened the file. unique_ptr doesn't call its
    // deleter for a null pointer, so a failed open needs no special case.
    struct Closer {
        const ui::detail::ChmLibrary* chm;
        void operator()(chmFile* file) const { chm->close(file); }
    };
    const std::unique_ptr<chmFile, Closer> file(chm->open(helpFile.c_str()), Closer{chm});
    if (!file || !ui::detail::CompiledHelpBlocksAreBounded(file.get()))
        return HelpTopicResult::Damaged;
    chmUnitInfo unit{};
    const std::string path = "/" + page;
    // Topics are stored with a leading slash, hence "/" + page. A path over the library's limit is
    // answered as NoTopic without asking the library.
    if (path.size() > CHM_MAX_PATHLEN || chm->resolveObject(file.get(), path.c_str(), &unit) != CHM_RESOLVE_SUCCESS)
        return HelpTopicResult::NoTopic;
    // The length comes from the file itself, so it is bounded before it decides an allocation.
    // Exactly 16 MiB is still accepted.
    if (unit.length > kMaxHelpTopicBytes)
        return HelpTopicResult::Damaged;
    text.resize(static_cast<size_t>(unit.length));
    // An empty topic skips the library call and counts as zero bytes read, which matches its
    // length and so ends as Found.
    const LONGINT64 read = unit.length == 0
                               ? 0
                               : chm->retrieveObject(file.get(), &unit, reinterpret_cast<unsigned char*>(text.data()),
                                                     0, static_cast<LONGINT64>(unit.length));
    // A short or failed read discards the whole buffer; otherwise the caller would see a topic
    // padded with the zero bytes that resize wrote.
    if (read != static_cast<LONGINT64>(unit.length)) {
        text.clear();
        return HelpTopicResult::Damaged;
    }
    return HelpTopicResult::Found;
}

}  // namespace platform

namespace platform::ui::detail {

using platform::HelpTopicResult;
using platform::ParseHelpAddress;
using platform::ReadCompiledHelpTopic;

namespace {

// Holds the state behind CHelpView: the browser widget and the address, file and result of the
// last Navigate. Navigate tries the compiled help file first and then the page file on disk, and
// the getters report what that attempt left behind.
class HelpViewHost final : public ControlHost {
public:
    using ControlHost::ControlHost;

    bool Navigate(const std::string& url)
    {
        // The state is reset before anything can fail, so after a refused address Url still names
        // what was asked for while File is empty.
        m_url = url;
        m_file.clear();
        m_result = HelpTopicResult::NoHelpFile;
        if (!m_browser)
            return false;
        std::string helpFile;
        std::string page;
        if (ParseHelpAddress(url, helpFile, page)) {
            // The compiled help file itself first; its topic is shown from memory.
            std::string html;
            m_result = ReadCompiledHelpTopic(helpFile, page, html);
            if (m_result == HelpTopicResult::Found) {
                // Drops the source of a page shown earlier, since the text set next comes from
                // memory and has no file address of its own.
                m_browser->setSource(QUrl());
                m_browser->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
                // Keeps the "::/" form, so a topic from a compiled file can be told from a page
                // file's plain path.
                m_file = helpFile + "::/" + page;
                return true;
            }
        }
        // Reached for every compiled-file result other than Found, and for an address that did not
        // parse, for which HelpPageFile gives an empty string. If no page file exists either,
        // m_result keeps the reason from the compiled file, such as NoTopic.
        const std::string file = platform::HelpPageFile(url);
        if (file.empty() || !QFileInfo(QString::fromStdString(file)).isFile()) {
            m_browser->setSource(QUrl());
            m_browser->clear();
            return false;
        }
        m_browser->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
        m_file = file;
        // Replaces the compiled file's failure, because the page was found after all.
        m_result = HelpTopicResult::Found;
        return true;
    }
    HelpTopicResult Result() const { return m_result; }
    const std::string& Url() const { return m_url; }
    const std::string& File() const { return m_file; }
    std::string Text() const { return m_browser ? m_browser->toPlainText().toStdString() : std::string(); }

protected:
    // Sets m_browser, which is null until this runs; Navigate and Text test it for that reason.
    // Local links are opened by the browser itself, without passing through Navigate.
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
    std::string m_url;                                       // last address asked for
    std::string m_file;                                      // file shown, empty for an empty page
    HelpTopicResult m_result = HelpTopicResult::NoHelpFile;  // of the last Navigate
};

// The CHelpView methods reach their state through this lookup at each call and test it for null,
// so they answer with defaults when there is no host.
HelpViewHost* HelpOf(HWND hwnd)
{
    return ControlHost::As<HelpViewHost>(hwnd);
}

}  // namespace

void RegisterHelpViewClass()
{
    // Ties the class name to HelpViewHost; CHelpView::Create creates its window by that name, so
    // registration has to come first.
    RegisterHostClass(WC_HELPVIEW, 0, nullptr, &MakeHost<HelpViewHost>);
}

}  // namespace platform::ui::detail

using platform::ui::detail::HelpOf;

BOOL CHelpView::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_HELPVIEW, nullptr, style, rect, parent, id);
}

// A null url is passed on as an empty string, which is no help address: the pane is emptied and
// the result is FALSE.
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

platform::HelpTopicResult CHelpView::GetLastResult() const
{
    auto* host = HelpOf(m_hWnd);
    return host ? host->Result() : platform::HelpTopicResult::NoHelpFile;
}

// The title is set only after the window exists, because CHelpView::Create takes none.
BOOL CWebBrowser2::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CHelpView::Create(style, rect, parent, id))
        return FALSE;
    if (windowName)
        SetWindowText(windowName);
    return TRUE;
}
