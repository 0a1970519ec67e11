/*
 * Shows the configuration as a tree of proxy, ports and connections, with a page for the selected
 * item and a list of service events below. Tree items carry the addresses of the model's objects,
 * and an item's depth tells which type its address has, so tree and model must change together.
 * Edits arrive as commands or as page notifications; each updates the model and the item, then the
 * icons and status text, then the modified flag. Events come in on a reader thread, wait in
 * m_Pending and reach the list through a posted message and a timer. The reader runs from
 * OnInitialUpdate until OnDestroy.
 */
#include "proxy/relaysetup/app/Vw.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UserApi.h"
#include "proxy/relaysetup/app/App.h"
#include "proxy/relaysetup/app/Doc.h"
#include "proxy/relaysetup/app/Frm.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/model/ProxyItemRules.h"
#include "proxy/relaysetup/pages/PageNotify.h"
#include "vqlib/vqbas/util/gui/ZRWindowPosition.h"

namespace {

// The reader thread asks the view's window to (re)arm its timer with this message.
constexpr UINT WM_ARM_EVENT_TIMER = WM_APP + 0x224;
// Sizes the frame to the form once more after the bars have their final heights.
constexpr UINT WM_FIT_FRAME = WM_APP + 0x225;
// The position of the "&Edit" popup in menu 128.
constexpr int kEditMenuPosition = 2;

}  // namespace

// The first three entries are messages sent or posted within the program: notifications from tree
// and pages, the reader's request for the timer, and the second fitting of the frame.
BEGIN_MESSAGE_MAP(CVw, CFormView)
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
ON_MESSAGE(WM_ARM_EVENT_TIMER, OnArmEventTimer)
ON_MESSAGE(WM_FIT_FRAME, OnFitFrame)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_COMMAND(RelaySetup::ID_EDIT_ADD_LINK, OnAddLink)
ON_COMMAND(RelaySetup::ID_EDIT_ADD_IP, OnAddIPConnection)
ON_UPDATE_COMMAND_UI(RelaySetup::ID_EDIT_ADD_IP, OnUpdateAddConnection)
ON_COMMAND(RelaySetup::ID_EDIT_ADD_SERIAL, OnAddSerialConnection)
ON_UPDATE_COMMAND_UI(RelaySetup::ID_EDIT_ADD_SERIAL, OnUpdateAddConnection)
ON_COMMAND(RelaySetup::ID_EDIT_DELETE, OnDeleteItem)
ON_UPDATE_COMMAND_UI(RelaySetup::ID_EDIT_DELETE, OnUpdateDeleteItem)
END_MESSAGE_MAP()

CVw::CVw() : CFormView(IDD) {}

CVw::~CVw()
{
    // Done in OnDestroy as well; repeated here for a view that goes without that message. The
    // reader must be stopped while m_Pending still exists, since OnEvent writes to it. Stop can
    // thus be called twice.
    m_EventWindow.store(nullptr);
    Stop();
}

void CVw::OnDraw(CDC* /*dc*/) {}

// --- Set-up ------------------------------------------------------------------------------------

void CVw::OnInitialUpdate()
{
    // The base's call can lead to OnUpdate while the tree has no window yet; OnUpdate then returns
    // without doing anything.
    CFormView::OnInitialUpdate();
    CApp* app = GetRelaysetupApp();
    // The framework may call this again for a new document, but the controls can be subclassed,
    // the pages created and the reader started only once.
    if (m_Initialized || app == nullptr)
        return;
    m_Initialized = true;
    m_Tree.SubclassDlgItem(RelaySetup::IDC_CONFIG_TREE, this);
    m_EventList.SubclassDlgItem(RelaySetup::IDC_EVENT_LIST, this);

    // 1. The pages in their area, the frame sized to the form and placed.
    m_ServicePage = std::make_unique<CPageConfigService>(*app);
    m_Pages.Attach(this, RelaySetup::IDC_PAGE_AREA);
    // Each page brings its own template.
    m_Pages.AddPage(m_ServicePage.get(), 0);
    m_Pages.AddPage(&m_LinkItemPage, 0);
    CStringList captions;
    m_Pages.CreatePages(captions, kPageService);
    // Size first, then place. The posted message repeats the fitting once the messages already
    // waiting have been handled.
    FitFrameToForm();
    PlaceFrame();
    PostMessage(WM_FIT_FRAME);

    // 2. Pictures and columns.
    m_Tree.SetImageList(&app->GetTreeImages());
    m_EventList.SetImageList(&app->GetEventImages(), LVSIL_SMALL);
    m_EventList.CreateColumns(kEventColumns, 1, 1);

    // 3. The event reader.
    m_EventWindow.store(m_hWnd);
    SetSourceName(kEventSource);
    Start();

    // 4. The first page.
    m_Pages.SelectPage(kPageService, false);
}

// Changes the frame by the difference between the form's size and the view's client area, which
// leaves room for borders, menu and bars without computing them. For example, a client area of 600
// x 380 and a form of 630 x 385 make the frame 30 wider and 5 higher. Once the sizes agree, a
// further call changes nothing.
void CVw::FitFrameToForm()
{
    auto* frame = dynamic_cast<CFrameWnd*>(GetParent());
    if (frame == nullptr)
        return;
    // The bars are laid out first, or the client area measured below would be out of date.
    frame->RecalcLayout();
    CRect client;
    GetClientRect(&client);
    const CSize form = GetTemplateSize();
    if (client.Width() == form.cx && client.Height() == form.cy)
        return;
    CRect window;
    frame->GetWindowRect(&window);
    // SWP_NOMOVE makes the two zeros for the position count for nothing.
    frame->SetWindowPos(nullptr, 0, 0, window.Width() + form.cx - client.Width(),
                        window.Height() + form.cy - client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->RecalcLayout();
}

void CVw::PlaceFrame()
{
    CWnd* frame = GetParent();
    if (frame == nullptr)
        return;
    // On a screen this narrow the frame needs the whole width, so a stored position could push
    // part of it out of sight.
    if (::GetSystemMetrics(SM_CXSCREEN) <= 640) {
        MoveWindowTo(frame, 0, 0);
    } else if (CApp* app = GetRelaysetupApp()) {
        RestoreWindowRect(frame, app->GetWindowPosition());
    }
}

LRESULT CVw::OnFitFrame(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    FitFrameToForm();
    return 0;
}

// --- Tree ----------------------------------------------------------------------------------------

CVw::EItemKind CVw::KindOf(HTREEITEM item) const
{
    // Counts the ancestors: none is the proxy, one a port, two a connection. Callers cast the item
    // data by this result, so an item inserted at the wrong depth would be read as the wrong type.
    const HTREEITEM parent = m_Tree.GetParentItem(item);
    if (parent == nullptr)
        return EItemKind::Proxy;
    return m_Tree.GetParentItem(parent) == nullptr ? EItemKind::Port : EItemKind::Connection;
}

// Adds a port and its connections at the end. The item keeps the port's address, so the port must
// stay alive and in place as long as the item exists.
HTREEITEM CVw::InsertPortItem(HTREEITEM root, CDProxyServerPort& port)
{
    CApp* app = GetRelaysetupApp();
    const int icon = RelaySetup::CProxyItemRules::ItemIcon(app->GetConfiguration(), port);
    // The icon is given twice, so that an item looks the same whether selected or not.
    const HTREEITEM item = m_Tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                                             RelaySetup::CProxyItemRules::ItemText(port), icon, icon, 0, 0,
                                             reinterpret_cast<LPARAM>(&port), root, TVI_LAST);
    for (const auto& connection : port.GetConnections())
        InsertConnectionItem(item, *connection);
    return item;
}

HTREEITEM CVw::InsertConnectionItem(HTREEITEM portItem, CDProxyModuleConnection& connection)
{
    CApp* app = GetRelaysetupApp();
    const int icon = RelaySetup::CProxyItemRules::ItemIcon(app->GetConfiguration(), connection);
    return m_Tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                             RelaySetup::CProxyItemRules::ItemText(connection), icon, icon, 0, 0,
                             reinterpret_cast<LPARAM>(&connection), portItem, TVI_LAST);
}

// Rebuilds the whole tree from the application's configuration. It does not compare old with new,
// so selection and expansion are lost and the proxy is selected afterwards.
void CVw::OnUpdate(CView* /*sender*/, LPARAM /*hint*/, CObject* /*hintObject*/)
{
    CApp* app = GetRelaysetupApp();
    if (app == nullptr || m_Tree.GetSafeHwnd() == nullptr)
        return;
    // The pages forget the objects of the model that was replaced.
    m_LinkItemPage.ShowItem(nullptr, nullptr);
    // The old items go before new ones come, as their data are addresses in the replaced model.
    m_Tree.DeleteAllItems();
    CDProxyConfiguration& configuration = app->GetConfiguration();
    const int icon = RelaySetup::CProxyItemRules::ItemIcon(configuration);
    const HTREEITEM root = m_Tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                                             RelaySetup::CProxyItemRules::ItemText(configuration), icon, icon, 0, 0,
                                             reinterpret_cast<LPARAM>(&configuration), TVI_ROOT, TVI_LAST);
    for (const auto& port : configuration.GetPorts())
        InsertPortItem(root, *port);
    // Expanding follows the inserting, because an item without children cannot be expanded.
    m_Tree.Expand(root, TVE_EXPAND);
    for (HTREEITEM port = m_Tree.GetChildItem(root); port != nullptr; port = m_Tree.GetNextSiblingItem(port))
        m_Tree.Expand(port, TVE_EXPAND);
    SelectTreeItem(root);
    UpdateStatusText();
    // The flag is cleared last. Code that wants a newly loaded model to count as modified has to
    // set the flag after this update.
    if (auto* document = dynamic_cast<CDoc*>(GetDocument()))
        document->SetModified(FALSE);
}

// Finds the item whose data is this very address; an equal but separate object does not match.
// Three nested loops are enough, as the tree has three levels. Returns null when there is no such
// item.
HTREEITEM CVw::FindItem(const void* object) const
{
    // Depth first: an item, then its children in order.
    for (HTREEITEM root = m_Tree.GetRootItem(); root != nullptr; root = m_Tree.GetNextSiblingItem(root)) {
        if (m_Tree.GetItemData(root) == reinterpret_cast<DWORD_PTR>(object))
            return root;
        for (HTREEITEM port = m_Tree.GetChildItem(root); port != nullptr; port = m_Tree.GetNextSiblingItem(port)) {
            if (m_Tree.GetItemData(port) == reinterpret_cast<DWORD_PTR>(object))
                return port;
            for (HTREEITEM item = m_Tree.GetChildItem(port); item != nullptr; item = m_Tree.GetNextSiblingItem(item))
                if (m_Tree.GetItemData(item) == reinterpret_cast<DWORD_PTR>(object))
                    return item;
        }
    }
    return nullptr;
}

// Returns -1 when the item cannot be read, a value no icon has.
int CVw::GetItemImage(HTREEITEM item) const
{
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_IMAGE;
    info.hItem = item;
    return m_Tree.GetItem(&info) ? info.iImage : -1;
}

void CVw::SetItemImage(HTREEITEM item, int image)
{
    // UpdateStatusText visits every item after each change; skipping equal icons avoids repainting
    // the whole tree.
    if (GetItemImage(item) == image)
        return;
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    info.iImage = image;
    info.iSelectedImage = image;
    m_Tree.SetItem(&info);
}

// Builds the text anew from the object behind the item. The proxy's text comes from the
// application's configuration, the others from the address in the item data.
void CVw::RefreshItemText(HTREEITEM item)
{
    CApp* app = GetRelaysetupApp();
    if (item == nullptr || app == nullptr)
        return;
    const DWORD_PTR data = m_Tree.GetItemData(item);
    switch (KindOf(item)) {
    case EItemKind::Proxy:
        m_Tree.SetItemText(item, RelaySetup::CProxyItemRules::ItemText(app->GetConfiguration()));
        break;
    case EItemKind::Port:
        m_Tree.SetItemText(item, RelaySetup::CProxyItemRules::ItemText(*reinterpret_cast<CDProxyServerPort*>(data)));
        break;
    case EItemKind::Connection:
        m_Tree.SetItemText(item,
                           RelaySetup::CProxyItemRules::ItemText(*reinterpret_cast<CDProxyModuleConnection*>(data)));
        break;
    }
}

// A real change of selection comes back through OnCtrlNotify, which calls OnItemSelected; when the
// item is already selected, that call is made here directly.
void CVw::SelectTreeItem(HTREEITEM item)
{
    if (item == nullptr)
        return;
    if (m_Tree.GetSelectedItem() == item)
        OnItemSelected(item);  // no change for the tree to report: the page is shown again
    else
        m_Tree.ShowAndSelectItem(item);
}

// Brings up the page that fits the item's depth, then gives it the object to edit. Ports and
// connections share one page, which tells them apart by the second argument: null stands for the
// port itself.
void CVw::OnItemSelected(HTREEITEM item)
{
    CApp* app = GetRelaysetupApp();
    if (item == nullptr || app == nullptr)
        return;
    const DWORD_PTR data = m_Tree.GetItemData(item);
    switch (KindOf(item)) {
    case EItemKind::Proxy:
        m_Pages.SelectPage(kPageService, false);
        if (m_ServicePage)
            m_ServicePage->ShowConfiguration(&app->GetConfiguration());
        break;
    case EItemKind::Port:
        m_Pages.SelectPage(kPageLinkItem, false);
        m_LinkItemPage.ShowItem(reinterpret_cast<CDProxyServerPort*>(data), nullptr);
        break;
    case EItemKind::Connection:
        m_Pages.SelectPage(kPageLinkItem, false);
        // A connection is shown together with its port, whose address is taken from the parent
        // item.
        m_LinkItemPage.ShowItem(reinterpret_cast<CDProxyServerPort*>(m_Tree.GetItemData(m_Tree.GetParentItem(item))),
                                reinterpret_cast<CDProxyModuleConnection*>(data));
        break;
    }
}

// Sets the icons of the whole tree, not just the edited item's: each icon is worked out from the
// whole configuration, so an edit in one place can change the verdict on another item.
void CVw::UpdateStatusText()
{
    CApp* app = GetRelaysetupApp();
    if (app == nullptr)
        return;
    const CDProxyConfiguration& configuration = app->GetConfiguration();
    for (HTREEITEM root = m_Tree.GetRootItem(); root != nullptr; root = m_Tree.GetNextSiblingItem(root)) {
        SetItemImage(root, RelaySetup::CProxyItemRules::ItemIcon(configuration));
        for (HTREEITEM port = m_Tree.GetChildItem(root); port != nullptr; port = m_Tree.GetNextSiblingItem(port)) {
            SetItemImage(port,
                         RelaySetup::CProxyItemRules::ItemIcon(
                             configuration, *reinterpret_cast<const CDProxyServerPort*>(m_Tree.GetItemData(port))));
            for (HTREEITEM item = m_Tree.GetChildItem(port); item != nullptr; item = m_Tree.GetNextSiblingItem(item))
                SetItemImage(item, RelaySetup::CProxyItemRules::ItemIcon(
                                       configuration,
                                       *reinterpret_cast<const CDProxyModuleConnection*>(m_Tree.GetItemData(item))));
        }
    }
    if (CFrm* frame = app->GetMainFrame()) {
        // The text is stored before the message is posted. The message has the frame ask for its
        // idle text, and CFrm::GetMessageString then answers with the validation text, or with
        // "Ready" if that is empty.
        frame->SetValidationText(RelaySetup::CProxyItemRules::StatusText(configuration));
        frame->PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    }
}

void CVw::MarkModified()
{
    if (auto* document = dynamic_cast<CDoc*>(GetDocument()))
        document->SetModified(TRUE);
}

// Runs after a page has changed the object it shows, which is taken to be the selected item's. For
// a connection the port's text is renewed too.
void CVw::OnModelChanged()
{
    const HTREEITEM selected = m_Tree.GetSelectedItem();
    if (selected != nullptr) {
        RefreshItemText(selected);
        if (KindOf(selected) == EItemKind::Connection)
            RefreshItemText(m_Tree.GetParentItem(selected));
    }
    UpdateStatusText();
    MarkModified();
}

LRESULT CVw::OnCtrlNotify(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto* notify = reinterpret_cast<const CZRCtrlNotify*>(lParam);
    if (notify == nullptr)
        return 0;
    // Tree notifications end here whatever their code, so a tree code that happens to equal
    // kNotifyModelChanged is not taken for an edit.
    if (notify->m_nCtrlID == static_cast<UINT>(RelaySetup::IDC_CONFIG_TREE)) {
        if (notify->m_nCode == kZRTreeNotifySelected)
            OnItemSelected(reinterpret_cast<HTREEITEM>(notify->m_lValue));
        else if (notify->m_nCode == kZRTreeNotifyRightClick)
            ShowContextMenu();
        return 0;
    }
    if (notify->m_nCode == RelaySetup::kNotifyModelChanged)
        OnModelChanged();
    return 0;
}

void CVw::ShowContextMenu()
{
    // A fresh copy of the main menu, released with this local object; the popup is part of it and
    // is valid only as long.
    CMenu menu;
    if (!menu.LoadMenu(RelaySetup::IDR_MAINFRAME))
        return;
    CMenu* edit = menu.GetSubMenu(kEditMenuPosition);
    CWnd* frame = GetParent();
    if (edit == nullptr || frame == nullptr)
        return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The frame's menu hook draws the entries with the tool-bar pictures and routes the command.
    edit->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, frame);
}

// --- "&Edit" -----------------------------------------------------------------------------------------

HTREEITEM CVw::TargetPortItem() const
{
    // New connections go into the selected port, or beside the selected connection into its port.
    // Null with the proxy or nothing selected, and the add commands then do nothing.
    const HTREEITEM selected = m_Tree.GetSelectedItem();
    if (selected == nullptr)
        return nullptr;
    switch (KindOf(selected)) {
    case EItemKind::Port:
        return selected;
    case EItemKind::Connection:
        return m_Tree.GetParentItem(selected);
    default:
        return nullptr;
    }
}

void CVw::OnAddLink()
{
    CApp* app = GetRelaysetupApp();
    const HTREEITEM root = m_Tree.GetRootItem();
    if (app == nullptr || root == nullptr)
        return;
    // The model comes first: if it adds no port, tree and modified flag stay as they are.
    CDProxyServerPort* port = RelaySetup::CProxyItemRules::AddLink(app->GetConfiguration());
    if (port == nullptr)
        return;
    // The item must exist before it can be selected, and selecting it opens its page, ready for
    // editing.
    SelectTreeItem(InsertPortItem(root, *port));
    UpdateStatusText();
    MarkModified();
}

// The target is checked here although the menu entry is disabled without one, since the command
// itself can arrive by another way.
void CVw::OnAddIPConnection()
{
    const HTREEITEM target = TargetPortItem();
    if (target == nullptr)
        return;
    auto* port = reinterpret_cast<CDProxyServerPort*>(m_Tree.GetItemData(target));
    CDProxyModuleConnection* connection = RelaySetup::CProxyItemRules::AddIPConnection(*port);
    if (connection == nullptr)
        return;
    SelectTreeItem(InsertConnectionItem(target, *connection));
    UpdateStatusText();
    MarkModified();
}

// Follows the same steps as OnAddIPConnection; only the rule that creates the connection differs.
void CVw::OnAddSerialConnection()
{
    const HTREEITEM target = TargetPortItem();
    if (target == nullptr)
        return;
    auto* port = reinterpret_cast<CDProxyServerPort*>(m_Tree.GetItemData(target));
    CDProxyModuleConnection* connection = RelaySetup::CProxyItemRules::AddSerialConnection(*port);
    if (connection == nullptr)
        return;
    SelectTreeItem(InsertConnectionItem(target, *connection));
    UpdateStatusText();
    MarkModified();
}

void CVw::OnUpdateAddConnection(CCmdUI* item)
{
    // The state can be asked for before OnInitialUpdate has attached the tree, hence the test for
    // a window.
    const HTREEITEM selected = m_Tree.GetSafeHwnd() != nullptr ? m_Tree.GetSelectedItem() : nullptr;
    item->Enable(selected != nullptr && KindOf(selected) != EItemKind::Proxy);
}

// Removes the selected port or connection from tree and model; the proxy itself cannot be deleted.
void CVw::OnDeleteItem()
{
    CApp* app = GetRelaysetupApp();
    const HTREEITEM selected = m_Tree.GetSelectedItem();
    if (app == nullptr || selected == nullptr)
        return;
    const EItemKind kind = KindOf(selected);
    if (kind == EItemKind::Proxy)
        return;
    // Parent and address are read now, because the item's handle is worthless after DeleteItem.
    const HTREEITEM parent = m_Tree.GetParentItem(selected);
    const DWORD_PTR data = m_Tree.GetItemData(selected);
    // The parent's page first: no page may keep the object that goes.
    SelectTreeItem(parent);
    // The item goes before its object, so that the tree holds no address of an object already
    // removed. For a connection the parent's data is the port that owns it.
    m_Tree.DeleteItem(selected);
    if (kind == EItemKind::Port)
        app->GetConfiguration().RemovePort(reinterpret_cast<CDProxyServerPort*>(data));
    else
        reinterpret_cast<CDProxyServerPort*>(m_Tree.GetItemData(parent))
            ->RemoveConnection(reinterpret_cast<CDProxyModuleConnection*>(data));
    UpdateStatusText();
    MarkModified();
}

void CVw::OnUpdateDeleteItem(CCmdUI* item)
{
    const HTREEITEM selected = m_Tree.GetSafeHwnd() != nullptr ? m_Tree.GetSelectedItem() : nullptr;
    item->Enable(selected != nullptr && KindOf(selected) != EItemKind::Proxy);
}

// --- Event list ----------------------------------------------------------------------------------

void CVw::OnEvent(int typeCode, const CString& date, const CString& time, const CString& message)
{
    // Runs on the reader thread. The handle is read once, so that the test and the post use the
    // same value even if OnDestroy clears it in between. The controls are not touched here; the
    // window's own thread does the rest.
    const HWND window = m_EventWindow.load();
    if (window == nullptr)
        return;
    const size_t pending = m_Pending.Add(typeCode, date, time, message);
    // A burst is shown at once: the timer is no longer pushed back once 100 rows wait.
    if (pending < CEventEntries::kBurstLimit)
        ::PostMessage(window, WM_ARM_EVENT_TIMER, 0, 0);
}

LRESULT CVw::OnArmEventTimer(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Setting a timer that is already running starts its interval again, so rows appear 250 ms
    // after the last event. Events at 0, 100 and 200 ms are shown together at about 450 ms.
    SetTimer(RelaySetup::kEventTimer, RelaySetup::kEventTimerMs, nullptr);
    return 0;
}

void CVw::OnTimer(UINT_PTR id)
{
    if (id != RelaySetup::kEventTimer) {
        CFormView::OnTimer(id);
        return;
    }
    ShowPendingEvents();
    // The timer fires once per batch. A request posted by the reader in the meantime is still in
    // the queue, is handled after this and starts the timer again.
    KillTimer(RelaySetup::kEventTimer);
}

void CVw::ShowPendingEvents()
{
    std::vector<CEventRow> rows = m_Pending.TakeAll();
    if (rows.empty() || m_EventList.GetSafeHwnd() == nullptr)
        return;
    // Drawing is off while rows are added and removed, so a large batch costs one repaint. It must
    // be switched on again below, or the list stays frozen.
    m_EventList.SetRedraw(FALSE);
    for (const CEventRow& row : rows)
        m_EventList.AppendItem(row.m_Icon, row.m_Line, 0);
    if (m_EventList.GetItemCount() > static_cast<int>(CEventEntries::kMaxRows)) {
        // A focused row that goes would pull the list back to the top.
        const int focused = m_EventList.GetNextItem(-1, LVNI_FOCUSED);
        if (focused >= 0)
            m_EventList.SetItemState(focused, 0, LVIS_FOCUSED);
        // New rows are appended, so row 0 is the oldest. If the list is full and 5 rows arrive,
        // the 5 oldest go.
        while (m_EventList.GetItemCount() > static_cast<int>(CEventEntries::kMaxRows))
            m_EventList.DeleteItem(0);
    }
    m_EventList.SetRedraw(TRUE);
    // Scrolls to the newest row, even if the user had scrolled back to older ones.
    m_EventList.EnsureVisible(m_EventList.GetItemCount() - 1, FALSE);
}

void CVw::OnDestroy()
{
    // The handle is cleared first, so the reader posts nothing more to a window that is going;
    // then the reader is stopped. The timer is ended while the window still exists, and the base
    // comes last.
    m_EventWindow.store(nullptr);
    Stop();
    KillTimer(RelaySetup::kEventTimer);
    CFormView::OnDestroy();
}
