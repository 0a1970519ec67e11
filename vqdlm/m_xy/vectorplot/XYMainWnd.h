// CXYMainWnd: the page window of vectorplot, the unbalance-vector page of the Wren pre-balancer.
// It plots the unbalance vectors of both planes in an XY plot, with each plane's latest vector as
// magnitude and angle in a label of its trace's colour. After one coordinate query on the attach
// it follows the coordinate telegrams the module sends on its own. Left button zooms in, right
// button out, the middle button stops and resumes the supervision, a middle double-click clears
// the traces (and leaves the page supervising). The zoom and the magnifier are CMagnifiedPlotPage's.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "vqdlm/m_xy/vectorpage/MagnifiedPlotPage.h"
#include "vqdlm/m_zaz/wrenpage/WrenPageWindow.h"
#include "vqlib/vqgui/label/Label.h"

class CXYMainWnd : public VectorPage::CMagnifiedPlotPage<CWrenPageWindow> {
public:
    static constexpr UINT kPlotId = 101;
    static constexpr UINT kPlane1LabelId = 102;
    static constexpr UINT kPlane2LabelId = 103;
    static constexpr COLORREF kLabelBack = RGB(64, 64, 64);

    CXYMainWnd();
    ~CXYMainWnd() override;

    CLabel& Plane1Label() { return m_plane1Label; }
    CLabel& Plane2Label() { return m_plane2Label; }
    BOOL IsSupervising() const { return m_supervising; }

protected:
    void OnAttach() override;
    void OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y) override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnMButtonDown(UINT flags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT flags, CPoint point);
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void AskVector();

    BOOL m_active = FALSE;
    BOOL m_supervising = TRUE;  // vectors are plotted only while set
    COLORREF m_background = 0;
    COLORREF m_activeFrame = 0;
    CLabel m_plane1Label;
    CLabel m_plane2Label;
    CFont m_labelFont;  // the default GUI font, bold, 16 pixels
};
