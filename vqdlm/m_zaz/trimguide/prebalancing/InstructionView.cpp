/*
 * Paints the instruction and status areas of a run from plain members that the run fills in. Each
 * Draw splits its rectangle in two, and each part is drawn in local coordinates under a
 * CLocalDrawing, with a CSelectedFont declared after it. Destructors run in reverse, so the font
 * leaves the context before the context's state is restored. Mode numbers are turned into texts
 * only while painting, and the setters here request no repaint.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/InstructionView.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>
#include <cstring>

namespace Trimguide {

namespace {

constexpr COLORREF kFrameColour = RGB(113, 111, 100);   // 6582129
constexpr COLORREF kHeaderColour = RGB(236, 233, 216);  // 14215660
constexpr COLORREF kWarningColour = RGB(206, 0, 0);

// The context's state saved, the origin moved to the rectangle's corner, transparent
// background; restored when the scope ends.
class CLocalDrawing {
public:
    // SaveDC comes before any change, so that RestoreDC brings back the caller's origin,
    // background mode, text colour and alignment; the drawing methods therefore reset none of
    // these.
    CLocalDrawing(CDC* pDC, const CRect& rect) : m_pDC(pDC), m_Saved(pDC->SaveDC())
    {
        // The size in logical units, taken before the origin moves (DPtoLP maps points, so
        // it would subtract the new origin from a size).
        CRect logical(rect);
        pDC->DPtoLP(&logical);
        m_Local = CRect(0, 0, logical.Width(), logical.Height());
        // Sets the origin absolutely, so rect must be in device coordinates, and an origin the
        // caller had set does not count until the destructor runs. A rectangle from (100, 50) to
        // (500, 110) becomes (0, 0) to (400, 60) in MM_TEXT.
        pDC->SetViewportOrg(rect.left, rect.top);
        pDC->SetBkMode(TRANSPARENT);
    }
    ~CLocalDrawing() { m_pDC->RestoreDC(m_Saved); }
    // A copy would restore the same saved state a second time.
    CLocalDrawing(const CLocalDrawing&) = delete;
    CLocalDrawing& operator=(const CLocalDrawing&) = delete;
    const CRect& Local() const { return m_Local; }

private:
    CDC* m_pDC;
    int m_Saved;
    CRect m_Local;
};

// An Arial font of the given height; selected while the object lives.
class CSelectedFont {
public:
    CSelectedFont(CDC* pDC, int height) : m_pDC(pDC)
    {
        LOGFONT lf;
        // Zeroing also supplies the end of the face name, as strncpy below leaves the last byte
        // untouched.
        std::memset(&lf, 0, sizeof lf);
        // A positive height is the cell height, including the leading, so a line of this font fits
        // into the height asked for. With 0 GDI picks a default size.
        lf.lfHeight = height;
        lf.lfWeight = 400;
        lf.lfCharSet = 0;
        std::strncpy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName - 1);
        m_Font.CreateFontIndirect(&lf);
        m_pOld = pDC->SelectObject(&m_Font);
    }
    // Runs before m_Font is destroyed: GDI does not delete a font properly while it is selected.
    ~CSelectedFont() { m_pDC->SelectObject(m_pOld); }
    CSelectedFont(const CSelectedFont&) = delete;
    CSelectedFont& operator=(const CSelectedFont&) = delete;

private:
    CDC* m_pDC;
    CFont m_Font;
    // The font selected before, borrowed from the context and not owned.
    CFont* m_pOld = nullptr;
};

// The white area with its bottom and right frame edges.
void DrawFramedWhite(CDC* pDC, const CRect& local)
{
    pDC->FillSolidRect(&local, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, kFrameColour);
    CPen* old = pDC->SelectObject(&pen);
    // LineTo leaves out its end point, so the corner pixel comes from the second stroke. For 400 x
    // 60 the strokes go from (0, 59) to (399, 59) and up towards (399, 0).
    pDC->MoveTo(0, local.Height() - 1);
    pDC->LineTo(local.Width() - 1, local.Height() - 1);
    pDC->LineTo(local.Width() - 1, 0);
    pDC->SelectObject(old);
}

}  // namespace

// ---- CInstructionView -----------------------------------------------------------------------

CInstructionView::CInstructionView(const std::string& setName) : m_SetName(setName) {}

CInstructionView::~CInstructionView() = default;

void CInstructionView::SetCurrentStep(unsigned step)
{
    // m_NumberOfSteps has to be set first; while it is 0, a step other than 0 fails the check.
    PB_CHECK(step <= m_NumberOfSteps, "inconsistent step");
    m_CurrentStep = step;
}

void CInstructionView::Draw(CDC* pDC, const CRect& rect)
{
    // The remainder of the division goes to the instruction: a height of 100 gives 33 for the
    // header and 67 below it.
    const int third = (rect.bottom - rect.top) / 3;
    DrawHeader(pDC, CRect(rect.left, rect.top, rect.right, rect.top + third));
    DrawInstruction(pDC, CRect(rect.left, rect.top + third, rect.right, rect.bottom));
}

int CInstructionView::HeaderFontHeight(int width, int height)
{
    // 940 x 30 gives 20, limited by the width; 1880 x 30 gives 30, limited by the height.
    return std::min(width / 47, height);
}

CString CInstructionView::GetHeaderText() const
{
    const CString config = GetText("PREBAL_CONFIG");
    const CString set = GetText("SET");
    // The process name "Default", in exactly this spelling, is left out of the header, and an
    // empty set name drops its " / " part. Label A, set B and process P end in "A / B: P"; with
    // "Default" and no set only "A:" remains.
    const bool defaultProcess = m_ProcessName == "Default";
    CString text;
    if (m_SetName.empty() && defaultProcess)
        text.Format("%s %s %s:", config.GetString(), set.GetString(), m_SetLabel.c_str());
    else if (m_SetName.empty())
        text.Format("%s %s %s: %s", config.GetString(), set.GetString(), m_SetLabel.c_str(), m_ProcessName.c_str());
    else if (defaultProcess)
        text.Format("%s %s %s / %s:", config.GetString(), set.GetString(), m_SetLabel.c_str(), m_SetName.c_str());
    else
        text.Format("%s %s %s / %s: %s", config.GetString(), set.GetString(), m_SetLabel.c_str(), m_SetName.c_str(),
                    m_ProcessName.c_str());
    return text;
}

CString CInstructionView::GetStepText() const
{
    CString text;
    text.Format("%s %d/%d", GetText("STEP").GetString(), static_cast<int>(m_CurrentStep),
                static_cast<int>(m_NumberOfSteps));
    return text;
}

void CInstructionView::DrawHeader(CDC* pDC, const CRect& rect)
{
    CLocalDrawing drawing(pDC, rect);
    const CRect& local = drawing.Local();
    const COLORREF background = pDC->GetDeviceCaps(BITSPIXEL) <= 8 ? ::GetSysColor(COLOR_BTNFACE) : kHeaderColour;
    pDC->FillSolidRect(&local, background);
    CSelectedFont font(pDC, HeaderFontHeight(local.Width(), local.Height()));
    pDC->SetTextColor(RGB(0, 0, 0));
    CRect text(local.left + 10, local.top, local.right - 10, local.bottom);
    const CString header = GetHeaderText();
    pDC->DrawText(header, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const CString step = GetStepText();
    // Shares the rectangle with the header text: one is aligned left, the other right. DT_VCENTER
    // works only together with DT_SINGLELINE.
    pDC->DrawText(step, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void CInstructionView::DrawInstruction(CDC* pDC, const CRect& rect)
{
    CLocalDrawing drawing(pDC, rect);
    const CRect& local = drawing.Local();
    DrawFramedWhite(pDC, local);
    // The extra 1 on the right and at the bottom keeps the text off the frame lines. An area of
    // 400 x 100 gives (10, 5) to (394, 89), hence font heights of 384 / 38 = 10 for the
    // instruction and 384 / 46 = 8 for the warning.
    CRect text(10, 5, local.Width() - 1 - 5, local.Height() - 1 - 10);
    {
        CSelectedFont font(pDC, std::min(text.Width() / 38, text.Height()));
        pDC->SetTextColor(RGB(0, 0, 0));
        const CString instruction = ModeToLanguageString(m_InstructionMode);
        pDC->DrawText(instruction, &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
    // Keeps the placeholder "eNone" of mode 0 off the screen.
    if (m_WarningMode != 0) {
        CSelectedFont font(pDC, std::min(text.Width() / 46, text.Height()));
        pDC->SetTextColor(kWarningColour);
        const CString warning = WarningModeToLanguageString(m_WarningMode);
        pDC->DrawText(warning, &text, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
    }
}

CString CInstructionView::ModeToLanguageString(unsigned mode)
{
    // The position in the table is the mode, so a new text must go to the index of its mode. Modes
    // 7 and 8 share one text.
    static const char* const keys[] = {"PB_TERMINATE_TEXT4",
                                       "PB_STOP_SPINDLE_OR_CONFIRM_TEXT",
                                       "PB_STOP_SPINDLE_TEXT",
                                       "PB_MOVE_TO_NEUTRAL_TEXTNEUTRAL",
                                       "PB_RUN_AT_SELECTED_RPM_TEXT",
                                       "PB_RUN_AT_DESIRED_RPM_TEXT_NEXT",
                                       "PB_UNBAL_MSRMNT_TEXT",
                                       "PB_MOVE_TO_GIVEN_POSITION_TEXT_ZAZ",
                                       "PB_MOVE_TO_GIVEN_POSITION_TEXT_ZAZ",
                                       "PB_MAP_WEIGHTS_TO_DISPLAY"};
    if (mode < std::size(keys))
        return GetText(keys[mode]);
    PB_CHECK_FALSE("impossible");
    return CString("invalid mode");
}

CString CInstructionView::WarningModeToLanguageString(unsigned warningMode) const
{
    CString text;
    switch (warningMode) {
    case 0:
        return CString("eNone");
    case 1:
        return GetText("SET_SWITCH");
    case 2:
    case 4:
        return GetText("PB_RUN_AT_SELECTED_RPM_TEXT");
    case 3:
        return CString("Out of Lock!");
    case 5:
        return GetText("PB_CANNOT_BALANCE3");
    case 6:
        // Adding 0.5 before the cast rounds percentages of zero or more: 12.4 shows 12, 12.5 shows
        // 13.
        text.Format("%s (%d%%)", GetText("PB_CANNOT_BALANCE1").GetString(), static_cast<int>(m_FailurePercent + 0.5));
        return text;
    case 7:
        text.Format("%s %s", GetText("PB_REBAL_NOT_POSSIBLE").GetString(), GetText("PB_CANNOT_BALANCE1").GetString());
        return text;
    case 8:
        return GetText("PB_UNBAL_OVER_LIMIT_TEXT");
    case 9:
        return GetText("PB_TERMINATE_TEXT");
    case 10:
        return GetText("PB_STOP_SPINDLE_TEXT");
    case 11:
        return GetText("MODULE_STATE_CHANGED");
    default:
        PB_CHECK_FALSE("impossible");
        return CString("WARNING");
    }
}

// ---- CStatusView ----------------------------------------------------------------------------

CStatusView::~CStatusView() = default;

void CStatusView::SetCalibratedRPM(int rpm)
{
    m_CalibratedRPM = rpm;
    PB_LOG(PB_LEVEL_FLOW, "Calibrated RPM: %d", rpm);
}

void CStatusView::Draw(CDC* pDC, const CRect& rect)
{
    const int w = rect.right - rect.left;
    // The halves overlap: with a width of 200 the left one takes columns 0 to 100 and the right
    // one starts at 100. Drawn second, its white fill covers the left half's right frame line.
    DrawCalibratedRPM(pDC, CRect(rect.left, rect.top, rect.right - w / 2 + 1, rect.bottom));
    DrawCurrentRPM(pDC, CRect(rect.left + w / 2, rect.top, rect.right, rect.bottom));
}

CString CStatusView::GetCalibratedText() const
{
    CString text;
    if (m_CalibratedRPM != 0)
        text.Format("%s: %d %s", GetText("PB_CALIBRATED_RPM_TEXT").GetString(), m_CalibratedRPM,
                    GetText("RPM").GetString());
    else
        text.Format("%s: ---", GetText("PB_CALIBRATED_RPM_TEXT").GetString());
    return text;
}

CString CStatusView::GetCurrentText() const
{
    CString text;
    // Pads the speed with blanks to five places, so 850 is written as "  850".
    text.Format("%s: %5d %s", GetText("PB_CURRENT_RPM_TEXT").GetString(), m_CurrentRPM, GetText("RPM").GetString());
    return text;
}

void CStatusView::DrawCalibratedRPM(CDC* pDC, const CRect& rect)
{
    CLocalDrawing drawing(pDC, rect);
    const CRect& local = drawing.Local();
    DrawFramedWhite(pDC, local);
    const int h = local.Height() - 1;
    // Four fifths of the height at most, drawn a tenth below the top: h = 50 gives a font of up to
    // 40 starting at 5.
    CSelectedFont font(pDC, std::min((local.Width() - 1) / 18, h - h / 5));
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetTextAlign(TA_LEFT);
    pDC->TextOut(10, h / 10, GetCalibratedText());
}

void CStatusView::DrawCurrentRPM(CDC* pDC, const CRect& rect)
{
    CLocalDrawing drawing(pDC, rect);
    const CRect& local = drawing.Local();
    DrawFramedWhite(pDC, local);
    CSelectedFont font(pDC, std::min((local.Width() - 1) / 18, local.Height() - 1));
    pDC->SetTextColor(RGB(0, 0, 0));
    // With TA_RIGHT the x passed to TextOut is the right end of the text, so the line grows to the
    // left.
    pDC->SetTextAlign(TA_RIGHT);
    pDC->TextOut(local.Width() - 1 - 10, 0, GetCurrentText());
}

}  // namespace Trimguide
