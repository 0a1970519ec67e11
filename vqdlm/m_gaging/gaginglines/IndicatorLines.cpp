/*
 * Each line pairs the inherited caption with its own indicator window, created as a child of the
 * same parent and registered so that both are shown and hidden together. SetValue cuts the double
 * to an integer and passes it to the indicator. MoveLine splits the given rectangle by integer
 * fractions of its width, between BeginMove, which remakes the shared caption font, and EndMove,
 * which shows the windows again.
 */
#include "vqdlm/m_gaging/gaginglines/IndicatorLines.h"

#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"

#include <algorithm>

namespace Merlin {

namespace {

// A placeholder: lines created with it get their real position and their caption font only in the
// first MoveLine.
const CRect kProvisional(0, 0, 100, 20);

template <class W>
void CreateIndicator(W& window, CWnd* parent, const CRect& rect, COLORREF background)
{
    window.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, 0);
    window.SetBkColor(background);
}

}  // namespace

// This line is placed at once, with the same split as in MoveLine: for w = 360 the caption takes
// 60, the gap 9 and the graph the remaining 291.
CBarGraphLine::CBarGraphLine(CWnd* parent, COLORREF background, int x, int y, int w, int h, char alignment, int range)
    : CCaptionedLine(parent, background, CRect(x, y, x + w / 6, y + h))
{
    const CRect logical = ToLogical(parent, x, y, w, h);
    LoadMerlin8Font(&m_CaptionFont, std::min<int>(logical.Height(), logical.Width() / 18), FW_NORMAL);
    m_Caption.SetFont(&m_CaptionFont);
    CreateIndicator(m_Graph, parent, CRect(x + w / 6 + w / 40, y, x + w, y + h), background);
    m_Graph.SetZeroPosition(alignment == 'L'   ? CMeasureGraph::ZeroLeft
                            : alignment == 'R' ? CMeasureGraph::ZeroRight
                                               : CMeasureGraph::ZeroMiddle);
    if (range != 0)
        m_Graph.SetRange(range);
    AddWindow(&m_Graph);
}

CBarGraphLine::~CBarGraphLine() = default;

void CBarGraphLine::SetValue(double counts)
{
    m_Graph.SetValue(static_cast<int>(counts));
}

void CBarGraphLine::MoveLine(int x, int y, int w, int h)
{
    BeginMove(x, y, w, h);
    m_Caption.MoveWindow(x, y, w / 6, h);
    m_Caption.SetFont(&m_CaptionFont);
    m_Graph.MoveWindow(x + w / 6 + w / 40, y, w - w / 40 - w / 6, h);
    EndMove();
}

CToleranceLine::CToleranceLine(CWnd* parent, COLORREF background) : CCaptionedLine(parent, background, kProvisional)
{
    CreateIndicator(m_View, parent, kProvisional, background);
    AddWindow(&m_View);
}

CToleranceLine::~CToleranceLine() = default;

void CToleranceLine::SetValue(double value)
{
    // Going through int keeps the low byte of larger values, so 257 gives class 1.
    m_View.SetClass(static_cast<unsigned char>(static_cast<int>(value)));
}

void CToleranceLine::MoveLine(int x, int y, int w, int h)
{
    BeginMove(x, y, w, h);
    m_Caption.MoveWindow(x, y, w / 2, h);
    m_Caption.SetFont(&m_CaptionFont);
    // Taking h / 6 off at the top and twice that off the height centres the boxes: h = 30 leaves 5
    // above, 20 for the boxes and 5 below.
    m_View.MoveWindow(x + w / 2 + w / 40, y + h / 6, w - w / 40 - w / 2, h - 2 * (h / 6));
    EndMove();
}

CBitViewLine::CBitViewLine(CWnd* parent, COLORREF background) : CCaptionedLine(parent, background, kProvisional)
{
    CreateIndicator(m_BitLabel, parent, kProvisional, background);
    m_BitLabel.SetAlignRight();
    CreateIndicator(m_View, parent, kProvisional, background);
    AddWindow(&m_BitLabel);
    AddWindow(&m_View);
}

CBitViewLine::~CBitViewLine()
{
    m_BitLabel.SetFont(nullptr);
}

// BeginMove calls this before deleting the caption font. The bit label uses that same font, so it
// must let go of it here as well.
void CBitViewLine::ClearFonts()
{
    CCaptionedLine::ClearFonts();
    m_BitLabel.SetFont(nullptr);
}

void CBitViewLine::SetSecondText(CString text)
{
    m_BitLabel.SetText(text);
}

void CBitViewLine::SetValue(double value)
{
    m_View.SetBits(static_cast<unsigned char>(static_cast<int>(value) & 0xFF));
}

void CBitViewLine::MoveLine(int x, int y, int w, int h)
{
    BeginMove(x, y, w, h);
    // For w = 360 and h = 30 this is 90 + 20 = 110. The bit numbers then fill 110 to 180, and the
    // cells run from 189 to 315, leaving w / 8 free at the right.
    const int f = w / 4 + 2 * (h / 3);  // caption width
    m_Caption.MoveWindow(x, y, f, h);
    m_Caption.SetFont(&m_CaptionFont);
    m_BitLabel.MoveWindow(x + f, y, w / 2 - f, h);
    m_BitLabel.SetFont(&m_CaptionFont);
    m_View.MoveWindow(x + w / 2 + w / 40, y + h / 6, w - w / 8 - w / 2 - w / 40, h - 2 * (h / 6));
    EndMove();
}

CTouchTriggerLine::CTouchTriggerLine(CWnd* parent, COLORREF background)
    : CCaptionedLine(parent, background, kProvisional)
{
    CreateIndicator(m_Trigger, parent, kProvisional, background);
    AddWindow(&m_Trigger);
}

CTouchTriggerLine::~CTouchTriggerLine() = default;

void CTouchTriggerLine::SetValue(double value)
{
    m_Trigger.SetState(static_cast<int>(value));
}

void CTouchTriggerLine::MoveLine(int x, int y, int w, int h)
{
    BeginMove(x, y, w, h);
    m_Caption.MoveWindow(x, y, w / 2, h);
    m_Caption.SetFont(&m_CaptionFont);
    // Only the top is inset, so the symbol reaches the bottom edge of the line; it ends at about
    // two thirds of the width.
    m_Trigger.MoveWindow(x + w / 2 + w / 40, y + h / 5, w / 6 - w / 40, h - h / 5);
    EndMove();
}

}  // namespace Merlin
