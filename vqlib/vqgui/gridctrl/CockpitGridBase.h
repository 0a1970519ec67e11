// CCockpitGridBase: the settings grid on which a module settings page shows its parameter rows
// (caption in column 0, value in column 1, a spin button in column 2). It adds to the kit grid
// one numeric cell editor moved over the value cell of the row being edited, up to 32 spin
// buttons (one per parameter row), a 32-bit edit mask of the rows that may be edited, and its
// own key, mouse and vertical-scroll handling by which the page (not the grid) decides which
// row is selected. It notifies the page, its grandparent, with WM_MODULEACTION (GRIDACT_*) and
// WM_GRIDSCROLLED (GridMessages.h). Each page derives its own grid from it.
// Threads: GUI thread. Ownership: the page owns the grid; the grid owns its editor and spins.
#pragma once

#include "platform/grid/GridCtrl.h"
#include "vqlib/vqgui/gridctrl/CockpitSpin.h"
#include "vqlib/vqgui/gridctrl/GridEdit.h"
#include "vqlib/vqgui/gridctrl/GridMessages.h"

#include <cstdint>
#include <memory>

class CCockpitGridBase : public CGridCtrl {
public:
    static constexpr int kMaxSpins = 32;
    static constexpr UINT kEditorId = 10003;

    // A grid of `rows` rows and no columns; the spin capacity is `rows` when it lies in 1..32,
    // else 32.
    explicit CCockpitGridBase(int rows = 0);
    ~CCockpitGridBase() override;

    // Creates the kit window, then (whatever its result) makes the grid read-only and not
    // resizable by mouse, and creates the editor and `spinCount` spins (hidden). Returns the kit
    // window's creation result.
    virtual BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style, UINT spinId, int spinCount);
    // The kit's paint, then the spins placed on column 2 of their rows.
    virtual void OnPaint();
    // Enables or disables every spin, then redraws the grid; nonzero.
    virtual BOOL EnableSpins(BOOL enable);
    // Sends to the page: the parent's owner, or the parent's parent when it has none.
    virtual LRESULT SendToPage(UINT message, WPARAM wParam, LPARAM lParam);

    void ResetScrollBars() override;
    CSize GetCellExtent(int row, int col, CDC* dc) override;
    void OnDraw(CDC* dc) override;

    void SetRowEditMask(uint32_t mask);
    uint32_t GetRowEditMask() const { return m_editMask; }
    bool IsRowEditable(int row) const;
    CCellID StartEdit(CCellID cell, BOOL selectAll);
    CCellID StartEdit(int row, int col, BOOL selectAll) { return StartEdit(CCellID(row, col), selectAll); }
    CCellID GetEditCell() const { return m_editCell; }
    void RefreshEditText(BOOL selectAll);
    CString GetEditText() const;
    CGridEdit* GetEditor() const { return m_editor.get(); }

    void ShowSpins(int showCommand, int count);
    void ShowSpins(int showCommand, int first, int end);
    void EnableSpin(BOOL enable, int index);
    bool IsSpinEnabled(int index) const;
    CCockpitSpin* GetSpin(int index) const;
    int GetSpinsShown() const { return m_spinsShown; }
    int GetSpinCapacity() const { return m_spinCapacity; }

    void EnableVerticalScroll();
    BOOL SetEditDecimal(BOOL allow);
    BOOL SetEditMinus(BOOL allow);
    void SetColumnTitle(LPCTSTR text);
    int GetRowMidY(int row) const;
    int GetTopRowOffset() const;
    // The cells from the top-left non-fixed cell to the last row and column reaching into the
    // client area (a row ending exactly on the client bottom counts); the rectangle they cover.
    CCellRange GetVisibleCellRange(LPRECT rect = nullptr) const;
    // The same without a last row or column that reaches past the client area.
    CCellRange GetUnobstructedCellRange() const;
    BOOL InvalidateCell(const CCellID& cell) { return InvalidateCellRect(cell); }
    int GetLineDownLimit() const { return m_lineDownLimit; }

protected:
    // Whether a vertical scroll moves, shows or hides the cell editor (true here).
    virtual bool MovesEditorOnScroll() const { return true; }
    afx_msg void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    afx_msg LRESULT OnEditNotify(WPARAM wParam, LPARAM lParam);
    // Typing into the grid does nothing.
    void OnChar(UINT character, UINT repeatCount, UINT flags) override;
    DECLARE_MESSAGE_MAP()

private:
    bool IsOwnSpin(const CScrollBar* scrollBar) const;
    CCellRange CellRange(bool unobstructed, LPRECT rect) const;
    void PlaceSpins();

    int m_spinsShown = 0;
    std::unique_ptr<CCockpitSpin> m_spins[kMaxSpins];
    bool m_vScrollEnabled = false;
    bool m_hScrollEnabled = false;
    std::unique_ptr<CGridEdit> m_editor;
    CCellID m_editCell;
    uint32_t m_editMask = 0;
    int m_spinCapacity = kMaxSpins;
    int m_lineDownLimit = 0;  // largest vertical position (pixels) from which a line-down step is taken
};
