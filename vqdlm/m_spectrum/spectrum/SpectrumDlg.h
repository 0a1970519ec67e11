// CSpectrumDlg: the start and stop speed input of the spectrum page (dialog resource 3001, a
// child of the page): two value labels, each the buddy of its up-down control (steps of 1000),
// and a red arrow that marks the row the module's soft keys step. The two speeds are kept at
// least 2000 1/min apart: raising the start pushes the stop, lowering the stop pulls the start.
//
// Thread: the page's user-interface thread. Owned by its page (CSpectrumWindow), which creates it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Static.h"
#include "vqlib/vqgui/label/Label.h"

#ifndef WM_LABELCHANGED
#define WM_LABELCHANGED (WM_USER + 62)  // posted by a label whose text was set; wParam its id
#endif

class CSpectrumDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 3001;
    static constexpr UINT kArrowIconId = 3002;  // icon resource
    static constexpr UINT kStartSpinId = 3002;
    static constexpr UINT kStopSpinId = 3003;
    static constexpr UINT kStartTextId = 3004;
    static constexpr UINT kStopTextId = 3005;
    static constexpr UINT kStartValueId = 3007;
    static constexpr UINT kStopValueId = 3008;
    static constexpr UINT kArrowId = 3009;

    CSpectrumDlg();
    ~CSpectrumDlg() override;
    CSpectrumDlg(const CSpectrumDlg&) = delete;
    CSpectrumDlg& operator=(const CSpectrumDlg&) = delete;

    // Registers the template and the arrow icon (the library's start).
    static void RegisterResources();

    BOOL OnInitDialog() override;
    // The dialog's own brush becomes a solid brush in `colour`.
    void SetBackground(COLORREF colour);
    // Start spin range 0 to `upper`, position 0.
    void SetStartRange(int upper);
    // Stop spin range `lower` to `upper`, position 5000.
    void SetStopRange(int lower, int upper);
    void GetStartStop(int& start, int& stop) const;
    // Enables or disables both spins and shows or hides the arrow.
    void EnableInput(BOOL on);
    void SelectNextRow();
    int GetSelectedRow() const { return m_nSelectedRow; }
    // A press and release of the selected spin's upper (lower) arrow.
    void StepUp();
    void StepDown();

protected:
    afx_msg LRESULT OnLabelChanged(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    // The dialog's own area in the dialog brush (the layer asks no colour query for it).
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    CSpinButtonCtrl& SelectedSpin() { return m_nSelectedRow == 0 ? m_StartSpin : m_StopSpin; }
    static int PositionOf(const CSpinButtonCtrl& spin);

    int m_nSelectedRow = 0;  // 0 start, 1 stop
    CBrush m_Brush;          // the dialog's background
    CLabel m_StartLabel;
    CLabel m_StopLabel;
    CStatic m_Arrow;
    CSpinButtonCtrl m_StopSpin;
    CSpinButtonCtrl m_StartSpin;
};
