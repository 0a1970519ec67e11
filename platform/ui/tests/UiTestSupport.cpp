// The QApplication of the UI tests (made by the window-test kit) and RecordingWnd.
#include "UiTestSupport.h"

namespace uitest {

namespace {

// The program's one QApplication; registering it here also keeps the kit linked in.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("platform_ui_tests");

// CS_DBLCLKS makes the second press of a double click arrive as a double-click message; the redraw
// styles repaint the whole client area when the size changes.
LPCTSTR RecordingClass(bool withDoubleClicks)
{
    return AfxRegisterWndClass((withDoubleClicks ? CS_DBLCLKS : 0) | CS_HREDRAW | CS_VREDRAW,
                               ::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace

BOOL RecordingWnd::CreateTopLevel(const char* title, CRect rect, DWORD style, bool withDoubleClicks)
{
    const BOOL created = CreateEx(0, RecordingClass(withDoubleClicks), title, style, rect.left, rect.top, rect.Width(),
                                  rect.Height(), nullptr, nullptr);
    // Messages delivered by this pump are already in `seen` on return, so a test that counts later
    // ones clears it first.
    Pump();
    return created;
}

BOOL RecordingWnd::CreateChild(CWnd* parent, CRect rect, UINT id, DWORD style, bool withDoubleClicks, DWORD exStyle)
{
    const BOOL created = CreateEx(exStyle, RecordingClass(withDoubleClicks), "", style | WS_CHILD, rect, parent, id);
    Pump();
    return created;
}

std::vector<Seen> RecordingWnd::Of(UINT message) const
{
    std::vector<Seen> matching;
    for (const Seen& one : seen) {
        if (one.message == message)
            matching.push_back(one);
    }
    return matching;
}

LRESULT RecordingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before onMessage runs, so messages it handles are listed too. Only the raw lParam
    // is kept; a pointer in it may be stale afterwards.
    seen.push_back(Seen{message, wParam, lParam});
    LRESULT result = 0;
    if (onMessage && onMessage(message, wParam, lParam, result))
        return result;
    if (message == WM_PAINT) {
        // Constructed even when `paint` is empty, because CPaintDC validates the update region.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, fill);
        if (paint)
            paint(dc);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace uitest
