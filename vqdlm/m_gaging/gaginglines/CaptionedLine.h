// Merlin::CCaptionedLine: what the bar-graph, tolerance, bit and touch-trigger lines share: a
// caption label in the display font (weight 400), the unit "none", and showing or hiding the
// line's windows together.
// Thread: the page's user-interface thread. Owned by the page that made the line; the line owns
// its label, font and indicator window.
#pragma once

#include "vqdlm/m_gaging/gaginglines/GagingLine.h"
#include "vqdlm/m_gaging/gaginglines/SmartLabel.h"

#include <vector>

namespace Merlin {

class CCaptionedLine : public CGagingLine {
public:
    ~CCaptionedLine() override;

    void Show(int flag) override;
    void SetText(CString text) override;

    CSmartLabel& CaptionLabel() { return m_Caption; }

protected:
    // Creates the caption label at the rectangle with the background colour.
    CCaptionedLine(CWnd* parent, COLORREF background, const CRect& caption);
    // The line's further windows, shown and hidden with the caption.
    void AddWindow(CWnd* window) { m_Windows.push_back(window); }
    // Hides the line's windows (when visible) and clears the labels' font pointers, then makes
    // the caption font of height min(h, w/18) in logical units; BeginMove before placing the
    // windows, EndMove after.
    void BeginMove(int x, int y, int w, int h);
    void EndMove();
    virtual void ClearFonts();

    CFont m_CaptionFont;
    CSmartLabel m_Caption;

private:
    void ShowWindows(int command);

    std::vector<CWnd*> m_Windows;  // not owned: members of the derived line
};

}  // namespace Merlin
