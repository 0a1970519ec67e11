// PropTree::CPropTreeItem: state, links, expanding and drawing of one row (see PropTreeItem.h).
#include "vqlib/vqgui/PropTreeItem.h"

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeDraw.h"

#include <algorithm>
#include <typeinfo>

namespace PropTree {

namespace {

// Layout of a row, pixels.
constexpr LONG kTopLevelLabelIndent = 16;    // label of a top-level row, from the indent
constexpr LONG kLowerLevelLabelIndent = 32;  // label of a lower-level row, from the indent
constexpr LONG kTextInset = 5;               // text inside the label rectangle
constexpr LONG kCheckBoxShift = 24;          // text moved right of a shown check box
constexpr LONG kValueInset = 5;              // value area right of the divider
constexpr LONG kTopLevelExpandLeft = 4;
constexpr LONG kLowerLevelExpandLeft = 21;
constexpr LONG kExpandBoxSize = 8;  // hit rectangle of the expand box
constexpr LONG kCheckBoxSize = 14;
constexpr LONG kHighlightLeft = 16;  // the selection band starts here

}  // namespace

CPropTreeItem::CPropTreeItem() = default;

CPropTreeItem::~CPropTreeItem() = default;

void CPropTreeItem::Increment()
{
    OnIncrement();
}

void CPropTreeItem::Decrement()
{
    OnDecrement();
}

void CPropTreeItem::DrawAttribute(CDC* /*pDC*/, const RECT& /*rc*/) {}

LONG CPropTreeItem::GetHeight()
{
    if (m_pProp && m_pProp->GetList()->GetMode() == CPropTreeList::ModeDisplayOnly)
        return kDisplayOnlyRowHeight;
    return kRowHeight;
}

LPARAM CPropTreeItem::GetItemValue()
{
    return 0;
}

void CPropTreeItem::SetItemValue(LPARAM /*lParam*/) {}

void CPropTreeItem::OnMove() {}

void CPropTreeItem::OnRefresh() {}

void CPropTreeItem::OnCommit() {}

void CPropTreeItem::OnActivate()
{
    ShowDynamicHelp();
}

void CPropTreeItem::OnIncrement() {}

void CPropTreeItem::OnDecrement() {}

void CPropTreeItem::Expand(BOOL bExpand)
{
    if (!bExpand) {
        SetState(kExpanded, FALSE);
        return;
    }
    SetState(kExpanded, TRUE);
    if (!m_pChild || !m_pProp || !::IsWindow(m_pProp->GetSafeHwnd()))
        return;

    // When the new children would end below the tree window, scroll the list down so that
    // (most of) them come into view: one line per child's share of the overflow, at most one
    // line per child.
    LONG children = 0;
    for (CPropTreeItem* child = m_pChild; child; child = child->GetSibling())
        ++children;
    const LONG total = children * GetHeight();
    CRect client;
    m_pProp->GetClientRect(&client);
    const LONG overflow = m_loc.y + total - m_pProp->GetOrigin().y - client.bottom;
    if (overflow <= 0)
        return;
    CPropTreeList* list = m_pProp->GetList();
    if (!::IsWindow(list->GetSafeHwnd()))
        return;
    // The range must already count the new children, or the first line would be clamped to
    // the range as it was before the expansion.
    list->UpdateScrollbar();
    const LONG steps = std::min(overflow / children + 1, children);
    for (LONG i = 0; i < steps; ++i)
        list->LineDown();
}

BOOL CPropTreeItem::IsRootLevel() const
{
    return (m_pProp && m_pParent == m_pProp->GetRootItem()) ? TRUE : FALSE;
}

LONG CPropTreeItem::GetTotalHeight()
{
    LONG height = GetHeight();
    if (IsExpanded()) {
        for (CPropTreeItem* child = m_pChild; child; child = child->GetSibling())
            height += child->GetTotalHeight();
    }
    return height;
}

void CPropTreeItem::Activate()
{
    m_bActivated = TRUE;
    OnActivate();
}

void CPropTreeItem::ShowDynamicHelp()
{
    if (m_pProp && m_pProp->GetDynamicHelpIF())
        m_pProp->ShowDynamicHelp(m_sHelpText);
}

bool CPropTreeItem::IntersectsPaint(CDC* pDC, LONG top, LONG bottom) const
{
    CRect clip;
    if (pDC->GetClipBox(&clip) == NULLREGION)
        return false;
    return top < clip.bottom && bottom > clip.top;
}

LONG CPropTreeItem::DrawItem(CDC* pDC, const RECT& rc, LONG x, LONG y, int nMode)
{
    if (!m_pProp || !pDC)
        return 0;
    m_pProp->AddToVisibleList(this);

    const bool displayOnly = nMode == CPropTreeList::ModeDisplayOnly;
    const CPoint origin = m_pProp->GetOrigin();  // x: divider, y: scroll offset
    const LONG rowTop = displayOnly ? 0 : y;
    const LONG h = GetHeight();
    m_loc = CPoint(x, rowTop);
    m_rc.SetRect(origin.x + kValueInset, rowTop, rc.right, rowTop + h - 1);
    m_rc.OffsetRect(0, -origin.y);

    // Display-only mode draws the selected items only, all in the first row.
    if (displayOnly && !IsSelected())
        return 0;

    const LONG t = rowTop - origin.y;  // row top on the screen
    const bool topLevel = IsRootLevel() != FALSE;
    CRect label;
    if (displayOnly)
        label.SetRect(x, t, rc.right, t + h);
    else if (topLevel)
        label.SetRect(x + kTopLevelLabelIndent, t, rc.right, t + h);
    else
        label.SetRect(x + kLowerLevelLabelIndent, t, origin.x, t + h);

    // Expand and check boxes are hit-tested in content coordinates, so they are placed even
    // when the row is outside the painted area.
    if (m_pChild) {
        m_rcExpand.left = topLevel ? kTopLevelExpandLeft : kLowerLevelExpandLeft;
        m_rcExpand.top = m_loc.y + h / 2 - 6;
        m_rcExpand.right = m_rcExpand.left + kExpandBoxSize;
        m_rcExpand.bottom = m_rcExpand.top + kExpandBoxSize;
    } else {
        m_rcExpand.SetRectEmpty();
    }
    if (IsSelected() && IsCheckBox())
        m_rcCheckbox.SetRect(label.left + 5, m_loc.y + h / 2 - 6, label.left + 5 + kCheckBoxSize, m_loc.y + h / 2 + 8);
    else
        m_rcCheckbox.SetRectEmpty();
    const bool checkBoxShown = !m_rcCheckbox.IsRectEmpty();

    // Rows outside the painted area are only laid out (nothing there would show).
    if (IntersectsPaint(pDC, t, t + h)) {
        const bool highColor = IsHighColor(pDC);
        if (topLevel && !displayOnly) {
            const CRect band(rc.left, t, label.right, t + h);
            if (highColor)
                FillGradient(pDC, band, kTopLevelBandColor);
            else
                pDC->FillSolidRect(&band, ::GetSysColor(COLOR_BTNFACE));
        }
        if (m_pChild)
            DrawExpandBox(pDC, m_rcExpand.left, m_rcExpand.top - origin.y, IsExpanded(), topLevel ? FALSE : TRUE);

        {
            CDCStateScope labelClip(pDC);
            if (!topLevel)
                pDC->IntersectClipRect(&label);

            CRect text = label;
            text.left += kTextInset;
            if (checkBoxShown && !displayOnly)
                text.left += kCheckBoxShift;

            if (!m_sLabel.IsEmpty()) {
                CFont* font = (topLevel || displayOnly) ? CPropTree::GetBoldFont() : CPropTree::GetNormalFont();
                CDCSelection fontScope(pDC, font ? font->m_hObject : nullptr);
                COLORREF color = ::GetSysColor(COLOR_BTNTEXT);
                if (displayOnly) {
                    pDC->FillSolidRect(label.left, label.top, m_rc.left - 10, label.bottom, kDisplayOnlyColor);
                    color = RGB(255, 255, 255);
                }
                pDC->SetBkMode(TRANSPARENT);
                // The width is measured on one line; the text stays centred in the row.
                CRect measured = text;
                pDC->DrawText(m_sLabel, &measured, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CALCRECT);
                measured.top = text.top;
                measured.bottom = text.bottom;
                if (displayOnly)
                    measured.OffsetRect(0, 1);
                if (IsSelected() && !displayOnly) {
                    const CRect band(kHighlightLeft, label.top, label.right, label.bottom);
                    if (highColor)
                        FillGradient(pDC, band, kSelectionColor);
                    else
                        pDC->FillSolidRect(&band, kSelectionColorLow);
                }
                if (IsCheckBox() && !IsSelected() && !IsChecked())
                    color = kDimTextColor;
                else if (!m_pProp->IsWindowEnabled())
                    color = ::GetSysColor(COLOR_GRAYTEXT);
                const COLORREF previous = pDC->SetTextColor(color);
                pDC->DrawText(m_sLabel, &measured, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                pDC->SetTextColor(displayOnly ? ::GetSysColor(COLOR_BTNTEXT) : previous);
            }

            if (checkBoxShown && !displayOnly) {
                CRect box = m_rcCheckbox;
                box.OffsetRect(0, -origin.y);
                pDC->DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | (IsChecked() ? DFCS_CHECKED : 0));
            }
        }

        if (!displayOnly)
            DrawDottedLine(pDC, t + h - 1, rc.right);

        if (!topLevel) {
            CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
            CPen highlight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
            {
                CDCSelection pen(pDC, shadow);
                pDC->MoveTo(origin.x, t);
                pDC->LineTo(origin.x, t + h);
            }
            CDCSelection pen(pDC, highlight);
            pDC->MoveTo(origin.x + 1, t);
            pDC->LineTo(origin.x + 1, t + h);
        }

        CDCStateScope valueClip(pDC);
        pDC->IntersectClipRect(&m_rc);
        DrawAttribute(pDC, m_rc);
    }

    LONG drawn = h;
    if (m_pChild && IsExpanded()) {
        const LONG childIndent = topLevel ? x : x + 16;
        for (CPropTreeItem* child = m_pChild; child; child = child->GetSibling())
            drawn += child->DrawItem(pDC, rc, childIndent, rowTop + drawn, nMode);
    }
    return drawn;
}

LONG CPropTreeItem::GetLabelExtent(CDC* pDC, LONG x) const
{
    const bool topLevel = IsRootLevel() != FALSE;
    // A heading is a plain item: the derived items are the ones that draw a value.
    if (pDC == nullptr || m_sLabel.IsEmpty() || (topLevel && typeid(*this) == typeid(CPropTreeItem)))
        return 0;
    CFont* font = topLevel ? CPropTree::GetBoldFont() : CPropTree::GetNormalFont();
    CDCSelection fontScope(pDC, font ? font->m_hObject : nullptr);
    const LONG left = x + (topLevel ? kTopLevelLabelIndent : kLowerLevelLabelIndent) + kTextInset +
                      (IsCheckBox() ? kCheckBoxShift : 0);
    return left + pDC->GetTextExtent(m_sLabel).cx + kTextInset;
}

CRect CPropTreeItem::DrawHighlightFrame(CDC* pDC, const RECT& r)
{
    if (pDC) {
        CPen frame(PS_SOLID, 1, IsHighColor(pDC) ? kSelectionColor : kSelectionColorLow);
        CDCSelection brush(pDC, ::GetStockObject(HOLLOW_BRUSH));
        CDCSelection pen(pDC, frame);
        pDC->MoveTo(r.left, r.top);
        pDC->LineTo(r.right - 5, r.top);
        pDC->MoveTo(r.left, r.bottom - 1);
        pDC->LineTo(r.right - 5, r.bottom - 1);
    }
    return CRect(r.left, r.top + 1, r.right, r.bottom - 1);
}

}  // namespace PropTree
