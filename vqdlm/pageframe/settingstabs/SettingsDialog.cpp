/*
 * Builds a settings tab's dialog template in memory, lays the property tree over the client area
 * and turns the tree's notifications into messages for the parent window. Each notification
 * handler passes its item to a virtual hook, which by default ends in PostChange for a committed
 * item and in EnableKeysFor for a new focus. The Look row copied at construction steers the
 * styles, the divider, the function keys and the end of an edit.
 */
#include "vqdlm/pageframe/settingstabs/SettingsDialog.h"

#include "platform/ui/RangeCtrls.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>

namespace PageFrame {

BEGIN_MESSAGE_MAP(CSettingsDialog, ModuleSettings::CSettingsTabDlg)
ON_WM_SIZE()
ON_NOTIFY(PTN_ITEMCHANGED, CSettingsDialog::kTreeID, OnItemChangedNotify)
ON_NOTIFY(PTN_SELCHANGE, CSettingsDialog::kTreeID, OnSelectionChangedNotify)
END_MESSAGE_MAP()

CSettingsDialog::CSettingsDialog(UINT templateId, const Look& look)
    : CSettingsTabDlg(templateId, look.treeStyle), m_look(look)
{
}

platform::DialogTemplate CSettingsDialog::Template(UINT templateId, DWORD spinStyle)
{
    platform::DialogTemplate t = FrameTemplate();
    // The set tab's DoDataExchange attaches its controls by these three ids, so both places must
    // use the same ones. The other templates get no controls here.
    if (templateId == kSetTemplate) {
        t.items = {
            platform::DialogItem::LText("Static", kSetLineID, 7, 5, 183, 14),
            platform::DialogItem::Control("", kNumberID, "Static", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 126, 1, 43, 12),
            platform::DialogItem::Control("", kSpinID, "msctls_updown32", WS_CHILD | WS_VISIBLE | spinStyle, 170, 1, 10,
                                          12),
        };
    }
    return t;
}

BOOL CSettingsDialog::CreateTab(CWnd* parent)
{
    return CreateFromTemplate(Template(GetTemplateId(), m_look.spinStyle), parent);
}

BOOL CSettingsDialog::PreTranslateMessage(MSG* msg)
{
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    // FALSE leaves the key to normal dispatch, for key down and key up alike, F1 and F8 included.
    if (m_look.passesFunctionKeys && key && msg->wParam >= VK_F1 && msg->wParam <= VK_F8)
        return FALSE;
    return CDialog::PreTranslateMessage(msg);
}

void CSettingsDialog::PlaceTree(int top, int cx, int cy, bool divider)
{
    if (Tree().GetSafeHwnd() == nullptr)
        return;
    // A window lower than the header gives height 0, not a negative one: cy 30 with top 40.
    Tree().MoveWindow(0, top, cx, std::max(0, cy - top));
    if (!divider)
        return;
    const int third = cx / 3;
    // Width 300 gives column 200; width 20 has a third of 6 and gives 16. The cap below then
    // leaves 16 pixels at the right: width 30, with a client area as wide, gives min(20, 14) = 14.
    int column = third < 8 ? 16 : 2 * third;
    CRect client;
    Tree().GetClientRect(&client);
    if (!client.IsRectEmpty())
        column = std::min(column, static_cast<int>(client.Width()) - 16);
    Tree().SetColumn(column);
}

void CSettingsDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    PlaceTree(0, cx, cy, m_look.dividerOnEveryTab);
}

void CSettingsDialog::EndEdit()
{
    PropTree::CPropTree& tree = Tree();
    PropTree::CPropTreeItem* item = tree.GetFocusedItem();
    if (item == nullptr && !m_look.endEditAlwaysClears)
        return;
    // Commit comes before the focus is cleared, as the item is found through the focus.
    if (item != nullptr)
        item->Commit();
    tree.SetFocusedItem(nullptr);
    tree.DeselectAll();
    if (tree.GetSafeHwnd() != nullptr)
        tree.InvalidateTree();
}

void CSettingsDialog::OnItemChangedNotify(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const auto* notice = reinterpret_cast<const PropTree::NMPROPTREE*>(header);
    if (notice != nullptr && notice->pItem != nullptr)
        OnItemCommitted(notice->pItem);
}

void CSettingsDialog::OnSelectionChangedNotify(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const auto* notice = reinterpret_cast<const PropTree::NMPROPTREE*>(header);
    if (notice != nullptr && notice->pItem != nullptr)
        OnFocusChanged(notice->pItem);
}

void CSettingsDialog::OnItemCommitted(PropTree::CPropTreeItem*)
{
    PostChange();
}

void CSettingsDialog::OnFocusChanged(PropTree::CPropTreeItem* item)
{
    EnableKeysFor(item, kAllButFifth, 1);
}

void CSettingsDialog::PostChange()
{
    // The message carries `this` as a bare pointer and is handled later, so the dialog must still
    // exist then.
    if (CWnd* tabs = GetParent())
        tabs->PostMessage(WM_CONFIGURATIONCHANGED, reinterpret_cast<WPARAM>(this), 0);
}

void CSettingsDialog::SendChange()
{
    if (CWnd* tabs = GetParent())
        tabs->SendMessage(WM_CONFIGURATIONCHANGED, reinterpret_cast<WPARAM>(this), 0);
}

}  // namespace PageFrame
