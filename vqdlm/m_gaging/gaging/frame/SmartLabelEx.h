// CSmartLabelEx: the label of the gauging header panel, whose font follows its height: with a face
// name set, every size change makes the font again as high as the client area.
// Thread: the page's user-interface thread. Owned by the header panel (CGagingHeader).
#pragma once

#include "vqdlm/m_gaging/gaginglines/SmartLabel.h"

namespace Gaging {

class CSmartLabelEx : public CSmartLabel {
public:
    CSmartLabelEx();
    ~CSmartLabelEx() override;

    // The face of the sized font; the weight becomes 400.
    void SetFontFace(const char* face);
    const CString& GetFontFace() const { return m_FaceName; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CFont m_SizedFont;   // made on every size change
    CFont m_SecondFont;  // "Arial" 28, made at construction
    CString m_FaceName;
    int m_nWeight = 0;
};

}  // namespace Gaging
