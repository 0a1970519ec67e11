/*
 * Passes the line interface's texts, highlight, visibility and position on to one label window.
 * The two fonts belong to the line and the label only points at them, so each change of a font
 * runs in a fixed order: take the pointers from the label, make the fonts, hand the pointers back.
 * MoveLine follows that order, and the destructor stops after the first half.
 */
#include "vqdlm/m_gaging/gaginglines/TextLine.h"

#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"

#include <algorithm>

namespace Merlin {

namespace {

constexpr int kDefaultCharsPerWidth = 18;

}  // namespace

CTextLine::CTextLine(CWnd* parent, COLORREF background, int height, COLORREF textColor, COLORREF secondTextColor,
                     int fontKind, int firstWeight, int secondWeight)
    : CGagingLine(parent), m_nFontKind(fontKind), m_nFirstWeight(firstWeight), m_nSecondWeight(secondWeight)
{
    m_nUnit = UnitNone;
    m_Label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, height), parent, 0);
    m_Label.SetBkColor(background);
    m_Label.SetTextColor(textColor);
    m_Label.SetSecondTextColor(secondTextColor);
    // The label gets the addresses of still empty font objects; MoveLine creates the fonts behind
    // them.
    m_Label.SetFont(&m_FirstFont);
    m_Label.SetSecondFont(&m_SecondFont);
}

CTextLine::~CTextLine()
{
    m_Label.SetFont(nullptr);
    m_Label.SetSecondFont(nullptr);
    m_FirstFont.DeleteObject();
    m_SecondFont.DeleteObject();
}

void CTextLine::SetTransparent(int flag)
{
    if (m_Label.GetSafeHwnd() == nullptr)
        return;
    if (flag)
        m_Label.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    else
        m_Label.ModifyStyleEx(WS_EX_TRANSPARENT, 0);
}

void CTextLine::Show(int flag)
{
    m_bVisible = flag;
    if (m_Label.GetSafeHwnd() != nullptr)
        m_Label.ShowWindow(flag ? SW_SHOW : SW_HIDE);
}

void CTextLine::SetText(CString text)
{
    m_Label.SetText(text);
}

void CTextLine::SetSecondText(CString text)
{
    m_Label.SetSecondText(text);
}

void CTextLine::SetHighlight(int first, int end)
{
    m_Label.SetHighlight(first, end);
}

void CTextLine::MakeFont(CFont& font, int height, int weight)
{
    // A font object that already holds a font would be left as it is, so the old one goes first.
    font.DeleteObject();
    if (m_nFontKind == kDisplayFont)
        LoadMerlin8Font(&font, height, weight);
    else
        CreateLineFont(&font, "Arial", height, weight);
}

void CTextLine::MoveLine(int x, int y, int w, int h)
{
    // Hidden while its fonts and size change; a hidden line stays hidden.
    if (m_bVisible)
        m_Label.ShowWindow(SW_HIDE);
    m_Label.SetFont(nullptr);
    m_Label.SetSecondFont(nullptr);
    const CRect logical = ToLogical(m_pParent, x, y, w, h);
    const int chars = m_nCharsPerWidth > 0 ? m_nCharsPerWidth : kDefaultCharsPerWidth;
    // With 540 x 30 logical units and 18 characters, min(30, 540 / 18) gives a font 30 high.
    const int e = std::min<int>(logical.Height(), logical.Width() / chars);
    MakeFont(m_FirstFont, e, m_nFirstWeight);
    MakeFont(m_SecondFont, e, m_nSecondWeight);
    m_Label.MoveWindow(x, y, w, h);
    m_Label.SetFont(&m_FirstFont);
    m_Label.SetSecondFont(&m_SecondFont);
    if (m_bVisible)
        m_Label.ShowWindow(SW_SHOW);
}

}  // namespace Merlin
