// PropTree::CPropTreeItemStatic: the read-only text property (see PropTreeItemStatic.h).
#include "vqlib/vqgui/PropTreeItemStatic.h"

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeDraw.h"

namespace PropTree {

CPropTreeItemStatic::CPropTreeItemStatic() = default;

CPropTreeItemStatic::~CPropTreeItemStatic() = default;

void CPropTreeItemStatic::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (!pDC)
        return;
    if (IsSelected())
        DrawHighlightFrame(pDC, rc);
    const UINT format = m_nHeight == kRowHeight ? (DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX) : DT_NOPREFIX;
    DrawValueText(pDC, rc, m_sAttribute, ValueTextColor(kDimTextColor), format);
}

LONG CPropTreeItemStatic::GetHeight()
{
    return m_nHeight;
}

LPARAM CPropTreeItemStatic::GetItemValue()
{
    return reinterpret_cast<LPARAM>(m_sAttribute.GetString());
}

void CPropTreeItemStatic::SetItemValue(LPARAM lParam)
{
    if (!lParam)
        return;
    const char* text = reinterpret_cast<const char*>(lParam);
    // The same text again (a module that answers every poll alike) leaves the picture as it is.
    if (m_sAttribute == text)
        return;
    m_sAttribute = text;
    // An item that is not yet in a tree (or whose tree has no window) just keeps the text.
    if (m_pProp && ::IsWindow(m_pProp->GetList()->GetSafeHwnd()))
        m_pProp->GetList()->Invalidate();
}

void CPropTreeItemStatic::OnActivate()
{
    ShowDynamicHelp();
}

}  // namespace PropTree
