// CPreBalTabCtrl: the tab control of the pre-balancing page: button-face background, Arial 14,
// the tabs of the data set (parameters, calibration and, while the set is calibrated,
// re-balancing).
//
// Thread: the host's user-interface thread. A child of the page window (id 1356), owned by the
// page's views (CPreBalViews); the page's other children are children of this control.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/TabCtrl.h"

namespace Trimpage {

class CPreBalTabCtrl : public CTabCtrl {
public:
    CPreBalTabCtrl();
    ~CPreBalTabCtrl() override;

    // The control, then its font and background colour.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Deletes all tabs; inserts tabs 0 and 1, and tab 2 when `calibrated`.
    void SetTabs(int mode, BOOL calibrated);
    // Rewrites the captions of tabs 0, 1 and, when `calibrated`, 2.
    void RefreshTabTexts(BOOL calibrated);
    void SetCurrentIndex(int index) { m_nCurrentIndex = index; }
    int GetCurrentIndex() const { return m_nCurrentIndex; }
    int GetTabMode() const { return m_nTabMode; }
    COLORREF GetBackgroundColour() const { return m_clrBackground; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_clrBackground = 0;
    CFont m_font;
    int m_nTabMode = 0;
    int m_nCurrentIndex = 0;
};

}  // namespace Trimpage
