// Dialog data exchange: CWnd::UpdateData, CDataExchange and the DDX_/DDV_ helpers. Numbers
// are written and read in the "C" locale; a text that is not a number of the member's kind,
// or a value out of range, is reported in a message box and fails the exchange.
#include "platform/core/MessageBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/internal/WndInternal.h"

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Moves values between a dialog's controls and its variables, in the direction m_bSaveAndValidate
// gives. UpdateData makes the CDataExchange and runs DoDataExchange, where DDX_ calls look up a
// control by id and read or fill it, and DDV_ calls then check the value. Refused input goes
// through Complain to Fail, which puts the focus on the last prepared control and throws;
// UpdateData catches that and returns FALSE. A DDV_ call must therefore directly follow the DDX_
// call of its own field, or the focus lands on another one.
CString TextOf(HWND control)
{
    CString text;
    CWnd::FromHandle(control)->GetWindowText(text);
    return text;
}

// Checks what follows a parsed number: trailing spaces and tabs are accepted, so "12 " passes and
// "12x" does not.
bool IsBlank(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

// Whole numbers in [minValue, maxValue]; false for anything else.
bool ParseInteger(const CString& text, long long minValue, long long maxValue, long long& value)
{
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
    // would refuse a good number.
    errno = 0;
    const long long parsed = std::strtoll(begin, &end, 10);
    // Here end == begin means there were no digits. The limits are those of the caller's type: for
    // a short, "40000" parses but is above 32767 and is refused. On failure value is left as it
    // was.
    if (end == begin || errno == ERANGE || !IsBlank(end) || parsed < minValue || parsed > maxValue)
        return false;
    value = parsed;
    return true;
}

bool ParseUnsigned(const CString& text, unsigned long long maxValue, unsigned long long& value)
{
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    // strtoull accepts a minus sign and wraps the result, so "-1" would come back as the largest
    // unsigned value; the sign has to be caught before the call.
    if (*begin == '\0' || *begin == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(begin, &end, 10);
    if (end == begin || errno == ERANGE || !IsBlank(end) || parsed > maxValue)
        return false;
    value = parsed;
    return true;
}

// strtod in the "C" locale, whatever the program's locale is.
bool ParseReal(const CString& text, double& value)
{
    // Made once, at the first call, and kept. With it "1.5" is read the same under every program
    // locale, and "1,5" is refused because the comma is left over after the 1.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod_l(begin, &end, cLocale);
    // strtod also accepts "inf" and "nan"; isfinite keeps these out of the variables.
    if (end == begin || errno == ERANGE || !IsBlank(end) || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Writes up to the given number of significant digits, without trailing zeros: 0.1 with 15 digits
// gives "0.1", while 17 digits would give "0.10000000000000001".
CString FormatReal(double value, int digits)
{
    char buffer[64];
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // snprintf takes no locale argument, so the "C" locale is switched in for the calling thread
    // alone and put back right after.
    const locale_t previous = uselocale(cLocale);
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    uselocale(previous);
    return CString(buffer);
}

// Does not return, because Fail throws. The callers rely on this: the assignment that follows a
// Complain call is reached only with an accepted value.
void Complain(CDataExchange* dx, const CString& text)
{
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    dx->Fail();
}

template <class T>
void ExchangeSigned(CDataExchange* dx, int id, T& value, const char* complaint)
{
    const HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long parsed = 0;
        // The limits of T go into the parser, so the cast below cannot cut the number off, and a
        // refused text leaves the variable with its old value.
        if (!ParseInteger(TextOf(control), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), parsed))
            Complain(dx, complaint);
        value = static_cast<T>(parsed);
    } else {
        CString text;
        // Widened to long long so that one format string serves int, long and short.
        text.Format("%lld", static_cast<long long>(value));
        ::SetWindowTextA(control, text);
    }
}

template <class T>
void ExchangeUnsigned(CDataExchange* dx, int id, T& value)
{
    const HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        unsigned long long parsed = 0;
        // For a BYTE the limit is 255, so "256" is refused instead of wrapping to 0. Zero is
        // accepted.
        if (!ParseUnsigned(TextOf(control), std::numeric_limits<T>::max(), parsed))
            Complain(dx, "Please enter a positive integer.");
        value = static_cast<T>(parsed);
    } else {
        CString text;
        text.Format("%llu", static_cast<unsigned long long>(value));
        ::SetWindowTextA(control, text);
    }
}

// On save, complains when the value lies outside [minValue, maxValue]; the text is only built then.
template <class T, class MakeComplaint>
void CheckRange(CDataExchange* dx, T value, T minValue, T maxValue, MakeComplaint makeComplaint)
{
    // On the way to the control nothing is checked, so a variable that starts out of range is
    // still shown. Both limits belong to the accepted range.
    if (!dx->m_bSaveAndValidate)
        return;
    if (value < minValue || value > maxValue)
        Complain(dx, makeComplaint());
}

template <class T>
void CheckIntegerRange(CDataExchange* dx, T value, T minValue, T maxValue)
{
    // The lambda runs inside CheckRange, while the captured references are still alive. to_string
    // promotes short and BYTE to int, so a BYTE limit of 65 reads "65" and not "A".
    CheckRange(dx, value, minValue, maxValue, [&] {
        return CString(
            ("Please enter an integer between " + std::to_string(minValue) + " and " + std::to_string(maxValue) + ".")
                .c_str());
    });
}

template <class T>
void CheckRealRange(CDataExchange* dx, T value, T minValue, T maxValue, int digits)
{
    // The digits affect the message alone; the comparison uses the full values. A float limit of
    // 0.1 reads "0.1" with 6 digits, where 15 would show its rounding error.
    CheckRange(dx, value, minValue, maxValue, [&] {
        return "Please enter a number between " + FormatReal(minValue, digits) + " and " +
               FormatReal(maxValue, digits) + ".";
    });
}

// The radio buttons of the group that starts at `first`.
std::vector<HWND> RadioGroup(HWND first)
{
    std::vector<HWND> group;
    // Follows the sibling order up to the next control with WS_GROUP. The first control is exempt
    // from that test, since it normally carries the style itself. Other kinds of control in
    // between are passed over and take no index. A null first gives an empty group.
    for (HWND control = first; control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        if (control != first && (::GetWindowLongPtr(control, GWL_STYLE) & WS_GROUP))
            break;
        if (::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            group.push_back(control);
    }
    return group;
}

}  // namespace

// --- UpdateData and CDataExchange --------------------------------------------------------------

HWND& platform::ui::detail::LockoutNotifyWindow()
{
    // One value per thread, returned by reference so that NotifyLockout can both set it and put it
    // back.
    thread_local HWND window = nullptr;
    return window;
}

namespace {

// Holds the control notifications of one window back for the length of its data exchange.
class NotifyLockout {
public:
    // Remembers the window locked before, so that an exchange started inside another one gives the
    // outer lockout back when it ends. The destructor does this also when a refused field throws.
    explicit NotifyLockout(HWND window) : m_previous(platform::ui::detail::LockoutNotifyWindow())
    {
        platform::ui::detail::LockoutNotifyWindow() = window;
    }
    ~NotifyLockout() { platform::ui::detail::LockoutNotifyWindow() = m_previous; }
    NotifyLockout(const NotifyLockout&) = delete;
    NotifyLockout& operator=(const NotifyLockout&) = delete;

private:
    HWND m_previous;
};

}  // namespace

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    // The exchange runs field by field without rollback: after FALSE, variables handled before the
    // refused field already hold their new values. Exceptions other than CUserException pass on to
    // the caller.
    CDataExchange exchange(this, saveAndValidate);
    const NotifyLockout lockout(m_hWnd);
    try {
        DoDataExchange(&exchange);
    } catch (CUserException* failure) {
        failure->Delete();  // the user has been told
        return FALSE;
    }
    return TRUE;
}

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

// Notes the id for Fail and DDV_MaxChars even when no such control exists. Clearing the edit flag
// keeps them from treating a check box or list as the edit control prepared before it.
HWND CDataExchange::PrepareCtrl(int id)
{
    const HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    const HWND control = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    // When filling controls, or before any control was prepared, there is no field to return to
    // and only the exception is raised. For an edit control, the selection 0 to -1 covers the
    // whole text, so typing replaces it.
    if (m_bSaveAndValidate && m_idLastControl) {
        // The user goes back to the field that was refused.
        if (const HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) {
            ::SetFocus(control);
            if (m_bEditLastControl)
                ::SendMessage(control, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

// --- DDX ---------------------------------------------------------------------------------------

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    const HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = TextOf(control);
    else
        ::SetWindowTextA(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    ExchangeSigned(dx, id, value, "Please enter an integer.");
}

void DDX_Text(CDataExchange* dx, int id, long& value)
{
    ExchangeSigned(dx, id, value, "Please enter an integer.");
}

void DDX_Text(CDataExchange* dx, int id, short& value)
{
    ExchangeSigned(dx, id, value, "Please enter an integer.");
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    ExchangeUnsigned(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, unsigned long& value)
{
    ExchangeUnsigned(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, BYTE& value)
{
    ExchangeUnsigned(dx, id, value);
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    const HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // ParseReal writes to value only on success, so the variable can be passed directly and
        // keeps its old number after a refusal.
        if (!ParseReal(TextOf(control), value))
            Complain(dx, "Please enter a number.");
    } else {
        ::SetWindowTextA(control, FormatReal(value, DBL_DIG));
    }
}

void DDX_Text(CDataExchange* dx, int id, float& value)
{
    const HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        double parsed = 0;
        // The range is checked while the number is still a double, because converting one beyond
        // FLT_MAX to float is undefined. "1e39" is a valid double but is refused here.
        if (!ParseReal(TextOf(control), parsed) || std::fabs(parsed) > FLT_MAX)
            Complain(dx, "Please enter a number.");
        value = static_cast<float>(parsed);
    } else {
        ::SetWindowTextA(control, FormatReal(value, FLT_DIG));
    }
}

// The variable holds the button state itself: 0 unchecked, 1 checked, 2 indeterminate for a
// three-state box.
void DDX_Check(CDataExchange* dx, int id, int& value)
{
    const HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    const HWND first = dx->PrepareCtrl(id);
    const std::vector<HWND> group = RadioGroup(first);
    if (dx->m_bSaveAndValidate) {
        // Stays -1 when no button of the group is checked. Otherwise the index counts radio
        // buttons from 0, starting at the one with the given id.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (::SendMessage(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
                value = static_cast<int>(i);
                break;
            }
        }
    } else {
        // BM_SETCHECK does not clear the neighbours, so the whole group is written. A value of -1,
        // or one past the end, leaves no button checked.
        for (size_t i = 0; i < group.size(); ++i)
            ::SendMessage(group[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

// CB_ERR is -1, so an empty selection is read as -1, and writing -1 back clears the selection.
void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    const HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

void ExchangeComboString(CDataExchange* dx, int id, CString& value, UINT findMessage)
{
    const HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = TextOf(control);
        return;
    }
    // A start index of -1 makes the search begin at the first item. The caller's message decides
    // the match: CB_FINDSTRING takes a prefix, so "Ber" can select "Berlin", while
    // CB_FINDSTRINGEXACT wants the whole text.
    const LRESULT found = ::SendMessage(control, findMessage, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    // A matching item is selected rather than written as text, so list and field agree. The low
    // two style bits hold the box kind; a drop-down list has no edit field, so without a match its
    // selection stays as it was.
    if (found != CB_ERR)
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    else if ((::GetWindowLongPtr(control, GWL_STYLE) & 0x3u) != CBS_DROPDOWNLIST)
        ::SetWindowTextA(control, value);  // an editable box shows any text
}

void ExchangeListString(CDataExchange* dx, int id, CString& value, UINT findMessage)
{
    const HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        const int index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
        // Emptied first, so that a list without a selection (LB_ERR, a negative index) gives an
        // empty string and not the old one.
        value.Empty();
        if (index >= 0) {
            const int length = static_cast<int>(::SendMessage(control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
            // One byte more than the length leaves room for the terminating null; a negative
            // length, the error answer, counts as 0.
            std::string buffer(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
            ::SendMessage(control, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
            // Assigned through c_str so the string ends at the first null, because LB_GETTEXTLEN
            // may report more than the text needs.
            value = buffer.c_str();
        }
        return;
    }
    // Without a match found is LB_ERR, and passing that -1 on clears the selection. This differs
    // from the combo box, which keeps its old one.
    const LRESULT found = ::SendMessage(control, findMessage, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

}  // namespace

void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    ExchangeComboString(dx, id, value, CB_FINDSTRING);
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value)
{
    ExchangeComboString(dx, id, value, CB_FINDSTRINGEXACT);
}

// As with combo boxes, -1 stands for no selection in both directions.
void DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    const HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value)
{
    ExchangeListString(dx, id, value, LB_FINDSTRING);
}

void DDX_LBStringExact(CDataExchange* dx, int id, CString& value)
{
    ExchangeListString(dx, id, value, LB_FINDSTRINGEXACT);
}

void DDX_Scroll(CDataExchange* dx, int id, int& value)
{
    const HWND control = dx->PrepareCtrl(id);
    // SB_CTL addresses the scroll bar control itself rather than a scroll bar on a window's edge.
    if (dx->m_bSaveAndValidate)
        value = ::GetScrollPos(control, SB_CTL);
    else
        ::SetScrollPos(control, SB_CTL, value, TRUE);
}

void DDX_Slider(CDataExchange* dx, int id, int& value)
{
    const HWND control = dx->PrepareCtrl(id);
    auto* slider = platform::ui::detail::WindowObject<CSliderCtrl>(control);
    // Without a CSliderCtrl object for the window nothing is transferred, and on saving the
    // variable keeps its value.
    if (!slider)
        return;
    if (dx->m_bSaveAndValidate)
        value = slider->GetPos();
    else
        slider->SetPos(value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // Works the same in both directions. The early return comes before PrepareCtrl, so on later
    // exchanges the last prepared control is still that of the preceding DDX_ call.
    if (control.m_hWnd)
        return;  // linked by an earlier exchange
    const HWND item = dx->PrepareCtrl(id);
    if (!item || !control.SubclassWindow(item))
        AfxThrowResourceException();
}

// --- DDV ---------------------------------------------------------------------------------------

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    CheckIntegerRange(dx, value, minValue, maxValue);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue)
{
    CheckIntegerRange(dx, value, minValue, maxValue);
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue)
{
    CheckIntegerRange(dx, value, minValue, maxValue);
}

void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minValue, DWORD maxValue)
{
    CheckIntegerRange(dx, value, minValue, maxValue);
}

void DDV_MinMaxShort(CDataExchange* dx, short value, short minValue, short maxValue)
{
    CheckIntegerRange(dx, value, minValue, maxValue);
}

void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minValue, BYTE maxValue)
{
    CheckIntegerRange(dx, value, minValue, maxValue);
}

// Compares the unrounded value; DBL_DIG shapes only the limits named in the message.
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue)
{
    CheckRealRange(dx, value, minValue, maxValue, DBL_DIG);
}

void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float minValue, float maxValue)
{
    CheckRealRange(dx, value, minValue, maxValue, FLT_DIG);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (!dx->m_bSaveAndValidate) {
        // While filling the dialog, the limit is set on the edit control prepared last, so the
        // user cannot type past it. The call must follow the DDX_Text of the same field.
        if (dx->m_idLastControl && dx->m_bEditLastControl)
            ::SendDlgItemMessage(dx->m_pDlgWnd->m_hWnd, dx->m_idLastControl, EM_LIMITTEXT,
                                 static_cast<WPARAM>(maxChars), 0);
        return;
    }
    // Still needed on saving, because EM_LIMITTEXT holds back typing but not text that the program
    // sets. A text of exactly maxChars passes.
    if (value.GetLength() > maxChars) {
        CString complaint;
        complaint.Format("Please enter no more than %d characters.", maxChars);
        Complain(dx, complaint);
    }
}
