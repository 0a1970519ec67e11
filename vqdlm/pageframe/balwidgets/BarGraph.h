// CBarGraph: the unbalance bar of a balancer live page with its scale (0 to 200, or 0 to 1000 in
// the coarse scale, switched with hysteresis above 190 and below 160) and the marks of the two
// limits L1 and L2. Only what changed is redrawn.
// Thread: the page's user-interface thread. Owned by its page window.
#pragma once

#include "vqdlm/pageframe/balwidgets/BalWidget.h"

class CBarGraph : public CBalWidget {
public:
    static constexpr int kUpperSwitch = 190;
    static constexpr int kLowerSwitch = 160;

    CBarGraph();

    void SetLimit1(int limit);
    void SetLimit2(int limit);
    void SetValue(int value);

    int GetValue() const { return m_value; }
    BOOL IsCoarse() const { return m_coarse; }
    // The drawn bar length and mark position of a value in the current scale.
    int DrawnLength(int value) const;
    int DrawnLimit(int limit) const;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void SetLimit(int& stored, int limit);
    void DrawMark(CDC& dc, const char* caption, int position);

    int m_value = 0;
    int m_limit1 = 0;
    int m_limit2 = 0;
    BOOL m_coarse = FALSE;
    CFont m_font;
};
