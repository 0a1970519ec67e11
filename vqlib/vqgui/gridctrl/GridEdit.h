// CGridEdit: the numeric cell editor of the settings grid. It takes digits, one decimal point
// (a comma counts as one) and a leading minus sign, and tells its parent (the grid) with
// WM_MODULEACTION 10 when its text changes and 11 when Tab or Enter is released.
// Threads: GUI thread. Ownership: created and deleted by the grid (CCockpitGridBase).
#pragma once

#include "platform/ui/Edit.h"

class CGridEdit : public CEdit {
public:
    CGridEdit() = default;

    BOOL PreTranslateMessage(MSG* msg) override;
    // Sets the window text and forgets that a separator was typed.
    virtual void SetText(LPCTSTR text);
    void SetAllowDecimal(BYTE allow) { m_allowDecimal = allow; }
    void SetAllowMinus(BYTE allow) { m_allowMinus = allow; }
    void ResetDigitCount() { m_digitCount = 0; }
    // Removes the last character of the text, wherever the caret is.
    void DeleteLastChar();
    bool HasDecimalPoint() const;

    BYTE GetDigitCount() const { return m_digitCount; }
    BYTE GetSeparatorTyped() const { return m_separatorTyped; }

protected:
    afx_msg void OnChar(UINT character, UINT repeatCount, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    // WM_MODULEACTION `code` to the parent (the grid).
    void NotifyParent(WPARAM code) const;

    BYTE m_allowDecimal = 0;
    BYTE m_allowMinus = 0;
    BYTE m_separatorTyped = 0;  // a '.' or '-' was accepted since the last SetText
    BYTE m_digitCount = 0;      // digits typed since the last reset
};
