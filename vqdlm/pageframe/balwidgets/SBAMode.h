// CSBAMode: the segment column of a balancer live page: three or four cells of 38 x 33 pixels,
// one per chamber, the current one drawn inverted.
// Thread: the page's user-interface thread. Owned by its page window.
#pragma once

#include "vqdlm/pageframe/balwidgets/BalWidget.h"

class CSBAMode : public CBalWidget {
public:
    // Accepts 3 or 4.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // The cell pictures, top to bottom.
    void SetBitmaps(WORD first, WORD second, WORD third, WORD fourth);
    // Segment n: cell n in mode 4, cell n + 1 in mode 3; 0 none.
    void SetSegment(int segment);
    int GetSegment() const { return m_segment; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int m_mode = 4;
    int m_segment = 0;
    int m_lastSegment = -1;
    WORD m_bitmaps[4] = {};
};
