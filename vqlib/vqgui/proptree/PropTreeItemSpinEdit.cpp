// PropTree::CPropTreeItemSpinEdit<T>: formatting, parsing, typing, spin steps and the item window
// (see PropTreeItemSpinEdit.h).
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include "platform/ui/DeviceContext.h"
#include "vqlib/vqgui/GuiLog.h"
#include "vqlib/vqgui/PropTree.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

namespace PropTree {

namespace {

constexpr const char* kClass = "PropTree::CPropTreeItemSpinEdit";
constexpr int kSpinWidth = 15;     // pixels, at the right edge of the item window
// Leaves 5 pixels free between the edit field and the 15-pixel button.
constexpr int kEditRightGap = 20;  // pixels of the item window right of the edit field

std::string Fn(const char* operation)
{
    return std::string(kClass) + "::" + operation;
}

// A failed check of the item: logged at "Error" with the expression text; `box` also shows it.
void FailedCheck(const char* operation, const char* expression, bool box, const char* message)
{
    ::Base::ReportFailedCheck(::Base::g_pLogGUIToolkit, __FILE__, static_cast<DWORD>(__LINE__), Fn(operation).c_str(),
                              expression, nullptr, box, "%s", message);
}

// printf with a format chosen at run time (the item's own formats, never outside text).
template <class... Args>
CString FormatWith(const CString& format, Args... args)
{
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    // snprintf cuts longer results at 259 characters. The argument types must match the
    // conversions in the format, so callers cast to int, unsigned or double first.
    char text[260];
    std::snprintf(text, sizeof text, format.GetString(), args...);
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return CString(text);
}

template <class T>
long long Whole(T value)
{
    return static_cast<long long>(value);  // toward zero
}

}  // namespace

// Settles the bounds, then the value, then the display mode, since each step relies on the one
// before. Reversed bounds are swapped (10..5 becomes 5..10) and reported. The range, such as
// [0..255], becomes the info text of the item.
template <class T>
CPropTreeItemSpinEdit<T>::CPropTreeItemSpinEdit(T minimum, T maximum, T value, T step, const char* unit, BOOL bEnabled,
                                                BOOL bHex, const char* special)
    : m_Value(value), m_EditField(this), m_Min(minimum), m_Max(maximum), m_Step(step), m_sUnit(unit ? unit : ""),
      m_bEnabled(bEnabled), m_bHex(bHex), m_sSpecial(special ? special : "")
{
    if (m_Min > m_Max) {
        std::swap(m_Min, m_Max);
        FailedCheck("CPropTreeItemSpinEdit", "FALSE", true, "invalid min/max values");
    }
    Clamp(m_Value, true);
    if constexpr (std::is_same_v<T, double>) {
        // Hex is formatted from an unsigned number, so a double item whose range goes below 0
        // falls back to decimal. The unsigned types cannot have such a minimum.
        if (m_bHex && m_Min < 0) {
            FailedCheck("CPropTreeItemSpinEdit", "FALSE", true, "integer not allowed in Hex format");
            m_bHex = FALSE;
        }
    }
    CString rangeFormat = "[%d..%d]";
    // The fractional part of the step decides: 0.5 and 1.5 both turn on fraction mode for a double
    // item, 2.0 does not. Fraction mode excludes hex.
    const double fraction = static_cast<double>(m_Step) - std::trunc(static_cast<double>(m_Step));
    if (std::is_same_v<T, double> && fraction > 0 && fraction < 1) {
        m_bFraction = TRUE;
        if (m_bHex) {
            m_bHex = FALSE;
            FailedCheck("CPropTreeItemSpinEdit", "FALSE", true, "invalid usage");
        }
        // Counts the places up to the first non-zero digit of the fraction: 0.5 gives 1, 0.05
        // gives 2 (0.05, then 0.5, and 5 ends the loop). With 2 the value format becomes "%0.2lf
        // %s".
        int decimals = 0;
        for (double x = fraction; x < 1; x *= 10)
            ++decimals;
        rangeFormat.Format("[%%0.%df..%%0.%df]", decimals, decimals);
        m_sDisplayFormat.Format("%%0.%dlf %%s", decimals);
    } else if (m_bHex) {
        // The maximum sets the number of hex digits: 255 gives two, 256 gives four, 65536 gives
        // eight. Above 32 bits m_sDisplayFormat stays empty, and FormatValue then draws in
        // decimal.
        if (std::is_same_v<T, unsigned char> || static_cast<double>(m_Max) <= 255) {
            m_sDisplayFormat = "0x%02X %s";
            rangeFormat = "[0x%02X..0x%02X]";
        } else if (static_cast<double>(m_Max) <= 65535) {
            m_sDisplayFormat = "0x%04X %s";
            rangeFormat = "[0x%04X..0x%04X]";
        } else if (static_cast<double>(m_Max) <= 4294967295.0) {
            m_sDisplayFormat = "0x%08X %s";
            rangeFormat = "[0x%08X..0x%08X]";
        }
    }
    if (m_bFraction)
        SetInfoText(FormatWith(rangeFormat, static_cast<double>(m_Min), static_cast<double>(m_Max)));
    else
        SetInfoText(FormatWith(rangeFormat, static_cast<int>(Whole(m_Min)), static_cast<int>(Whole(m_Max))));
}

template <class T>
CPropTreeItemSpinEdit<T>::~CPropTreeItemSpinEdit()
{
    // The children go before the item window, and all of them while the members still exist,
    // because the base class destructor runs after the members are destroyed.
    m_EditField.DeleteBrush();
    m_EditField.DestroyWindow();
    m_SpinButton.DestroyWindow();
    DestroyWindow();
}

// Both bounds belong to the range. With warn set, a value that has to be moved is also logged.
template <class T>
void CPropTreeItemSpinEdit<T>::Clamp(T& value, bool warn)
{
    if (value < m_Min) {
        if (warn)
            GUI_LOG_IN(Fn("CPropTreeItemSpinEdit").c_str(), VQGUI_LEVEL_WARNING, "value not in range");
        value = m_Min;
    }
    if (value > m_Max) {
        if (warn)
            GUI_LOG_IN(Fn("CPropTreeItemSpinEdit").c_str(), VQGUI_LEVEL_WARNING, "value not in range");
        value = m_Max;
    }
}

template <class T>
bool CPropTreeItemSpinEdit<T>::DisplayOnly() const
{
    return m_pProp && m_pProp->GetList()->GetMode() == CPropTreeList::ModeDisplayOnly;
}

// The up-down control counts in whole numbers, so in fraction mode a position is a number of
// steps: with step 0.5 the value 2.5 is position 5, and OnDeltaposSpinButton multiplies back.
// Otherwise the position is the value itself, cut toward zero.
template <class T>
int CPropTreeItemSpinEdit<T>::PositionOf(T value) const
{
    if (m_bFraction)
        return static_cast<int>(Whole(static_cast<double>(value) / static_cast<double>(m_Step)));
    return static_cast<int>(Whole(value));
}

// The edit text is the bare number, without prefix, padding or unit: a hex item with maximum 255,
// unit "ms" and value 10 is drawn as "0x0A ms" but edited as "A". For 0 a special text replaces
// the number in both cases.
template <class T>
CString CPropTreeItemSpinEdit<T>::FormatValue(bool bForDrawing)
{
    if (m_Value == 0 && !m_sSpecial.IsEmpty())
        return m_sSpecial;
    const char* unit = bForDrawing ? m_sUnit.GetString() : "";
    CString text;
    if (m_bHex && (bForDrawing ? !m_sDisplayFormat.IsEmpty() : true))
        text =
            FormatWith(bForDrawing ? m_sDisplayFormat : CString("%X %s"), static_cast<unsigned>(Whole(m_Value)), unit);
    else if (m_bFraction)
        text = FormatWith(m_sDisplayFormat, static_cast<double>(m_Value), unit);
    else
        text = FormatWith(CString("%d %s"), static_cast<int>(Whole(m_Value)), unit);
    // The formats leave a space at the end when the unit is empty. OnEditChanged compares this
    // result with the typed text, so the space has to go.
    if (!bForDrawing) {
        text.Trim();
        m_sEditText = text;
    }
    return text;
}

// Reads a leading number and ignores what follows, so "12X" gives 12 in decimal; OnEditChanged
// catches such texts itself. The bounds are not checked here. On false, value is left unchanged.
template <class T>
bool CPropTreeItemSpinEdit<T>::ParseText(const CString& text, T& value) const
{
    if (!m_sSpecial.IsEmpty() && text == m_sSpecial) {
        value = 0;
        return true;
    }
    if (m_bHex) {
        CString lower = text;
        lower.MakeLower();
        unsigned number = 0;
        if (std::sscanf(lower.GetString(), "%x", &number) != 1)
            return false;
        value = static_cast<T>(number);
        return true;
    }
    if (m_bFraction) {
        double number = 0;
        if (std::sscanf(text.GetString(), "%lf", &number) == 1) {
            const double step = static_cast<double>(m_Step);
            // Snaps the number to a multiple of the step. With step 0.25, 1.3 becomes 5.2, then
            // 5.45, is cut to 5 and gives 1.25. Adding the step before the cut keeps a quotient
            // that comes out just below a whole number from losing a step.
            value = static_cast<T>(step * std::trunc(number / step + step));
            return true;
        }
        // A lone sign counts as 0, so that it can be typed before the digits.
        if (text == "+" || text == "-") {
            value = 0;
            return true;
        }
        return false;
    }
    // Refused before the cast, because in an unsigned T a negative number would turn into a large
    // positive one: -1 would become 255 in unsigned char.
    if (!text.IsEmpty() && text[0] == '-' && (!std::is_same_v<T, double> || static_cast<double>(m_Min) >= 0))
        return false;
    int number = 0;
    if (std::sscanf(text.GetString(), "%d", &number) != 1)
        return false;
    value = static_cast<T>(number);
    return true;
}

template <class T>
void CPropTreeItemSpinEdit<T>::SelectAllText()
{
    if (!::IsWindow(m_EditField.GetSafeHwnd()))
        return;
    m_EditField.SetSel(0, -1);
}

template <class T>
void CPropTreeItemSpinEdit<T>::WriteEditGuarded(const CString& text)
{
    // SetWindowText makes the edit control report a change. The flag lets OnEditChanged ignore it,
    // so the item's own text is not parsed back into m_Value.
    m_bUpdating = TRUE;
    if (::IsWindow(m_EditField.GetSafeHwnd())) {
        m_EditField.SetWindowText(text);
        if (m_bEnabled)
            SelectAllText();
    }
    m_bUpdating = FALSE;
}

template <class T>
void CPropTreeItemSpinEdit<T>::Notify()
{
    if (m_pProp)
        m_pProp->SendNotify(PTN_ITEMCHANGED, this);
}

// Accepts or undoes each change the user makes: a text that gives no acceptable value is replaced
// by the text of the current m_Value. An accepted value may lie outside the bounds, as with 2 on
// the way to 25 in a range of 10..50, and OnCommit clamps it later. No notification is sent from
// here.
template <class T>
void CPropTreeItemSpinEdit<T>::OnEditChanged()
{
    if (m_bUpdating)
        return;
    CString typed;
    m_EditField.GetWindowText(typed);
    // A decimal comma counts as a point, and upper case matches the hex digits A to F that
    // FormatValue writes.
    typed.Replace(",", ".");
    typed.MakeUpper();
    bool restore = false;
    if (m_bFraction) {
        // Allows one point and a sign in front only; ParseText alone would read 1.5.2 as 1.5. An
        // accepted text stays as typed, even when the value taken from it was snapped to the step.
        bool valid = true;
        bool point = false;
        for (int i = 0; i < typed.GetLength(); ++i) {
            const char c = typed[i];
            if (c >= '0' && c <= '9')
                continue;
            if (c == '.' && !point) {
                point = true;
                continue;
            }
            if ((c == '+' || c == '-') && i == 0)
                continue;
            valid = false;
            break;
        }
        T parsed{};
        if (valid && ParseText(typed, parsed))
            m_Value = parsed;
        else
            restore = true;
    } else if (std::is_same_v<T, double> && static_cast<double>(m_Min) < 0 && typed == "-") {
        // The minus sign stands for 0 and is left in the field, so that the digits of a negative
        // number can follow.
        m_Value = 0;
    } else {
        T parsed{};
        restore = true;
        if (ParseText(typed, parsed)) {
            // FormatValue works on m_Value, so the parsed value is put there on trial and taken
            // back. A text passes if it formats back to itself: 007 gives 7 and is undone, and in
            // unsigned char 300 is cut to 44 and undone too. With a special text, a parsed 0
            // passes without this match, because FormatValue then returns the special text and not
            // "0".
            const T saved = m_Value;
            m_Value = parsed;
            const CString canonical = FormatValue(false);
            const bool same = (!m_sSpecial.IsEmpty() && parsed == 0) || canonical == typed;
            m_Value = saved;
            if (same) {
                m_Value = parsed;
                restore = false;
            }
        }
    }
    if (restore)
        WriteEditGuarded(FormatValue(false));
    // Keeps the up-down control in step, so that the next click counts on from the typed value.
    if (::IsWindow(m_SpinButton.GetSafeHwnd()))
        m_SpinButton.SetPos32(PositionOf(m_Value));
    GUI_LOG_IN(Fn("OnEditChanged").c_str(), VQGUI_LEVEL_DEBUG, "called EditText=%s, m_Value=%X", typed.GetString(),
               static_cast<unsigned>(Whole(m_Value)));
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnDeltaposSpinButton(NMUPDOWN* pNMUpDown)
{
    if (!m_bEnabled || !pNMUpDown)
        return;
    // UDN_DELTAPOS arrives before the control moves, so the new position is the current one plus
    // the delta. Past either end it wraps to the other: in 0..10, position 10 plus 1 gives 0.
    int position = pNMUpDown->iPos + pNMUpDown->iDelta;
    int low = 0;
    int high = 0;
    m_SpinButton.GetRange32(low, high);
    if (position < low)
        position = high;
    else if (position > high)
        position = low;
    m_Value = m_bFraction ? static_cast<T>(position * static_cast<double>(m_Step)) : static_cast<T>(position);
    WriteEditGuarded(FormatValue(false));
    // Sent last, so that the owner finds m_Value and the edit text already updated.
    Notify();
    GUI_LOG_IN(Fn("OnDeltaposSpinButton").c_str(), VQGUI_LEVEL_INFORMATION, "Pos: %d", position);
}

template <class T>
void CPropTreeItemSpinEdit<T>::SetItemValue(LPARAM /*lParam*/)
{
}

// Meant for changes made by the program: it sends no PTN_ITEMCHANGED. The comparison comes before
// the clamping, so a value beyond the bounds still logs a warning and redraws, even if the clamped
// result equals the old value.
template <class T>
void CPropTreeItemSpinEdit<T>::SetItemValue(T value)
{
    if (value == m_Value)
        return;
    m_Value = value;
    Clamp(m_Value, true);
    if (WindowExists()) {
        m_EditField.SetWindowText(FormatValue(false));
        m_SpinButton.SetPos32(PositionOf(m_Value));
    }
    if (m_pProp && ::IsWindow(m_pProp->GetList()->GetSafeHwnd()))
        m_pProp->GetList()->InvalidateRect(nullptr, TRUE);
}

template <class T>
void CPropTreeItemSpinEdit<T>::ChangeMinMax(T minimum, T maximum)
{
    m_Min = minimum;
    m_Max = maximum;
    if (m_Max < m_Min) {
        std::swap(m_Min, m_Max);
        FailedCheck("ChangeMinMax", "FALSE", true, "invalid min/max values");
    }
    // The new range goes in before SetItemValue sets a position, because the control keeps its
    // position within its range.
    if (::IsWindow(m_SpinButton.GetSafeHwnd()))
        m_SpinButton.SetRange32(PositionOf(m_Min), PositionOf(m_Max));
    if (m_Value < m_Min)
        SetItemValue(m_Min);
    if (m_Max < m_Value)
        SetItemValue(m_Max);
}

// Dispatches creation, sizing and the up-down notification by hand, since the class declares no
// message map; other messages go to CWnd.
template <class T>
LRESULT CPropTreeItemSpinEdit<T>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT created = CWnd::WindowProc(message, wParam, lParam);
        // A result of -1 for WM_CREATE makes the system destroy the window, and CreateEx then
        // fails.
        if (created == -1)
            return -1;
        return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    }
    case WM_SIZE:
        CWnd::WindowProc(message, wParam, lParam);
        OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == UDN_DELTAPOS && header->idFrom == ID_SPIN_EDIT_SPIN_BUTTON) {
            // Returning 0 afterwards lets the control carry out its own position change.
            OnDeltaposSpinButton(reinterpret_cast<NMUPDOWN*>(lParam));
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Creates the children at 10 by 10 pixels and leaves their placing to OnSize. A child that cannot
// be created is reported without a message box and creation goes on, which is why the blocks below
// test each window first.
template <class T>
int CPropTreeItemSpinEdit<T>::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/)
{
    const bool displayOnly = DisplayOnly();
    SetWindowPos(nullptr, m_rc.left, m_rc.top, m_rc.Width(), m_rc.Height(),
                 SWP_NOZORDER | (displayOnly ? 0u : static_cast<UINT>(SWP_SHOWWINDOW)));
    const DWORD dwStyle = displayOnly ? 0u : static_cast<DWORD>(WS_VISIBLE);
    if (!m_SpinButton.Create(dwStyle | WS_CHILD | UDS_ARROWKEYS | UDS_WRAP, CRect(0, 0, 10, 10), this,
                             ID_SPIN_EDIT_SPIN_BUTTON))
        FailedCheck("OnCreate",
                    "m_SpinButton.Create(dwStyle | WS_CHILD | UDS_ARROWKEYS | UDS_WRAP, CRect(0,0,10,10), this, "
                    "ID_SPIN_EDIT_SPIN_BUTTON)",
                    false, "m_SpinButton.Create failed");
    if (!m_EditField.Create(dwStyle | WS_CHILD | ES_NOHIDESEL | ES_UPPERCASE, CRect(0, 0, 10, 10), this,
                            ID_SPIN_EDIT_EDIT_FIELD))
        FailedCheck("OnCreate",
                    "m_EditField.Create(dwStyle | WS_CHILD | ES_NOHIDESEL | ES_UPPERCASE , CRect(0,0,10,10), this, "
                    "ID_SPIN_EDIT_EDIT_FIELD)",
                    false, "Create failed");
    if (::IsWindow(m_EditField.GetSafeHwnd())) {
        m_EditField.SetFocus();
        if (CFont* font = CPropTree::GetNormalFont())
            m_EditField.SetFont(font);
        m_EditField.SetWindowText(FormatValue(false));
        if (m_bEnabled)
            SelectAllText();
        else
            m_EditField.SetReadOnly(TRUE);
    }
    if (::IsWindow(m_SpinButton.GetSafeHwnd())) {
        // One click moves the position by the step, for example by 5 with step 5. In fraction mode
        // it moves by 1, because there a position already stands for one step.
        UDACCEL accel{0, m_bFraction ? 1u : static_cast<UINT>(Whole(m_Step))};
        m_SpinButton.SetAccel(1, &accel);
        m_SpinButton.SetRange32(PositionOf(m_Min), PositionOf(m_Max));
        m_SpinButton.SetPos32(PositionOf(m_Value));
        m_SpinButton.EnableWindow(m_bEnabled);
    }
    return 0;
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnSize(UINT /*nType*/, int cx, int cy)
{
    const UINT show = DisplayOnly() ? 0u : static_cast<UINT>(SWP_SHOWWINDOW);
    if (::IsWindow(m_SpinButton.GetSafeHwnd()))
        m_SpinButton.SetWindowPos(nullptr, cx - kSpinWidth, 0, kSpinWidth, cy, SWP_NOZORDER | show);
    if (::IsWindow(m_EditField.GetSafeHwnd()))
        m_EditField.SetWindowPos(nullptr, 0, 0, cx - kEditRightGap, cy, SWP_NOZORDER | show);
}

template <class T>
void CPropTreeItemSpinEdit<T>::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (!pDC)
        return;
    CRect area(rc);
    if (IsSelected() && !DisplayOnly())
        area = DrawHighlightFrame(pDC, rc);
    m_rcValue = area;
    // A visible item window is moved along with the value area, so it stays over its row when the
    // row is drawn elsewhere.
    if (WindowExists() && IsWindowVisible())
        SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    // While the item is active its window shows the value, so no text is drawn beneath it.
    if (m_bActive)
        return;
    CFont* font = CPropTree::GetNormalFont();
    const HGDIOBJ previousFont = font ? ::SelectObject(pDC->m_hDC, font->m_hObject) : nullptr;
    const int previousMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF previousColor = pDC->SetTextColor(ValueTextColor(pDC->GetTextColor()));
    const CString text = FormatValue(true);
    // DT_NOPREFIX makes an ampersand in the unit or the special text appear as itself and not as
    // an underline.
    pDC->DrawText(text, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    pDC->SetTextColor(previousColor);
    pDC->SetBkMode(previousMode);
    if (previousFont)
        ::SelectObject(pDC->m_hDC, previousFont);
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnMove()
{
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnRefresh()
{
}

// Reuses the item window if there is one. Otherwise CreateEx builds it, and OnCreate fills and
// focuses the field during that call. Without a tree only the active flag is set.
template <class T>
void CPropTreeItemSpinEdit<T>::OnActivate()
{
    GUI_LOG_IN(Fn("OnActivate").c_str(), VQGUI_LEVEL_DEBUG, "called");
    m_bActive = TRUE;
    if (!m_pProp)
        return;
    CPropTreeList* list = m_pProp->GetList();
    if (WindowExists()) {
        ShowWindow(SW_SHOW);
        if (::IsWindow(m_EditField.GetSafeHwnd())) {
            m_EditField.SetWindowText(FormatValue(false));
            m_EditField.SetFocus();
            if (m_bEnabled)
                SelectAllText();
        }
    } else {
        const LPCTSTR className = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, className, "", WS_CHILD | WS_VISIBLE, m_rc, list, 1);
    }
    ShowDynamicHelp();
    // In a display-only tree the focus goes back to the list, and the parent gets PTN_ITEMCHANGED
    // for the activation itself, although no value was edited.
    if (DisplayOnly()) {
        list->SetFocus();
        Notify();
    }
    // Applies m_bEnabled again, so that a SetEditable call made while the window was hidden takes
    // effect now.
    if (WindowExists() && IsWindowVisible() && ::IsWindow(m_EditField.GetSafeHwnd())) {
        m_SpinButton.EnableWindow(m_bEnabled);
        m_EditField.SetReadOnly(m_bEnabled ? FALSE : TRUE);
        if (m_bEnabled)
            SelectAllText();
    }
}

template <class T>
void CPropTreeItemSpinEdit<T>::SetEditable(BOOL editable)
{
    m_bEnabled = editable ? TRUE : FALSE;
    if (!WindowExists() || !IsWindowVisible() || !::IsWindow(m_EditField.GetSafeHwnd()))
        return;
    m_SpinButton.EnableWindow(m_bEnabled);
    m_EditField.SetReadOnly(m_bEnabled ? FALSE : TRUE);
    if (m_bEnabled)
        SelectAllText();
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnCommit()
{
    GUI_LOG_IN(Fn("OnCommit").c_str(), VQGUI_LEVEL_DEBUG, "called");
    // Typing may have left a value outside the bounds. It is corrected without a warning and
    // before Notify, so the owner reads a value within them.
    Clamp(m_Value, false);
    // Cleared before the window is hidden and the focus moves: losing the focus calls
    // OnEditKillFocus, which would otherwise commit again.
    m_bActive = FALSE;
    if (WindowExists() && !DisplayOnly())
        ShowWindow(SW_HIDE);
    StopAutoIncrement();
    StopAutoDecrement();
    if (m_pProp && ::IsWindow(m_pProp->GetList()->GetSafeHwnd()))
        m_pProp->GetList()->SetFocus();
    Notify();
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnEditKillFocus()
{
    GUI_LOG_IN(Fn("OnEditKillFocus").c_str(), VQGUI_LEVEL_DEBUG, "committing changes");
    if (m_bActive)
        Commit();
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT /*nFlags*/)
{
    GUI_LOG_IN(Fn("OnEditKeyDown").c_str(), VQGUI_LEVEL_DEBUG, "called");
    if ((nChar == VK_UP || nChar == VK_DOWN) && m_bActive && m_pProp) {
        // Committing comes first and gives the focus to the list; then the list receives the same
        // key. Posting it, rather than sending it, delays it until this handler has returned.
        Commit();
        m_pProp->GetList()->PostMessage(WM_KEYDOWN, nChar, static_cast<LPARAM>(nRepCnt));
    }
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnEditKeyUp(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    GUI_LOG_IN(Fn("OnEditKeyUp").c_str(), VQGUI_LEVEL_DEBUG, "called");
    if (nChar == VK_RETURN && m_bActive)
        Commit();
}

// Imitates a mouse click on the upper or lower arrow, so a step from the keyboard or the tree
// takes the same way as a real click: through UDN_DELTAPOS to OnDeltaposSpinButton, with its
// wrapping and notification. The click is posted, so m_Value has not changed yet when this
// returns.
template <class T>
void CPropTreeItemSpinEdit<T>::StepSpin(bool up)
{
    if (!::IsWindow(m_SpinButton.GetSafeHwnd()))
        return;
    // A hidden button is shown first by activating the item. A display-only item takes the step
    // without that.
    if (!m_SpinButton.IsWindowVisible() && !DisplayOnly())
        OnActivate();
    CRect client;
    m_SpinButton.GetClientRect(&client);
    const LPARAM point = up ? MAKELPARAM(0, 0) : MAKELPARAM(0, client.bottom);
    m_SpinButton.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
    m_SpinButton.PostMessage(WM_LBUTTONUP, 0, point);
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnIncrement()
{
    StepSpin(true);
}

template <class T>
void CPropTreeItemSpinEdit<T>::OnDecrement()
{
    StepSpin(false);
}

// The member definitions live in this source file, and the header declares these three
// instantiations extern. Another T needs a line in both places, or its users fail to link.
template class CPropTreeItemSpinEdit<unsigned char>;
template class CPropTreeItemSpinEdit<unsigned short>;
template class CPropTreeItemSpinEdit<double>;

}  // namespace PropTree
