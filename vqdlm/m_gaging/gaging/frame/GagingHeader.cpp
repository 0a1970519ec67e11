/*
 * Builds and updates the text labels at the top of the page. The constructor creates them as
 * children of the given window, which must therefore already exist, and Layout later gives them
 * their real places. The configuration name and the sequence name share one place, so the methods
 * that switch them show at most one at a time.
 */
#include "vqdlm/m_gaging/gaging/frame/GagingHeader.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"

namespace Gaging {

namespace {

// The labels share this id, so a lookup by id cannot tell them apart; they are reached through the
// members.
constexpr UINT kLabelId = 2;
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
const char* const kProductPrefix = "Linquesta ";

// Creates the label empty, then sets alignment, text and colour on the existing window. An
// alignment other than right or centre becomes left.
void MakeLabel(CSmartLabelEx& label, CWnd* parent, const CRect& rect, int alignment, const char* text, COLORREF colour,
               const char* face)
{
    label.SetFontFace(face);
    label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, kLabelId);
    switch (alignment) {
    case CSmartLabel::AlignRight:
        label.SetAlignRight();
        break;
    case CSmartLabel::AlignCenter:
        label.SetAlignCenter();
        break;
    default:
        label.SetAlignLeft();
        break;
    }
    label.SetText(text);
    label.SetTextColor(colour);
}

}  // namespace

CGagingHeader::CGagingHeader(CWnd* parent)
{
    // Provisional size only; Layout replaces it.
    const CRect first(10, 10, 110, 20);
    MakeLabel(m_ProductLine, parent, first, CSmartLabel::AlignLeft, "Linquesta", kBlue, "Arial");
    MakeLabel(m_Headline, parent, CRect(10, 10, 100, 20), CSmartLabel::AlignLeft, "Headline", kBlack, "Arial");
    MakeLabel(m_ConfigName, parent, first, CSmartLabel::AlignRight, "Configuration Name", kBlack, Merlin::kMerlin8Face);
    MakeLabel(m_Status, parent, first, CSmartLabel::AlignLeft, "", kRed, "Arial");
    MakeLabel(m_SequenceName, parent, first, CSmartLabel::AlignRight, "", kBlack, Merlin::kMerlin8Face);
    // MakeLabel creates labels visible, so this one has to be hidden to keep it from covering the
    // configuration name.
    m_SequenceName.ShowWindow(SW_HIDE);
    MakeLabel(m_ScreenNumber, parent, first, CSmartLabel::AlignRight, "BSNR", kBlue, "Arial");
}

CGagingHeader::~CGagingHeader() = default;

void CGagingHeader::SetTitle(const CString& text)
{
    m_Headline.SetText(text);
}

void CGagingHeader::SetConfigName(const CString& text)
{
    m_ConfigName.SetText(text);
}

void CGagingHeader::SetSequenceName(const CString& text)
{
    m_SequenceName.SetText(text);
}

void CGagingHeader::SetProductLine(const CString& text)
{
    m_ProductLine.SetText(CString(kProductPrefix) + text);
}

void CGagingHeader::SetScreenNumber(const CString& text)
{
    m_ScreenNumber.SetText(text);
}

void CGagingHeader::SetStatus(const CString& text)
{
    m_Status.SetText(text);
}

void CGagingHeader::SetOffline(bool offline)
{
    m_bOffline = offline;
    // Going online clears the line, including a text set earlier through SetStatus.
    m_Status.SetText(offline ? GetText("MODULE_IS_OFFLINE") : CString());
}

void CGagingHeader::ShowNameLine(int mode)
{
    m_nNameMode = mode;
    // Mode 1 shows the sequence name; any other value shows the configuration name.
    m_ConfigName.ShowWindow(mode == 1 ? SW_HIDE : SW_SHOW);
    m_SequenceName.ShowWindow(mode == 1 ? SW_SHOW : SW_HIDE);
}

void CGagingHeader::HideNameLines()
{
    // ShowNameLine(0) stores the same value, so the mode alone does not tell whether a name is
    // visible.
    m_nNameMode = 0;
    m_ConfigName.ShowWindow(SW_HIDE);
    m_SequenceName.ShowWindow(SW_HIDE);
}

// Places three lines, the upper two split into a left and a right part. For a rectangle from 0,0
// to 600,60, d is 20, split is 600 - 300 + 40 = 340 and h is 28. The lines then start at y 0, 20
// and 40, each reaching 8 pixels past the next one's start, with 340 pixels for the left labels
// and 260 for the right.
void CGagingHeader::Layout(const CRect& rect)
{
    const int d = (rect.bottom - rect.top) / 3;
    const int split = rect.right - (rect.right - rect.left) / 2 + 40;
    const int h = d + 8 - rect.top;
    m_ProductLine.MoveWindow(rect.left, rect.top, split - rect.left, h);
    m_ScreenNumber.MoveWindow(split, rect.top, rect.right - split, h);
    m_Headline.MoveWindow(rect.left, rect.top + d, split - rect.left, h);
    m_ConfigName.MoveWindow(split, rect.top + d, rect.right - split, h);
    // Same rectangle as the configuration name, so switching between the two needs no new layout.
    m_SequenceName.MoveWindow(split, rect.top + d, rect.right - split, h);
    m_Status.MoveWindow(rect.left, rect.top + 2 * d, rect.right - rect.left, h);
    m_Rect = rect;
}

}  // namespace Gaging
