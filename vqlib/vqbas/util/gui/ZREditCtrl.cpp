/*
 * Reads, evaluates and rewrites the number in an edit control. GetValue turns the text into a
 * double, by plain scanning or through an evaluator shared by all controls, and SetValue formats a
 * double by the input mode; Calculate joins the two and is reached from Ctrl+Space, the context
 * menu and, in calculator mode, the loss of focus. A failed Calculate sets the invalid flag, which
 * CtlColor turns into red text until the next change or successful read. User edits and selected
 * keys go to the parent as synchronous messages.
 */
#include "vqlib/vqbas/util/gui/ZREditCtrl.h"

#include "platform/core/VersionInfo.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/ZRMathParse.h"
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/gui/ZRDlgEmptyResource.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

ZREditExpressionEvaluator& EditEvaluator()
{
    // One evaluator for the whole program, in place from the first call on; GetValue and
    // SetEditExpressionEvaluator both reach it through this reference.
    static ZREditExpressionEvaluator evaluator = &EvaluateExpression;
    return evaluator;
}

// The wait cursor for the length of a command.
class EditWaitCursor {
public:
    // Tied to the object's lifetime, so every return path of a command gives the cursor back.
    // Copying is barred because a copy would end a wait it never began.
    EditWaitCursor() { BeginAppWaitCursor(0); }
    ~EditWaitCursor() { EndAppWaitCursor(); }
    EditWaitCursor(const EditWaitCursor&) = delete;
    EditWaitCursor& operator=(const EditWaitCursor&) = delete;
};

struct EditMenuText {
    UINT id;
    const char* english;
    const char* german;
};

// The German literals are split after an escape because a hex escape takes in all hex digits that
// follow; a directly attached "c", for instance, would be read as part of the byte. GetValue and
// the menu do not depend on the order here, as entries are found by id.
constexpr EditMenuText kEditMenuTexts[] = {
    {2020, "Undo",
     "R\xC3\xBC"
     "ckg\xC3\xA4"
     "ngig"},
    {2021, "Cut", "Ausschneiden"},
    {2022, "Copy\tCtrl+C", "Kopieren\tStrg+C"},
    {2023, "Paste\tCtrl+V",
     "Einf\xC3\xBC"
     "gen\tStrg+V"},
    {2024, "Delete",
     "L\xC3\xB6"
     "schen"},
    {2025, "Select all", "Alles markieren"},
    {2026, "Calculate\tCtrl+Space", "Berechnen\tStrg+Leer"},
};

// The menu text of string `id`: the program's string table when it has the entry, else the
// library's own text in the user's language (German or English).
CString EditMenuString(UINT id)
{
    CString text;
    if (text.LoadString(id))
        return text;
    // The low ten bits hold the primary language, so regional variants count too: 0x0807 & 0x3FF
    // gives 0x07, German.
    const bool german = (GetUserDefaultLangID() & 0x3FF) == 0x07;
    for (const EditMenuText& entry : kEditMenuTexts)
        if (entry.id == id)
            return CString(german ? entry.german : entry.english);
    return text;
}

// Half away from zero, then truncated.
long long EditRound(double value)
{
    // 2.5 becomes 3.0 and gives 3; -2.5 becomes -3.0 and gives -3. The cast is defined only within
    // the 64-bit range, so SetValue clamps before it calls this.
    return static_cast<long long>(value < 0 ? value - 0.5 : value + 0.5);
}

// printf of one double with a format built at run time; a refused format gives the format text.
CString EditFormatDouble(const char* format, ...)
{
    CZRInvalidParamGuard guard;
    va_list args;
    va_start(args, format);
    CString text;
    TryFormatStringV(text, format, args);
    va_end(args);
    return text;
}

}  // namespace

// Keep the returned pointer to put the earlier evaluator back afterwards. The change applies to
// existing controls as well, since GetValue looks the evaluator up at each call.
ZREditExpressionEvaluator SetEditExpressionEvaluator(ZREditExpressionEvaluator evaluator)
{
    const ZREditExpressionEvaluator previous = EditEvaluator();
    EditEvaluator() = evaluator;
    return previous;
}

// The control's own menu ids and the standard ID_EDIT_ ids lead to the same handlers, so a command
// from either source behaves alike.
BEGIN_MESSAGE_MAP(CZREditCtrl, CEdit)
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
ON_WM_RBUTTONUP()
ON_COMMAND(kZREditCmdUndo, OnEditUndo)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(kZREditCmdDelete, OnEditClear)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(kZREditCmdCopy, OnEditCopy)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(kZREditCmdCut, OnEditCut)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(kZREditCmdPaste, OnEditPaste)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(kZREditCmdSelectAll, OnEditSelectAll)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(kZREditCmdCalculate, OnEditCalculate)
END_MESSAGE_MAP()

CZREditCtrl::CZREditCtrl() = default;

CZREditCtrl::~CZREditCtrl() = default;

int CZREditCtrl::SetInputMode(int mode, int calculator, LPCTSTR floatFormat)
{
    m_nInputMode = mode;
    m_bCalculator = calculator;
    // Null keeps the format set earlier, so the mode can change without losing it.
    if (floatFormat != nullptr)
        m_strFloatFormat = floatFormat;
    m_nNumberBase = mode == kHexadecimal ? 16 : 10;
    return m_nNumberBase;
}

bool CZREditCtrl::GetValue(double& value)
{
    m_bInvalid = 0;
    if (!m_bCalculator) {
        char buffer[400] = {};
        GetWindowText(buffer, static_cast<int>(sizeof(buffer)));
        // Scanning stops at the first character that does not fit, so "12 mm" reads as 12. Without
        // a leading number, value stays as the caller had it.
        return std::sscanf(buffer, "%lf", &value) == 1;
    }
    CString text;
    GetWindowText(text);
    const ZREditExpressionEvaluator evaluator = EditEvaluator();
    return evaluator != nullptr && evaluator(text.GetString(), value, m_nNumberBase, 1);
}

bool CZREditCtrl::GetIntValue(int& value)
{
    double read = 0;
    if (!GetValue(read)) {
        value = 0;
        return false;
    }
    value = static_cast<int>(EditRound(read));
    return true;
}

void CZREditCtrl::SetIntValue(int value)
{
    CString text;
    switch (m_nInputMode) {
    case kHexadecimal:
        // The unsigned conversion shows a negative number as its 32-bit pattern: -1 gives
        // FFFFFFFF.
        text.Format("%X", static_cast<unsigned>(value));
        break;
    case kFloat:
        // Goes through SetValue so that the floating-point format applies. Free mode, in contrast,
        // writes integers with "%d" below.
        SetValue(value);
        return;
    default:
        text.Format("%d", value);
        break;
    }
    SetWindowText(text);
}

void CZREditCtrl::SetValue(double value)
{
    CString text;
    if (m_nInputMode == kDecimal || m_nInputMode == kHexadecimal) {
        // Beyond the 64-bit range (and for NaN) the rounding is clamped first so that the
        // conversion stays defined; both modes show the low 32 bits.
        const double clamped = std::isnan(value) ? 0.0 : std::fmax(std::fmin(value, 9.2e18), -9.2e18);
        // The clamp limit lies just under 2^63, about 9.22e18. For -1.0 the low half is
        // 0xFFFFFFFF, shown as FFFFFFFF in hexadecimal mode and as -1 in decimal mode.
        const auto low = static_cast<uint32_t>(static_cast<uint64_t>(EditRound(clamped)));
        if (m_nInputMode == kHexadecimal)
            text.Format("%X", static_cast<unsigned>(low));
        else
            text.Format("%d", static_cast<int>(low));
    } else {
        CString format = "%g";
        // Brings the stored precision into one shape on a copy: "0.3" becomes "%0.3" and then
        // "%0.3lf"; ".2f" becomes "%.2f", "%.2" and then "%.2lf", which shows 3.14159 as 3.14.
        // Without a stored format "%g" is used.
        if (!m_strFloatFormat.IsEmpty()) {
            format = m_strFloatFormat;
            if (format[0] != '%')
                format.Insert(0, '%');
            format.Remove('f');
            format += "lf";
        }
        text = EditFormatDouble(format.GetString(), value);
        // A format with a width, such as "8.2", pads with blanks in front; they are removed here.
        text.Trim();
    }
    SetWindowText(text);
}

void CZREditCtrl::Format(LPCTSTR format, ...)
{
    CZRInvalidParamGuard guard;
    va_list args;
    va_start(args, format);
    CString text;
    // A refused format leaves the format text itself in `text`.
    TryFormatStringV(text, format, args);
    va_end(args);
    SetWindowText(text);
}

bool CZREditCtrl::Calculate()
{
    EditWaitCursor wait;
    double value = 0;
    // On success the text is replaced by the formatted value, so digits beyond the format are lost
    // from the control. On failure the user's text stays for correction.
    if (GetValue(value)) {
        m_bInvalid = 0;
        SetValue(value);
        return true;
    }
    m_bInvalid = 1;
    // The repaint makes the control ask for its colours again, and CtlColor then answers with red.
    Invalidate(TRUE);
    return false;
}

void CZREditCtrl::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    if (m_brushBack.GetSafeHandle() == nullptr)
        CreateWindowBrush();
}

void CZREditCtrl::CreateWindowBrush()
{
    // The old brush has to go first, because a GDI object that still holds a handle cannot take a
    // new one. Reading the system colour each time follows a changed colour scheme.
    m_brushBack.DeleteObject();
    m_brushBack.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
}

LRESULT CZREditCtrl::NotifyParent(CZRCtrlNotify& notify)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return 0;
    // SendMessage returns only after the parent has handled the record, so callers may keep it on
    // their stack. The parent must not hold on to the pointer.
    return parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notify));
}

HBRUSH CZREditCtrl::CtlColor(CDC* dc, UINT /*ctlColor*/)
{
    // A null brush leaves the colours to the normal handling.
    if (!m_bInvalid || m_nInputMode == kFree)
        return nullptr;
    dc->SetTextColor(RGB(255, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    CreateWindowBrush();
    // The system paints with this brush after the return, so it must be a member and not a local.
    return reinterpret_cast<HBRUSH>(m_brushBack.GetSafeHandle());
}

void CZREditCtrl::OnChange()
{
    // The first change after a failed entry drops the red, before it is known whether the new text
    // is valid.
    if (m_bInvalid) {
        m_bInvalid = 0;
        Invalidate(FALSE);
    }
    // Text set by the program leaves nothing to undo: only the user's edits are reported.
    if (CanUndo()) {
        CZRCtrlNotify notify(this, kZREditNotifyChanged, 0);
        NotifyParent(notify);
    }
}

void CZREditCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // The parent hears of the key before the edit handles it, and its answer does not stop the
    // base call below. The notification depends on OnGetDlgCode, which makes a dialog pass these
    // keys on.
    if ((key == VK_RETURN && m_bWantReturn) || (key == VK_ESCAPE && m_bWantEscape) || (key == VK_TAB && m_bWantTab)) {
        CZRCtrlNotify notify(this, kZREditNotifyKey, 0);
        notify.m_nNumber1 = static_cast<int>(key);
        notify.m_nNumber2 = static_cast<int>(flags);
        NotifyParent(notify);
    }
    CEdit::OnKeyDown(key, repeat, flags);
}

void CZREditCtrl::OnChar(UINT character, UINT repeat, UINT flags)
{
    // The high bit of the key state means Ctrl is down. Returning without the base call keeps the
    // blank out of the text.
    if (character == ' ' && (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        Calculate();
        return;
    }
    CEdit::OnChar(character, repeat, flags);
}

void CZREditCtrl::OnKillFocus(CWnd* newWnd)
{
    // An empty field is left alone; there is nothing to read in it, and leaving it would otherwise
    // turn it invalid.
    if (m_bCalculator && GetWindowTextLength() > 0)
        Calculate();
    CEdit::OnKillFocus(newWnd);
}

UINT CZREditCtrl::OnGetDlgCode()
{
    UINT code = CEdit::OnGetDlgCode();
    // Without this code a dialog would take Enter and Escape for its default and Cancel buttons,
    // and OnKeyDown would not see them.
    if (m_bWantReturn || m_bWantEscape)
        code |= DLGC_WANTALLKEYS;
    if (m_bWantTab)
        code |= DLGC_WANTTAB;
    return code;
}

void CZREditCtrl::OnRButtonUp(UINT /*flags*/, CPoint point)
{
    SetFocus();
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    const bool hasText = GetWindowTextLength() > 0;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // Equal ends mean a bare caret, for which Cut and Copy are greyed.
    const bool hasSelection = start != end;
    const auto state = [](bool enabled) { return MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED); };
    menu.AppendMenu(state(CanUndo() != FALSE), kZREditCmdUndo, EditMenuString(2020));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(state(hasSelection), kZREditCmdCut, EditMenuString(2021));
    menu.AppendMenu(state(hasSelection), kZREditCmdCopy, EditMenuString(2022));
    menu.AppendMenu(state(::IsClipboardFormatAvailable(CF_TEXT) != FALSE), kZREditCmdPaste, EditMenuString(2023));
    // Depends on text and not on a selection, because OnEditClear empties the whole field.
    menu.AppendMenu(state(hasText), kZREditCmdDelete, EditMenuString(2024));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(state(hasText), kZREditCmdSelectAll, EditMenuString(2025));
    if (m_bCalculator) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(state(hasText), kZREditCmdCalculate, EditMenuString(2026));
    }
    // The mouse point is relative to the control, while the menu is placed in screen coordinates.
    ClientToScreen(&point);
    // With this window as owner, the chosen command arrives as WM_COMMAND and runs through the
    // message map above.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

void CZREditCtrl::OnEditUndo()
{
    EditWaitCursor wait;
    SendMessage(EM_UNDO);
}

void CZREditCtrl::OnEditClear()
{
    EditWaitCursor wait;
    SetWindowText("");
}

void CZREditCtrl::OnEditCopy()
{
    EditWaitCursor wait;
    SendMessage(WM_COPY);
}

void CZREditCtrl::OnEditCut()
{
    EditWaitCursor wait;
    SendMessage(WM_CUT);
}

void CZREditCtrl::OnEditPaste()
{
    EditWaitCursor wait;
    SendMessage(WM_PASTE);
}

void CZREditCtrl::OnEditSelectAll()
{
    EditWaitCursor wait;
    // 0 to -1 selects the whole text; the caret is then scrolled into view.
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}

void CZREditCtrl::OnEditCalculate()
{
    // The result can be dropped, as a failure already shows in the control.
    Calculate();
}
