// The theme colours of the utility controls: one process-wide table (CZRThemeColors) of the
// colours with which bars, owner-drawn menus, selection highlights and captions are drawn,
// chosen from the Windows version and the visual-style state, and the gradient routines that
// paint with them.
//
// This platform has no Windows version, so RefreshThemeColors takes the classic column even with
// the platform's visual styles on; tests pass fixed Windows facts (CZRFixedSystemFacts) to get the
// Vista and XP columns, and switch the classic look on (platform::ScopedClassicLook) for the
// classic column on those.
//
// UI thread: the table is written by the refresh and read by every drawing routine there.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DcFill.h"
#include "platform/ui/GdiObjects.h"

class IZRSystemFacts;

// Two colours, start then end, of a gradient.
class CZRColorGradient {
public:
    CZRColorGradient() = default;
    CZRColorGradient(COLORREF start, COLORREF end) : m_crStart(start), m_crEnd(end) {}
    // Start = the first system colour, end = the second (COLOR_* indexes).
    CZRColorGradient(int startSysColor, int endSysColor);
    // Start = the colour, end = the colour with its lightness multiplied by (1 + factor).
    CZRColorGradient(COLORREF color, double lightnessFactor);
    // The same from a system colour.
    CZRColorGradient(int sysColor, double lightnessFactor);
    CZRColorGradient(const CZRColorGradient&) = default;
    CZRColorGradient& operator=(const CZRColorGradient&) = default;

    COLORREF GetGradientEndColor() const { return m_crEnd; }

    COLORREF m_crStart = 0;
    COLORREF m_crEnd = 0;
};

// The table; one instance for the process (ThemeColors()).
class CZRThemeColors {
public:
    // Which column of the table the single colours come from.
    enum Column { kColumnVista, kColumnXP, kColumnClassic };

    // Fills the single colours from the column, reading the system colours now; the caption
    // gradients are left as they are.
    void FillColumn(Column column);

    CZRColorGradient m_activeCaption;    // caption bar of an active window
    CZRColorGradient m_inactiveCaption;  // caption bar of an inactive window
    COLORREF m_crButtonShadow = 0;       // tint of disabled tool-bar images
    COLORREF m_crButtonFace = 0;         // status bar background without visual style
    COLORREF m_crMenuImageColumn = 0;    // left column of owner-drawn menu items
    COLORREF m_crMenuBackground = 0;     // text area of owner-drawn menu items
    COLORREF m_crMenuFrame = 0;          // menu separators and item frames
    COLORREF m_crSelectionFrame = 0;     // outline of the selection highlight
    COLORREF m_crSelectionFill = 0;      // selected menu item; start of the highlight gradient
    COLORREF m_crSelectionGradientEnd = 0;
    COLORREF m_crMenuText = 0;
    COLORREF m_crMenuDisabledText = 0;
    COLORREF m_crMenuSelectedText = 0;
    COLORREF m_crBarBackground = 0;  // flat background of bars
    COLORREF m_crBarGradientUpperStart = 0;
    COLORREF m_crBarGradientUpperEnd = 0;
    COLORREF m_crBarGradientLowerStart = 0;
    COLORREF m_crBarGradientLowerEnd = 0;
    COLORREF m_crBarLine = 0;           // pane and tool-bar separators
    COLORREF m_crBarButtonFrame = 0;    // frame of a hot or checked tool-bar button
    COLORREF m_crBarHotButtonFill = 0;  // fill of a hot or checked tool-bar button
};

// A table with the classic column and both caption gradients black to black: what the process
// table holds from its first use until the first refresh.
CZRThemeColors GetThemeColors();
// The process-wide table.
CZRThemeColors& ThemeColors();
// Refills the process table for the running system: the Vista column on Windows Vista or later
// and the XP column on Windows XP while visual styles are active, else the classic column; the
// caption gradients from the caption colours.
void RefreshThemeColors();
// The same for the system the facts describe (the visual-style state is still asked).
void RefreshThemeColors(const IZRSystemFacts& facts);

// One gradient over the rectangle from its top-left corner in `start` to its bottom-right corner
// in `end`, left to right (GRADIENT_FILL_RECT_H) or top to bottom (GRADIENT_FILL_RECT_V).
BOOL GradientFillRect(CDC* dc, const CRect& rect, COLORREF start, COLORREF end, ULONG direction);
BOOL GradientFillRect(CDC* dc, const CRect& rect, const CZRColorGradient& gradient, ULONG direction);
// The bar background: two vertical gradients split at top + (bottom - top) / 2, the upper band
// with the bar gradient upper colours, the lower band with the lower ones.
void FillBarGradient(CDC* dc, const CRect& rect);
// The selection highlight: a vertical gradient from the selection fill to the selection gradient
// end, outlined with a rounded rectangle (5 x 5 corners) in the selection frame colour.
void DrawSelectionHighlight(CDC* dc, const CRect& rect);
