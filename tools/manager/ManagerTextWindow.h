// CManagerTextWindow: a window of the manager that shows a text read-only (a report, the event
// log) where no program of the desktop can open it: a panel PC has none. An overlapped window
// with a multi-line read-only edit that fills it; it deletes itself when it is closed.
// UI thread. Owns itself from Show until its window is destroyed.
#pragma once

#include "platform/ui/Edit.h"
#include "platform/ui/Wnd.h"

class CManagerTextWindow : public CWnd {
public:
    static constexpr UINT kTextId = 1000;

    // Makes and shows a window with the title and the text (line ends as "\n" or "\r\n"); the
    // window, or nullptr when it could not be made.
    static CManagerTextWindow* Show(const CString& title, const CString& text);
    // The windows shown and not yet closed, oldest first (for tests and the exit).
    static const std::vector<CManagerTextWindow*>& Open();

    CString GetText() const;
    BOOL IsTextReadOnly() const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    CManagerTextWindow() = default;

    CEdit m_text;
};
