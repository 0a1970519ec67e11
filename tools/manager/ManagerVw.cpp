/*
 * Switches one tab control between groups of pages. The constructor makes the page objects from
 * kVwPageRows; OnInitialUpdate sizes the frame, hands the pages to the containers of their groups
 * and ends in SelectContext. From then on a tool-bar command reaches SelectContext through
 * OnContext and refills the tabs, while a click on a tab reaches the container of the current
 * group through OnCtrlNotify. The chosen group and page are also written to the application
 * object, from which OnInitialUpdate takes the group to start with.
 */
#include "tools/manager/ManagerVw.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/UserApi.h"
#include "tools/manager/ManagerApp.h"
#include "tools/manager/ManagerFrm.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/PageComDriver.h"
#include "tools/manager/PageComEnum.h"
#include "tools/manager/PageDetectVOXA.h"
#include "tools/manager/PageProxyService.h"
#include "tools/manager/PageSystemControl.h"
#include "tools/manager/PageSystemTestFacility.h"
#include "tools/manager/PageSystemUpdate.h"
#include "tools/manager/PageWelcome.h"
#include "vqlib/vqbas/util/gui/ZRWindowPosition.h"

namespace {

// The pages of the groups, in tab order within each group. The groups: 0 CPageWelcome;
// 1 CPageComEnum, CPageComDriver; 2 CPageProxyService; 3 CPageDetectVOXA; 4 CPageSystemControl,
// CPageSystemUpdate, CPageSystemTestFacility. A page class joins its group by one row here.
struct CVwPageRow {
    // Used by OnInitialUpdate as an index into m_containers without a check, so a row must stay
    // within 0 to 7.
    int context;
    std::unique_ptr<CManagerPage> (*make)();
};

// Gives the page classes one common maker signature, so that the makers' addresses fit into the
// table.
template <class Page>
std::unique_ptr<CManagerPage> VwMakePage()
{
    return std::make_unique<Page>();
}

const CVwPageRow kVwPageRows[] = {
    {0, &VwMakePage<CPageWelcome>},      {1, &VwMakePage<CPageComEnum>},
    {1, &VwMakePage<CPageComDriver>},    {2, &VwMakePage<CPageProxyService>},
    {3, &VwMakePage<CPageDetectVOXA>},   {4, &VwMakePage<CPageSystemControl>},
    {4, &VwMakePage<CPageSystemUpdate>}, {4, &VwMakePage<CPageSystemTestFacility>},
};

// The tool-bar command of each group (0 for the groups without one).
constexpr UINT kVwContextCommands[CVw::kContextCount] = {
    ID_CONTEXT_WELCOME, ID_CONTEXT_COMPORTS, ID_CONTEXT_PROXY, ID_CONTEXT_VOXA, ID_CONTEXT_SYSTEM, 0, 0, 0,
};

// Screens this narrow or narrower show the frame in their top-left corner.
constexpr int kVwSmallScreenWidth = 640;

int VwContextOfCommand(UINT id)
{
    // Entries of 0 are passed over: an id of 0 would otherwise match group 5, the first one
    // without a command.
    for (int context = 0; context < CVw::kContextCount; ++context)
        if (kVwContextCommands[context] != 0 && kVwContextCommands[context] == id)
            return context;
    return -1;
}

}  // namespace

// The command range passes on whatever ids lie between its two ends; OnContext drops those that
// VwContextOfCommand does not know.
BEGIN_MESSAGE_MAP(CVw, CFormView)
ON_WM_DESTROY()
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
ON_COMMAND_RANGE(ID_CONTEXT_SYSTEM, ID_CONTEXT_PROXY, OnContext)
ON_UPDATE_COMMAND_UI(ID_CONTEXT_WELCOME, OnUpdateContext)
ON_UPDATE_COMMAND_UI(ID_CONTEXT_COMPORTS, OnUpdateContext)
ON_UPDATE_COMMAND_UI(ID_CONTEXT_PROXY, OnUpdateContext)
ON_UPDATE_COMMAND_UI(ID_CONTEXT_VOXA, OnUpdateContext)
ON_UPDATE_COMMAND_UI(ID_CONTEXT_SYSTEM, OnUpdateContext)
END_MESSAGE_MAP()

CVw::CVw() : CFormView(IDD_COCKPITMANAGER_FORM)
{
    for (const CVwPageRow& row : kVwPageRows)
        m_pages.push_back({row.context, row.make()});
}

CVw::~CVw() = default;

void CVw::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(IDC_TAB), m_tab);
}

CManagerPage* CVw::GetPage(int context, int index) const
{
    // Counts the entries of this group alone. For group 4 and index 1 the first five entries are
    // skipped, CPageSystemControl is number 0 and CPageSystemUpdate is returned. The index equals
    // the tab index because OnInitialUpdate adds the pages in this same order.
    int found = 0;
    for (const CPageEntry& entry : m_pages) {
        if (entry.context != context)
            continue;
        if (found == index)
            return entry.page.get();
        ++found;
    }
    return nullptr;
}

void CVw::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // A second initial update stops here; otherwise the pages would be added to their containers
    // twice.
    if (m_tab.GetSafeHwnd() == nullptr || m_containers[0].IsAttached())
        return;
    FitFrame();
    CApp* app = GetManagerApp();
    m_tab.ModifyStyle(0, WS_CLIPCHILDREN);
    if (app != nullptr)
        m_tab.SetTabImageList(&app->GetPageImages());
    for (CZRPropertyPageContainer& container : m_containers)
        container.Attach(this, static_cast<int>(IDC_TAB));
    // The containers must be attached before they get pages, and have all their pages before
    // CreatePages fills the captions that SelectContext turns into tabs.
    for (CPageEntry& entry : m_pages)
        m_containers[entry.context].AddPage(entry.page.get(), entry.page->GetTemplateId());
    for (int context = 0; context < kContextCount; ++context)
        m_containers[context].CreatePages(m_captions[context], 0);
    SelectContext(app != nullptr ? app->m_nContext : 0);
}

void CVw::FitFrame()
{
    auto* frame = dynamic_cast<CFrm*>(GetParent());
    if (frame == nullptr)
        return;
    // The bars count before the frame is shown, when the layout still passes them over.
    const int bars =
        frame->GetToolBar().CalcFixedLayout(TRUE, TRUE).cy + frame->GetStatusBar().CalcFixedLayout(TRUE, TRUE).cy;
    CRect client;
    frame->GetClientRect(&client);
    const CSize form = GetTemplateSize();
    CRect outer;
    // The frame grows by what the client area lacks. With an outer size of 400 x 300, a client
    // area of 392 x 273, a form of 500 x 350 and bars of 50 together, it becomes 508 x 427.
    frame->GetWindowRect(&outer);
    frame->SetWindowPos(nullptr, 0, 0, outer.Width() + form.cx - client.Width(),
                        outer.Height() + form.cy + bars - client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->RecalcLayout();
    m_tab.MoveWindow(0, 0, form.cx, form.cy);
    if (::GetSystemMetrics(SM_CXSCREEN) <= kVwSmallScreenWidth) {
        frame->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (CApp* app = GetManagerApp(); app != nullptr) {
        RestoreWindowRect(frame, app->m_wndPosition);
    }
}

void CVw::SelectContext(int context)
{
    m_tab.DeleteAllItems();
    // The groups share one area of the form, so the page still showing from the group before has
    // to be hidden first.
    for (CZRPropertyPageContainer& container : m_containers) {
        if (CWnd* page = container.GetPageWindow(container.GetCurrentIndex()); page != nullptr)
            page->ShowWindow(SW_HIDE);
    }
    if (context < 0 || context >= kContextCount)
        context = 0;
    CZRPropertyPageContainer& container = m_containers[context];
    CWnd* current = container.GetPageWindow(container.GetCurrentIndex());
    // A group shown for the first time has no current page yet and gets its first one, with
    // notifications off during this selection. Later visits show the page that was left.
    if (current == nullptr) {
        container.EnableNotify(false);
        container.SelectPage(0, false);
        container.EnableNotify(true);
    } else {
        current->ShowWindow(SW_SHOW);
    }
    m_nContext = context;
    if (CApp* app = GetManagerApp(); app != nullptr) {
        app->m_nContext = context;
        app->m_nPage = container.GetCurrentIndex();
    }
    for (POSITION pos = m_captions[context].GetHeadPosition(); pos != nullptr;)
        m_tab.AppendTab(m_captions[context].GetNext(pos), context);
    // The groups without pages have no tab to select.
    if (container.GetPageCount() > 0)
        m_tab.SelectTab(container.GetCurrentIndex());
}

LRESULT CVw::OnCtrlNotify(WPARAM wParam, LPARAM lParam)
{
    auto* record = reinterpret_cast<CZRCtrlNotify*>(lParam);
    if (record == nullptr || reinterpret_cast<CWnd*>(wParam) != &m_tab || record->m_nCode != kZRTabNotifySelected)
        return 0;
    const int index = static_cast<int>(record->m_lValue);
    // The stored page changes only when the container accepts the selection, so a refused one
    // leaves the old number in place.
    if (m_containers[m_nContext].SelectPage(index, true)) {
        if (CApp* app = GetManagerApp(); app != nullptr)
            app->m_nPage = index;
    }
    return 0;
}

void CVw::OnContext(UINT id)
{
    if (const int context = VwContextOfCommand(id); context >= 0)
        SelectContext(context);
}

void CVw::OnUpdateContext(CCmdUI* state)
{
    state->Enable(TRUE);
    state->SetCheck(VwContextOfCommand(state->m_nID) == m_nContext ? 1 : 0);
}

void CVw::OnDestroy()
{
    // The selected tab is read before the base class handles the destruction, while the control
    // still has its window.
    if (CApp* app = GetManagerApp(); app != nullptr && m_tab.GetSafeHwnd() != nullptr)
        app->m_nPage = m_tab.GetCurSel();
    CFormView::OnDestroy();
}
