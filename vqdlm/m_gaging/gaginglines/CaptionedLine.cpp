/*
 * Keeps a list of child windows, the caption first, that are shown, hidden and moved as one.
 * Derived lines append theirs while constructing; their MoveLine must set the label fonts again
 * between BeginMove and EndMove, because BeginMove replaces the font.
 */
#include "vqdlm/m_gaging/gaginglines/CaptionedLine.h"

#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"

#include <algorithm>

namespace Merlin {

CCaptionedLine::CCaptionedLine(CWnd* parent, COLORREF background, const CRect& caption) : CGagingLine(parent)
{
    m_nUnit = UnitNone;
    m_Caption.Create(nullptr, "", WS_CHILD | WS_VISIBLE, caption, parent, 0);
    m_Caption.SetBkColor(background);
    AddWindow(&m_Caption);
}

// The derived line's windows are already destroyed here, so the pointers in m_Windows must not be
// used.
CCaptionedLine::~CCaptionedLine()
{
    m_Caption.SetFont(nullptr);
    m_CaptionFont.DeleteObject();
}

void CCaptionedLine::ShowWindows(int command)
{
    for (CWnd* window : m_Windows) {
        if (window->GetSafeHwnd() != nullptr)
            window->ShowWindow(command);
    }
}

void CCaptionedLine::Show(int flag)
{
    m_bVisible = flag;
    ShowWindows(flag ? SW_SHOW : SW_HIDE);
}

void CCaptionedLine::SetText(CString text)
{
    m_Caption.SetText(text);
}

void CCaptionedLine::ClearFonts()
{
    m_Caption.SetFont(nullptr);
}

void CCaptionedLine::BeginMove(int x, int y, int w, int h)
{
    // Hides without touching m_bVisible, which EndMove reads to decide whether to show the windows
    // again.
    if (m_bVisible)
        ShowWindows(SW_HIDE);
    ClearFonts();
    const CRect logical = ToLogical(m_pParent, x, y, w, h);
    m_CaptionFont.DeleteObject();
    LoadMerlin8Font(&m_CaptionFont, std::min<int>(logical.Height(), logical.Width() / 18), FW_NORMAL);
}

void CCaptionedLine::EndMove()
{
    if (m_bVisible)
        ShowWindows(SW_SHOW);
}

}  // namespace Merlin
