/*
 * Hosts one page window from a plug-in library, from loading the library to unloading it. Creation
 * binds the exports, obtains the window object, creates its system window, posts the start message
 * and only then enters the view in its owner's list. That membership later decides whether
 * DeleteView tears everything down or stops early. Teardown runs the other way round, because the
 * window object's code lies in the library and must not be used after the unload. The move methods
 * do nothing while no system window exists.
 */
#include "vqapp/tarvos/modules/pagehost/ModuleView.h"

#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/PagePlugin.h"

namespace {

constexpr int kLowestValidAccessLevel = 0x01000000;
constexpr int kHighestValidAccessLevel = 0x05000000;

// Yields 0 for a null parent or one without the control interface. Both bounds are inclusive:
// 0x05000000 passes unchanged, 0x06000000 becomes 0.
int AccessLevelOf(CWnd* parent)
{
    auto* control = dynamic_cast<CTarvosControlInterface*>(parent);
    if (control == nullptr)
        return 0;
    const int level = control->GetValidAccessLevel();
    return level >= kLowestValidAccessLevel && level <= kHighestValidAccessLevel ? level : 0;
}

}  // namespace

CPageWindowList& ShownPageWindows()
{
    // Built on the first call and shared by every view constructed afterwards.
    static CPageWindowList windows;
    return windows;
}

CModuleView::CModuleView(CModuleViewList* ownerList)
    : m_nParameter{}, m_pWnd(nullptr), m_nModuleAddress(-1), m_nScalingAllowed(0), m_pViewList(ownerList),
      m_pWndList(&ShownPageWindows()), m_hLibrary(nullptr)
{
}

CModuleView::~CModuleView()
{
    // After DeleteView this finds nothing left to do: the view is out of the list and the library
    // handle is null. The remaining steps serve a view that is deleted directly, such as one whose
    // creation failed.
    RemoveFromOwnerList();
    RemoveFromWindowList();
    if (m_hLibrary != nullptr) {
        DestroyPageWindow();
        UnloadLibrary();
    }
}

int CModuleView::CreateView(const CString& dllName, int moduleAddress, CWnd* parent)
{
    return Create(dllName, moduleAddress, parent, false, 0);
}

int CModuleView::CreateViewWithParameter(const CString& dllName, int moduleAddress, CWnd* parent, LPARAM lParam)
{
    return Create(dllName, moduleAddress, parent, true, lParam);
}

int CModuleView::Create(const CString& dllName, int moduleAddress, CWnd* parent, bool withParameter, LPARAM lParam)
{
    m_strDLLName = dllName;
    m_nModuleAddress = moduleAddress;
    if (m_hLibrary != nullptr || m_pWnd != nullptr) {
        TARVOS_LOG(LOGLEVEL_ERROR, "CModuleView::CreateView: the view \"%s\" exists already", dllName.GetString());
        return 0;
    }

    FARPROC getPreferredSize = nullptr;
    FARPROC getWindow = nullptr;
    FARPROC scalingAllowed = nullptr;
    // The 3 counts the pairs of pointer and export name that follow, so it must change together
    // with them.
    const BOOL bound =
        LoadLibraryWithProcs(&m_hLibrary, dllName.GetString(), 3, &getPreferredSize, PagePlugin::kGetPreferredSize,
                             &getWindow, PagePlugin::kGetWindow, &scalingAllowed, PagePlugin::kScalingAllowed);
    if (!bound) {
        TARVOS_LOG(LOGLEVEL_WARNING, "CModuleView::CreateView: page library \"%s\" not usable", dllName.GetString());
        return 0;
    }

    const CRect* preferred = PagePlugin::As<PagePlugin::GetPreferredSizeProc>(getPreferredSize)();
    m_nScalingAllowed = static_cast<BYTE>(PagePlugin::As<PagePlugin::ScalingAllowedProc>(scalingAllowed)());
    m_pWnd = PagePlugin::As<PagePlugin::GetWindowProc>(getWindow)();
    // From here on a failure leaves the library loaded and the view outside the owner's list, so
    // DeleteView would not free it; deleting the view does.
    if (m_pWnd == nullptr) {
        TARVOS_LOG(LOGLEVEL_WARNING, "CModuleView::CreateView: \"%s\" made no page window", dllName.GetString());
        return 0;
    }
    const CRect rect = preferred != nullptr ? *preferred : CRect(0, 0, 0, 0);
    if (!m_pWnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, 1, nullptr)) {
        TARVOS_LOG(LOGLEVEL_WARNING, "CModuleView::CreateView: the window of \"%s\" was not created",
                   dllName.GetString());
        return 0;
    }
    // The flag is needed because a caller's lParam may itself be 0, which must not be replaced by
    // the access level.
    const LPARAM initParameter = withParameter ? lParam : static_cast<LPARAM>(AccessLevelOf(parent));
    // Posted, so the page handles it from the message loop and not inside this call.
    m_pWnd->PostMessage(WM_INITWINDOW, static_cast<WPARAM>(moduleAddress), initParameter);
    if (m_pViewList != nullptr)
        m_pViewList->AddTail(this);
    return 1;
}

void CModuleView::DeleteView()
{
    // Sent, not posted: the page has handled it before anything is taken down.
    if (HasWindow())
        m_pWnd->SendMessage(WM_DESTROYPENDING, 0, 0);
    // The list is searched by m_pWnd, so this has to come before the pointer is cleared.
    RemoveFromWindowList();
    if (!RemoveFromOwnerList())
        return;
    if (m_hLibrary != nullptr) {
        // Kept in a local for the library's delete function, which runs once the system window is
        // gone but while the library is still loaded.
        CWnd* const window = m_pWnd;
        DestroyPageWindow();
        if (window != nullptr) {
            FARPROC deleteWindow = ::GetProcAddress(m_hLibrary, PagePlugin::kDeleteDllWindow);
            if (deleteWindow != nullptr) {
                PagePlugin::As<PagePlugin::DeleteDllWindowProc>(deleteWindow)(window);
            } else {
                Base::ReportFailedCheck(::Tarvos::g_pLogTarvos, __FILE__, static_cast<DWORD>(__LINE__),
                                        "CModuleView::DeleteView", "FALSE", nullptr, true,
                                        "\"DeleteDllView\" not available! (m_pWnd=%p)", static_cast<void*>(window));
            }
        }
        m_pWnd = nullptr;
        UnloadLibrary();
    }
    // Nothing may touch the view after this, so callers must drop their pointer when DeleteView
    // returns.
    delete this;
}

void CModuleView::DestroyPageWindow()
{
    if (m_pWnd == nullptr)
        return;
    // Notify needs the handle while it is still valid, hence before DestroyWindow.
    const HWND hwnd = m_pWnd->GetSafeHwnd();
    if (hwnd != nullptr && ::IsWindow(hwnd)) {
        ::Notify(hwnd, 0, m_nModuleAddress);
        m_pWnd->DestroyWindow();
    }
}

void CModuleView::UnloadLibrary()
{
    if (m_hLibrary == nullptr)
        return;
    ::FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    m_pWnd = nullptr;  // an object of the library is gone with it
}

void CModuleView::RemoveFromWindowList()
{
    if (m_pWndList == nullptr || m_pWnd == nullptr)
        return;
    if (POSITION pos = m_pWndList->Find(m_pWnd))
        m_pWndList->RemoveAt(pos);
}

bool CModuleView::RemoveFromOwnerList()
{
    if (m_pViewList == nullptr)
        return false;
    POSITION pos = m_pViewList->Find(this);
    if (pos == nullptr)
        return false;
    m_pViewList->RemoveAt(pos);
    return true;
}

CRect CModuleView::GetWindowRect() const
{
    CRect rect(0, 0, 0, 0);
    if (HasWindow())
        m_pWnd->GetWindowRect(&rect);
    return rect;
}

// MoveWindow expects a child's position in parent client coordinates. With the parent's client
// origin at screen (100, 50), the screen point (310, 195) becomes (210, 145).
void CModuleView::PlaceWindow(POINT screenTopLeft, int width, int height)
{
    if (!HasWindow())
        return;
    CWnd* const parent = m_pWnd->GetParent();
    if (parent != nullptr)
        parent->ScreenToClient(&screenTopLeft);
    m_pWnd->MoveWindow(screenTopLeft.x, screenTopLeft.y, width, height, TRUE);
    m_pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void CModuleView::MoveTo(int x, int y)
{
    if (!HasWindow())
        return;
    CRect client;
    m_pWnd->GetClientRect(&client);
    m_pWnd->MoveWindow(x, y, client.Width(), client.Height(), TRUE);
    m_pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void CModuleView::MoveToRect(const CRect& rect)
{
    if (!HasWindow())
        return;
    m_pWnd->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    m_pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

// Works in screen coordinates and leaves the conversion to PlaceWindow: a window at screen (300,
// 200) moved by (10, -5) is placed at (310, 195).
void CModuleView::MoveBy(int dx, int dy)
{
    if (!HasWindow())
        return;
    CRect window;
    CRect client;
    m_pWnd->GetWindowRect(&window);
    m_pWnd->GetClientRect(&client);
    PlaceWindow(POINT{window.left + dx, window.top + dy}, client.Width(), client.Height());
}
