/*
 * Builds the manager's main window and ends it in a fixed order. PreCreateWindow takes the sizing
 * styles out before the window exists, then OnCreate adds the tool bar and the status bar. While
 * the window runs, the update handlers write the date and the time into their panes. On closing,
 * OnDestroy stores the window's place in the application, and PostNcDestroy then deletes the frame
 * and, if asked to, ends the message loop.
 */
#include "tools/manager/ManagerFrm.h"

#include "platform/ui/Menu.h"
#include "platform/ui/StatusBar.h"
#include "tools/manager/ManagerApp.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerWindowRect.h"

#include <ctime>

namespace {

// The tool bar: the five page groups with separators between the kinds.
constexpr UINT kFrmButtons[] = {
    ID_CONTEXT_WELCOME, 0, ID_CONTEXT_COMPORTS, ID_CONTEXT_PROXY, 0, ID_CONTEXT_VOXA, 0, ID_CONTEXT_SYSTEM,
};

struct FrmButtonText {
    UINT id;
    const char* text;
};

constexpr FrmButtonText kFrmButtonTexts[] = {
    {ID_CONTEXT_WELCOME, "Welcome"},     {ID_CONTEXT_COMPORTS, "Serial Interfaces"},
    {ID_CONTEXT_PROXY, "Proxy Service"}, {ID_CONTEXT_VOXA, "VOXA Support"},
    {ID_CONTEXT_SYSTEM, "System"},
};

// The order here is the order of the panes; the two identifiers are also the keys of the update
// handlers in the message map.
constexpr UINT kFrmIndicators[] = {ID_SEPARATOR, ID_INDICATOR_DATE, ID_INDICATOR_TIME};

constexpr COLORREF kFrmImageMask = RGB(255, 0, 255);

CString FrmLocalTimeText(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[128] = {};
    // strftime returns 0 when the result does not fit and then leaves the buffer undefined, so the
    // text is not used.
    if (::localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, format, &local) == 0)
        return CString();
    return CString(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CFrm, CZRFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_DATE, OnUpdateDate)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_TIME, OnUpdateTime)
END_MESSAGE_MAP()

CFrm::CFrm() = default;

CFrm::~CFrm() = default;

BOOL CFrm::PreCreateWindow(CREATESTRUCT& create)
{
    if (!CZRFrameWnd::PreCreateWindow(create))
        return FALSE;
    // The styles are cleared after the base call, so nothing the base sets there can bring them
    // back.
    create.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    create.style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZE);
    return TRUE;
}

int CFrm::OnCreate(LPCREATESTRUCT create)
{
    if (CZRFrameWnd::OnCreate(create) == -1)
        return -1;
    // No menu bar: the tool bar and the pages' links are the window's commands.
    if (::GetMenu(m_hWnd) != nullptr) {
        ::SetMenu(m_hWnd, nullptr);
        ::DestroyMenu(m_hMenuDefault);
        // The handle is destroyed by now; clearing it keeps the frame from using it again.
        m_hMenuDefault = nullptr;
    }
    // Returning -1 from OnCreate makes the creation of the window fail, here and for the status
    // bar below.
    if (!m_wndToolBar.Create(this, CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDB_PAGE_IMAGES, kFrmButtons, static_cast<int>(std::size(kFrmButtons)),
                                  kFrmImageMask))
        return -1;
    for (const FrmButtonText& button : kFrmButtonTexts)
        m_wndToolBar.SetButtonText(button.id, button.text);
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.InitIndicators(kFrmIndicators, static_cast<int>(std::size(kFrmIndicators))))
        return -1;
    if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE); systemMenu != nullptr) {
        ::RemoveMenu(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND);
        ::RemoveMenu(systemMenu, SC_SIZE, MF_BYCOMMAND);
    }
    return 0;
}

void CFrm::OnDestroy()
{
    // Done before the base handler, while the window still has a rectangle to read.
    if (CApp* app = GetManagerApp(); app != nullptr)
        app->m_wndPosition = CaptureWindowRect(this);
    CZRFrameWnd::OnDestroy();
}

void CFrm::PostNcDestroy()
{
    // Copied to a local because the object no longer exists when the flag is tested.
    const bool quit = m_bQuitWhenClosed;
    CZRFrameWnd::PostNcDestroy();  // deletes this
    if (quit)
        ::PostQuitMessage(0);
}

void CFrm::OnAppExit()
{
    // Posted, not sent, so this handler returns before the frame is destroyed.
    PostMessage(WM_CLOSE);
}

void CFrm::OnUpdateDate(CCmdUI* state)
{
    // %x is the date as the current locale writes it, %X below the time.
    m_wndStatusBar.SetPaneTextFit(state, FrmLocalTimeText("%x"));
}

void CFrm::OnUpdateTime(CCmdUI* state)
{
    m_wndStatusBar.SetPaneTextFit(state, FrmLocalTimeText("%X"));
}
