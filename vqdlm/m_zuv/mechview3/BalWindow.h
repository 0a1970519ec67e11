// CBalWindow: the page window of mechview3, a balancer's unbalance and speed on one line: a sine
// symbol and the unbalance (µm/s, or nm in unit mode 1, 0 while the module holds) on the left
// half, a speed symbol and the speed on the right half, both values in labels stretched to their
// size; "MODULE_IS_OFFLINE2" while the module is not shown. It asks for state, speed and
// unbalance at attachment and at every wake, and otherwise follows the module's telegrams.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_zuv/mechview3/StretchLabel.h"
#include "vqdlm/pageframe/balwidgets/CompactBalancerPage.h"

namespace MechView3 {

class CBalWindow : public CCompactBalancerPage {
public:
    CBalWindow();
    ~CBalWindow() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void ShowSelection() override;
    void ShowValues() override;
    void Hide() override;
    void ShowSpeed(int speed) override;
    void ShowUnbalance() override;
    void DrawFrame(CDC& dc, int width, int height);
    void DrawSymbols(CDC& dc, int width, int height);

    CStretchLabel m_unbalanceLabel;
    CStretchLabel m_speedLabel;
    CFont m_boldFont;
    COLORREF m_background = 0;
    COLORREF m_activeColour = 0;
};

}  // namespace MechView3
