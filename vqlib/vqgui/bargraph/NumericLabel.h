// CNumericLabel: one integer centred in a framed box (a 2-pixel frame around a filled box), in an
// Arial font whose height follows the box: the smaller side of the box less 6 pixels all round.
// Each setter repaints (without erasing) only when its member changes.
//
// Thread: the user-interface thread of its owner. Owned by the page that creates it as a child
// window, positions it and feeds it.
#pragma once

#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CNumericLabel : public CWnd {
public:
    CNumericLabel() = default;
    ~CNumericLabel() override;
    CNumericLabel(const CNumericLabel&) = delete;
    CNumericLabel& operator=(const CNumericLabel&) = delete;

    void SetValue(int value);
    void SetBkColor(COLORREF colour);
    void SetFrameColor(COLORREF colour);
    int GetValue() const { return m_nValue; }
    COLORREF GetBkColor() const { return m_BkColor; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Changed();

    int m_nValue = 0;
    COLORREF m_BkColor = 0;
    COLORREF m_FrameColor = 0;
};
