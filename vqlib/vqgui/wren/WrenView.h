// CWrenView: the live view of one Wren pre-balancer: the active set's name and number, and per
// balancing plane a bar graph of the unbalance amplitude with the set's two limits and the lines
// of amplitude, speed and (when asked for) unbalance angle with their state symbols. The set's
// balancing mode decides what is shown: plane 1, plane 2 or both stacked. Offline it shows the
// text of "MODULE_IS_OFFLINE" instead.
// It does no protocol work: its owner passes sets, speeds, amplitudes and module states.
// Thread: the user-interface thread. Owner: the page that shows it (planebal1, planebal).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/label/Label.h"
#include "vqlib/vqgui/wren/DynamicBarGraph.h"
#include "vqlib/vqgui/wren/MeasurementLine.h"
#include "vqlib/vqprt/wren/ModuleStateResponse.h"
#include "vqlib/vqprt/wren/Set.h"

class CWrenView : public CWnd {
public:
    static constexpr COLORREF kPaneColor = RGB(244, 242, 232);
    static constexpr COLORREF kShadowColor = RGB(113, 111, 100);
    enum Line { eAmplitude = 0, eSpeed = 1, eAngle = 2 };

    CWrenView();
    ~CWrenView() override;
    CWrenView(const CWrenView&) = delete;
    CWrenView& operator=(const CWrenView&) = delete;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

    // Before Create only: the selection fill, the frame and the set labels.
    void ShowSelection(BOOL show);
    void SetSet(const Wren::CSet& set);
    void SetRPMData(UINT plane, WORD rpm);
    void SetUnbalanceAmplitude(UINT plane, WORD amplitude);
    void SetModuleState(const Wren::CModuleStateResponse& state);
    void ShowAngle(BOOL show);
    void ShowDisplacement(BOOL show);
    void SetActive(BOOL active);
    void SetOffline(BOOL offline);

    // --- read by the pages and the tests ---------------------------------------------------------
    CMeasurementLine& GetLine(int plane, int line) { return m_lines[plane][line]; }
    CDynamicBarGraph& GetBar(int plane) { return m_bars[plane]; }
    CLabel& GetSetNameLabel() { return m_setName; }
    CLabel& GetSetNumberLabel() { return m_setNumber; }
    CLabel& GetPlaneLabel(int plane) { return m_planeLabels[plane]; }
    const Wren::CSet& GetCachedSet() const { return m_set; }
    int GetMode() const { return m_mode; }
    BOOL IsOnline() const { return m_online; }
    COLORREF GetBackgroundColor() const { return m_background; }
    COLORREF GetActiveFrameColor() const { return m_activeFrame; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    void PlaceAngleLine(int plane, int x, int y, int width, int height);
    void ShowPlane(int plane, BOOL show);
    void ShowLine(int plane, int line, BOOL show);
    void ShowAngleLine(int plane);
    void WriteAmplitude(int plane);
    void PaintFrame(CDC& dc, const CRect& client);

    int m_rpm[2] = {0, 0};
    BOOL m_active = FALSE;
    BOOL m_showSelection = TRUE;
    BOOL m_showSetLabels = TRUE;
    BOOL m_showAngle = FALSE;
    BOOL m_tooSlow[2] = {FALSE, FALSE};
    BOOL m_displacement = FALSE;
    BOOL m_online = TRUE;
    COLORREF m_background = 0;
    COLORREF m_activeFrame = 0;
    Wren::CSet m_set;
    int m_mode = 255;
    CLabel m_setName;
    CLabel m_setNumber;
    CLabel m_planeLabels[2];
    CDynamicBarGraph m_bars[2];
    int m_amplitude[2] = {0, 0};
    CMeasurementLine m_lines[2][3];
    CFont m_labelFont;    // the default GUI font
    CFont m_offlineFont;  // the default GUI font, bold, 16 pixels
};
