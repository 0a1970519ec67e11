// The cells of the flex table (CFlexTable): CFlexTableItem is a cell that paints itself and,
// while it is the selected cell, owns an in-place edit; CFlexTableItemString holds a text,
// CFlexTableItemDouble a non-negative number with a unit. Each cell is its own edit window
// (created on first use, control ID = the cell's ID).
//
// Threads: the user-interface thread. Ownership: the table deletes its cells.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Wnd.h"

namespace Trimguide {

// The cell type numbers shared by the table and its cells.
class CFlexTableTypes {
public:
    enum { eString = 0, eDouble = 1 };
};

class CFlexTableItem : public CFlexTableTypes {
public:
    CFlexTableItem(int type, CWnd* pTable);
    virtual ~CFlexTableItem() = default;
    CFlexTableItem(const CFlexTableItem&) = delete;
    CFlexTableItem& operator=(const CFlexTableItem&) = delete;

    virtual void Draw(CDC* pDC, const CRect& rect) = 0;
    virtual void SetActive(int active) { m_Active = active; }
    // Same type and same table; the cells compare their content too.
    virtual bool IsEqual(const CFlexTableItem& other) const;

    int GetID() const { return m_ID; }
    int GetType() const { return m_Type; }
    int IsActive() const { return m_Active; }

protected:
    int m_ID;          // from the process-wide cell counter; the in-place edit's control ID
    int m_Type;        // eString or eDouble
    CWnd* m_pTable;    // the table window, parent of the in-place edit
    int m_Active = 0;  // 1 while the cell is edited
};

// An in-place edit shared by both cell types: creation on first use, placement, focus, and the
// arrow keys handed to the table.
class CFlexTableEdit : public CEdit {
public:
    // Creates the edit when needed, places it on the cell and shows it.
    void ShowOn(CWnd* pTable, UINT id, CFont* pFont, const CRect& cell, const CString& text);
    void FocusAndSelectAll();
    void Hide();

protected:
    afx_msg void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    DECLARE_MESSAGE_MAP()
};

class CFlexTableItemString : public CFlexTableEdit, public CFlexTableItem {
public:
    CFlexTableItemString(CWnd* pTable, const CString& text);
    ~CFlexTableItemString() override;

    void Draw(CDC* pDC, const CRect& rect) override;
    void SetActive(int active) override;
    bool IsEqual(const CFlexTableItem& other) const override;

    const CString& GetText() const { return m_Text; }
    void SetText(const CString& text) { m_Text = text; }

protected:
    afx_msg void OnChangeReflect();
    DECLARE_MESSAGE_MAP()

private:
    CString m_Text;
};

class CFlexTableItemDouble : public CFlexTableEdit, public CFlexTableItem {
public:
    CFlexTableItemDouble(CWnd* pTable, double value, const CString& unit);
    ~CFlexTableItemDouble() override;

    void Draw(CDC* pDC, const CRect& rect) override;
    void SetActive(int active) override;
    bool IsEqual(const CFlexTableItem& other) const override;

    double GetValue() const { return m_Value; }
    void SetValue(double value) { m_Value = value; }
    const CString& GetUnit() const { return m_Unit; }

    // A typed text as a weight: "," taken as ".", only digits and one point, one number; false
    // for anything else (empty, a sign, a letter, a second point).
    static bool ParseTyped(const CString& typed, double& value);

protected:
    afx_msg void OnChangeReflect();
    DECLARE_MESSAGE_MAP()

private:
    double m_Value;
    CString m_Unit;
};

}  // namespace Trimguide
