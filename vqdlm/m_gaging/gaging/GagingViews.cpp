// CGagingWindow: the six views (what each shows where), the range caption of the marked row and
// the layout of the page.
#include "vqdlm/m_gaging/gaging/GagingWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_gaging/gaging/GagingTabCtrl.h"
#include "vqdlm/m_gaging/gaging/frame/Arrow.h"
#include "vqdlm/m_gaging/gaging/frame/CockpitGrid.h"
#include "vqdlm/m_gaging/gaging/frame/GagingHeader.h"
#include "vqdlm/m_gaging/gaging/frame/MerlinBitmap.h"
#include "vqdlm/m_gaging/gaging/records/GagingRecords.h"
#include "vqdlm/m_gaging/gaginglines/MeasureGraph.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"
#include "vqlib/vqgui/gridctrl/AccessLevels.h"

#include <algorithm>

namespace Gaging {

namespace {

// Puts one of the six views on the page: kViews gives the title and grid size, the Show methods
// format decoded records into grid cells, and OnSize places the child windows for the view in
// m_nCurrentView. SelectView sets that member first, then sizes the grid, fills it, writes the
// captions and fits the rows. A record that arrives later enters through FillIfShown, which
// touches the grid only if its view is on show. MarkRow borrows the caption column for a range
// text, so its saved caption must be dropped when the captions are rewritten. Grid row 0 is the
// heading and values start at row 1.
struct ViewRow {
    const char* title;
    const char* numberCaption;  // null: no number field
    int rows;
    int columns;
    uint32_t editMask;
};

// Indexed by view number, which is also the tab number, so the order must not change alone. The
// row count includes the heading: the channel view's 3 rows are the heading, the factor and the
// rate. The identification view has two columns and so no unit column.
constexpr ViewRow kViews[6] = {
    {"MSR_CHANNEL_VIEW", "GAGING_MSR_CHANNEL_NR", 3, 4, 3},
    {"CALIB_DATA", "GAGING_MSR_CHANNEL_NR", 6, 4, 31},
    {"FEED_TOLERANCES", "GAGING_FEED_TOLERANCE_NR", 6, 4, 30},
    {"SEQUENCES", "GAGING_SEQUENCE_NR", 4, 4, 0},
    {"BASIC_SETTINGS_VIEW", nullptr, 7, 4, 7},
    {"IDENTIFICATION_VIEW", nullptr, 8, 2, 0},
};

// Entry r - 1 belongs to grid row r. GetRangeCaption uses the first three again beside its own
// array of values, so both must keep the same order.
constexpr const char* kBasicCaptions[] = {"GAGING_MODULE_NR",   "GAGING_PROFIBUS_ADDRESS",
                                          "GAGING_CAN_ADDRESS", "GAGING_PWR_ON_OPMODE",
                                          "GAGING_TIME_BASE",   "GAGING_DISPLAYED_UNIT_BASE"};
constexpr const char* kIdentificationCaptions[] = {
    "GAGING_MODULE_TYPE",    "GAGING_USER_PROGRAM", "GAGING_USER_PROGRAM_VERSION", "GAGING_SYSTEM_PROCESSOR",
    "GAGING_SYSTEM_VERSION", "GAGING_COMMUNICATOR", "GAGING_COMMUNICATOR_VERSION"};
// Top to bottom for rows 2 to 5, the rows of m_Limit1 to m_Limit4; the index is the row less 2.
constexpr const char* kToleranceSigns[] = {"++", "+", "-", "--"};

// The infeed text with the character after its first "#" (else its first character) replaced.
CString InfeedCaption(CString text, char digit)
{
    // With '4', "Infeed #1" becomes "Infeed #4". A "#" at the very end puts the position past the
    // text, which then comes back unchanged, as an empty text does.
    const int hash = text.Find('#');
    const int at = hash >= 0 ? hash + 1 : 0;
    if (at < text.GetLength())
        text.SetAt(at, digit);
    return text;
}

}  // namespace

int CGagingWindow::RowCountOf(int view) const
{
    // Model 'd' has the heading, the zero offset and masters 0 and 1, so 4 rows in place of the
    // table's 6. Size the grid through this method and not from kViews directly.
    if (view == kCalibrationView && m_pRecords->GetModelLetter() == 'd')
        return 4;
    return kViews[view].rows;
}

CString CGagingWindow::LengthText(int32_t raw) const
{
    // The unit comes from the basic settings record, whichever view shows the length. The load
    // cycle fetches that record's values before those of the other kinds, so lengths filled later
    // already use the module's unit.
    return gagingunits::FormatLength(raw, m_pRecords->Basic().m_DisplayedUnit.GetValue());
}

CString CGagingWindow::UnitWord() const
{
    return gagingunits::UnitWord(m_pRecords->Basic().m_DisplayedUnit.GetValue());
}

void CGagingWindow::FillIfShown(int view)
{
    // Records are decoded whether or not their view is on show; a fill for another view is dropped
    // here and made up for when SelectView calls this method. The handle test covers calls before
    // the grid's window exists.
    if (view != m_nCurrentView || m_pGrid->GetSafeHwnd() == nullptr)
        return;
    switch (view) {
    case kChannelView:
        ShowMsrChannel();
        break;
    case kCalibrationView:
        ShowCalibData();
        break;
    case kLimitsView:
        ShowFeedTolerance();
        break;
    case kSequenceView:
        ShowSequence();
        break;
    case kBasicView:
        ShowBasicSettings();
        break;
    case kIdentificationView:
        ShowIdentification();
        break;
    default:
        break;
    }
}

// --- Selecting a view ------------------------------------------------------------------------------

void CGagingWindow::SelectView(int view)
{
    // An index outside the six views changes nothing; past this point it is used to index kViews.
    if (view < 0 || view > kIdentificationView)
        return;
    // Must come first: EnableSoftkeys, FillIfShown and PostHelpContext below all read the current
    // view from this member.
    m_nCurrentView = view;
    if (view == kChannelView) {
        // Until the load cycle has ended the channel view leaves the graph and the value line as
        // they are. The calibration view shows both at once, and the other views hide them.
        if (m_requestCycle.Step() == kLoaded) {
            m_pGraph->ShowWindow(SW_SHOW);
            m_pValueLine->Show(1);
        }
    } else if (view == kCalibrationView) {
        m_pGraph->ShowWindow(SW_SHOW);
        m_pValueLine->Show(1);
    } else {
        m_pGraph->ShowWindow(SW_HIDE);
        m_pValueLine->Show(0);
    }
    const ViewRow& row = kViews[view];
    m_pHeader->SetTitle(GetGagingText(row.title));
    if (view <= kLimitsView) {
        m_pHeader->ShowNameLine(0);
    } else if (view == kSequenceView) {
        m_pHeader->ShowNameLine(1);
    } else {
        m_pHeader->HideNameLines();
        m_pHeader->SetConfigName("");
    }
    EnableSoftkeys(false);

    // The size must stand before the fill, because SetGridRow drops rows beyond the row count and
    // units when there is no fourth column.
    m_pGrid->SetRowCount(RowCountOf(view));
    m_pGrid->SetColumnCount(row.columns);
    m_pGrid->SetRowEditMask(row.editMask);
    if (view == kSequenceView || view == kIdentificationView)
        m_pGrid->StartEdit(-1, -1, FALSE);
    m_pArrow->Show(view == kIdentificationView ? SW_HIDE : SW_SHOW);
    if (view != kIdentificationView) {
        // Starts at 1 to leave the heading row alone. Column 1 gets the window colour as the value
        // field, column 3 the page's background; the two-column identification grid has no column
        // 3 and is left out.
        for (int r = 1; r < m_pGrid->GetRowCount(); ++r) {
            m_pGrid->SetItemBkColour(r, 1, m_WindowColor);
            m_pGrid->SetItemBkColour(r, 3, m_BkColor);
        }
    }
    if (view == kBasicView) {
        m_pHeader->SetConfigName("");
        m_currentRow = 1;
        // The table's mask of 7 holds for an expert only. Anyone else gets mask 0, no open edit
        // field and no arrow, which undoes the arrow shown above.
        if (m_pLevels->GetCell(1).IsExpert()) {
            m_pGrid->SetRowEditMask(7);
            m_pArrow->Show(SW_SHOW);
            m_pGrid->StartEdit(1, 1, TRUE);
        } else {
            m_pGrid->SetRowEditMask(0);
            m_pGrid->StartEdit(-1, -1, FALSE);
            m_pArrow->Show(SW_HIDE);
        }
    }
    // The fill runs before the captions, and the row sizes come last because they are measured
    // from the texts of both.
    FillIfShown(view);
    PostHelpContext();
    SetRowCaptions(view);
    SizeGridRows();
    if (view == kBasicView && m_pLevels->GetCell(1).IsExpert())
        MoveCursor(CursorMove::kToRow, 1);
}

void CGagingWindow::SizeGridRows()
{
    if (m_pGrid->GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(m_pGrid.get());
    const int rows = m_pGrid->GetRowCount();
    const int columns = m_pGrid->GetColumnCount();
    int headerHeight = 0;
    for (int c = 0; c < columns; ++c) {
        int width = 0;
        for (int r = 0; r < rows; ++r) {
            // Each column becomes as wide as its widest text, heading included, and the tallest
            // heading text sets the height of row 0. OnSize later replaces these widths with fixed
            // shares of the grid.
            const CSize extent = m_pGrid->GetCellExtent(r, c, &dc);
            width = std::max(width, static_cast<int>(extent.cx));
            if (r == 0)
                headerHeight = std::max(headerHeight, static_cast<int>(extent.cy));
        }
        m_pGrid->SetColumnWidth(c, width);
    }
    for (int r = 1; r < rows; ++r)
        m_pGrid->SetRowHeight(r, 21);
    // Half as much again as the text, in whole pixels: a text 15 high gives a row of 22.
    m_pGrid->SetRowHeight(0, headerHeight * 3 / 2);
}

void CGagingWindow::SetRowCaptions(int view)
{
    const ViewRow& row = kViews[view];
    // The basic and identification views have no number field, so its caption stays untouched
    // there.
    if (row.numberCaption != nullptr)
        m_pNumberGrid->SetItemText(0, 0, GetGagingText(row.numberCaption).GetString());
    if (view != kIdentificationView) {
        m_pGrid->SetItemText(0, 0, "");
        m_pGrid->SetItemText(0, 1, GetGagingText("GAGING_VALUE").GetString());
        m_pGrid->SetItemText(0, 2, "");
        m_pGrid->SetItemText(0, 3, GetGagingText("GAGING_UNIT").GetString());
    }
    switch (view) {
    case kChannelView:
        m_pGrid->SetItemText(1, 0, GetGagingText("GAGING_MSR_SAMPLING_FACTOR").GetString());
        m_pGrid->SetItemText(2, 0, GetGagingText("GAGING_MSR_SECTO_RATE").GetString());
        break;
    case kCalibrationView: {
        m_pGrid->SetItemText(1, 0, GetGagingText("GAGING_CALIB_ZERO_OFFSET").GetString());
        const CString master = GetGagingText("GAGING_CALIB_MASTER");
        // The masters are numbered from 0: row 2 is master 0 and row 5 master 3. The loop ends at
        // the grid's own row count, so a four-row grid stops at master 1.
        for (int r = 2; r < m_pGrid->GetRowCount(); ++r) {
            CString caption;
            caption.Format("%s %d", master.GetString(), r - 2);
            m_pGrid->SetItemText(r, 0, caption.GetString());
        }
        break;
    }
    case kLimitsView:
        m_pGrid->SetItemText(1, 0, GetGagingText("GAGING_FEED_TOLERANCE_TYPE").GetString());
        SetLimitCaptions();
        break;
    case kSequenceView:
        m_pGrid->SetItemText(1, 0, GetGagingText("GAGING_SEQUENCE_CONFIG_TYPE").GetString());
        m_pGrid->SetItemText(2, 0, GetGagingText("GAGING_SEQUENCE_MATCHING").GetString());
        m_pGrid->SetItemText(3, 0, GetGagingText("GAGING_SEQUENCE_OPERATION").GetString());
        break;
    case kBasicView:
        for (int r = 1; r <= 6; ++r)
            m_pGrid->SetItemText(r, 0, GetGagingText(kBasicCaptions[r - 1]).GetString());
        break;
    case kIdentificationView:
        for (int r = 1; r <= 7; ++r)
            m_pGrid->SetItemText(r, 0, GetGagingText(kIdentificationCaptions[r - 1]).GetString());
        break;
    default:
        break;
    }
}

void CGagingWindow::SetLimitCaptions()
{
    // The kind decides what the four limits are called. Kind 0 counts infeeds downwards, row 2
    // getting '4' and row 5 '1'; any other kind adds the signs "++" to "--" to the tolerance text.
    if (m_pRecords->Limits().m_Kind.GetValue() == 0) {
        const CString text = GetGagingText("GAGING_INFEED_NR");
        for (int r = 2; r <= 5; ++r)
            m_pGrid->SetItemText(r, 0, InfeedCaption(text, static_cast<char>('4' - (r - 2))).GetString());
    } else {
        const CString text = GetGagingText("GAGING_TOLERANCE_NR");
        for (int r = 2; r <= 5; ++r)
            m_pGrid->SetItemText(r, 0, (text + kToleranceSigns[r - 2]).GetString());
    }
}

// --- Filling ---------------------------------------------------------------------------------------

void CGagingWindow::SetGridRow(int row, const CString& value, const CString& unit)
{
    // Lets a fill write rows the current grid does not have, such as the later masters on a
    // four-row grid, without touching a cell that is not there.
    if (row >= m_pGrid->GetRowCount())
        return;
    m_pGrid->SetItemText(row, 1, value.GetString());
    if (m_pGrid->GetColumnCount() > 3)
        m_pGrid->SetItemText(row, 3, unit.GetString());
}

void CGagingWindow::FinishFill(const CString& screenNumber, const CString& numberText)
{
    m_pHeader->SetScreenNumber(screenNumber);
    // The views after the sequences have no number field, and their callers pass an empty text for
    // it.
    if (m_nCurrentView <= kSequenceView)
        m_pNumberGrid->SetItemText(0, 1, numberText.GetString());
    m_pGrid->RefreshEditText(FALSE);
    m_pGrid->Invalidate();
    m_pNumberGrid->Invalidate();
}

void CGagingWindow::ShowMsrChannel()
{
    CMsrChannel& channel = m_pRecords->Channel();
    CString factor;
    // The factor is a fixed-point number with 16 bits after the point: a raw 65536 shows as 1.0000
    // and 98304 as 1.5000.
    factor.Format("%1.4f", static_cast<double>(channel.m_ProbeFactor.GetValue()) / 65536.0);
    SetGridRow(1, factor, channel.m_ProbeFactor.GetUnit());
    SetGridRow(2, channel.m_SectoRate.FormatValue(), channel.m_SectoRate.GetUnit());
    const CString number = channel.m_Number.FormatValue();
    FinishFill("G161." + number, number);
    m_pHeader->SetConfigName(channel.m_Title);
}

void CGagingWindow::ShowCalibData()
{
    CCalibData& data = m_pRecords->Calibration();
    const CString unit = UnitWord();
    SetGridRow(1, LengthText(data.m_ZeroOffset.GetValue()), unit);
    SetGridRow(2, LengthText(data.m_Master0.GetValue()), unit);
    SetGridRow(3, LengthText(data.m_Master1.GetValue()), unit);
    // Masters 2 and 3 are filled for model 'x' alone; on another model with six rows these two
    // rows get no value here.
    if (m_pRecords->GetModelLetter() == 'x') {
        SetGridRow(4, LengthText(data.m_Master2.GetValue()), unit);
        SetGridRow(5, LengthText(data.m_Master3.GetValue()), unit);
    }
    const CString number = data.m_Number.FormatValue();
    FinishFill("G162." + number, number);
    m_pHeader->SetConfigName(data.m_Title);
}

void CGagingWindow::ShowFeedTolerance()
{
    CFeedTolerance& limits = m_pRecords->Limits();
    // TabChanged sets this flag when the limits view is left, so the next fill writes plain
    // captions. The saved row goes back to -1 with it; otherwise MarkRow would later put an
    // outdated caption over the new one.
    if (m_bToleranceCaptions) {
        SetLimitCaptions();
        m_bToleranceCaptions = false;
        m_nSavedCaptionRow = -1;
    }
    const CString unit = UnitWord();
    SetGridRow(1, limits.m_Kind.FormatValue(), "");
    SetGridRow(2, LengthText(limits.m_Limit1.GetValue()), unit);
    SetGridRow(3, LengthText(limits.m_Limit2.GetValue()), unit);
    SetGridRow(4, LengthText(limits.m_Limit3.GetValue()), unit);
    SetGridRow(5, LengthText(limits.m_Limit4.GetValue()), unit);
    const CString number = limits.m_Number.FormatValue();
    FinishFill("G163." + number, number);
    m_pHeader->SetConfigName(limits.m_Title);
}

void CGagingWindow::ShowSequence()
{
    CSequence& sequence = m_pRecords->Sequence();
    SetGridRow(1, sequence.m_ConfigType.FormatValue(), "");
    SetGridRow(2, sequence.m_Matching.FormatValue(), "");
    SetGridRow(3, sequence.m_Operation.FormatValue(), "");
    // The picture follows the record's own number, so it changes with each fill and not just when
    // the view is selected.
    m_pBitmap->SetPicture(sequence.m_BitmapNumber.GetValue());
    const CString number = sequence.m_Number.FormatValue();
    FinishFill("G164." + number, number);
    m_pHeader->SetSequenceName(sequence.m_Name);
}

void CGagingWindow::ShowBasicSettings()
{
    CBasicSettings& basic = m_pRecords->Basic();
    SetGridRow(1, basic.m_ModuleNumber.FormatValue(), "");
    SetGridRow(2, basic.m_ProfibusAddress.FormatValue(), "");
    SetGridRow(3, basic.m_CanAddress.FormatValue(), "");
    SetGridRow(4, basic.m_PowerOnMode.FormatValue(), "");
    SetGridRow(5, basic.m_TimeBase.FormatValue(), "");
    CString unit;
    const int position = gagingunits::ChoicePosition(basic.m_DisplayedUnit.GetValue());
    // The position is tested first, so GetChoiceText is not asked for a negative one. A unit
    // without a choice text shows as "--".
    if (position < 0 || !basic.m_DisplayedUnit.GetChoiceText(position, unit))
        unit = "--";
    SetGridRow(6, unit, "");
    FinishFill("G165", "");
    m_pHeader->SetConfigName("");
}

void CGagingWindow::ShowIdentification()
{
    const CModuleIdentification& identification = m_pRecords->Identification();
    const CVersions& versions = m_pRecords->Versions();
    // The model text takes row 1 and version text i takes row 2 + i, matching the order of
    // kIdentificationCaptions.
    m_pGrid->SetItemText(1, 1, identification.m_ModelText.GetString());
    for (int i = 0; i < CVersions::kTexts; ++i)
        m_pGrid->SetItemText(2 + i, 1, versions.m_Texts[i].GetString());
    FinishFill("G166", "");
    m_pHeader->SetConfigName("");
}

// --- Range caption and row mark --------------------------------------------------------------------

CString CGagingWindow::GetRangeCaption()
{
    // Stays empty for a row without a range, such as the heading, the limit kind in row 1, or
    // basic settings rows 4 to 6.
    CString caption;
    const int row = m_currentRow;
    // The format must take exactly three strings, in the order name, minimum, maximum. Both bounds
    // are shown in the displayed unit, like the values in the grid.
    auto lengthRange = [&](const char* format, const CString& text, const CIntParameter& p) {
        caption.Format(format, text.GetString(), LengthText(p.GetMin()).GetString(),
                       LengthText(p.GetMax()).GetString());
    };
    switch (m_nCurrentView) {
    case kChannelView: {
        CMsrChannel& channel = m_pRecords->Channel();
        if (row == 1) {
            caption.Format("%s (%1.3f0 ... %1.3f0)", GetGagingText("GAGING_MSR_SAMPLING_FACTOR").GetString(),
                           static_cast<double>(channel.m_ProbeFactor.GetMin()) / 65535.0,
                           static_cast<double>(channel.m_ProbeFactor.GetMax()) / 65535.0);
        } else if (row == 2) {
            caption = GetGagingText("GAGING_MSR_SECTO_RATE") + channel.m_SectoRate.FormatRange();
        }
        break;
    }
    case kCalibrationView: {
        CCalibData& data = m_pRecords->Calibration();
        // The index is the row less 1: row 1 is the zero offset and row 2 master 0.
        const CIntParameter* lengths[] = {&data.m_ZeroOffset, &data.m_Master0, &data.m_Master1, &data.m_Master2,
                                          &data.m_Master3};
        if (row == 1) {
            lengthRange("%s (%s ... %s)", GetGagingText("GAGING_CALIB_ZERO_OFFSET"), data.m_ZeroOffset);
        } else if (row >= 2 && row <= 5) {
            CString format;
            // The doubled percent signs survive this first formatting, so row 4 gives "%s 2 (%s
            // ... %s)", which lengthRange then fills with the name and the bounds.
            format.Format("%%s %d (%%s ... %%s)", row - 2);
            lengthRange(format.GetString(), GetGagingText("GAGING_CALIB_MASTER"), *lengths[row - 1]);
        }
        break;
    }
    case kLimitsView: {
        CFeedTolerance& limits = m_pRecords->Limits();
        const CIntParameter* values[] = {&limits.m_Limit1, &limits.m_Limit2, &limits.m_Limit3, &limits.m_Limit4};
        if (row < 2 || row > 5)
            break;
        if (limits.m_Kind.GetValue() == 0) {
            lengthRange("%s (%s ... %s)", GetGagingText("GAGING_INFEED_NR"), *values[row - 2]);
            // The digit is set in the finished caption. The name stands in front of the bounds, so
            // the first "#" found is the one in the name; row 3 gets '3'.
            caption = InfeedCaption(caption, static_cast<char>('4' - (row - 2)));
        } else {
            CString format;
            // The sign becomes a literal part of the format: row 2 gives "%s++ (%s ... %s)".
            format.Format("%%s%s (%%s ... %%s)", kToleranceSigns[row - 2]);
            lengthRange(format.GetString(), GetGagingText("GAGING_TOLERANCE_NR"), *values[row - 2]);
        }
        break;
    }
    case kBasicView: {
        CBasicSettings& basic = m_pRecords->Basic();
        const CByteParameter* values[] = {&basic.m_ModuleNumber, &basic.m_ProfibusAddress, &basic.m_CanAddress};
        if (row >= 1 && row <= 3)
            caption = GetGagingText(kBasicCaptions[row - 1]) + values[row - 1]->FormatRange();
        break;
    }
    default:
        break;
    }
    return caption;
}

void CGagingWindow::MarkRow(BOOL mark)
{
    // The old caption goes back before a new one is saved. In the other order, marking the same
    // row twice would save the range text as its caption. A saved row of -1 means that no row is
    // marked, and a row beyond the present grid is skipped.
    if (m_nSavedCaptionRow >= 1 && m_nSavedCaptionRow < m_pGrid->GetRowCount())
        m_pGrid->SetItemText(m_nSavedCaptionRow, 0, m_SavedCaption.GetString());
    if (mark && m_pGrid->IsRowEditable(m_currentRow) && m_currentRow >= 1 && m_currentRow < m_pGrid->GetRowCount()) {
        m_SavedCaption = m_pGrid->GetItemText(m_currentRow, 0);
        m_nSavedCaptionRow = m_currentRow;
        m_pGrid->SetItemText(m_currentRow, 0, GetRangeCaption().GetString());
    } else {
        m_SavedCaption.Empty();
        m_nSavedCaptionRow = -1;
    }
}

// --- Layout ----------------------------------------------------------------------------------------

void CGagingWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive before OnCreate has made the tab control and header. OnCreate
    // sends one itself at the end, so nothing is lost by returning.
    if (m_pTabCtrl->GetSafeHwnd() == nullptr || m_pHeader == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    const int view = m_nCurrentView;
    m_pTabCtrl->MoveWindow(3, 3, W - 6, H - 6);

    CRect grid;
    // The grid's top depends on the view, its bottom edge is 35 above the page's. With W = 640 and
    // H = 480 the channel grid runs from 39 to 606 across and from 269 to 445 down.
    switch (view) {
    case kChannelView:
    case kCalibrationView:
        grid = CRect(39, H / 2 + 29, 39 + W - 73, H - 35);
        break;
    case kLimitsView:
        grid = CRect(37, H / 2, 37 + W - 71, H - 35);
        break;
    case kSequenceView:
        grid = CRect(37, H / 2 + 49, 37 + W - 71, H - 35);
        break;
    case kBasicView:
        grid = CRect(37, H / 2 - 35, 37 + W - 71, H - 35);
        break;
    default:
        grid = CRect(33, H / 2 - 35, 33 + W - 63, H - 35);
        break;
    }
    m_pGrid->MoveWindow(&grid);
    CRect gridClient;
    m_pGrid->GetClientRect(&gridClient);
    const int w = gridClient.Width();
    const int h = m_pGrid->GetRowCount() > 1 ? m_pGrid->GetRowHeight(1) : 21;
    if (view != kIdentificationView) {
        // The shares are 13, 4 and 3 twentieths, and the square third column takes half its width
        // from each neighbour. For w = 600 and h = 21 the widths are 390, 110, 21 and 80, which is
        // w but for rounding.
        const int widths[4] = {13 * w / 20, 4 * w / 20 - h / 2, h, 3 * w / 20 - h / 2};
        for (int c = 0; c < 4 && c < m_pGrid->GetColumnCount(); ++c) {
            // In a very narrow grid a share can fall below zero (w = 20, h = 21 gives -6 for
            // column 1); the column then keeps its former width.
            if (widths[c] >= 0)
                m_pGrid->SetColumnWidth(c, widths[c]);
        }
    } else {
        m_pGrid->SetColumnWidth(0, 2 * w / 3);
        m_pGrid->SetColumnWidth(1, w / 3);
    }

    if (view <= kSequenceView) {
        // In each of these views the number field starts 41 above the top of the grid, for example
        // H / 2 - 12 against H / 2 + 29. Move the two together.
        const int top = view <= kCalibrationView ? H / 2 - 12 : view == kLimitsView ? H / 2 - 41 : H / 2 + 8;
        int unitLeft = grid.left;
        // Adds up the column widths just set, so it has to follow them. The sum is the left edge
        // of the unit column, and the number field ends 29 or 33 short of it.
        for (int c = 0; c < 3 && c < m_pGrid->GetColumnCount(); ++c)
            unitLeft += m_pGrid->GetColumnWidth(c);
        const int right = unitLeft - (view <= kCalibrationView ? 29 : 33);
        m_pNumberGrid->MoveWindow(39, top, std::max(right - 39, 0), 21);
        m_pNumberGrid->ShowWindow(SW_SHOW);
        CRect numberClient;
        m_pNumberGrid->GetClientRect(&numberClient);
        const int nw = numberClient.Width();
        const int nh = m_pNumberGrid->GetRowHeight(0);
        m_pNumberGrid->SetColumnWidth(2, nh);
        m_pNumberGrid->SetColumnWidth(0, 13 * nw / 20);
        m_pNumberGrid->SetColumnWidth(1, std::max(7 * nw / 20 - nh, 0));
    } else {
        m_pNumberGrid->ShowWindow(SW_HIDE);
    }

    const CRect header(30, 12, W - 30, 12 + (H - 12) / 5);
    m_pHeader->Layout(header);
    if (view <= kCalibrationView) {
        // The value line and the graph lie directly below one another. With H = 480, f is 93: the
        // line starts at 100 and is 77 high, the graph starts at 177 and is 31 high.
        const int f = (H - 12) / 5;
        m_pValueLine->MoveLine(30, 7 + f, W - 60, 10 * f / 12);
        m_pGraph->MoveWindow(30, 7 + f + 10 * f / 12, W - 60, f / 3);
    }
    if (view == kSequenceView) {
        CRect number;
        m_pNumberGrid->GetWindowRect(&number);
        ScreenToClient(&number);
        // The picture sits about halfway between header and number field, so both must have been
        // placed before. Its 212 width is centred by the offset of 106.
        const int middle = (header.bottom + number.top) / 2;
        m_pBitmap->MoveWindow(W / 2 - 106, middle - 40, 212, 92);
        m_pBitmap->ShowWindow(SW_SHOW);
    } else {
        m_pBitmap->ShowWindow(SW_HIDE);
    }

    // Reads the grids' final places and row heights, so it must stay behind the moves above.
    PositionRows();
    switch (view) {
    case kChannelView:
        m_pGrid->ShowSpins(SW_SHOW, 0, 2);
        break;
    case kCalibrationView:
        // The last row depends on the model here, 3 or 5, and is therefore taken from the grid.
        m_pGrid->ShowSpins(SW_SHOW, 0, m_pGrid->GetRowCount() - 1);
        break;
    case kLimitsView:
        m_pGrid->ShowSpins(SW_SHOW, 0, 5);
        break;
    case kSequenceView:
        m_pGrid->ShowSpins(SW_SHOW, 0, 3);
        break;
    case kBasicView:
        m_pGrid->ShowSpins(SW_SHOW, 0, 6);
        break;
    default:
        m_pGrid->ShowSpins(SW_HIDE, 0);
        m_pNumberGrid->ShowSpins(SW_HIDE, 0);
        break;
    }
    if (view == kBasicView) {
        PlaceCursorAt(m_currentRow < 1 ? 1 : m_currentRow);
        if (m_pLevels->GetCell(1).IsOperator())
            m_pGrid->StartEdit(m_currentRow < 1 ? 1 : m_currentRow, 1, FALSE);
        else
            m_pGrid->StartEdit(-1, -1, FALSE);
    }
    SetScrollRange(SB_VERT, 0, 0, FALSE);
    m_pGrid->ResetScrollBars();
    Invalidate();
}

void CGagingWindow::PositionRows()
{
    CRect number;
    m_pNumberGrid->GetWindowRect(&number);
    ScreenToClient(&number);
    // The grid gives the row's middle within itself; adding its top makes it a position on the
    // page, where the arrow lives.
    const int numberY = number.top + m_pNumberGrid->GetRowMidY(0);
    m_pArrow->SetRowPositions(0, &numberY, 1);
    CRect grid;
    m_pGrid->GetWindowRect(&grid);
    ScreenToClient(&grid);
    int y[8] = {};
    // Keeps the loop inside the array of 8, the row count of the largest view. Positions of rows
    // the grid lacks stay 0 and are copied to m_nCursorRowY as such.
    const int rows = std::min(m_pGrid->GetRowCount(), 8);
    for (int r = 0; r < rows; ++r)
        y[r] = grid.top + m_pGrid->GetRowMidY(r);
    m_pArrow->SetRowPositions(1, y, rows);
    std::copy(std::begin(y), std::end(y), std::begin(m_nCursorRowY));
    // Puts the arrow back where it was after the rows have moved: column 0 is the number field,
    // column 1 the grid, whose scroll offset is passed along.
    if (m_pArrow->GetColumn() == 0)
        m_pArrow->MoveTo(0, 0, 0);
    else
        m_pArrow->MoveTo(1, m_pArrow->GetRow(), m_pGrid->GetTopRowOffset());
}

void CGagingWindow::PlaceCursorAt(int row)
{
    m_pArrow->MoveTo(1, row, m_pGrid->GetTopRowOffset());
}

}  // namespace Gaging
