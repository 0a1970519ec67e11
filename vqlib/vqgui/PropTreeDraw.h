// Drawing helpers of the property tree: the gradient band behind top-level rows and selected
// labels, the expand box, the dotted row separator, the text of an item's value, and a scope that
// selects a GDI object into a device context and puts the previous one back.
//
// Threads: the user-interface thread (or any thread that owns the device context). Nothing here
// owns the device context; CDCSelection owns nothing but the duty to restore.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"

namespace PropTree {

// Colours of the tree's drawing (COLORREF).
inline constexpr COLORREF kTopLevelBandColor = RGB(242, 238, 223);  // band behind top-level rows
inline constexpr COLORREF kSelectionColor = RGB(255, 204, 133);     // selected label, value frame
inline constexpr COLORREF kSelectionColorLow = RGB(255, 128, 0);    // the same at 8 bits per pixel or less
inline constexpr COLORREF kLeftBandColor = RGB(244, 240, 232);      // 16-pixel band at the list's left edge
inline constexpr COLORREF kDisplayOnlyColor = RGB(134, 134, 134);   // frame and label band of display-only mode
inline constexpr COLORREF kDimTextColor = RGB(128, 128, 128);       // unchecked labels, static values
inline constexpr COLORREF kWashHatchColor = RGB(96, 96, 96);        // greyed hatch at low colour depth

// Size of the expand box as drawn, pixels (its hit rectangle is one pixel smaller).
inline constexpr int kExpandBoxDrawSize = 9;

// A band of 1-pixel lines from r.left to r.right (exclusive), one per row of r: the first
// H / 3 + 1 rows in `color`, each later row darker by 3 per colour component and row. Components
// stop at 0 (a tall band never wraps round to a bright colour). Nothing for an empty height.
void FillGradient(CDC* pDC, const RECT& r, COLORREF color);

// The expand box with its top-left corner at (x, y): a 9 × 9 frame in the button-shadow colour,
// white inside or transparent, a horizontal bar, and a vertical bar while collapsed.
void DrawExpandBox(CDC* pDC, LONG x, LONG y, BOOL bExpanded, BOOL bWhiteInside);

// The row separator at screen row y: pixels in the button-shadow colour at x = 16, 18, 20 … up
// to and including x = `right`.
void DrawDottedLine(CDC* pDC, LONG y, LONG right);

// True when the context has more than 8 bits per pixel (gradients instead of flat fills).
bool IsHighColor(CDC* pDC);

// The text of an item's value: `text` drawn into rc in the tree's normal font and `color` on a
// transparent background, with the DT_* `format`; the context's font, text colour and background
// mode are put back.
void DrawValueText(CDC* pDC, const RECT& rc, const CString& text, COLORREF color, UINT format);

// Selects a GDI object for the life of the scope and restores the previous one. The object must
// outlive the scope.
class CDCSelection {
public:
    CDCSelection(CDC* pDC, HGDIOBJ object) : m_pDC(pDC), m_previous(pDC ? ::SelectObject(pDC->m_hDC, object) : nullptr)
    {
    }
    ~CDCSelection()
    {
        if (m_pDC && m_previous)
            ::SelectObject(m_pDC->m_hDC, m_previous);
    }
    CDCSelection(const CDCSelection&) = delete;
    CDCSelection& operator=(const CDCSelection&) = delete;

private:
    CDC* m_pDC;
    HGDIOBJ m_previous;
};

// Saves the context's state (clip region, colours, objects) and restores it at the end of the scope.
class CDCStateScope {
public:
    explicit CDCStateScope(CDC* pDC) : m_pDC(pDC), m_saved(pDC ? pDC->SaveDC() : 0) {}
    ~CDCStateScope()
    {
        if (m_pDC && m_saved)
            m_pDC->RestoreDC(m_saved);
    }
    CDCStateScope(const CDCStateScope&) = delete;
    CDCStateScope& operator=(const CDCStateScope&) = delete;

private:
    CDC* m_pDC;
    int m_saved;
};

}  // namespace PropTree
