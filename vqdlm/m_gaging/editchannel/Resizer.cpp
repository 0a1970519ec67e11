/*
 * Shifts and stretches the listed controls by a share of each size change. AddItem fills the list,
 * and Resize applies it in that order to the places the controls have at that moment.
 */
#include "vqdlm/m_gaging/editchannel/Resizer.h"

void CResizer::AddItem(int id, int kind, float xFactor, float yFactor)
{
    m_Items.push_back({id, kind, xFactor, yFactor});
}

void CResizer::Resize(int cx, int cy)
{
    // Both zero means no size yet, so a first size of 0, 0 leaves the next one to be the
    // reference.
    if (m_nWidth == 0 && m_nHeight == 0) {
        m_nWidth = cx;
        m_nHeight = cy;
        return;
    }
    const int dx = cx - m_nWidth;
    const int dy = cy - m_nHeight;
    m_nWidth = cx;
    m_nHeight = cy;
    for (const CResizeItem& item : m_Items) {
        CWnd* control = m_pDialog->GetDlgItem(item.id);
        if (control == nullptr)
            continue;
        CRect rect;
        // Read anew for each item, so a control listed twice keeps what its first item did.
        control->GetWindowRect(&rect);
        m_pDialog->ScreenToClient(&rect);
        int left = rect.left;
        int top = rect.top;
        int width = rect.Width();
        int height = rect.Height();
        // The cut is toward zero in both directions: with factor 0.25, growth 10 gives 2 and
        // growth -10 gives -2.
        const int x = static_cast<int>(static_cast<float>(dx) * item.xFactor);
        const int y = static_cast<int>(static_cast<float>(dy) * item.yFactor);
        switch (item.kind) {
        case kMoveX:
            left += x;
            break;
        case kMoveY:
            top += y;
            break;
        case kMoveXY:
            left += x;
            top += y;
            break;
        case kWiden:
            width += x;
            break;
        case kHeighten:
            height += y;
            break;
        case kWidenHeighten:
            width += x;
            height += y;
            break;
        default:
            break;
        }
        control->MoveWindow(left, top, width, height);
        control->Invalidate();
    }
}
