/*
 * Shows a text read-only in a window of its own, filled by one edit control. Show creates the
 * window, and OnCreate makes the edit control during that call, so the text can be set only
 * afterwards. From then on the window owns itself: it stays in the shared list of open windows
 * until PostNcDestroy takes it out and deletes it, so a pointer from Show or Open is valid only
 * until the window closes.
 */
#include "tools/manager/ManagerTextWindow.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CManagerTextWindow*>& OpenTextWindows()
{
    static std::vector<CManagerTextWindow*> windows;
    return windows;
}

// An edit control shows a line break only as "\r\n".
CString WithEditLineEnds(const CString& text)
{
    CString shown;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        // Looks back in the source text, so a pair that is already there is not doubled:
        // "a\nb\r\n" becomes "a\r\nb\r\n".
        if (c == '\n' && (i == 0 || text[i - 1] != '\r'))
            shown += '\r';
        shown += c;
    }
    return shown;
}

}  // namespace

BEGIN_MESSAGE_MAP(CManagerTextWindow, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CManagerTextWindow* CManagerTextWindow::Show(const CString& title, const CString& text)
{
    auto* window = new CManagerTextWindow;
    if (!window->CreateEx(0, nullptr, title.GetString(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 720, 480,
                          nullptr, nullptr)) {
        delete window;
        return nullptr;
    }
    OpenTextWindows().push_back(window);
    window->m_text.SetWindowText(WithEditLineEnds(text));
    window->ShowWindow(SW_SHOW);
    return window;
}

const std::vector<CManagerTextWindow*>& CManagerTextWindow::Open()
{
    return OpenTextWindows();
}

CString CManagerTextWindow::GetText() const
{
    CString text;
    // The text comes back as the edit control holds it, with the line ends that Show has put in.
    m_text.GetWindowText(text);
    return text;
}

BOOL CManagerTextWindow::IsTextReadOnly() const
{
    return (m_text.GetStyle() & ES_READONLY) != 0 ? TRUE : FALSE;
}

int CManagerTextWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    return m_text.Create(style, client, this, kTextId) ? 0 : -1;
}

void CManagerTextWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive before OnCreate has made the edit control.
    if (m_text.GetSafeHwnd() != nullptr)
        m_text.MoveWindow(0, 0, cx, cy);
}

void CManagerTextWindow::PostNcDestroy()
{
    // The entry must leave the list before the object goes, or Open would hand out a dead pointer.
    auto& windows = OpenTextWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    delete this;
}
