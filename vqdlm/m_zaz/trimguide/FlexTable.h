// CFlexTable: a small owner-drawn grid of cells (text or number cells, one object each) with an
// in-place edit in the selected cell, a vertical scroll bar, arrow-key navigation and, once
// opened for entry, an empty entry row kept at the end: a 250 ms timer appends a row as soon as a
// number other than the column's default is typed into the last row. Used by the screw-table
// editor (names and weights).
//
// Threads: the user-interface thread. Ownership: the owner builds it and creates its window; the
// table owns its cells (deleted in RemoveAll and the destructor) and its font.
#pragma once

#include "vqdlm/m_zaz/trimguide/FlexTableItem.h"
#include "vqlib/vqbas/AKArray.h"

namespace Trimguide {

// WM_NOTIFY code sent to the parent after a cell was selected (with the notify style bit 0).
#define FTN_ITEMSELECTED (-1101)

class CFlexTable : public CWnd, public CFlexTableTypes {
public:
    using CRow = Base::CAKArray<CFlexTableItem*, CFlexTableItem*>;

    CFlexTable();
    ~CFlexTable() override;

    // The window: a child of the owner (styles WS_CHILD | WS_VISIBLE | 1, WS_EX_CLIENTEDGE).
    BOOL Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int AddColumn(int type, const CString& defaultText, const CString& unit);
    int AddDoubleColumn(double defaultValue);
    int AddRow();
    void EnableAutoAppend();
    void RemoveAll();

    CFlexTableItem* GetItem(int row, int column) const;
    bool GetItemData(int row, int column, CString& text) const;
    bool GetItemData(int row, int column, double& value) const;
    void SetItemData(int row, int column, const CString& text);
    void SetItemData(int row, int column, double value);
    bool SelectItem(int row, int column);
    bool IsItemVisible(int row, int column) const;

    int GetRowCount() const { return static_cast<int>(m_Rows.GetSize()); }
    int GetColumnCount() const { return m_Rows.GetSize() > 0 ? static_cast<int>(m_Rows[0].GetSize()) : 0; }
    int GetSelectedRow() const { return m_SelectedRow; }
    int GetSelectedColumn() const { return m_SelectedColumn; }
    int GetScrollPosition() const { return m_ScrollPos; }
    int IsAutoAppendEnabled() const { return m_AutoAppend; }
    // The cell's rectangle in client coordinates (scrolled).
    CRect GetItemRect(int row, int column) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CFlexTableItem* MakeItem(int type, const CString& defaultText, const CString& unit);
    void UpdateScrollInfo();
    void SetScrollPosition(int position);  // clamped to 0 .. rows x h
    bool HandleKey(UINT key);
    int ClientWidth() const;
    int ClientHeight() const;

    Base::CAKArray<CRow, const CRow&> m_Rows;            // cells row by row; not owned by the rows
    Base::CAKArray<CString, const CString&> m_Defaults;  // per column: a new cell's text
    int m_FirstRowPending = 1;                           // row 0 exists but AddRow has not handed it out yet
    int m_RowHeight = 20;                                // pixels; rows are laid out with a pitch of m_RowHeight - 1
    CFont m_Font;
    int m_SelectedRow = -1;
    int m_SelectedColumn = -1;
    int m_AutoAppend = 0;  // 1: no more columns; the append timer acts
    int m_ScrollPos = 0;   // vertical scroll position in pixels
};

}  // namespace Trimguide
