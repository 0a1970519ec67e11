// CConfigDlg: creation, lists, row layout, showing and reading a block, the fields'
// notifications, geometry and painting (see ConfigDlg.h).
#include "vqdlm/m_gaging/measurelayout/ConfigDlg.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/RangeCtrls.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using ScreenLayout::CLayoutEntry;
using ScreenLayout::CScreenLayoutBlock;
using ScreenLayout::CViewKind;
using ScreenLayout::KindAt;

namespace {

// The control of each column (kind, variable type, variable number, digits, alignment, scale).
constexpr int kColumnControl[CConfigDlg::kColumns] = {CConfigDlg::kKind,   CConfigDlg::kType,      CConfigDlg::kNumber,
                                                      CConfigDlg::kDigits, CConfigDlg::kAlignment, CConfigDlg::kScale};
// Text keys in column order; OnPaint looks them up at each paint, so the headings follow the
// current language.
constexpr const char* kHeadingKeys[CConfigDlg::kColumns] = {"KIND_OF_VIEW",     "VAR_TYPE",  "VAR_NUMBER",
                                                            "NUMBER_OF_DIGITS", "ALIGNMENT", "SCALE"};
// The position in this array is the list index, and the character is what the block stores.
// FillLists and ReadLayout both depend on this order.
constexpr char kTypes[] = {'M', 'C', 'S'};
// Same rule as for the types. The array's size also tells a letter list (3 entries) from a zero
// view's number list (32).
constexpr char kAlignments[] = {'L', 'M', 'R'};
constexpr int kZeroAlignments = 32;  // a zero view's alignment list: "0" to "31"
constexpr char kZeroView = 'Z';
constexpr int kFieldHeight = 21;  // pixels
constexpr int kGap = 10;          // pixels between fields
constexpr int kDropHeight = 160;  // pixels of a list's drop-down part below its field
constexpr int kHeadingFontHeight = 14;
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The column of a row control (an up-down counts as its edit field's).
int ColumnOf(int control)
{
    switch (control) {
    case CConfigDlg::kKind:
        return 0;
    case CConfigDlg::kType:
        return 1;
    case CConfigDlg::kNumber:
    case CConfigDlg::kNumberSpin:
        return 2;
    case CConfigDlg::kDigits:
    case CConfigDlg::kDigitsSpin:
        return 3;
    case CConfigDlg::kAlignment:
        return 4;
    default:
        return 5;
    }
}

// Lists send CBN_ codes and need room for their drop-down part; the other controls do not.
bool IsList(int control)
{
    return control == CConfigDlg::kKind || control == CConfigDlg::kType || control == CConfigDlg::kAlignment;
}

}  // namespace

BEGIN_MESSAGE_MAP(CConfigDlg, CDialog)
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CConfigDlg::CConfigDlg() : CDialog(IDD)
{
    LOGFONT font{};
    // A negative height asks for the height of the characters, without the internal leading.
    font.lfHeight = -kHeadingFontHeight;
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "Arial");
    m_HeadingFont.CreateFontIndirect(&font);
}

CConfigDlg::~CConfigDlg()
{
    // Destroyed here, while the member controls attached to its children still exist.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CConfigDlg::Create(CWnd* parent)
{
    return CDialog::Create(IDD, parent);
}

// The order matters: the controls are attached, the lists filled, a first kind and type selected,
// and only then can SetRowKind derive the other fields from the kind. Placing comes last.
BOOL CConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int row = 0; row < kRows; ++row) {
        // The position in this array must equal the control's number within the row, because
        // ControlId computes the dialog id from it. A swapped pair would attach a class to the
        // wrong kind of control.
        CWnd* const controls[kControlsPerRow] = {&m_KindLists[row],      &m_TypeLists[row],   &m_NumberEdits[row],
                                                 &m_NumberSpins[row],    &m_DigitsEdits[row], &m_DigitsSpins[row],
                                                 &m_AlignmentLists[row], &m_ScaleEdits[row]};
        // After this, GetDlgItem returns these member objects, which the casts to CComboBox and
        // CSpinButtonCtrl throughout the dialog rely on.
        for (int control = 0; control < kControlsPerRow; ++control)
            controls[control]->SubclassDlgItem(static_cast<UINT>(ControlId(row, control)), this);
    }
    FillLists();
    for (int row = 0; row < kRows; ++row) {
        static_cast<CComboBox*>(GetDlgItem(ControlId(row, kKind)))->SetCurSel(0);
        static_cast<CComboBox*>(GetDlgItem(ControlId(row, kType)))->SetCurSel(0);
        SetRowKind(row);
    }
    m_nCursorRow = 0;
    m_nCursorColumn = 0;
    CRect client;
    GetClientRect(&client);
    PlaceControls(client.Width(), client.Height());
    return TRUE;
}

// Gives nullptr for a row or column outside the grid, so callers can pass a cursor position of -1.
CWnd* CConfigDlg::Field(int row, int column) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return nullptr;
    return GetDlgItem(ControlId(row, kColumnControl[column]));
}

bool CConfigDlg::IsShown(int row, int column) const
{
    const CWnd* field = Field(row, column);
    // Tests the field's own style bit, so the answer depends on the row's kind and not on whether
    // the dialog itself is visible.
    return field != nullptr && (field->GetStyle() & WS_VISIBLE) != 0;
}

void CConfigDlg::NotifyChanged() const
{
    // Posted, not sent: the parent reacts after the current change is complete, and one action can
    // leave several messages in its queue.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_LAYOUTCHANGED);
}

// --- Lists and rows --------------------------------------------------------------------------------

void CConfigDlg::FillLists()
{
    for (int row = 0; row < kRows; ++row) {
        auto* kinds = static_cast<CComboBox*>(GetDlgItem(ControlId(row, kKind)));
        auto* types = static_cast<CComboBox*>(GetDlgItem(ControlId(row, kType)));
        auto* alignments = static_cast<CComboBox*>(GetDlgItem(ControlId(row, kAlignment)));
        // Read before ResetContent, which drops the selection; -1 for no selection is restored as
        // such.
        const int kind = kinds->GetCurSel();
        const int type = types->GetCurSel();
        const int alignment = alignments->GetCurSel();
        kinds->ResetContent();
        for (int i = 0; i < ScreenLayout::kKindCount; ++i)
            kinds->AddString(GetGagingText(KindAt(i).key));
        types->ResetContent();
        for (const char t : kTypes)
            types->AddString(CString(t));
        // A zero view's list of numbers has no language; the letters are refilled as they are.
        if (alignments->GetCount() <= static_cast<int>(sizeof kAlignments)) {
            alignments->ResetContent();
            for (const char a : kAlignments)
                alignments->AddString(CString(a));
        }
        kinds->SetCurSel(kind);
        types->SetCurSel(type);
        alignments->SetCurSel(alignment);
    }
}

// Fits a row to the kind selected in it: alignment list, up-down ranges and visible fields. The
// alignment goes back to its first entry each time, so a caller with a stored alignment must
// select it afterwards, as ShowRowEntry does.
void CConfigDlg::SetRowKind(int row)
{
    auto* kinds = static_cast<CComboBox*>(GetDlgItem(ControlId(row, kKind)));
    // No selection (-1) counts as the first kind.
    const CViewKind& kind = KindAt(std::max(0, kinds->GetCurSel()));
    auto* alignments = static_cast<CComboBox*>(GetDlgItem(ControlId(row, kAlignment)));
    alignments->ResetContent();
    for (const char a : kAlignments)
        alignments->AddString(CString(a));
    alignments->SetCurSel(0);
    // A negative maximum in the kind table becomes 0, so the range is never reversed.
    static_cast<CSpinButtonCtrl*>(GetDlgItem(ControlId(row, kNumberSpin)))->SetRange32(0, std::max(0, kind.numberMax));
    static_cast<CSpinButtonCtrl*>(GetDlgItem(ControlId(row, kDigitsSpin)))->SetRange32(0, std::max(0, kind.digitsMax));
    // A zero view is aligned by a number from 0 to 31, so its letters are replaced.
    if (kind.character == kZeroView) {
        alignments->ResetContent();
        for (int n = 0; n < kZeroAlignments; ++n) {
            CString text;
            text.Format("%d", n);
            alignments->AddString(text);
        }
        alignments->SetCurSel(0);
    }
    const struct {
        int control;
        bool shown;
    } fields[] = {{kType, kind.hasType},     {kNumber, kind.hasNumber},     {kNumberSpin, kind.hasNumber},
                  {kDigits, kind.hasDigits}, {kDigitsSpin, kind.hasDigits}, {kAlignment, kind.hasAlignment},
                  {kScale, kind.hasScale}};
    // The kind list is not in the table and so stays visible; an up-down follows its edit field.
    for (const auto& field : fields)
        GetDlgItem(ControlId(row, field.control))->ShowWindow(field.shown ? SW_SHOW : SW_HIDE);
    NotifyChanged();
}

// --- Showing and reading a block -------------------------------------------------------------------

CString CConfigDlg::FormatScale(int32_t counts) const
{
    // The value as the module's single-precision figure, with the unit's decimals.
    const auto value = static_cast<double>(static_cast<float>(counts * m_Unit.Factor()));
    CString text;
    // Outside 0 to 6 decimals the plain format applies, which prints six.
    if (m_Unit.Decimals() >= 0 && m_Unit.Decimals() <= 6)
        text.Format("%.*f", m_Unit.Decimals(), value);
    else
        text.Format("%f", value);
    return text;
}

void CConfigDlg::SelectListText(int row, int control, const CString& text)
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(ControlId(row, control)));
    // The search starts at the top and wants the whole text, so "1" does not select "10". A text
    // that is not in the list leaves the selection as it is.
    const int index = list->FindStringExact(-1, text);
    if (index >= 0)
        list->SetCurSel(index);
}

// Shows one entry of a block. The kind comes first, because SetRowKind refills the alignment list
// in which the stored value is then looked up. An unknown kind character leaves the row's present
// kind.
void CConfigDlg::ShowRowEntry(int row, const CLayoutEntry& entry)
{
    auto* kinds = static_cast<CComboBox*>(GetDlgItem(ControlId(row, kKind)));
    const int index = ScreenLayout::KindIndexOf(entry.kind);
    if (index >= 0)
        kinds->SetCurSel(index);
    SetRowKind(row);
    const CViewKind& kind = KindAt(std::max(0, kinds->GetCurSel()));
    CString text;
    if (kind.hasType)
        SelectListText(row, kType, CString(entry.varType));
    if (kind.hasNumber) {
        text.Format("%u", static_cast<unsigned>(entry.varNumber));
        SetDlgItemText(ControlId(row, kNumber), text);
    }
    if (kind.hasDigits) {
        text.Format("%u", static_cast<unsigned>(entry.digits));
        SetDlgItemText(ControlId(row, kDigits), text);
    }
    if (kind.hasAlignment) {
        // One byte holds both forms: 5 is looked up as "5" in a zero view's list, 76 as the letter
        // "L".
        if (entry.alignment < kZeroAlignments)
            text.Format("%d", entry.alignment);
        else
            text = CString(static_cast<char>(entry.alignment));
        SelectListText(row, kAlignment, text);
    }
    if (kind.hasScale) {
        // Text and counts are remembered as a pair, so that ReadLayout can return the exact counts
        // for a field nobody edited.
        m_ShownScale[row] = FormatScale(entry.scale);
        m_ShownCounts[row] = entry.scale;
        SetDlgItemText(ControlId(row, kScale), m_ShownScale[row]);
    }
}

// Shows a whole block, or nothing: a wrong length or a failed decode leaves the rows as they are.
void CConfigDlg::ShowLayout(const BYTE* block, UINT length)
{
    CScreenLayoutBlock layout;
    if (length != ScreenLayout::kBlockSize || !layout.Decode(block, length))
        return;
    for (int row = 0; row < kRows; ++row)
        ShowRowEntry(row, layout.m_Entries[row]);
    // The new kind may have hidden the field under the cursor, so its column is worked out again.
    // A negative position means there is no cursor to move.
    if (m_nCursorRow >= 0 && m_nCursorColumn >= 0)
        PutCursor(m_nCursorRow, VisibleColumnLeftOf(m_nCursorRow, m_nCursorColumn));
}

// Updates a block in place, so the caller must pass kBlockSize bytes that already hold a layout.
// Fields that a row does not show keep the values decoded from it.
void CConfigDlg::ReadLayout(BYTE* block) const
{
    CScreenLayoutBlock layout;
    layout.Decode(block, ScreenLayout::kBlockSize);
    for (int row = 0; row < kRows; ++row) {
        const auto* kinds = static_cast<CComboBox*>(GetDlgItem(ControlId(row, kKind)));
        const int index = kinds->GetCurSel();
        // A row without a valid kind keeps its whole entry.
        if (index < 0 || index >= ScreenLayout::kKindCount)
            continue;
        CLayoutEntry& entry = layout.m_Entries[row];
        entry.kind = KindAt(index).character;
        CString text;
        const auto* types = static_cast<CComboBox*>(GetDlgItem(ControlId(row, kType)));
        if (IsShown(row, 1) && types->GetCurSel() >= 0 && types->GetCurSel() < static_cast<int>(sizeof kTypes))
            entry.varType = kTypes[types->GetCurSel()];
        if (IsShown(row, 2)) {
            GetDlgItemText(ControlId(row, kNumber), text);
            // An empty field reads as 0.
            entry.varNumber = static_cast<BYTE>(std::atoi(text.GetString()));
        }
        if (IsShown(row, 3)) {
            GetDlgItemText(ControlId(row, kDigits), text);
            entry.digits = static_cast<BYTE>(std::atoi(text.GetString()));
        }
        const auto* alignments = static_cast<CComboBox*>(GetDlgItem(ControlId(row, kAlignment)));
        const int alignment = alignments->GetCurSel();
        if (IsShown(row, 4) && alignment >= 0) {
            // The list's length tells which form it holds. In a zero view's list the text "5" is
            // stored as the number 5; in a letter list index 1 is stored as 'M'.
            if (alignments->GetCount() > static_cast<int>(sizeof kAlignments)) {
                alignments->GetLBText(alignment, text);
                entry.alignment = static_cast<BYTE>(std::atoi(text.GetString()));
            } else if (alignment < static_cast<int>(sizeof kAlignments)) {
                entry.alignment = static_cast<BYTE>(kAlignments[alignment]);
            }
        }
        if (IsShown(row, 5)) {
            GetDlgItemText(ControlId(row, kScale), text);
            // A field left as shown keeps its counts (the shown text may be rounded).
            if (!m_ShownScale[row].IsEmpty() && text == m_ShownScale[row])
                entry.scale = m_ShownCounts[row];
            else
                entry.scale = m_Unit.ToCounts(std::atof(text.GetString()));
        }
    }
    layout.Encode(block);
}

// --- Notifications ---------------------------------------------------------------------------------

BOOL CConfigDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const int last = kFirstControlId + kControlsPerRow * kRows - 1;
    if (id >= kFirstControlId && id <= last) {
        // The ids run row by row with eight controls each: offset 18 is row 2, control 2, the
        // number field.
        const int row = (id - kFirstControlId) / kControlsPerRow;
        const int control = (id - kFirstControlId) % kControlsPerRow;
        if (IsList(control)) {
            switch (code) {
            case CBN_SETFOCUS:
                FieldGotFocus(row, ColumnOf(control));
                break;
            case CBN_KILLFOCUS:
                FieldLostFocus(row, control);
                break;
            // Comes from a choice by the user, not from SetCurSel.
            case CBN_SELENDOK:
                FieldChanged(row, control);
                break;
            default:
                break;
            }
        } else if (control == kNumber || control == kDigits || control == kScale) {
            switch (code) {
            case EN_SETFOCUS:
                FieldGotFocus(row, ColumnOf(control));
                break;
            case EN_KILLFOCUS:
                FieldLostFocus(row, control);
                break;
            // Comes with each edit, so the parent hears of number and digits while the user types.
            case EN_UPDATE:
                FieldChanged(row, control);
                break;
            default:
                break;
            }
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Moves the drawn cursor to the field that got the focus.
void CConfigDlg::FieldGotFocus(int row, int column)
{
    // GetAsyncKeyState reports the physical buttons, so with swapped buttons the primary one is
    // the right.
    const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    // The high bit means the button is down now, so the column is remembered only when the focus
    // came with a mouse press, not by keyboard.
    if (::GetAsyncKeyState(button) & 0x8000)
        m_nRememberedColumn = column;
    if (row == m_nCursorRow && column == m_nCursorColumn)
        return;
    // Must run before the position changes, while the members still name the old cell.
    EraseCursor();
    m_nCursorRow = row;
    m_nCursorColumn = column;
    // Drawn at once on the client area; OnPaint draws it again whenever the window is repainted.
    CClientDC dc(this);
    DrawCursor(&dc, kBlack);
}

// A scale is reported here, once the user has finished with it. Number and digits are instead
// forced into the range that SetRowKind gave their up-down.
void CConfigDlg::FieldLostFocus(int row, int control)
{
    if (control == kScale) {
        NotifyChanged();
        return;
    }
    if (control != kNumber && control != kDigits)
        return;
    // The up-down's control number follows directly after its edit field's.
    auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(ControlId(row, control + 1)));
    int lower = 0;
    int upper = 0;
    spin->GetRange32(lower, upper);
    CString text;
    GetDlgItemText(ControlId(row, control), text);
    // An empty field may be left empty.
    if (text.IsEmpty())
        return;
    const int value = std::atoi(text.GetString());
    // With a range of 0 to 7, "12" becomes "7". The min and max are there because clamp needs its
    // limits in ascending order.
    const int clamped = std::clamp(value, std::min(lower, upper), std::max(lower, upper));
    if (clamped == value)
        return;
    text.Format("%d", clamped);
    SetDlgItemText(ControlId(row, control), text);
    // Selects the corrected text in full.
    GetDlgItem(ControlId(row, control))->SendMessage(EM_SETSEL, 0, -1);
}

// The scale is left out, because FieldLostFocus reports it on leaving the field.
void CConfigDlg::FieldChanged(int row, int control)
{
    if (control == kKind)
        SetRowKind(row);
    if (control != kScale)
        NotifyChanged();
}

// --- Geometry and painting -------------------------------------------------------------------------

void CConfigDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A size message can arrive while the dialog is being created and has no controls yet.
    if (GetDlgItem(kFirstControlId) != nullptr)
        PlaceControls(cx, cy);
    // Headings, separators and cursor depend on the size, so the whole area is painted again.
    Invalidate();
}

// Places all rows for a client area of cx x cy and records each field's rectangle in m_Cells,
// which OnPaint uses. For 580 x 380 the step is 40, so rows start at y 52, 92 and so on; the kind
// list is 125 wide and the other fields 65.
void CConfigDlg::PlaceControls(int cx, int cy)
{
    const int step = (cy - 20) / 9;
    const int kindWidth = static_cast<int>((cx - 80) * 0.25);
    const int width = static_cast<int>((cx - 80) * 0.13);
    for (int row = 0; row < kRows; ++row) {
        const int top = cy / 9 + 10 + row * step;
        const int bottom = cy / 9 + 31 + row * step;
        int x = 10;
        auto place = [&](int control, int column, int w) {
            // A list's window height includes its drop-down part; the recorded cell covers only
            // the field.
            const int height = IsList(control) ? kFieldHeight + kDropHeight : kFieldHeight;
            GetDlgItem(ControlId(row, control))->MoveWindow(x, top, w, height);
            m_Cells[row][column] = CRect(x, top, x + w, bottom);
            x += w + kGap;
        };
        auto placeSpin = [&](int control, int column) {
            CWnd* spin = GetDlgItem(ControlId(row, control));
            CRect rect;
            spin->GetWindowRect(&rect);
            const int spinWidth = rect.Width();
            // x is already a gap of 10 past the edit field, so x - 12 overlaps its right edge by 2
            // pixels. The cell grows to include the up-down, and x ends up one gap past it.
            spin->MoveWindow(x - 12, top, spinWidth, kFieldHeight);
            m_Cells[row][column].right = x - 12 + spinWidth;
            x += spinWidth - 2;
        };
        place(kKind, 0, kindWidth);
        place(kType, 1, width);
        place(kNumber, 2, width);
        placeSpin(kNumberSpin, 2);
        place(kDigits, 3, width);
        placeSpin(kDigitsSpin, 3);
        place(kAlignment, 4, width);
        // The scale takes what is left up to the right margin, at least one pixel in a narrow
        // window.
        const int scaleWidth = std::max(1, cx - 10 - x);
        GetDlgItem(ControlId(row, kScale))->MoveWindow(x, top, scaleWidth, kFieldHeight);
        m_Cells[row][5] = CRect(x, top, x + scaleWidth, bottom);
    }
}

// Draws what no control does: rule, separators, headings and cursor, all from the cells that
// PlaceControls recorded.
void CConfigDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int rule = client.Height() / 10 + 5;
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(10, rule);
    dc.LineTo(client.Width() - 10, rule);
    // Separators between the column groups, halfway between neighbouring cells.
    const int bottom = m_Cells[kRows - 1][0].bottom + 5;
    for (int column = 1; column < kColumns; ++column) {
        // Row 0 stands for all rows, as they share the same columns.
        const int x = (m_Cells[0][column - 1].right + m_Cells[0][column].left) / 2;
        dc.MoveTo(x, 5);
        dc.LineTo(x, bottom);
    }
    // The pen must be out of the context before it is destroyed at the end of the function.
    dc.SelectObject(oldPen);
    CFont* oldFont = dc.SelectObject(&m_HeadingFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    for (int column = 0; column < kColumns; ++column) {
        CRect heading(m_Cells[0][column].left, 5, m_Cells[0][column].right, rule);
        const CString text = GetGagingText(kHeadingKeys[column]);
        dc.DrawText(text, &heading, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SelectObject(oldFont);
    // Repainting removed the cursor, so it is drawn again, last and over the lines.
    DrawCursor(&dc, kBlack);
}
