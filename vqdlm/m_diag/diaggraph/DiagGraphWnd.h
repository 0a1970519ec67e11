// CDiagGraphWnd: the page window of the diagnosis graph pages (checkquad, checkdual). It shows
// the diagnosis samples that a module streams in telegrams of command 31 in its time graph:
// after the sample counter (16 bits, modulo 60000) come groups of one byte per channel; a counter
// that does not continue the previous telegram counts the samples between as lost, which the
// graph shows as a gap (the first telegram never counts one). Any data telegram (commands 28,
// 29, 31) brings the page online; WM_MODULEOFFLINE hides the graph and shows the offline text.
// The page only listens and offers no printing (WM_PRINTVIEW answers 0). Every slot is freed.
//
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_diag/diaggraph/FourChannelTimeGraph.h"
#include "vqdlm/pageframe/PageWindow.h"

class CDiagGraphWnd : public PageFrame::CPageWindow {
public:
    static constexpr UINT kGraphId = 101;
    static constexpr int kCounterModulus = 60000;

    ~CDiagGraphWnd() override;

protected:
    explicit CDiagGraphWnd(const CDiagGraphLook& look);

    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAccessLevelChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The number of samples lost between the previous telegram and one with counter `counter`.
    int LostSamples(int counter) const;

    const CDiagGraphLook m_Look;
    int m_nModuleAddress = -1;  // -1 until the host assigns one
    int m_nPrevCounter = -1;    // -1 until the first diagnosis telegram
    int m_nPrevSamples = 0;     // samples in the previous diagnosis telegram
    int m_bOnline = 0;
    COLORREF m_InactiveColor = RGB(236, 233, 216);  // also the page background
    COLORREF m_ActiveColor = RGB(255, 128, 0);
    CFont m_OfflineFont;  // the GUI font's face, bold, height 16
    C4ChannelTimeGraph m_Graph;
};

// Registers the view wizard's picture of a diagnosis graph page under bitmapId: a black graph
// with one coloured curve per channel of the look, 188 x 189 pixels on the page background.
void RegisterDiagGraphPreview(UINT bitmapId, const CDiagGraphLook& look);
