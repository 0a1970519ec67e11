/*
 * Shows a file path as a row of the tree and, once activated, lays a child window with an edit
 * field and a browse button over the value. The window is created at the first activation and
 * reused afterwards, with m_bEditing telling whether it is in use. A change in the field is copied
 * to m_sPath at once, so committing has only to hide the window and give the focus back to the
 * tree. The button's handler sets m_bReactivate, which DrawAttribute turns into a fresh
 * OnActivate.
 */
#include "vqlib/vqgui/proptree/PropTreeItemFileDialog.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/FileDialog.h"
#include "vqlib/vqgui/GuiLog.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeList.h"

namespace PropTree {

namespace {

constexpr int kButtonWidth = 15;  // pixels, at the right edge
constexpr int kEditGap = 20;      // the edit field ends this far from the right edge

}  // namespace

BEGIN_MESSAGE_MAP(CPropTreeItemFileDialog, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CPropTreeItemFileDialog::CPropTreeItemFileDialog() : m_EditField(this), m_Button(this) {}

CPropTreeItemFileDialog::~CPropTreeItemFileDialog()
{
    // The windows go while m_EditField and m_Button still exist; the base class destructor runs
    // only after both members are gone.
    if (WindowExists())
        DestroyWindow();
}

void CPropTreeItemFileDialog::StartEditing()
{
    if (!::IsWindow(m_EditField.GetSafeHwnd()))
        return;
    m_EditField.SetWindowText(m_sPath);
    m_EditField.SetFocus();
    m_EditField.SetSel(0, -1);
}

void CPropTreeItemFileDialog::OnActivate()
{
    m_bEditing = TRUE;
    if (WindowExists()) {
        MoveWindow(m_rc);
        ShowWindow(SW_SHOW);
        StartEditing();
    } else if (m_pProp != nullptr) {
        m_rcValue = m_rc;
        // OnCreate runs inside this call and ends with StartEditing, so a new window gets its text
        // and selection there.
        CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, m_rc, m_pProp->GetList(), kWindowId);
    }
    ShowDynamicHelp();
}

int CPropTreeItemFileDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    GUI_CHECK_IN("PropTree::CPropTreeItemFileDialog::OnCreate",
                 m_Button.Create("...", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, ID_BUTTON_HELPER),
                 "m_SpinButton.Create failed");
    m_Button.SetFont(CPropTree::GetNormalFont());
    SetFont(CPropTree::GetNormalFont());
    GUI_CHECK_IN("PropTree::CPropTreeItemFileDialog::OnCreate",
                 m_EditField.Create(WS_CHILD | WS_VISIBLE | ES_NOHIDESEL | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), this,
                                    ID_SPIN_EDIT_EDIT_FIELD),
                 "Create failed");
    m_EditField.SetFont(CPropTree::GetNormalFont());
    CRect client;
    GetClientRect(&client);
    // Both children were created 10 by 10 pixels; this gives them their places. In a client area
    // 100 pixels wide the field takes 0 to 80 and the button 85 to 100.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    StartEditing();
    return 0;
}

void CPropTreeItemFileDialog::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (::IsWindow(m_Button.GetSafeHwnd()))
        m_Button.MoveWindow(cx - kButtonWidth, 0, kButtonWidth, cy);
    if (::IsWindow(m_EditField.GetSafeHwnd()))
        m_EditField.MoveWindow(0, 0, cx - kEditGap, cy);
}

void CPropTreeItemFileDialog::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (m_bReactivate && !m_bEditing) {
        // Cleared before OnActivate, so that a drawing caused by the activation does not start
        // another one.
        m_bReactivate = FALSE;
        OnActivate();
    }
    CRect r(rc);
    if (IsSelected())
        r = DrawHighlightFrame(pDC, r);
    m_rcValue = r;
    // An open window follows the value rectangle to wherever the row is drawn now.
    if (WindowExists() && IsWindowVisible())
        MoveWindow(m_rcValue);
    if (m_bEditing)
        return;
    CFont* const oldFont = pDC->SelectObject(CPropTree::GetNormalFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(ValueTextColor(IsReadOnly() ? RGB(128, 128, 128) : RGB(0, 0, 0)));
    pDC->DrawText(m_sPath, m_sPath.GetLength(), &r, DT_SINGLELINE | DT_VCENTER);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

void CPropTreeItemFileDialog::OnCommit()
{
    // Cleared before the window is hidden: hiding takes the focus from the edit field, and
    // OnEditKillFocus would otherwise commit a second time.
    m_bEditing = FALSE;
    if (WindowExists())
        ShowWindow(SW_HIDE);
    if (m_pProp != nullptr && ::IsWindow(m_pProp->GetSafeHwnd()))
        m_pProp->SetFocus();
}

void CPropTreeItemFileDialog::OnEditKillFocus()
{
    if (m_bEditing)
        Commit();
}

void CPropTreeItemFileDialog::OnEditChanged()
{
    if (::IsWindow(m_EditField.GetSafeHwnd()))
        m_EditField.GetWindowText(m_sPath);
}

void CPropTreeItemFileDialog::OnEditKeyDown(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/) {}

void CPropTreeItemFileDialog::OnEditKeyUp(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/) {}

void CPropTreeItemFileDialog::OnButtonClicked()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    if (dialog.DoModal() == IDOK)
        m_sPath = dialog.GetPathName();
    m_bReactivate = TRUE;  // the dialog took the focus; the next drawing reopens the field
    if (m_pProp != nullptr)
        m_pProp->InvalidateTree();
}

}  // namespace PropTree
