// Drawing helpers of the property tree (see PropTreeDraw.h).
#include "vqlib/vqgui/PropTreeDraw.h"

#include "vqlib/vqgui/PropTree.h"

#include <algorithm>

namespace PropTree {

namespace {

BYTE Darker(BYTE component, int amount)
{
    return static_cast<BYTE>(std::max(0, static_cast<int>(component) - amount));
}

}  // namespace

void FillGradient(CDC* pDC, const RECT& r, COLORREF color)
{
    const LONG height = r.bottom - r.top;
    if (!pDC || height <= 0)
        return;
    // The first third of the band (plus one line) keeps the colour; below it each line gets 3
    // darker per component. One-pixel lines from left to right (exclusive) are one-pixel fills.
    const LONG flat = static_cast<LONG>(height / 3.0 + 1);
    const int width = r.right - r.left;
    const BYTE red = GetRValue(color);
    const BYTE green = GetGValue(color);
    const BYTE blue = GetBValue(color);
    for (LONG i = 0; i < height; ++i) {
        const int amount = i < flat ? 0 : static_cast<int>(3 * (i - flat));
        pDC->FillSolidRect(r.left, r.top + i, width, 1,
                           RGB(Darker(red, amount), Darker(green, amount), Darker(blue, amount)));
    }
}

void DrawExpandBox(CDC* pDC, LONG x, LONG y, BOOL bExpanded, BOOL bWhiteInside)
{
    if (!pDC)
        return;
    CPen frame(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    {
        CDCSelection pen(pDC, frame);
        CDCSelection brush(pDC, ::GetStockObject(bWhiteInside ? WHITE_BRUSH : NULL_BRUSH));
        pDC->Rectangle(x, y, x + kExpandBoxDrawSize, y + kExpandBoxDrawSize);
    }
    CDCSelection pen(pDC, ::GetStockObject(BLACK_PEN));
    pDC->MoveTo(x + 2, y + 4);
    pDC->LineTo(x + 7, y + 4);
    if (!bExpanded) {
        pDC->MoveTo(x + 4, y + 2);
        pDC->LineTo(x + 4, y + 7);
    }
}

void DrawDottedLine(CDC* pDC, LONG y, LONG right)
{
    if (!pDC)
        return;
    if (right < 16)
        return;
    // One pen that sets every other pixel draws the whole row in one call; with a transparent
    // background the pixels between the dots stay as they are. The line's end point is left
    // out, so it ends one pixel after the last dot.
    CPen dots(PS_ALTERNATE, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CDCSelection pen(pDC, dots);
    const int previousMode = pDC->SetBkMode(TRANSPARENT);
    pDC->MoveTo(16, y);
    pDC->LineTo(right + 1, y);
    pDC->SetBkMode(previousMode);
}

bool IsHighColor(CDC* pDC)
{
    return pDC && pDC->GetDeviceCaps(BITSPIXEL) > 8;
}

void DrawValueText(CDC* pDC, const RECT& rc, const CString& text, COLORREF color, UINT format)
{
    CFont* font = CPropTree::GetNormalFont();
    CDCSelection fontScope(pDC, font ? font->m_hObject : nullptr);
    const COLORREF previousColor = pDC->SetTextColor(color);
    const int previousMode = pDC->SetBkMode(TRANSPARENT);
    CRect area(rc);
    pDC->DrawText(text, &area, format);
    pDC->SetBkMode(previousMode);
    pDC->SetTextColor(previousColor);
}

}  // namespace PropTree
