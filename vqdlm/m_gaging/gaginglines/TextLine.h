// Merlin::CTextLine: a display line of one label with a text, a right-aligned second text and an
// inverted character range; the header, status and caption lines of the gauging pages and the
// text entries of a screen layout. Its two fonts are of one kind (the display font Merlin8 or
// "Arial") with their own weights and are made again for each MoveLine.
// Thread: the page's user-interface thread. Owned by the page that made it.
#pragma once

#include "vqdlm/m_gaging/gaginglines/GagingLine.h"
#include "vqdlm/m_gaging/gaginglines/SmartLabel.h"

namespace Merlin {

class CTextLine : public CGagingLine {
public:
    // Font kinds.
    static constexpr int kDisplayFont = 1;  // Merlin8; any other kind is "Arial"

    // The label at (0, 0)-(100, height) with the background and the colours.
    CTextLine(CWnd* parent, COLORREF background, int height, COLORREF textColor, COLORREF secondTextColor, int fontKind,
              int firstWeight, int secondWeight);
    ~CTextLine() override;

    void SetTransparent(int flag) override;
    void Show(int flag) override;
    void SetText(CString text) override;
    void SetSecondText(CString text) override;
    void MoveLine(int x, int y, int width, int height) override;
    void SetHighlight(int first, int end) override;

    // Positive n: the fonts are at most width / n high; otherwise width / 18 applies.
    void SetCharsPerWidth(int chars) { m_nCharsPerWidth = chars; }
    CSmartLabel& Label() { return m_Label; }

private:
    void MakeFont(CFont& font, int height, int weight);

    CFont m_FirstFont;
    CFont m_SecondFont;
    CSmartLabel m_Label;
    int m_nFontKind;
    int m_nFirstWeight;
    int m_nSecondWeight;
    int m_nCharsPerWidth = -1;
};

}  // namespace Merlin
