// CAEScrollBar: the time graph's horizontal scroll bar (child id 1 of CAEGraph). Every scroll
// action moves the position and posts WM_SETSCROLLPOS with it to the graph; its background is grey.
// Lives on the graph's thread; a member of the graph.
#pragma once

#include "platform/ui/ScrollBar.h"

class CAEScrollBar : public CScrollBar {
public:
    CAEScrollBar();
    ~CAEScrollBar() override;

    // Reflected WM_HSCROLL: the new position by the code (end-of-scroll posts nothing).
    afx_msg void HScroll(UINT code, UINT pos);
    // Reflected control colour: the grey background brush.
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brush;
};
