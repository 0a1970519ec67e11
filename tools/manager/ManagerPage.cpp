/*
 * Implements what the manager's pages share: the coloured background, the HTML text and the
 * routing of links and notifications. OnInitDialog binds the HTML control, hooks the page with its
 * colour, lays the control out and shows the text before the derived page sets itself up. Later a
 * click arrives in OnCtrlNotify, goes to OnLinkClicked and usually leads to a posted command.
 * OnDestroy releases the hook while the window still exists.
 */
#include "tools/manager/ManagerPage.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerPageText.h"

#include <utility>

// --- CBkgndHook ------------------------------------------------------------------------------

CBkgndHook::~CBkgndHook()
{
    Detach();
}

BOOL CBkgndHook::Attach(CWnd* wnd, COLORREF color)
{
    // Runs before the check of the window, so Attach with a null window still releases the old
    // hook and its brush.
    Detach();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return FALSE;
    m_pWnd = wnd;
    m_crColor = color;
    // Created before the hook is set, so the first colour message already finds a brush.
    m_hBrush = ::CreateSolidBrush(color);
    return HookWindow(wnd);
}

void CBkgndHook::Detach()
{
    // Unhooks first, so that WindowProc cannot hand out a deleted brush. A second call finds no
    // hook and a null brush and changes nothing, which lets both OnDestroy and the destructor call
    // it.
    if (IsHooked())
        UnhookWindow();
    if (m_hBrush != nullptr) {
        ::DeleteObject(m_hBrush);
        m_hBrush = nullptr;
    }
    m_pWnd = nullptr;
}

LRESULT CBkgndHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        const HWND hwnd = GetHookedWindow();
        RECT client{};
        ::GetClientRect(hwnd, &client);
        const HBRUSH brush = ::CreateSolidBrush(m_crColor);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        ::DeleteObject(brush);
        // TRUE reports the background as erased, so no default erasing follows.
        return TRUE;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        if (m_hBrush != nullptr) {
            ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            // The control paints with this brush but does not own it; it has to live until Detach.
            return reinterpret_cast<LRESULT>(m_hBrush);
        }
        break;
    case WM_CTLCOLOR:
        // In the combined message the high word of lParam holds the kind of control; other kinds
        // go on to the base.
        if (m_hBrush != nullptr && (HIWORD(lParam) == CTLCOLOR_BTN || HIWORD(lParam) == CTLCOLOR_STATIC)) {
            ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(m_hBrush);
        }
        break;
    default:
        break;
    }
    return CZRWindowHook::WindowProc(message, wParam, lParam);
}

// --- CManagerPage ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CManagerPage, CPropertyPage)
ON_WM_DESTROY()
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
END_MESSAGE_MAP()

CManagerPage::CManagerPage(UINT templateId, const char* section, bool textOnly)
    : CPropertyPage(templateId), m_section(section), m_bTextOnly(textOnly)
{
}

CManagerPage::~CManagerPage() = default;

bool CManagerPage::HasKeyword(const CString& target, const char* keyword)
{
    // Find returns a position, so 0 is a match too. A short keyword matches more than one link:
    // SYSTEM_UPDATE is found in SYSTEM_UPDATE_RUN and in SYSTEM_UPDATE_TXT, so tests need the full
    // name.
    return keyword != nullptr && *keyword != '\0' && target.Find(keyword) >= 0;
}

void CManagerPage::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(IDC_HTML), m_html);
}

BOOL CManagerPage::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds m_html; before it the control has no window
    // handle.
    CPropertyPage::OnInitDialog();
    m_bkgnd.Attach(this, GetPageColor(&m_html));
    if (m_html.GetSafeHwnd() != nullptr) {
        CRect client;
        GetClientRect(&client);
        CRect own;
        m_html.GetWindowRect(&own);
        // As wide as the page: the control shows no scroll bar (SetScrollBarsWanted below), so a
        // strip beyond the page's edge would only take the ends of the text's lines.
        const int width = client.Width();
        // A page with controls keeps the height from its dialog template, which leaves the room
        // below for them.
        const int height = m_bTextOnly ? client.Height() : own.Height();
        m_html.MoveWindow(0, 0, width, height);
        CZRHtmlEditCtrl& edit = m_html.GetEditCtrl();
        edit.SetContextMenuAllowed(FALSE);
        edit.SetScrollBarsWanted(FALSE);
        edit.SetCursorAuto(FALSE);
    }
    // Comes before OnInitPage, so a derived page finds its text already shown.
    ShowPage();
    OnInitPage();
    return TRUE;
}

void CManagerPage::ShowPage()
{
    ShowHtmlPage(&m_html, m_section);
}

void CManagerPage::OnLinkClicked(const CString& /*target*/) {}

LRESULT CManagerPage::OnControlNotify(CWnd* /*control*/, CZRCtrlNotify& /*record*/)
{
    return 0;
}

LRESULT CManagerPage::OnCtrlNotify(WPARAM wParam, LPARAM lParam)
{
    auto* record = reinterpret_cast<CZRCtrlNotify*>(lParam);
    if (record == nullptr)
        return 0;
    auto* sender = reinterpret_cast<CWnd*>(wParam);
    if (sender == &m_html) {
        // Other codes from the HTML control are answered with 0 and do not reach OnControlNotify.
        if (record->m_nCode != kZRHtmlNotifyBeforeNavigate)
            return 0;
        OnLinkClicked(record->m_strText);
        // Cancels the navigation, because the targets are command names and not addresses to load.
        return kZRHtmlCancel;
    }
    return OnControlNotify(sender, *record);
}

void CManagerPage::PostToMainWindow(UINT command) const
{
    PostMessageToMainWindow(WM_COMMAND, command);
}

void CManagerPage::PostToPage(UINT command) const
{
    // Posted, so the link's notification returns to the control before the command runs.
    if (GetSafeHwnd() != nullptr)
        PostMessage(WM_COMMAND, command, 0);
}

void CManagerPage::PostMessageToMainWindow(UINT message, WPARAM wParam) const
{
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr)
        main->PostMessage(message, wParam, 0);
}

void CManagerPage::OnDestroy()
{
    // Must precede the base handler, as the hook sits on the window being destroyed.
    m_bkgnd.Detach();
    CPropertyPage::OnDestroy();
}

void RegisterManagerPageTemplate(UINT id, const char* caption, int htmlHeight, std::vector<platform::DialogItem> items)
{
    platform::DialogTemplate page;
    page.caption = caption;
    page.style = WS_CHILD;
    page.cx = kManagerPageWidthDlu;
    page.cy = kManagerPageHeightDlu;
    // The HTML control goes in first, covering the top htmlHeight units of the page's 200; the
    // items follow in the order given.
    page.items.push_back(platform::DialogItem::Control("", static_cast<int>(IDC_HTML), kZRHtmlCtrlClassName, WS_VISIBLE,
                                                       0, 0, kManagerPageWidthDlu, htmlHeight));
    for (platform::DialogItem& item : items)
        page.items.push_back(std::move(item));
    platform::RegisterDialogTemplate(id, std::move(page));
}
