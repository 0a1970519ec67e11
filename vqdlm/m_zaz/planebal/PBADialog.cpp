#include "vqdlm/m_zaz/planebal/PBADialog.h"

#include "platform/ui/RangeCtrls.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CPBADialog, CDialog)
ON_WM_CREATE()
ON_WM_SIZE()
ON_NOTIFY(PTN_ITEMCHANGED, CPBADialog::kTreeID, OnItemChangedNotify)
ON_NOTIFY(PTN_SELCHANGE, CPBADialog::kTreeID, OnSelectionChangedNotify)
END_MESSAGE_MAP()

CPBADialog::CPBADialog(UINT templateId) : m_templateId(templateId) {}

CPBADialog::~CPBADialog()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

platform::DialogTemplate CPBADialog::Template(UINT templateId)
{
    platform::DialogTemplate t;
    t.cx = 197;
    t.cy = 127;
    t.style = DS_SETFONT | WS_CHILD;
    t.fontName = "MS Shell Dlg";
    t.fontPoints = 8;
    if (templateId == kSetTemplate) {
        t.items = {
            platform::DialogItem::LText("Static", 2004, 7, 5, 183, 14),
            platform::DialogItem::Control("", 2001, "Static", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 126, 1, 43, 12),
            platform::DialogItem::Control("", 2002, "msctls_updown32", WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT, 170, 1,
                                          10, 12),
        };
    }
    return t;
}

BOOL CPBADialog::CreateTab(CWnd* parent)
{
    // The template is handed over directly: its number is the page's own, not the process's.
    if (!CreateIndirect(Template(m_templateId), parent))
        return FALSE;
    SetDlgCtrlID(static_cast<int>(m_templateId));
    return m_tree.GetSafeHwnd() != nullptr;
}

int CPBADialog::OnCreate(LPCREATESTRUCT create)
{
    if (CDialog::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    return m_tree.Create(WS_CHILD | WS_VISIBLE | PropTree::PTS_NOTIFY, client, this, kTreeID) ? 0 : -1;
}

BOOL CPBADialog::PreTranslateMessage(MSG* msg)
{
    // The soft keys F1 to F8 belong to the host's menu: no dialog translation of them.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam >= VK_F1 && msg->wParam <= VK_F8)
        return FALSE;
    return CDialog::PreTranslateMessage(msg);
}

void CPBADialog::PlaceTree(int top, int cx, int cy)
{
    if (m_tree.GetSafeHwnd() == nullptr)
        return;
    m_tree.MoveWindow(0, top, cx, std::max(0, cy - top));
    const int third = cx / 3;
    int column = third < 8 ? 16 : 2 * third;
    CRect client;
    m_tree.GetClientRect(&client);
    if (!client.IsRectEmpty())
        column = std::min(column, static_cast<int>(client.Width()) - 16);
    m_tree.SetColumn(column);
}

void CPBADialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    PlaceTree(0, cx, cy);
}

void CPBADialog::EndEdit()
{
    if (PropTree::CPropTreeItem* item = m_tree.GetFocusedItem())
        item->Commit();
    m_tree.SetFocusedItem(nullptr);
    m_tree.DeselectAll();
    if (m_tree.GetSafeHwnd() != nullptr)
        m_tree.InvalidateTree();
}

void CPBADialog::OnItemChangedNotify(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const auto* notice = reinterpret_cast<const PropTree::NMPROPTREE*>(header);
    if (notice != nullptr && notice->pItem != nullptr)
        OnItemCommitted(notice->pItem);
}

void CPBADialog::OnSelectionChangedNotify(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const auto* notice = reinterpret_cast<const PropTree::NMPROPTREE*>(header);
    if (notice != nullptr && notice->pItem != nullptr)
        OnFocusChanged(notice->pItem);
}

void CPBADialog::EnableKeysFor(const PropTree::CPropTreeItem* item)
{
    if (item->GetChild() != nullptr)
        SendToHost(WM_ENABLEBUTTONS, kAllKeys, 1);
    else if (item->IsCheckBox())
        SendToHost(WM_ENABLEBUTTONS, kAllKeys, 0);
    else
        SendToHost(WM_ENABLEBUTTONS, kAllButFifth, 1);
}

LRESULT CPBADialog::SendToHost(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* tabs = GetParent();
    CWnd* page = tabs != nullptr ? tabs->GetParent() : nullptr;
    CWnd* host = page != nullptr ? page->GetParent() : nullptr;
    return host != nullptr ? host->SendMessage(message, wParam, lParam) : 0;
}
