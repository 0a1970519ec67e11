// CFormView: a view whose client holds the controls of a dialog template (registered with
// platform::RegisterDialogTemplate), laid out in the template's dialog units and font, with the
// dialog's face colour behind them; commands and notifications of the controls reach the view's
// message map, data exchange runs through UpdateData (OnInitialUpdate writes the members).
// Threads: UI thread. Ownership: as every view, the object deletes itself when its window goes.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/DocView.h"

class PLATFORM_API CFormView : public CView {
public:
    explicit CFormView(UINT templateId);
    ~CFormView() override;

    UINT GetTemplateId() const { return m_templateId; }
    // The size of the template's client area in pixels (its extent before any sizing).
    CSize GetTemplateSize() const { return m_templateSize; }

    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;
    // Writes the members into the controls (UpdateData (FALSE)).
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    bool MakeControls();

    UINT m_templateId;
    CFont m_font;
    CSize m_templateSize{0, 0};
};
