/*
 * Gives the settings tabs their shared behaviour around one property tree: building the template,
 * laying out the tree and ending an edit. Notifications from the tree are unpacked here and passed
 * on as OnItemCommitted and OnFocusChanged.
 */
#include "vqdlm/m_zaz/planebal/PBADialog.h"

#include "platform/ui/RangeCtrls.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>

namespace Planebal {

BEGIN_MESSAGE_MAP(CPBADialog, ModuleSettings::CSettingsTabDlg)
ON_WM_SIZE()
ON_NOTIFY(PTN_ITEMCHANGED, CPBADialog::kTreeID, OnItemChangedNotify)
ON_NOTIFY(PTN_SELCHANGE, CPBADialog::kTreeID, OnSelectionChangedNotify)
END_MESSAGE_MAP()

CPBADialog::CPBADialog(UINT templateId) : CSettingsTabDlg(templateId, PropTree::PTS_NOTIFY) {}

platform::DialogTemplate CPBADialog::Template(UINT templateId)
{
    platform::DialogTemplate t = FrameTemplate();
    // Only this template gets a text, a sunken field and a spin control of its own; any other id
    // yields the plain frame.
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
    return CreateFromTemplate(Template(GetTemplateId()), parent);
}

// FALSE means not consumed, so the key goes on to normal dispatch.
BOOL CPBADialog::PreTranslateMessage(MSG* msg)
{
    // The soft keys F1 to F8 belong to the host's menu: no dialog translation of them.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam >= VK_F1 && msg->wParam <= VK_F8)
        return FALSE;
    return CDialog::PreTranslateMessage(msg);
}

void CPBADialog::PlaceTree(int top, int cx, int cy)
{
    if (Tree().GetSafeHwnd() == nullptr)
        return;
    Tree().MoveWindow(0, top, cx, std::max(0, cy - top));
    const int third = cx / 3;
    // The divider sits at two thirds but at least 16 pixels from the right edge: a width of 300
    // gives 200, while 40 gives 26, cut to 24 if the client area is as wide.
    int column = third < 8 ? 16 : 2 * third;
    CRect client;
    Tree().GetClientRect(&client);
    if (!client.IsRectEmpty())
        column = std::min(column, static_cast<int>(client.Width()) - 16);
    Tree().SetColumn(column);
}

void CPBADialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    PlaceTree(0, cx, cy);
}

void CPBADialog::EndEdit()
{
    // The commit must come first: once the focus is cleared, the item being edited can no longer
    // be reached.
    if (PropTree::CPropTreeItem* item = Tree().GetFocusedItem())
        item->Commit();
    Tree().SetFocusedItem(nullptr);
    Tree().DeselectAll();
    if (Tree().GetSafeHwnd() != nullptr)
        Tree().InvalidateTree();
}

void CPBADialog::OnItemChangedNotify(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    // The header is the start of the tree's larger notice; one without an item is dropped.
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

}  // namespace Planebal
