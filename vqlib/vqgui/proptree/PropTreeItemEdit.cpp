// PropTree::CPropTreeItemEdit: the in-place text item (see PropTreeItemEdit.h).
#include "vqlib/vqgui/proptree/PropTreeItemEdit.h"

#include "platform/ui/DeviceContext.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeDraw.h"

#include <cstdio>
#include <cstdlib>

namespace PropTree {

BEGIN_MESSAGE_MAP(CPropTreeItemEdit, CEdit)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillFocusReflect)
END_MESSAGE_MAP()

CPropTreeItemEdit::CPropTreeItemEdit() = default;

CPropTreeItemEdit::~CPropTreeItemEdit()
{
    // Destroyed here, while m_sEdit and the other members still exist for handlers that run as the
    // window goes.
    DestroyWindow();
}

void CPropTreeItemEdit::InvalidateList()
{
    if (m_pProp && ::IsWindow(m_pProp->GetList()->GetSafeHwnd()))
        m_pProp->GetList()->Invalidate();
}

void CPropTreeItemEdit::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (!pDC)
        return;
    if (IsSelected())
        DrawHighlightFrame(pDC, rc);
    CString shown = m_sEdit;
    if (m_bPassword) {
        // Masks the local copy, one asterisk for each character; m_sEdit keeps the real text.
        for (int i = 0; i < shown.GetLength(); ++i)
            shown.SetAt(i, '*');
    }
    DrawValueText(pDC, rc, shown, ValueTextColor(IsReadOnly() ? RGB(128, 128, 128) : RGB(0, 0, 0)),
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

LPARAM CPropTreeItemEdit::GetItemValue()
{
    // The format decides what the result is: the number itself, or a pointer to data inside this
    // item. Such a pointer must not be used after the item is gone, and its contents change with
    // the item.
    switch (m_nFormat) {
    case ValueAsNumber:
        // Reads leading digits: "12ab" gives 12, and text without a leading number gives 0.
        return static_cast<LPARAM>(std::atoi(m_sEdit.GetString()));
    case ValueAsFloat: {
        float value = 0.0f;
        // Text that does not start with a number leaves the previous m_fValue in place.
        if (std::sscanf(m_sEdit.GetString(), "%f", &value) == 1)
            m_fValue = value;
        return reinterpret_cast<LPARAM>(&m_fValue);
    }
    default:
        return reinterpret_cast<LPARAM>(m_sEdit.GetString());
    }
}

void CPropTreeItemEdit::SetItemValue(LPARAM lParam)
{
    switch (m_nFormat) {
    case ValueAsNumber:
        m_sEdit.Format("%d", static_cast<int>(lParam));
        break;
    case ValueAsFloat: {
        const auto* value = reinterpret_cast<const float*>(lParam);
        // A null pointer leaves the value unchanged and skips the repaint.
        if (!value)
            return;
        m_fValue = *value;
        char text[260];
        // Writes six decimals, so 0.5 becomes "0.500000". Even the largest float needs fewer than
        // 50 characters.
        std::snprintf(text, sizeof text, "%f", static_cast<double>(m_fValue));
        m_sEdit = text;
        break;
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(lParam);
        if (!text)
            return;
        m_sEdit = text;
        if (EditExists()) {
            // An open field takes the new text at once, fully selected so that typing replaces it.
            SetWindowText(m_sEdit);
            SetSel(0, -1);
        }
        break;
    }
    }
    InvalidateList();
}

void CPropTreeItemEdit::OnMove()
{
    if (EditExists())
        SetWindowPos(nullptr, m_rc.left, m_rc.top, m_rc.Width(), m_rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPropTreeItemEdit::OnRefresh()
{
    // Replaces whatever was typed but not yet committed with the stored text.
    if (EditExists())
        SetWindowText(m_sEdit);
}

void CPropTreeItemEdit::OnCommit()
{
    if (!EditExists())
        return;
    ShowWindow(SW_HIDE);
    // A hidden window still gives its text. It is stored as typed for every format; conversion
    // waits until GetItemValue.
    GetWindowText(m_sEdit);
}

void CPropTreeItemEdit::OnActivate()
{
    if (!m_pProp)
        return;
    CPropTreeList* list = m_pProp->GetList();
    // The window is made on the first activation and reused afterwards.
    if (!EditExists()) {
        if (!Create(WS_CHILD | ES_AUTOHSCROLL, m_rc, list, GetItemID()))
            return;
        if (CFont* font = CPropTree::GetNormalFont())
            SetFont(font, FALSE);
    }
    // Set on each activation, so a change of m_bPassword takes effect the next time; 0 shows plain
    // characters.
    SetPasswordChar(m_bPassword ? '*' : 0);
    SetWindowText(m_sEdit);
    SetSel(0, -1);
    // The tree activates selected items; their field sits inside the highlight frame. An item
    // activated otherwise gets an empty rectangle: focused, but not shown.
    CRect target;
    if (IsSelected()) {
        CDC* pDC = list->GetDC();
        if (pDC) {
            // The returned rectangle is used for the field, which leaves the frame around it
            // visible.
            target = DrawHighlightFrame(pDC, m_rc);
            list->ReleaseDC(pDC);
        }
    }
    SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    SetFocus();
    ShowDynamicHelp();
}

UINT CPropTreeItemEdit::OnGetDlgCode()
{
    // Keeps a dialog's keyboard handling from taking Return and the arrow keys before OnKeyDown
    // and OnKeyUp see them.
    return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS;
}

void CPropTreeItemEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if ((nChar == VK_UP || nChar == VK_DOWN) && m_pProp) {
        // Stores the text before the tree moves on; the posted key is handled after this handler
        // returns.
        Commit();
        m_pProp->GetList()->PostMessage(WM_KEYDOWN, nChar, static_cast<LPARAM>(nRepCnt));
    }
    // Tested after Commit, so the key is not passed on if the window went away meanwhile.
    if (EditExists())
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPropTreeItemEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN)
        Commit();
    if (EditExists())
        CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CPropTreeItemEdit::OnKillFocusReflect()
{
    // Moving the focus elsewhere accepts the typed text, just as Return does.
    Commit();
}

}  // namespace PropTree
