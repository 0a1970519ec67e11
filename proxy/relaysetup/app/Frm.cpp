/*
 * Builds the fixed-size main window, keeps its title and status line in step with the document and
 * the last validation, and decides what happens on closing. Creation runs through PreCreateWindow
 * and OnCreate, which makes the bars before it sets the title. Closing goes from OnClose through
 * DestroyWindow to OnDestroy, which records the window's position, and ends in PostNcDestroy,
 * where the object goes. The modified flag is not kept here but read from the document each time
 * the title is built.
 */
#include "proxy/relaysetup/app/Frm.h"

#include "platform/core/Sync.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UserApi.h"
#include "proxy/relaysetup/app/App.h"
#include "proxy/relaysetup/app/Doc.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/app/RelaysetupPictures.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"
#include "vqlib/vqbas/util/gui/ZRDlgEmptyResource.h"

#include <ctime>
#include <iterator>

namespace {

// The menu pictures: the tool bar's, then Flush, About and Exit.
const UINT kMenuImageCommands[16] = {RelaySetup::ID_CONFIG_RELOAD,
                                     0,
                                     RelaySetup::ID_FILE_NEW_CONFIG,
                                     RelaySetup::ID_FILE_IMPORT,
                                     RelaySetup::ID_FILE_EXPORT,
                                     0,
                                     RelaySetup::ID_PROXY_START_SERVICE,
                                     RelaySetup::ID_PROXY_STOP_SERVICE,
                                     0,
                                     RelaySetup::ID_EDIT_ADD_LINK,
                                     RelaySetup::ID_EDIT_ADD_IP,
                                     RelaySetup::ID_EDIT_ADD_SERIAL,
                                     RelaySetup::ID_EDIT_DELETE,
                                     RelaySetup::ID_CONFIG_FLUSH,
                                     RelaySetup::ID_APP_ABOUT_BOX,
                                     RelaySetup::ID_APP_EXIT_PROGRAM};

const UINT kLabelledButtons[] = {RelaySetup::ID_FILE_NEW_CONFIG, RelaySetup::ID_PROXY_START_SERVICE,
                                 RelaySetup::ID_EDIT_ADD_IP, RelaySetup::ID_EDIT_ADD_SERIAL,
                                 RelaySetup::ID_EDIT_DELETE};

// ID_SEPARATOR makes the first pane the message pane. The other two IDs also select the update
// handlers in the message map and the placeholder strings among the resources.
const UINT kIndicators[3] = {ID_SEPARATOR, RelaySetup::ID_INDICATOR_DATE, RelaySetup::ID_INDICATOR_TIME};

// The format is a strftime pattern; the result must fit 63 characters and the terminating null.
CString LocalTimeText(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

// The nonzero entries follow the order of the pictures in bitmap 132: ID_EDIT_DELETE is the tenth
// of them and takes picture 9, the red cross. Pictures 10 to 12 have no button. A command moved
// here needs its picture moved in the strip and its place changed in the menu table.
const UINT CFrm::kToolBarCommands[13] = {RelaySetup::ID_CONFIG_RELOAD,
                                         0,
                                         RelaySetup::ID_FILE_NEW_CONFIG,
                                         RelaySetup::ID_FILE_IMPORT,
                                         RelaySetup::ID_FILE_EXPORT,
                                         0,
                                         RelaySetup::ID_PROXY_START_SERVICE,
                                         RelaySetup::ID_PROXY_STOP_SERVICE,
                                         0,
                                         RelaySetup::ID_EDIT_ADD_LINK,
                                         RelaySetup::ID_EDIT_ADD_IP,
                                         RelaySetup::ID_EDIT_ADD_SERIAL,
                                         RelaySetup::ID_EDIT_DELETE};

BEGIN_MESSAGE_MAP(CFrm, CZRFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_COMMAND(RelaySetup::ID_APP_EXIT_PROGRAM, OnAppExit)
ON_UPDATE_COMMAND_UI(RelaySetup::ID_INDICATOR_DATE, OnUpdateDate)
ON_UPDATE_COMMAND_UI(RelaySetup::ID_INDICATOR_TIME, OnUpdateTime)
END_MESSAGE_MAP()

CFrm::CFrm() = default;

CFrm::~CFrm() = default;

// The bits are cleared after the base has run, so the base cannot put them back.
BOOL CFrm::PreCreateWindow(CREATESTRUCT& create)
{
    if (!CZRFrameWnd::PreCreateWindow(create))
        return FALSE;
    create.style &= ~static_cast<LONG>(WS_MAXIMIZEBOX | WS_THICKFRAME);
    create.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

int CFrm::OnCreate(LPCREATESTRUCT create)
{
    if (CZRFrameWnd::OnCreate(create) == -1)
        return -1;
    if (!CreateBars())
        return -1;
    // FALSE yields this window's own copy of the system menu, so the two entries go from this
    // frame alone. They would offer what the cleared window styles no longer allow.
    if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::RemoveMenu(system, SC_MAXIMIZE, MF_BYCOMMAND);
        ::RemoveMenu(system, SC_SIZE, MF_BYCOMMAND);
    }
    UpdateTitle();
    return 0;
}

// False makes OnCreate return -1, which ends the window's creation.
bool CFrm::CreateBars()
{
    m_MenuHook.Create(this);
    // The mask is magenta, the colour kPictureMask fills the strip with; its red and blue bytes
    // are equal, so their order in the value does not matter.
    m_MenuHook.LoadImages(RelaySetup::IDB_TOOLBAR, kMenuImageCommands, static_cast<int>(std::size(kMenuImageCommands)),
                          RGB(255, 0, 255));
    if (!m_ToolBar.Create(this, CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR, 1) ||
        !m_ToolBar.LoadToolBar(RelaySetup::IDB_TOOLBAR, kToolBarCommands, static_cast<int>(std::size(kToolBarCommands)),
                               RGB(255, 0, 255)))
        return false;
    // The button labels are taken from the frame's menu; without a menu the buttons stay without
    // text.
    if (CMenu* menu = CMenu::FromHandle(GetDefaultMenu()))
        for (UINT id : kLabelledButtons)
            m_ToolBar.SetButtonText(id, menu);
    if (!m_StatusBar.Create(this) || !m_StatusBar.InitIndicators(kIndicators, 3))
        return false;
    RecalcLayout();
    return true;
}

void CFrm::UpdateTitle()
{
    CString title;
    if (CApp* app = GetRelaysetupApp())
        title = app->GetAppTitle();
    if (title.IsEmpty())
        title.LoadString(RelaySetup::IDS_APP_TITLE);
    // No document is active while no view is, so the application's document stands in for it.
    CDocument* document = GetActiveDocument();
    if (document == nullptr)
        if (CApp* app = GetRelaysetupApp())
            document = app->GetDocument();
    if (document != nullptr && document->IsModified())
        title += "*";
    SetTitle(title);
    if (GetSafeHwnd() == nullptr)
        return;
    // The title is set again on many occasions; comparing first spares the caption a needless
    // repaint.
    CString current;
    GetWindowText(current);
    if (current != title)
        SetWindowText(title);
}

// Replaces the framework's own title, so the parameter has no effect. The idle flag is cleared
// because the update it asks for is done here.
void CFrm::OnUpdateFrameTitle(BOOL /*addToTitle*/)
{
    m_nIdleFlags &= ~static_cast<UINT>(idleTitle);
    UpdateTitle();
}

CString CFrm::GetStatusText() const
{
    return m_StatusBar.GetSafeHwnd() != nullptr ? m_StatusBar.GetPaneText(0) : CString();
}

void CFrm::GetMessageString(UINT id, CString& message) const
{
    // Only the idle message is replaced; the help texts of menu entries and buttons still come
    // from the string resources.
    if (id == AFX_IDS_IDLEMESSAGE && !m_ValidationText.IsEmpty()) {
        message = m_ValidationText;
        return;
    }
    CZRFrameWnd::GetMessageString(id, message);
}

BOOL CFrm::PreTranslateMessage(MSG* msg)
{
    // Ctrl+N: New.
    if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == 'N' &&
        (::GetKeyState(VK_CONTROL) & 0x8000) != 0 && (::GetKeyState(VK_MENU) & 0x8000) == 0) {
        // Posted as a command, so the key takes the same route as the menu entry. Ctrl with Alt is
        // left alone above, since AltGr reports both keys as down.
        PostMessage(WM_COMMAND, RelaySetup::ID_FILE_NEW_CONFIG, 0);
        return TRUE;
    }
    return CZRFrameWnd::PreTranslateMessage(msg);
}

void CFrm::OnUpdateDate(CCmdUI* item)
{
    m_StatusBar.SetPaneTextFit(item, LocalTimeText("%x"));
}

void CFrm::OnUpdateTime(CCmdUI* item)
{
    m_StatusBar.SetPaneTextFit(item, LocalTimeText("%X"));
}

// Exit goes through OnClose, so it asks the same question as the close box.
void CFrm::OnAppExit()
{
    PostMessage(WM_CLOSE, 0, 0);
}

void CFrm::OnClose()
{
    CApp* app = GetRelaysetupApp();
    CDoc* document = app != nullptr ? app->GetDocument() : nullptr;
    if (app != nullptr && document != nullptr && document->IsModified()) {
        if (QuestionYesNoMessageBox(IDYES, "%s",
                                    "The configuration has changed. Do you want to store the configuration as the "
                                    "new system configuration and restart the service?") == IDYES) {
            // The configuration is stored before the service is touched: a failure leaves both the
            // window open and the service running as it was.
            if (!app->Flush()) {
                // Closing now would lose the edits the user asked to keep.
                ErrorMessageBox("The configuration could not be stored: %s\n\nPlease correct it or close without "
                                "storing.",
                                app->GetFlushFailure().m_Reason.GetString());
                return;
            }
            // A service that was not running stays stopped. The wait between stop and start blocks
            // the UI thread, hence the wait cursor.
            if (app->GetServiceState().IsRunning()) {
                BeginAppWaitCursor(0);
                StopProxyService();
                ::Sleep(CApp::kRestartWaitMs);
                StartProxyService();
                EndAppWaitCursor();
            }
        }
    }
    // Reached with an unmodified document, after the answer No, and after a successful store.
    DestroyWindow();
}

void CFrm::OnDestroy()
{
    // The rectangle has to be read here, while the window still exists; CVw::PlaceFrame uses the
    // recorded position at a later start.
    if (CApp* app = GetRelaysetupApp()) {
        CRect window;
        GetWindowRect(&window);
        app->RecordWindowPosition(CZRWndPosition(window.left, window.top, window.Width(), window.Height()));
    }
    CZRFrameWnd::OnDestroy();
}

void CFrm::PostNcDestroy()
{
    // Copied to a local first, because the member is gone once the base has deleted the object.
    // The flag is set only after a successful start, so a frame that fails earlier leaves no quit
    // message behind.
    const bool quit = m_QuitWhenClosed;
    CZRFrameWnd::PostNcDestroy();  // deletes this
    if (quit)
        ::PostQuitMessage(0);
}
