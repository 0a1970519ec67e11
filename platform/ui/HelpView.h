// The help pane (CHelpView): a window of the built-in class "KvHelpView" that shows one page of
// the installation's help, drawn by a rich-text browser widget. It takes the compiled-help
// addresses that pages build ("mk:@MSITStore:<folder>/<name>.chm::/<topic>.htm"): the help's
// pages lie as files in a folder of the same name beside it, so the address maps to
// "<folder>/<name>/<topic>.htm" (HelpPageFile). A missing page, or an address that is no help
// address, shows an empty page. Links inside a page are followed within the pane.
//
// Threads: UI thread. Ownership: as CWnd. Texts are UTF-8. The caller logs the addresses it asks
// for (the layer has no log of the system).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

#include <string>

#define WC_HELPVIEW "KvHelpView"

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
};

namespace platform {

// The file of a compiled-help address: "mk:@MSITStore:" or "ms-its:", the help file
// "<folder>/<name>.chm" (backslashes taken as '/'), "::/" and the page path. Gives
// "<folder>/<name>/<page path>", or "" when the text is no such address or a part of the page
// path or the help file's name is "..".
PLATFORM_API std::string HelpPageFile(const std::string& url);

}  // namespace platform
