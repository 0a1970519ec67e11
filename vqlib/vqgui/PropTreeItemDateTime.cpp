/*
 * Lets a date be edited in place, the item being at once a tree row and a picker window.
 * DrawAttribute paints the value as text, and OnActivate lays the picker over it, creating it on
 * first use. m_Time and the picker hold the same date in two places, so SetItemValue writes to
 * both, while DrawAttribute and OnCommit read the picker back. Loss of focus leads through
 * EndEditing to the base class's Commit, which calls OnCommit.
 */
#include "vqlib/vqgui/PropTreeItemDateTime.h"

#include "platform/ui/DeviceContext.h"
#include "vqlib/vqgui/GuiLog.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeList.h"

#include <cstdio>

namespace PropTree {

namespace {

constexpr COLORREF kReadOnlyText = RGB(128, 128, 128);
constexpr COLORREF kText = RGB(0, 0, 0);

}  // namespace

BEGIN_MESSAGE_MAP(CPropTreeItemDateTime, CDateTimeCtrl)
ON_WM_KILLFOCUS()
ON_NOTIFY_REFLECT(NM_KILLFOCUS, OnKillFocusNotify)
ON_MESSAGE(kCommitMessage, OnCommitMessage)
END_MESSAGE_MAP()

CPropTreeItemDateTime::CPropTreeItemDateTime() = default;

CPropTreeItemDateTime::~CPropTreeItemDateTime()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CPropTreeItemDateTime::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (!GUI_CHECK_IN("PropTree::CPropTreeItemDateTime::DrawAttribute", m_pProp != nullptr, "no PropTree set"))
        return;
    CRect r(rc);
    if (IsSelected())
        r = DrawHighlightFrame(pDC, r);
    CFont* const oldFont = pDC->SelectObject(CPropTree::GetNormalFont());
    pDC->SetTextColor(ValueTextColor(IsReadOnly() ? kReadOnlyText : kText));
    pDC->SetBkMode(TRANSPARENT);
    // A picker window, even a hidden one, overrides the stored value here; m_Time stays as it was
    // when the picker reports no valid time.
    if (::IsWindow(m_hWnd)) {
        CTime shown;
        if (GetTime(shown) == GDT_VALID)
            m_Time = shown.GetTime();
    }
    int day = 0;
    int month = 0;
    int year = 0;
    struct tm local {};
    // tm_mon counts from 0 and tm_year from 1900, so 5 March 2024 comes as 5, 2, 124 and is drawn
    // as 05.03.2024. When the conversion fails, the zeros remain and the text is 00.00.0000.
    if (localtime_r(&m_Time, &local) != nullptr) {
        day = local.tm_mday;
        month = local.tm_mon + 1;
        year = local.tm_year + 1900;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    const int drawn = pDC->DrawText(text, -1, &r, DT_SINGLELINE | DT_VCENTER);
    GUI_CHECK_IN("PropTree::CPropTreeItemDateTime::DrawAttribute", drawn != 0, "DrawText failed");
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

LPARAM CPropTreeItemDateTime::GetItemValue()
{
    return reinterpret_cast<LPARAM>(&m_Time);
}

void CPropTreeItemDateTime::SetItemValue(LPARAM lParam)
{
    m_Time = lParam != 0 ? *reinterpret_cast<const time_t*>(lParam) : 0;
    // Without this the next DrawAttribute would read the old date from the picker and undo the new
    // value.
    if (::IsWindow(m_hWnd))
        SetTime(CTime(m_Time));
}

CRect CPropTreeItemDateTime::PickerRect() const
{
    CRect r = m_rc;
    r.right += 1;
    return r;
}

void CPropTreeItemDateTime::OnMove()
{
    if (::IsWindow(m_hWnd) && IsWindowVisible())
        MoveWindow(PickerRect());
}

void CPropTreeItemDateTime::OnActivate()
{
    if (!::IsWindow(m_hWnd) && m_pProp != nullptr) {
        if (!Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_RIGHTALIGN, PickerRect(), m_pProp->GetList(), GetItemID()))
            GUI_LOG_IN("PropTree::CPropTreeItemDateTime::OnActivate", VQGUI_LEVEL_ERROR,
                       "failed to create DateTimeCtrl");
        else
            SetTime(CTime(m_Time));
    }
    if (::IsWindow(m_hWnd)) {
        SetFont(CPropTree::GetNormalFont());
        MoveWindow(PickerRect());
        ShowWindow(SW_SHOW);
        SetFocus();
    }
    ShowDynamicHelp();
}

void CPropTreeItemDateTime::OnCommit()
{
    if (::IsWindow(m_hWnd)) {
        // Posted, not sent, so the redraw waits until the running Commit is done.
        PostMessage(kCommitMessage);
        CTime shown;
        if (GetTime(shown) == GDT_VALID)
            m_Time = shown.GetTime();
    }
}

void CPropTreeItemDateTime::EndEditing()
{
    if (::IsWindow(m_hWnd))
        ShowWindow(SW_HIDE);
    // Both focus handlers end here, and hiding a focused picker can itself take the focus away;
    // the active mark, cleared by Commit, lets only the first of these calls commit.
    if (IsActivated())  // not yet committed
        Commit();
}

void CPropTreeItemDateTime::OnKillFocus(CWnd* pNewWnd)
{
    CDateTimeCtrl::OnKillFocus(pNewWnd);
    EndEditing();
}

void CPropTreeItemDateTime::OnKillFocusNotify(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    EndEditing();
    *pResult = 0;
}

LRESULT CPropTreeItemDateTime::OnCommitMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (m_pProp != nullptr)
        m_pProp->InvalidateTree();
    return 0;
}

}  // namespace PropTree
