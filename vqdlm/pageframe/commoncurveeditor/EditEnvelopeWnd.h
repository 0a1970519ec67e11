// CEditEnvelopeWnd: the strip at the bottom right of the envelope editor page. Four check buttons
// of a tool bar (pictures of bitmap 3009) choose what the mouse and the spin control change in the edited envelope (0 horizontal offset,
// 1 upper limit, 2 lower limit, 3 zoom, 4 none); the spin control steps the offset by 0.01 s and
// the limits by 0.5 % (the lower limit the other way round) and the value text shows it.
// The spin arithmetic is the static part (GetRange, PosToValue, ValueToPos) so that it can be
// checked without a window.
// Thread: the page's UI thread. Owned by the page window (a member); edits the page's envelope
// (not owned), which outlives it.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Static.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"

#include <memory>

class CEnvelopeWnd;

class CEditEnvelopeWnd : public CWnd {
public:
    enum Mode { kOffset = 0, kUpperLimit = 1, kLowerLimit = 2, kZoom = 3, kNone = 4 };
    static constexpr UINT kSpinId = 5225;
    static constexpr UINT kButtonIds[4] = {32771, 32772, 32773, 32776};

    CEditEnvelopeWnd();
    ~CEditEnvelopeWnd() override;

    void SetParentPage(CEnvelopeWnd* page) { m_pParent = page; }
    // The envelope being edited (null: none).
    void SetEnvelope(CommonAE::CCommonEnvelope* envelope);
    void EnableControls(BOOL enable);
    int GetMode() const { return m_mode; }
    CString GetValueText() const { return m_valueString; }
    CSpinButtonCtrl& GetSpin() { return m_spin; }
    CToolBar& GetToolBar() { return m_toolbar; }
    // Lets go of the tool bar's pictures (the page does it before it is deleted).
    void DeleteToolbarImages();

    // The spin arithmetic of a mode for the parameter's minimum and maximum.
    static int GetRange(int mode, double minimum, double maximum);
    static double PosToValue(int mode, int position, double minimum, double maximum);
    static int ValueToPos(int mode, double value, double minimum, double maximum);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnModeButton(UINT id);
    afx_msg void OnDeltaPos(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // Minimum and maximum of the current mode's parameter; false without an envelope.
    bool Limits(double& minimum, double& maximum) const;
    double CurrentValue() const;
    void InitializeSpinControlValues();
    void DisplayValue();
    void DisplayHorizontalOffset();
    void DisplayUpperLimit();
    void DisplayLowerLimit();
    void SetMode(int mode);

    CEnvelopeWnd* m_pParent = nullptr;                 // the page; not owned
    CommonAE::CCommonEnvelope* m_pEnvelope = nullptr;  // not owned
    int m_mode = kNone;
    void CheckOnly(int mode);  // checks the button of `mode` (kNone: none), unchecks the others

    CToolBar m_toolbar;
    std::unique_ptr<CImageList> m_pImageList;  // the tool bar's pictures; the bar borrows them
    CSpinButtonCtrl m_spin;
    CStatic m_value;
    CString m_valueString;
    CToolTipCtrl m_toolTips;
};
