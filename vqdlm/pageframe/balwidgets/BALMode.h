// CBALMode: the mode picture of a balancer live page (76 x 68 pixels, one of ten, optionally
// inverted, in a black frame); index 0 draws nothing.
// Thread: the page's user-interface thread. Owned by its page window.
#pragma once

#include "vqdlm/pageframe/balwidgets/BalWidget.h"

class CBALMode : public CBalWidget {
public:
    static constexpr int kModes = 10;

    // The live pages' identifiers for the indexes 1 to 10.
    void SetDefaultBitmaps();
    // Another library's ten identifiers.
    void SetBitmaps(const WORD (&ids)[kModes]);
    // An index above 10 is ignored.
    void SetMode(int index, int inverted);
    int GetMode() const { return m_index; }
    int IsInverted() const { return m_inverted; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    WORD m_bitmaps[kModes] = {};
    int m_index = 1;
    int m_inverted = 0;
    int m_lastIndex = 0;
    int m_lastInverted = 0;
};
