// CLifeListWnd: the life list of the sensor configuration page: under the heading "not assigned"
// the identifications of the sensors the module found on its sensor bus, one a line ("<5>"),
// entries of 0 left out.
// Thread: the page's user-interface thread. Owned by the page window (CProbesetupWnd), whose
// child it is.
#pragma once

#include "platform/core/Collections.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CLifeListWnd : public CWnd {
public:
    // Takes a copy of the list and redraws.
    void SetLifeList(const CByteArray& list);
    void SetBkColor(COLORREF color) { m_BkColor = color; }
    const CByteArray& GetLifeList() const { return m_LifeList; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    CByteArray m_LifeList;
    COLORREF m_BkColor = RGB(255, 255, 255);
};
