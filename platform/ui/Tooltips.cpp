// Tool tips: the tools of each tool-tip control, and the lookup that shows a tool's text
// when Qt asks a window for its tip (the mouse rested over it). Tools added with
// LPSTR_TEXTCALLBACK ask their window with TTN_GETDISPINFO each time.
#include "platform/core/CString.h"
#include "platform/core/Messages.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/internal/CommonControlHost.h"

#include <QToolTip>

#include <algorithm>
#include <cstring>

namespace platform::ui::detail {

namespace {

// The tool-tip controls alive on the UI thread, oldest first.
std::vector<HWND>& ToolTipWindows()
{
    // Being local to the function, the list is built on first use and does not depend on the
    // start-up order of other files. It holds handles rather than host pointers, so a user has to
    // look the host up again.
    static std::vector<HWND> windows;
    return windows;
}

// An empty rectangle stands for the whole window, so a tool added without one matches at every
// point.
bool Contains(const RECT& rect, const QPoint& point)
{
    return IsRectEmpty(&rect) || CRect(rect).PtInRect(POINT{point.x(), point.y()});
}

// Turns the forms a text argument may take into a string: null and LPSTR_TEXTCALLBACK give an
// empty one, a string-table id is loaded, other pointers are copied.
std::string TextFromPointer(const char* text)
{
    // The callback marker is -1, which is neither a string-table id nor a readable address, so it
    // must be caught before the tests below.
    if (!text || text == LPSTR_TEXTCALLBACK)
        return {};
    if (IS_INTRESOURCE(text)) {
        std::string loaded;
        platform::LoadStringResource(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), loaded);
        return loaded;
    }
    return text;
}

}  // namespace

ToolTipHost::~ToolTipHost()
{
    // Takes the handle out again, so that ShowToolTipFor no longer visits this control.
    auto& windows = ToolTipWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), Hwnd()), windows.end());
}

QWidget* ToolTipHost::MakeWidget(QWidget* parent)
{
    // Appending at creation keeps the list in order of age, and ShowToolTipFor stops at the first
    // control that has a matching tool.
    ToolTipWindows().push_back(Hwnd());
    return WindowHost::MakeWidget(parent);  // never shown: Qt draws the tips
}

bool ToolTipHost::AddTool(const Tool& tool)
{
    // Window and id together are the key of a tool. A second tool with the same pair is refused,
    // so FindTool has one possible answer.
    if (FindTool(tool.window, tool.id))
        return false;
    m_tools.push_back(tool);
    return true;
}

void ToolTipHost::DeleteTool(HWND window, UINT_PTR id)
{
    m_tools.erase(std::remove_if(m_tools.begin(), m_tools.end(),
                                 [&](const Tool& tool) { return tool.window == window && tool.id == id; }),
                  m_tools.end());
}

// The result points into m_tools; do not keep it across AddTool or DeleteTool.
ToolTipHost::Tool* ToolTipHost::FindTool(HWND window, UINT_PTR id)
{
    for (Tool& tool : m_tools) {
        if (tool.window == window && tool.id == id)
            return &tool;
    }
    return nullptr;
}

int ToolTipHost::Delay(DWORD which) const
{
    // A delay set by the program wins; the values below apply until then. Only TTDT_AUTOPOP is
    // handed to Qt, by ShowToolTipFor.
    const auto it = m_delays.find(which);
    if (it != m_delays.end())
        return it->second;
    switch (which) {
    case TTDT_AUTOPOP:
        return 5000;  // ms the tip stays
    case TTDT_RESHOW:
        return 100;
    default:
        return 500;  // ms before it shows
    }
}

// Finds the first tool, in the order they were added, that covers the point, and fetches its text.
// True means a tool was found, even when its text is empty; a null `area` means the whole window.
bool ToolTipHost::TextAt(HWND window, const QPoint& client, std::string& text, QRect& area)
{
    if (!m_active)
        return false;
    for (const Tool& tool : m_tools) {
        // With TTF_IDISHWND the id is the handle of the tool's own window, while tool.window is
        // the one to notify (see MakeTool). Such a tool is therefore matched by id and the
        // position does not matter.
        const bool match = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) == window
                                                       : (tool.window == window && Contains(tool.rect, client));
        if (!match)
            continue;
        if (tool.callback) {
            NMTTDISPINFO info{};
            info.hdr.hwndFrom = Hwnd();
            info.hdr.idFrom = tool.id;
            info.hdr.code = TTN_GETDISPINFO;
            info.uFlags = tool.flags;
            // The window may write into szText or point lpszText at its own string or a
            // string-table id. Starting at the zeroed szText makes an unanswered request an empty
            // text.
            info.lpszText = info.szText;
            SendMessage(tool.window, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
            text = info.lpszText == info.szText ? std::string(info.szText) : TextFromPointer(info.lpszText);
        } else {
            text = tool.text;
        }
        area = (tool.flags & TTF_IDISHWND) || IsRectEmpty(&tool.rect) ? QRect() : ToQRect(tool.rect);
        return true;
    }
    return false;
}

bool ShowToolTipFor(HWND hwnd, const QPoint& clientPos, const QPoint& globalPos)
{
    const std::vector<HWND> windows = ToolTipWindows();  // a callback may add or remove tips
    for (HWND tipWindow : windows) {
        auto* tips = dynamic_cast<ToolTipHost*>(WindowHost::Of(tipWindow));
        if (!tips)
            continue;
        std::string text;
        QRect area;
        if (!tips->TextAt(hwnd, clientPos, text, area))
            continue;
        // Looked up after TextAt, because the callback runs the program's code and may have closed
        // the window.
        WindowHost* target = WindowHost::Of(hwnd);
        // A tool without text still ends the search: a tip on display is taken down and no later
        // control is asked.
        if (text.empty() || !target || !target->Widget()) {
            QToolTip::hideText();
            return true;
        }
        // Tool rectangles are in client coordinates, Qt wants widget coordinates. With a client
        // origin of (2, 20), a tool at (5, 5) lands at (7, 25). Qt hides the tip once the mouse
        // leaves this area.
        const QRect widgetArea = area.isNull() ? QRect() : area.translated(target->ClientOrigin());
        QToolTip::showText(globalPos, QString::fromUtf8(text.c_str()), target->Widget(), widgetArea,
                           tips->Delay(TTDT_AUTOPOP));
        return true;
    }
    return false;
}

void RegisterToolTipClass()
{
    // Has to run before CToolTipCtrl::Create, which makes a window of this class.
    RegisterHostClass(TOOLTIPS_CLASS, 0, nullptr, &MakeHost<ToolTipHost>);
}

}  // namespace platform::ui::detail

using platform::ui::detail::TextFromPointer;
using platform::ui::detail::ToolTipHost;

namespace {

// Null for a window that is not a tool-tip control; each method that calls this checks for it.
ToolTipHost* TipsOf(HWND hwnd)
{
    return dynamic_cast<ToolTipHost*>(platform::ui::detail::WindowHost::Of(hwnd));
}

// The class library's rule: a tool without rectangle and id is the window itself.
ToolTipHost::Tool MakeTool(CWnd* wnd, LPCRECT rect, UINT_PTR id)
{
    ToolTipHost::Tool tool;
    // DelTool, UpdateTipText, GetText and GetToolInfo build their key here without a rectangle, so
    // id 0 means the window tool to them. Give rectangle tools a non-zero id to reach them that
    // way.
    if (!rect && id == 0) {
        tool.flags = TTF_IDISHWND | TTF_SUBCLASS;
        // The parent gets the text request of a window tool; a window without parent is asked
        // itself.
        tool.window = ::GetParent(wnd->m_hWnd) ? ::GetParent(wnd->m_hWnd) : wnd->m_hWnd;
        tool.id = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    } else {
        tool.flags = TTF_SUBCLASS;
        tool.window = wnd->m_hWnd;
        tool.id = id;
        if (rect)
            tool.rect = *rect;
    }
    return tool;
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return CWnd::CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                          parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT toolRect, UINT_PTR toolId)
{
    ToolTipHost* host = TipsOf(m_hWnd);
    if (!host || !wnd)
        return FALSE;
    ToolTipHost::Tool tool = MakeTool(wnd, toolRect, toolId);
    // Decided before the text is read, since the marker must not be followed as a pointer.
    tool.callback = text == LPSTR_TEXTCALLBACK;
    if (!tool.callback)
        tool.text = TextFromPointer(text);
    return host->AddTool(tool);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT textId, LPCRECT toolRect, UINT_PTR toolId)
{
    CString text;
    // The string is loaded once, now, and copied into the tool, so the local may go afterwards.
    text.LoadString(textId);
    return AddTool(wnd, static_cast<LPCTSTR>(text), toolRect, toolId);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId)
{
    ToolTipHost* host = TipsOf(m_hWnd);
    if (!host || !wnd)
        return;
    const ToolTipHost::Tool tool = MakeTool(wnd, nullptr, toolId);
    host->DeleteTool(tool.window, tool.id);
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR toolId)
{
    ToolTipHost* host = TipsOf(m_hWnd);
    if (!host || !wnd)
        return;
    const ToolTipHost::Tool key = MakeTool(wnd, nullptr, toolId);
    // Only the text and its source change; the rectangle and flags of the tool stay. An unknown
    // tool is ignored.
    if (ToolTipHost::Tool* tool = host->FindTool(key.window, key.id)) {
        tool->callback = text == LPSTR_TEXTCALLBACK;
        tool->text = tool->callback ? std::string() : TextFromPointer(text);
    }
}

void CToolTipCtrl::UpdateTipText(UINT textId, CWnd* wnd, UINT_PTR toolId)
{
    CString text;
    text.LoadString(textId);
    UpdateTipText(static_cast<LPCTSTR>(text), wnd, toolId);
}

void CToolTipCtrl::GetText(CString& text, CWnd* wnd, UINT_PTR toolId) const
{
    text.Empty();
    ToolTipHost* host = TipsOf(m_hWnd);
    if (!host || !wnd)
        return;
    const ToolTipHost::Tool key = MakeTool(wnd, nullptr, toolId);
    // A callback tool keeps no text, so it reads as empty here; its window is not asked.
    if (ToolTipHost::Tool* tool = host->FindTool(key.window, key.id))
        text = tool->text.c_str();
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect)
{
    ToolTipHost* host = TipsOf(m_hWnd);
    if (!host || !wnd || !rect)
        return;
    // Searches by the window and id as given, not through MakeTool, so id 0 means a rectangle tool
    // with id 0 and not the window tool.
    if (ToolTipHost::Tool* tool = host->FindTool(wnd->m_hWnd, toolId))
        tool->rect = *rect;
}

BOOL CToolTipCtrl::GetToolInfo(CToolInfo& info, CWnd* wnd, UINT_PTR toolId) const
{
    ToolTipHost* host = TipsOf(m_hWnd);
    if (!host || !wnd)
        return FALSE;
    const ToolTipHost::Tool key = MakeTool(wnd, nullptr, toolId);
    const ToolTipHost::Tool* tool = host->FindTool(key.window, key.id);
    if (!tool)
        return FALSE;
    info.cbSize = sizeof(TOOLINFO);
    info.uFlags = tool->flags;
    info.hwnd = tool->window;
    info.uId = tool->id;
    info.rect = tool->rect;
    info.hinst = nullptr;
    info.lParam = 0;
    // One byte is kept for the terminator: a text of 300 bytes is cut to 255.
    const size_t length = std::min(tool->text.size(), sizeof(info.szText) - 1);
    std::memcpy(info.szText, tool->text.data(), length);
    info.szText[length] = '\0';
    // The pointer leads into `info` itself, so a copy of the record would still point at the first
    // one's buffer.
    info.lpszText = tool->callback ? LPSTR_TEXTCALLBACK : info.szText;
    return TRUE;
}

int CToolTipCtrl::GetToolCount() const
{
    ToolTipHost* host = TipsOf(m_hWnd);
    return host ? host->ToolCount() : 0;
}

void CToolTipCtrl::Activate(BOOL activate)
{
    if (ToolTipHost* host = TipsOf(m_hWnd))
        host->SetActive(activate != FALSE);
    // Switching off only stops later tips; one already on screen has to be taken down here.
    if (!activate)
        QToolTip::hideText();
}

BOOL CToolTipCtrl::IsActive() const
{
    ToolTipHost* host = TipsOf(m_hWnd);
    return host && host->Active();
}

void CToolTipCtrl::SetDelayTime(UINT delayMs)
{
    if (ToolTipHost* host = TipsOf(m_hWnd)) {
        // One value sets all three in the proportions of the defaults in ToolTipHost::Delay: 500
        // gives 500 before showing, 5000 on screen and 100 for the next tip.
        host->SetDelay(TTDT_INITIAL, static_cast<int>(delayMs));
        host->SetDelay(TTDT_AUTOPOP, static_cast<int>(delayMs) * 10);
        host->SetDelay(TTDT_RESHOW, static_cast<int>(delayMs) / 5);
    }
}

void CToolTipCtrl::SetDelayTime(DWORD duration, int timeMs)
{
    if (ToolTipHost* host = TipsOf(m_hWnd))
        host->SetDelay(duration, timeMs);
}

int CToolTipCtrl::GetDelayTime(DWORD duration) const
{
    ToolTipHost* host = TipsOf(m_hWnd);
    return host ? host->Delay(duration) : 0;
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    ToolTipHost* host = TipsOf(m_hWnd);
    return host ? host->SetMaxWidth(width) : -1;
}

void CToolTipCtrl::Pop()
{
    // Qt shows one tip for the whole application, so this also hides a tip that came from another
    // control.
    QToolTip::hideText();
}
