/*
 * Implements panes that each hold a property tree and report to their parent by posted messages.
 * The base class reaches its tree through the virtual Tree(), so its creation code also serves the
 * set pane, whose tree lives in the set configuration. A step of the set number ends the open
 * edit, shows the new number and asks the protocol object to switch; SetSet later brings range,
 * position and number in line with the set it is given.
 */
#include "vqdlm/m_harrier/harrier/SettingPanes.h"

#include <algorithm>

#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqprt/harrier/SetStates.h"

namespace {

constexpr UINT kTreeID = 100;

}  // namespace

BEGIN_MESSAGE_MAP(CSettingPane, CWnd)
ON_WM_SIZE()
ON_NOTIFY(PTN_ITEMCHANGED, kTreeID, OnItemChangedNotify)
END_MESSAGE_MAP()

CSettingPane::~CSettingPane()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CSettingPane::CreatePane(CWnd* parent, UINT id)
{
    // Windows takes a system colour index plus one as a class brush, which keeps index 0 apart
    // from a null brush.
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The size is a placeholder until the first resize. If the tree then fails, FALSE is returned
    // with this window in place, and the destructor removes it.
    if (!Create(cls, "", WS_CHILD, CRect(0, 0, 10, 10), parent, id))
        return FALSE;
    return Tree().Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, kTreeID);
}

void CSettingPane::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // WM_SIZE already arrives while the pane itself is being created, before there is a tree.
    if (Tree().GetSafeHwnd() != nullptr)
        Tree().MoveWindow(0, 0, cx, cy);
}

void CSettingPane::OnItemChangedNotify(NMHDR* header, LRESULT* result)
{
    // Goes through the virtual method, so a derived pane can react differently without a message
    // map entry of its own.
    OnItemChanged(header, result);
}

void CSettingPane::OnItemChanged(NMHDR*, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    // The message carries the pane's address, so the pane must still exist when the parent handles
    // it.
    if (CWnd* tabs = GetParent())
        tabs->PostMessage(WM_CONFIGURATIONCHANGED, reinterpret_cast<WPARAM>(this), 0);
}

// Notifications not listed here, such as PTN_ITEMCHANGED, go on to the base map.
BEGIN_MESSAGE_MAP(CSetPane, CSettingPane)
ON_WM_SIZE()
ON_NOTIFY(UDN_DELTAPOS, CSetPane::kSpinID, OnSetNumberDelta)
ON_NOTIFY(PTN_SELCHANGE, kTreeID, OnSelectionChanged)
END_MESSAGE_MAP()

CSetPane::CSetPane(Harrier::CSetStates* protocol)
    : m_configuration(std::make_unique<CHarrierSetConfiguration>(false)), m_protocol(protocol)
{
    m_configuration->GetTree().SetDefaultHelpText("_D000");
}

CSetPane::~CSetPane()
{
    // Must happen while m_configuration still exists, since Tree() leads into it; the base
    // destructor would be too late.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    m_configuration->Close();
}

BOOL CSetPane::CreatePane(CWnd* parent, UINT id)
{
    if (!CSettingPane::CreatePane(parent, id))
        return FALSE;
    m_caption.Create(GetText("SET_NUMBER"), WS_CHILD | WS_VISIBLE, CRect(10, 8, 100, 32), this, kCaptionID);
    m_box.Create(" 1", WS_CHILD | WS_VISIBLE | SS_SUNKEN, CRect(100, 2, 150, 22), this, kBoxID);
    // Without UDS_SETBUDDYINT the up-down does not write the box; ShowNumber does. The range 1 to
    // 31 holds until SetSet brings the module's own.
    m_spin.Create(WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_ALIGNRIGHT, CRect(150, 2, 165, 22), this, kSpinID);
    m_spin.SetRange32(1, 31);
    m_spin.SetPos32(1);
    return TRUE;
}

PropTree::CPropTree& CSetPane::Tree()
{
    return m_configuration->GetTree();
}

void CSetPane::OnSize(UINT type, int cx, int cy)
{
    // Skips CSettingPane::OnSize, which would stretch the tree over the header.
    CWnd::OnSize(type, cx, cy);
    if (Tree().GetSafeHwnd() != nullptr) {
        Tree().MoveWindow(0, kHeaderHeight, cx, cy - kHeaderHeight);
        const int third = cx / 3;
        // Two thirds of the width: 280 gives 93 and so 186. Below 24 it is 16, and the step below
        // keeps it 16 short of the client's right edge.
        int column = third < 8 ? 16 : 2 * third;
        CRect client;
        Tree().GetClientRect(&client);
        if (!client.IsRectEmpty())
            column = std::min(column, client.Width() - 16);
        Tree().SetColumn(column);
    }
    if (m_caption.GetSafeHwnd() != nullptr && m_box.GetSafeHwnd() != nullptr && m_spin.GetSafeHwnd() != nullptr) {
        // With a width of 280 the edge is 186: the box spans 180 to 248 and the up-down starts at
        // 249.
        const int edge = (cx / 3) * 2;
        m_caption.MoveWindow(10, 8, cx - 14, 24);
        m_box.MoveWindow(edge - 6, 2, cx - edge - 26, 20);
        m_spin.MoveWindow(cx - 31, 2, 15, 20);
    }
}

void CSetPane::ShowNumber(int number)
{
    CString text;
    text.Format(" %d", number);
    if (m_box.GetSafeHwnd() != nullptr)
        m_box.SetWindowText(text);
}

CString CSetPane::GetBoxText() const
{
    CString text;
    if (m_box.GetSafeHwnd() != nullptr)
        m_box.GetWindowText(text);
    return text;
}

void CSetPane::SetSet(const Harrier::CSet& set, int mode)
{
    m_configuration->SetSet(set, mode);
    if (m_spin.GetSafeHwnd() != nullptr) {
        // The range goes first because the up-down forces a position into its current range: with
        // 1 to 8 still set, 20 would become 8.
        m_spin.SetRange32(m_configuration->m_MinSetValues.GetSet(), m_configuration->m_MaxSetValues.GetSet());
        m_spin.SetPos32(set.GetSet());
    }
    ShowNumber(set.GetSet());
}

void CSetPane::EndEdit()
{
    PropTree::CPropTree& tree = Tree();
    PropTree::CPropTreeItem* item = tree.GetFocusedItem();
    if (item == nullptr)
        return;
    // Committed before the focus is cleared, as the focus is what leads to the item being edited.
    item->Commit();
    tree.SetFocusedItem(nullptr);
    if (tree.GetSafeHwnd() != nullptr)
        tree.InvalidateTree();
    tree.DeselectAll();
}

void CSetPane::OnSetNumberDelta(NMHDR* header, LRESULT* result)
{
    // Zero lets the up-down take the step itself; any other value would refuse it.
    if (result != nullptr)
        *result = 0;
    const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
    if (step == nullptr)
        return;
    // Commits the open edit while the old set is still shown.
    EndEdit();
    int lower = 1;
    int upper = 31;
    m_spin.GetRange32(lower, upper);
    // iPos is the position before the step. With a range of 1 to 8, a step up from 8 gives 9 and
    // wraps to 1; a step down from 1 gives 0 and wraps to 8.
    int number = step->iPos + step->iDelta;
    if (number < lower)
        number = upper;
    else if (number > upper)
        number = lower;
    ShowNumber(number);
    if (m_protocol != nullptr)
        m_protocol->SwitchActiveSet(static_cast<BYTE>(number));
}

void CSetPane::OnSelectionChanged(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const auto* notice = reinterpret_cast<const PropTree::NMPROPTREE*>(header);
    if (notice == nullptr || notice->pItem == nullptr)
        return;
    int type = 0;
    BYTE id = 0;
    // A row for which GetSignalSource returns 0 posts nothing, so the parent keeps the signal
    // chosen before.
    if (m_configuration->GetSignalSource(notice->pItem, type, id) != 0 && GetParent() != nullptr)
        GetParent()->PostMessage(WM_SIGNALSELECTED, static_cast<WPARAM>(type), id);
}
