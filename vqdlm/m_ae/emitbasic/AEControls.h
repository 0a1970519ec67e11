// The small windows of the acoustic-emission module page: the tab control with the mapping of a
// tab to a view (CAETabCtrl), the page's settings grid with 32 quick-menu check boxes
// (CCockpitGrid, CCheckBox), the row arrow beside the grids (CArrowCursor) and the cover over
// grid rows not in use (CHideWnd).
// Thread: the page's GUI thread. Owner: the page window (CAEModuleCtl) owns each object; a grid
// owns its check boxes.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Static.h"
#include "platform/ui/TabCtrl.h"
#include "vqlib/vqgui/gridctrl/CockpitGridBase.h"

#include <cstdint>
#include <memory>

namespace EmitBasic {

#ifndef WM_QUICKMENUBIT
#define WM_QUICKMENUBIT (WM_USER + 95)  // wParam the box's index, lParam 1 checked, 0 not
#endif

class CAETabCtrl : public CTabCtrl {
public:
    static constexpr int kViews = 9;

    // Creates the tab control, then its italic extra-bold Arial 12 font.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Kind 0 or 1: five tabs (views 0, 1, 5, 6, 7); kind 2: views 0..7 and view 8 with the
    // diagnosis flag; any other kind: none.
    void SetTabs(int kind, int diagnosis);
    // The same captions written into the existing tabs.
    void RefreshTabTexts(int kind, int diagnosis);
    void SetView(int tab) { m_view = (m_kind > 1 || tab < 2) ? tab : tab + 3; }
    int GetView() const { return m_view; }
    int GetKind() const { return m_kind; }
    static const char* ViewKey(int view);

private:
    // The views of the tabs of a kind, in order; their count.
    static int ViewsOf(int kind, int diagnosis, int views[kViews]);

    CFont m_font;
    int m_kind = 0;
    int m_view = 0;
};

class CCheckBox : public CButton {
public:
    explicit CCheckBox(int index = -1) : m_index(index) {}
    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }
    // Toggles the box and tells the page (WM_QUICKMENUBIT to the box's great-grandparent).
    void Toggle();

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int m_index;
};

class CCockpitGrid : public CCockpitGridBase {
public:
    static constexpr int kBoxes = 32;

    explicit CCockpitGrid(int rows = 0);
    ~CCockpitGrid() override;

    // The base's Create; with a check column of 1 or more also the 32 hidden boxes.
    virtual BOOL CreateWithCheckBoxes(const RECT& rect, CWnd* parent, UINT id, DWORD style, UINT spinId, int spins,
                                      int checkColumn);
    void OnPaint() override;
    // Every spin enabled by the flag, except the last two slots of a grid with more than one.
    BOOL EnableSpins(BOOL enable) override;

    void ShowCheckBoxes(int showCommand);
    void SetCheckBoxes(uint32_t mask);
    void ToggleCheckBox(int index);
    bool IsCheckBoxEnabled(int index) const;
    bool IsCheckBoxChecked(int index) const;
    void NumberCheckBoxes();
    CCheckBox* GetCheckBox(int index) const { return index >= 0 && index < kBoxes ? m_boxes[index].get() : nullptr; }

private:
    std::unique_ptr<CCheckBox> m_boxes[kBoxes];
    int m_checkColumn = 0;
};

class CArrowCursor : public CStatic {
public:
    static constexpr UINT kIcons[3] = {24003, 24004, 24005};
    static constexpr int kRows = 32;

    CArrowCursor();
    virtual BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRowPositions(int area, const int* y, int count);
    int SetRowLimit(int row);
    // SW_SHOW in b: first icon (kind 1); else in a: second icon (kind 3); else in c: third
    // icon (kind 2); none: hidden (kind 0).
    void Show(int a, int b, int c);
    void MoveTo(int area, int row, int yOffset);
    int GetRow() const { return m_row; }
    int GetArea() const { return m_area; }
    int GetShownKind() const { return m_shown; }
    int GetRowLimit() const { return m_rowLimit; }

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    int m_row = 0;
    HICON m_icons[3] = {};
    int m_area = 0;
    COLORREF m_background = 0;
    int m_shown = 0;
    int m_rowLimit = 0;
    int m_rowCount = 0;
    int m_positions[kRows][3];
};

class CHideWnd : public CWnd {
protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};

}  // namespace EmitBasic
