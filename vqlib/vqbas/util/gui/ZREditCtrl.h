// CZREditCtrl: the single-line number edit of the utility classes. Reads and writes its text as
// a decimal or hexadecimal integer or a floating-point number, evaluates the text as an
// expression in calculator mode, draws a failed entry red, has its own context menu and reports
// user edits (code 21) and the keys it was asked to keep (code 2) to its parent with
// WM_USER_CTRLNOTIFY.
//
// UI thread only. The object belongs to its dialog or window; it owns its background brush.
#pragma once

#include "platform/ui/Edit.h"
#include "platform/ui/AfxGdi.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

#include <cstdarg>

// Codes of the number edit's notifications.
inline constexpr int kZREditNotifyKey = 2;       // a kept key: key code in m_nNumber1, key flags in m_nNumber2
inline constexpr int kZREditNotifyChanged = 21;  // the user changed the text; value 0

// Menu command ids of the context menu; its texts are the string resources of the same order.
inline constexpr UINT kZREditCmdUndo = 0xC12B;
inline constexpr UINT kZREditCmdCut = 0xC123;
inline constexpr UINT kZREditCmdCopy = 0xC122;
inline constexpr UINT kZREditCmdPaste = 0xC125;
inline constexpr UINT kZREditCmdDelete = 0xC120;
inline constexpr UINT kZREditCmdSelectAll = 0xC12A;
inline constexpr UINT kZREditCmdCalculate = 0xC129;
inline constexpr UINT kZREditStringUndo = 2020;  // ... 2026 "Calculate", in menu order

// The calculator's evaluator: the whole text, the value out, the number base (10 or 16) and the
// angle flag (1: radians); true when the text evaluates. The utility library's expression
// evaluator EvaluateExpression is installed from the start; tests may put another in its place
// (a null evaluator makes calculator mode read nothing).
using ZREditExpressionEvaluator = bool (*)(LPCTSTR text, double& value, int numberBase, int angleFlag);
// Installs the evaluator for every number edit of the program; returns the previous one.
ZREditExpressionEvaluator SetEditExpressionEvaluator(ZREditExpressionEvaluator evaluator);

class CZREditCtrl : public CEdit {
public:
    enum InputMode { kDecimal = 0, kHexadecimal = 1, kFloat = 2, kFree = 3 };

    CZREditCtrl();
    ~CZREditCtrl() override;

    // Stores mode and calculator flag, replaces the floating-point format when one is given
    // (a printf precision such as "0.3" or ".2f"); returns the number base, 16 for mode 1, else 10.
    int SetInputMode(int mode, int calculator, LPCTSTR floatFormat = nullptr);
    // Clears the invalid flag and reads the text: "%lf" (exactly one value), or in calculator
    // mode the evaluated expression. False when nothing was read.
    bool GetValue(double& value);
    // GetValue rounded half away from zero; 0 on failure.
    bool GetIntValue(int& value);
    void SetIntValue(int value);
    void SetValue(double value);
    // printf into the window text; a refused format shows the format text itself.
    void Format(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));
    // Reads the text (with the wait cursor) and writes the value back; a failure marks the
    // control invalid (drawn red outside mode 3) and answers false.
    bool Calculate();

    int GetInputMode() const { return m_nInputMode; }
    int GetNumberBase() const { return m_nNumberBase; }
    bool IsInvalid() const { return m_bInvalid != 0; }

    // Keys the control keeps and reports (code 2); the owner sets them directly.
    int m_bWantReturn = 0;
    int m_bWantEscape = 0;
    int m_bWantTab = 0;

protected:
    void PreSubclassWindow() override;
    // Sends the record to the parent; the parent's answer.
    LRESULT NotifyParent(CZRCtrlNotify& notify);

    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg void OnChange();
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT character, UINT repeat, UINT flags);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnEditUndo();
    afx_msg void OnEditClear();
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnEditSelectAll();
    afx_msg void OnEditCalculate();

    DECLARE_MESSAGE_MAP()

private:
    void CreateWindowBrush();

    int m_bCalculator = 0;
    int m_nInputMode = kFree;
    CString m_strFloatFormat;
    int m_nNumberBase = 10;
    int m_bInvalid = 0;
    CBrush m_brushBack;  // the system window colour; made on subclassing, anew on every red drawing
};
