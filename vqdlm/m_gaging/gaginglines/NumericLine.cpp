/*
 * Lays out a display line of three label windows and feeds them. The value is held in counts and
 * formatted again by ShowValue whenever value, decimals or unit change, so these setters may come
 * in any order. The labels hold plain pointers to fonts that the line owns; replacing fonts
 * therefore follows a fixed order: clear the pointers, delete the fonts, make them anew, set the
 * pointers again. CDoubleNumericLine keeps to this scheme with a third font.
 */
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"

#include <algorithm>
#include <cmath>

namespace Merlin {

namespace {

constexpr int kNormalWeight = FW_NORMAL;
// The provisional font rectangle of a new double numeric line (pixels).
constexpr int kProvisionalWidth = 500;
constexpr int kProvisionalHeight = 100;

// The new label has no font yet; until SetFont it draws its text left-aligned in the device
// context's own font.
void CreateLabel(CSmartLabel& label, CWnd* parent, const CRect& rect, COLORREF background)
{
    label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, 0);
    label.SetBkColor(background);
}

// Without a parent window there is nothing to measure with, and 0 simply leaves that font out of
// the baseline correction in MoveLine.
int Descent(CWnd* window, CFont* font)
{
    if (window == nullptr || !::IsWindow(window->GetSafeHwnd()))
        return 0;
    CClientDC dc(window);
    CFont* previous = dc.SelectObject(font);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(previous);
    return metrics.tmDescent;
}

}  // namespace

CNumericLine::CNumericLine(CWnd* parent, COLORREF background, int unit) : CGagingLine(parent)
{
    m_nUnit = unit;
    m_nDecimals = 6;
    // The rectangle serves only to create the windows; MoveLine gives the labels their real
    // places.
    const CRect provisional(0, 0, 100, 20);
    CreateLabel(m_Caption, parent, provisional, background);
    CreateLabel(m_Value, parent, provisional, background);
    CreateLabel(m_Unit, parent, provisional, background);
    m_Unit.SetText(UnitWord(unit));
}

CNumericLine::CNumericLine(CWnd* parent, COLORREF background, int x, int y, int w, int h, int unit, int rightAligned)
    : CGagingLine(parent)
{
    m_nUnit = unit;
    m_nDecimals = 6;
    // For x = 0 and w = 400 the caption spans 0 to 200, the value 210 to 320 and the unit 325 to
    // 395. MoveLine computes the same edges, so a change here belongs there too.
    CreateLabel(m_Caption, parent, CRect(x, y, x + w / 2, y + h), background);
    CreateLabel(m_Value, parent, CRect(x + w / 2 + w / 40, y, x + w - w / 5, y + h), background);
    CreateLabel(m_Unit, parent, CRect(x + w - w / 5 + w / 80, y, x + w - 5, y + h), background);
    if (rightAligned)
        m_Value.SetAlignRight();
    else
        m_Value.SetAlignLeft();
    const CRect logical = ToLogical(parent, x, y, w, h);
    // The font takes the line's height unless the line is narrow: 400 by 20 gives min(20, 22) =
    // 20, while 180 by 20 gives 10.
    const int e = std::min<int>(logical.Height(), logical.Width() / 18);
    LoadMerlin8Font(&m_DisplayFont, e, kNormalWeight);
    CreateLineFont(&m_SmallFont, "Arial", e + 1, kNormalWeight);
    m_Caption.SetFont(&m_DisplayFont);
    m_Value.SetFont(&m_SmallFont);
    m_Unit.SetFont(&m_SmallFont);
    m_Unit.SetText(UnitWord(unit));
}

CNumericLine::~CNumericLine()
{
    // The label windows still exist at this point, so they must let go of the fonts before these
    // are deleted.
    ClearLabelFonts();
    m_DisplayFont.DeleteObject();
    m_SmallFont.DeleteObject();
}

void CNumericLine::ShowLabels(int command)
{
    for (CSmartLabel* label : {&m_Caption, &m_Value, &m_Unit}) {
        if (label->GetSafeHwnd() != nullptr)
            label->ShowWindow(command);
    }
}

void CNumericLine::ClearLabelFonts()
{
    for (CSmartLabel* label : {&m_Caption, &m_Value, &m_Unit}) {
        label->SetFont(nullptr);
        label->SetSecondFont(nullptr);
    }
}

void CNumericLine::SetTransparent(int flag)
{
    for (CSmartLabel* label : {&m_Caption, &m_Value, &m_Unit}) {
        if (label->GetSafeHwnd() == nullptr)
            continue;
        // The first argument holds the styles to remove, the second those to add.
        if (flag)
            label->ModifyStyleEx(0, WS_EX_TRANSPARENT);
        else
            label->ModifyStyleEx(WS_EX_TRANSPARENT, 0);
    }
}

void CNumericLine::Show(int flag)
{
    // The flag is remembered because MoveLine hides the labels and needs to know whether to show
    // them again.
    m_bVisible = flag;
    ShowLabels(flag ? SW_SHOW : SW_HIDE);
}

void CNumericLine::SetText(CString text)
{
    m_Caption.SetText(text);
}

void CNumericLine::ShowValue()
{
    // The label ignores an unchanged text, so a new value that formats to the same digits causes
    // no repaint.
    m_Value.SetText(FormatCounts(m_dValue, m_nUnit, m_nDecimals));
}

void CNumericLine::SetValue(double counts)
{
    m_dValue = counts;
    ShowValue();
}

void CNumericLine::SetDecimals(int decimals)
{
    m_nDecimals = decimals;
    // The stored value itself is rounded to six places, so 1.23456789 becomes 1.234568 and
    // GetValue returns that from then on.
    m_dValue = std::round(m_dValue * 1e6) / 1e6;
    ShowValue();
}

void CNumericLine::SetUnit(int unit)
{
    m_nUnit = unit;
    // The counts stay as they are; the unit affects only the word shown and the formatting.
    m_Unit.SetText(UnitWord(unit));
    ShowValue();
}

// 'D' is absent because CDoubleNumericLine answers to it, and to it alone.
bool CNumericLine::IsKind(char letter)
{
    switch (letter) {
    case 'C':
    case 'E':
    case 'F':
    case 'N':
    case 'S':
    case 'T':
        return true;
    default:
        return false;
    }
}

void CNumericLine::MoveLine(int x, int y, int w, int h)
{
    // The labels move one after another; hiding them keeps the half-finished layout off the
    // screen. m_bVisible is left alone, so it can decide at the end whether they reappear.
    if (m_bVisible)
        ShowLabels(SW_HIDE);
    ClearLabelFonts();
    const CRect logical = ToLogical(m_pParent, x, y, w, h);
    const int e = std::min<int>(logical.Height(), logical.Width() / 18);
    // The font functions refuse an object that still holds a font, so without these deletions the
    // line would keep its old sizes.
    m_DisplayFont.DeleteObject();
    m_SmallFont.DeleteObject();
    LoadMerlin8Font(&m_DisplayFont, e, kNormalWeight);
    CreateLineFont(&m_SmallFont, "Arial", e + 1, kNormalWeight);
    m_Caption.MoveWindow(x, y, w / 2, h);
    m_Caption.SetFont(&m_DisplayFont);
    const int valueLeft = x + w / 2 + w / 40;
    // MoveWindow wants a width, not a right edge: in the example with w = 400 it is 320 - 210 =
    // 110.
    m_Value.MoveWindow(valueLeft, y, x + w - w / 5 - valueLeft, h);
    m_Value.SetFont(&m_SmallFont);
    const int unitLeft = x + w - w / 5 + w / 80;
    m_Unit.MoveWindow(unitLeft, y, x + w - 5 - unitLeft, h);
    m_Unit.SetFont(&m_SmallFont);
    if (m_bVisible)
        ShowLabels(SW_SHOW);
}

CDoubleNumericLine::CDoubleNumericLine(CWnd* parent, COLORREF background)
    : CDoubleNumericLine(parent, background, UnitInch)
{
}

CDoubleNumericLine::CDoubleNumericLine(CWnd* parent, COLORREF background, int unit)
    : CNumericLine(parent, background, unit)
{
    m_Value.SetAlignRight();
    // These fonts are not given to the labels here. That happens in MoveLine, which must run
    // before the line shows its proper layout.
    const CRect logical = ToLogical(parent, 0, 0, kProvisionalWidth, kProvisionalHeight);
    const int e = std::min<int>(logical.Height() / 2, logical.Width() / 18);
    LoadMerlin8Font(&m_DisplayFont, e, kNormalWeight);
    CreateLineFont(&m_SmallFont, "Arial", e + 1, kNormalWeight);
    CreateLineFont(&m_LargeFont, "Arial", std::min<int>(logical.Height(), logical.Width() / 8), kNormalWeight);
}

CDoubleNumericLine::~CDoubleNumericLine()
{
    // m_LargeFont belongs to this class and is destroyed before the base class's labels, so the
    // value label must drop its pointer now; the base destructor would be too late.
    ClearLabelFonts();
    m_LargeFont.DeleteObject();
}

bool CDoubleNumericLine::IsKind(char letter)
{
    return letter == 'D';
}

void CDoubleNumericLine::MoveLine(int x, int y, int w, int h)
{
    if (m_bVisible)
        ShowLabels(SW_HIDE);
    ClearLabelFonts();
    const CRect logical = ToLogical(m_pParent, x, y, w, h);
    // For 400 by 60 logical units the caption font is min(30, 22) = 22 high, unless the minimum is
    // greater, and the large font min(60, 50) = 50.
    const int e = std::max(std::min<int>(logical.Height() / 2, logical.Width() / 18), m_nMinCaptionFontHeight);
    m_DisplayFont.DeleteObject();
    m_SmallFont.DeleteObject();
    m_LargeFont.DeleteObject();
    LoadMerlin8Font(&m_DisplayFont, e, kNormalWeight);
    CreateLineFont(&m_SmallFont, "Arial", e + 1, kNormalWeight);
    CreateLineFont(&m_LargeFont, "Arial", std::min<int>(logical.Height(), logical.Width() / 8), kNormalWeight);
    const int largeDescent = Descent(m_pParent, &m_LargeFont);
    const int displayDescent = Descent(m_pParent, &m_DisplayFont);
    // Brings the baselines together when each text fills its label's height. With y = 0, h = 60
    // and descents of 10 and 4 the lower labels start at 24 and end at 54, so their baseline is at
    // 50, the same as 60 - 10 for the value.
    const int lowerTop = y + h / 2 + displayDescent - largeDescent;
    m_Caption.MoveWindow(x, lowerTop, w / 6, h - h / 2);
    m_Caption.SetFont(&m_DisplayFont);
    const int valueLeft = x + w / 6 + w / 40;
    m_Value.MoveWindow(valueLeft, y, x + w - w / 5 - valueLeft, h);
    m_Value.SetFont(&m_LargeFont);
    const int unitLeft = x + w - w / 5 + w / 80;
    m_Unit.MoveWindow(unitLeft, lowerTop, x + w - 5 - unitLeft, h - h / 2);
    m_Unit.SetFont(&m_SmallFont);
    if (m_bVisible)
        ShowLabels(SW_SHOW);
}

}  // namespace Merlin
