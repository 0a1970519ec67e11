// CConfigDlg: the form of the screen-layout editor, a child dialog (template 1000) of eight rows,
// one per layout line: kind list, variable-type list, variable number and digits (edit fields with
// wrapping up-down controls), alignment list and scale field. It shows a screen-layout block,
// reads the form back into one, moves a cursor frame over the fields and steps the field under
// it, and posts WM_LAYOUTCHANGED to its parent whenever a field changed.
//
// ConfigDlg.cpp: creation, lists, row layout, showing and reading, notifications,
// geometry and painting. ConfigDlgCursor.cpp: the cursor, its moves and the stepping of fields.
//
// Thread: the user-interface thread of the page. Owned by the page window (CConfigWindow), whose
// child it is.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/RangeCtrls.h"
#include "vqdlm/m_gaging/dialogtemplates/GagingDialogTemplates.h"
#include "vqdlm/m_gaging/measurelayout/FPEdit.h"
#include "vqdlm/m_gaging/screenlayout/ScreenLayoutBlock.h"

#ifndef WM_LAYOUTCHANGED
#define WM_LAYOUTCHANGED (WM_USER + 71)  // posted by the layout form to its parent: a field changed
#endif

class CConfigDlg : public CDialog {
public:
    static constexpr UINT IDD = GagingDialogs::kLayoutDialogId;
    static constexpr int kRows = ScreenLayout::kEntries;
    static constexpr int kColumns = 6;
    static constexpr int kControlsPerRow = GagingDialogs::kLayoutControlsPerRow;
    static constexpr int kFirstControlId = GagingDialogs::kLayoutFirstControl;
    // A row's controls, in template order.
    enum Control {
        kKind = GagingDialogs::kKindList,
        kType = GagingDialogs::kVarTypeList,
        kNumber = GagingDialogs::kVarNumberEdit,
        kNumberSpin = GagingDialogs::kVarNumberUpDown,
        kDigits = GagingDialogs::kDigitsEdit,
        kDigitsSpin = GagingDialogs::kDigitsUpDown,
        kAlignment = GagingDialogs::kAlignmentList,
        kScale = GagingDialogs::kScaleEdit,
    };
    // Soft-key commands of the form (lParam of the module's action 32).
    enum Command { kStepUp = 1, kStepDown = 2, kRowUp = 33, kRowDown = 34, kColumnLeft = 35, kColumnRight = 36 };

    CConfigDlg();
    ~CConfigDlg() override;

    // Makes the form as a child of `parent` from template 1000 (registered by the page library).
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;

    // Fills the lists of every row (kind texts in the current language); the rows keep no
    // selection, the caller shows its block again.
    void FillLists();
    // Shows a whole block (kBlockSize bytes; anything else shows nothing).
    void ShowLayout(const BYTE* block, UINT length);
    // Reads the form into the block: the kinds, and of each row the fields its kind shows.
    void ReadLayout(BYTE* block) const;
    // Lays row `row` out for the kind its kind list shows: lists, ranges, visible fields.
    void SetRowKind(int row);
    // A soft-key command of the form.
    void Command(int command);
    // The unit of the scale fields.
    void SetScaleUnit(const ScreenLayout::CScaleUnit& unit) { m_Unit = unit; }

    // --- What the page and the tests read ----------------------------------------------------
    int ControlId(int row, int control) const { return GagingDialogs::LayoutControlId(row, control); }
    CWnd* Field(int row, int column) const;
    int CursorRow() const { return m_nCursorRow; }
    int CursorColumn() const { return m_nCursorColumn; }
    int RememberedColumn() const { return m_nRememberedColumn; }
    CRect CellRect(int row, int column) const { return m_Cells[row][column]; }
    CFPEdit& ScaleField(int row) { return m_ScaleEdits[row]; }
    // The text of a scale value in counts, as the form shows it.
    CString FormatScale(int32_t counts) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // ConfigDlg.cpp
    void FieldGotFocus(int row, int column);
    void FieldLostFocus(int row, int control);
    void FieldChanged(int row, int control);
    void PlaceControls(int cx, int cy);
    void NotifyChanged() const;
    bool IsShown(int row, int column) const;
    void ShowRowEntry(int row, const ScreenLayout::CLayoutEntry& entry);
    void SelectListText(int row, int control, const CString& text);

    // ConfigDlgCursor.cpp
    void StepField(bool up);
    void MoveRow(int delta);
    void MoveColumn(int delta);
    // Moves the frame to (row, column), focuses the field and selects an edit field's text.
    void PutCursor(int row, int column);
    void FocusCursorField();
    void DrawCursor(CDC* dc, COLORREF color) const;
    void EraseCursor();
    // The column leftwards of `column` (inclusive) whose field row `row` shows.
    int VisibleColumnLeftOf(int row, int column) const;

    // The form's controls, subclassed from the template's windows in OnInitDialog (so that the
    // dialog's items are these objects).
    CComboBox m_KindLists[kRows];
    CComboBox m_TypeLists[kRows];
    CEdit m_NumberEdits[kRows];
    CSpinButtonCtrl m_NumberSpins[kRows];
    CEdit m_DigitsEdits[kRows];
    CSpinButtonCtrl m_DigitsSpins[kRows];
    CComboBox m_AlignmentLists[kRows];
    CFPEdit m_ScaleEdits[kRows];
    CRect m_Cells[kRows][kColumns];
    int m_nCursorRow = -1;
    int m_nCursorColumn = -1;
    int m_nRememberedColumn = -1;
    ScreenLayout::CScaleUnit m_Unit;
    // The scale texts as last shown, by row: a field whose text is unchanged keeps its counts.
    CString m_ShownScale[kRows];
    int32_t m_ShownCounts[kRows] = {};
    CFont m_HeadingFont;
};
