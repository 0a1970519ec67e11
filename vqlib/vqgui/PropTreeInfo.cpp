// PropTree::CPropTreeInfo: the description pane (see PropTreeInfo.h).
#include "vqlib/vqgui/PropTreeInfo.h"

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeDraw.h"

namespace PropTree {

namespace {

constexpr int kTextMargin = 4;  // pixels between the frame and the texts

}  // namespace

BEGIN_MESSAGE_MAP(CPropTreeInfo, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPropTreeInfo::CPropTreeInfo() = default;

CPropTreeInfo::~CPropTreeInfo() = default;

// Reads label and info text from the tree's focused item at every paint and keeps no copy, so a
// focus change shows once the pane is invalidated.
void CPropTreeInfo::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    dc.DrawEdge(&client, BDR_SUNKENOUTER, BF_RECT);
    if (!m_pProp)
        return;

    CRect text = client;
    text.DeflateRect(kTextMargin, kTextMargin);
    // The texts grey with the tree window's enabled state, not with the pane's own.
    dc.SetTextColor(::GetSysColor(m_pProp->IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.SetBkMode(TRANSPARENT);

    // The focused item describes itself: its label as the title, its info text as the body.
    CString title;
    CString body;
    if (CPropTreeItem* focus = m_pProp->GetFocusedItem()) {
        title = focus->GetLabelText();
        body = focus->GetInfoText();
    }

    CRect titleRect = text;
    if (!title.IsEmpty()) {
        CFont* bold = CPropTree::GetBoldFont();
        CDCSelection font(&dc, bold ? bold->m_hObject : nullptr);
        // DT_CALCRECT draws nothing but sets titleRect to the text's size, which may be wider than
        // the pane; the drawing below therefore takes only the height from it.
        dc.DrawText(title, &titleRect, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        CRect line(text.left, text.top, text.right, titleRect.bottom);
        dc.DrawText(title, &line, DT_SINGLELINE | DT_NOPREFIX);
    } else {
        titleRect.bottom = titleRect.top;
    }

    if (!body.IsEmpty()) {
        // With a client of 200 × 60 the text area runs from (4, 4) to (196, 56); a title 16 pixels
        // high leaves the body y 20 to 56, and lines beyond that are clipped.
        CRect bodyRect(text.left, titleRect.bottom, text.right, text.bottom);
        CFont* normal = CPropTree::GetNormalFont();
        CDCSelection font(&dc, normal ? normal->m_hObject : nullptr);
        dc.DrawText(body, &bodyRect, DT_WORDBREAK | DT_NOPREFIX);
    }
}

}  // namespace PropTree
