// PropTree::CPropTreeItemSpinEdit<T>: the numeric entry of a property tree. A row whose value is a
// number between a minimum and a maximum, drawn as text with its unit and edited in place with
// an edit field and an up-down button (both in an item window that covers the value area while
// the item is active). Members: unsigned char, unsigned short and double (fractional steps give
// the double item its fraction mode). Values can be shown in hexadecimal, and a special text can
// stand for the value 0 (for example "OFF"). Every spin step and every commit sends
// PTN_ITEMCHANGED (-1105) to the tree's parent; the owner reads m_Value.
//
// Threads: the user-interface thread of the tree. Ownership: the tree owns the item from
// InsertItem on; the item owns its window, the up-down button and the edit field.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/PropTreeItem.h"
#include "vqlib/vqgui/proptree/EditHelper.h"

namespace PropTree {

inline constexpr UINT ID_SPIN_EDIT_SPIN_BUTTON = 5425;
inline constexpr UINT ID_SPIN_EDIT_EDIT_FIELD = 5426;

template <class T>
class CPropTreeItemSpinEdit : public CWnd, public CPropTreeItem, public CEditHelperEvents {
public:
    // bEnabled 0: read-only (no caret, up-down disabled); bHex: shown and typed in hexadecimal;
    // special: shown instead of 0 and read back as 0 (may be null or empty).
    CPropTreeItemSpinEdit(T minimum, T maximum, T value, T step, const char* unit, BOOL bEnabled, BOOL bHex,
                          const char* special);
    ~CPropTreeItemSpinEdit() override;

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    // The generic value is not used (read m_Value).
    void SetItemValue(LPARAM lParam) override;
    void OnMove() override;
    void OnRefresh() override;
    void OnCommit() override;
    void OnActivate() override;
    void OnIncrement() override;
    void OnDecrement() override;

    void OnEditKillFocus() override;
    void OnEditChanged() override;
    void OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnEditKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    // A new value, clamped to the bounds; the tree list is redrawn when it changed.
    void SetItemValue(T value);
    // Writable edit field and enabled up-down (TRUE) or read-only and disabled (FALSE); applied at
    // once while the item's window is visible, else at its next activation.
    void SetEditable(BOOL editable);
    BOOL IsEditable() const { return m_bEnabled; }
    // New bounds (swapped when reversed); the value is brought into them.
    void ChangeMinMax(T minimum, T maximum);

    // The value as text: for drawing (with the unit) or for the edit field (trimmed; kept as the
    // edit text).
    CString FormatValue(bool bForDrawing);
    // Reads a typed text; false when it is no value.
    bool ParseText(const CString& text, T& value) const;

    T GetMin() const { return m_Min; }
    T GetMax() const { return m_Max; }
    BOOL IsHex() const { return m_bHex; }
    BOOL IsFractionMode() const { return m_bFraction; }
    const CString& GetDisplayFormat() const { return m_sDisplayFormat; }
    CSpinButtonCtrl& GetSpinButton() { return m_SpinButton; }
    CEditHelper& GetEditField() { return m_EditField; }

    T m_Value;  // current value, read by the owner

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnDeltaposSpinButton(NMUPDOWN* pNMUpDown);

private:
    bool WindowExists() const { return m_hWnd && ::IsWindow(m_hWnd); }
    bool DisplayOnly() const;
    // Spin-button position of a value (÷ step in fraction mode).
    int PositionOf(T value) const;
    // Writes text into the edit field with the updating flag set; selects it when enabled.
    void WriteEditGuarded(const CString& text);
    void SelectAllText();
    void Notify();
    void Clamp(T& value, bool warn);
    void StepSpin(bool up);

    BOOL m_bActive = FALSE;
    CSpinButtonCtrl m_SpinButton;
    CEditHelper m_EditField;
    CRect m_rcValue;  // value area as last drawn
    T m_Min;
    T m_Max;
    T m_Step;  // up-down step; snapping step in fraction mode
    CString m_sUnit;
    BOOL m_bEnabled;
    BOOL m_bHex;
    CString m_sSpecial;        // shown for 0 when not empty
    CString m_sEditText;       // last text formatted for the edit field
    CString m_sDisplayFormat;  // printf format of the drawn value in hex and fraction mode
    BOOL m_bUpdating = FALSE;  // the item writes the edit field itself
    BOOL m_bFraction = FALSE;  // the step has a fractional part (double only)
};

extern template class CPropTreeItemSpinEdit<unsigned char>;
extern template class CPropTreeItemSpinEdit<unsigned short>;
extern template class CPropTreeItemSpinEdit<double>;

}  // namespace PropTree
