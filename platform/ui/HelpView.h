// The help pane (CHelpView): a window of the built-in class "KvHelpView" that shows one page of
// the installation's help, drawn by a rich-text browser widget. It takes the compiled-help
// addresses that pages build ("mk:@MSITStore:<folder>/<name>.chm::/<topic>.htm"): the topic is
// read from the compiled help file itself (chmlib); where there is no such file, the help's pages
// may lie as files in a folder of the same name beside it, so the address maps to
// "<folder>/<name>/<topic>.htm" (HelpPageFile). A missing file or topic, or an address that is no
// help address, shows an empty page. Links inside a page are followed within the pane.
// CWebBrowser2 is the same pane in the shape of the web browser control's wrapper.
//
// Threads: UI thread. Ownership: as CWnd. Texts are UTF-8. The caller logs the addresses it asks
// for (the layer has no log of the system).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

#include <string>

#define WC_HELPVIEW "KvHelpView"

namespace platform {

// What the last Navigate found.
enum class HelpTopicResult {
    Found,       // the topic is shown
    NoHelpFile,  // neither the compiled help file nor the page file exists (or no help address)
    NoTopic,     // the compiled help file has no such topic
    Damaged,     // the compiled help file could not be read, or its directory is damaged (sizes
                 // beyond what the help compiler writes, an index or chunk chain that loops)
};

}  // namespace platform

class PLATFORM_API CHelpView : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Shows the page of a help address; TRUE when its file was found and shown, FALSE when the
    // pane shows an empty page instead.
    BOOL Navigate(LPCTSTR url);
    // The address last given to Navigate.
    CString GetLocationURL() const;
    // The file shown now (empty while the page is empty).
    CString GetShownFile() const;
    // The shown page as plain text (empty for an empty page).
    CString GetShownText() const;
    // Why the last Navigate showed what it shows (for the caller's log).
    platform::HelpTopicResult GetLastResult() const;
};

// The help pane as the web browser control's wrapper is used by pages: created with a title,
// navigated to help addresses.
class PLATFORM_API CWebBrowser2 : public CHelpView {
public:
    BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
};

namespace platform {

// The file of a compiled-help address: "mk:@MSITStore:" or "ms-its:", the help file
// "<folder>/<name>.chm" (backslashes taken as '/'), "::/" and the page path. Gives
// "<folder>/<name>/<page path>", or "" when the text is no such address or a part of the page
// path or the help file's name is "..".
PLATFORM_API std::string HelpPageFile(const std::string& url);

// Splits a compiled-help address into the help file ("<folder>/<name>.chm") and the topic path
// ("<topic>.htm"); false for no such address or a ".." in it.
PLATFORM_API bool ParseHelpAddress(const std::string& url, std::string& helpFile, std::string& page);

// Largest topic read from a compiled help file (bytes); a larger one counts as damaged.
inline constexpr unsigned long long kMaxHelpTopicBytes = 16ull * 1024 * 1024;

// Reads the topic "/<page>" of a compiled help file into text.
PLATFORM_API HelpTopicResult ReadCompiledHelpTopic(const std::string& helpFile, const std::string& page,
                                                   std::string& text);

}  // namespace platform
