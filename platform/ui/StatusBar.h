// CStatusBar: the frame's message bar along its lower edge: a row of panes, each showing a
// text (its indicator's string at first), laid out left to right; a SBPS_STRETCH pane takes the
// width left over. The bar draws itself as the common status bar does (sunken frames unless
// SBPS_NOBORDERS, no text while SBPS_DISABLED) on WM_PAINT and into a given context on
// WM_PRINT / WM_PRINTCLIENT with PRF_CLIENT, so a derived bar can paint its own background
// first. A left click on a pane sends its parent WM_NOTIFY NM_CLICK with an NMMOUSE record.
// Panes are updated by the frame's idle update through CN_UPDATE_COMMAND_UI of their ids.
// Threads: UI thread. Ownership: as CWnd (the frame or its owner keeps the bar object).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/ControlNotify.h"

#include <vector>

#define ID_SEPARATOR 0u

#define SBPS_NORMAL 0x0000u
#define SBPS_NOBORDERS 0x0100u
#define SBPS_POPOUT 0x0200u
#define SBPS_OWNERDRAW 0x1000u
#define SBPS_DISABLED 0x04000000u
#define SBPS_STRETCH 0x08000000u

struct NMMOUSE {
    NMHDR hdr;
    DWORD_PTR dwItemSpec;  // the pane index
    DWORD_PTR dwItemData;
    POINT pt;  // client coordinates of the bar
    LPARAM dwHitInfo;
};
typedef NMMOUSE* LPNMMOUSE;

class PLATFORM_API CStatusBar : public CControlBar {
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id, showing the id's string (none for ID_SEPARATOR), as wide as that text;
    // an ID_SEPARATOR pane stretches. FALSE without a window or ids.
    BOOL SetIndicators(const UINT* ids, int count);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT id) const;  // -1: no such pane
    UINT GetItemID(int index) const;
    // The pane's rectangle in the bar's client coordinates, borders included.
    void GetItemRect(int index, LPRECT rect) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    CString GetPaneText(int index) const;
    void GetPaneText(int index, CString& text) const { text = GetPaneText(index); }
    // FALSE for a bad index; the pane is repainted when `update` is set and the text changed.
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    // The bar's height never goes below this, pixels.
    void SetMinHeight(int height);

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    // Pixels: the gap between panes and the margin between a pane's frame and its text.
    static constexpr int kPaneGap = 2;
    static constexpr int kPaneMargin = 3;

protected:
    // The status bar's class procedure: painting, WM_PRINT(CLIENT), fonts, texts, clicks.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Draws the panes (frames and texts) onto `dc` over what is there.
    void DrawPanes(CDC& dc);

private:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;  // text width, pixels
        CString text;
    };
    void Layout();
    int TextWidth(const char* text) const;
    int HitTest(CPoint point) const;
    void NotifyClick(CPoint point);

    std::vector<Pane> m_panes;
    std::vector<CRect> m_rects;  // laid out for the current client size
    HFONT m_font = nullptr;      // null: the default GUI font
    int m_minHeight = 0;
};
