// CHBAModuleCtl: the eight grid views (rows, colours, texts, fills), the layout, the range
// caption of the current row, the help codes, soft-key enabling and the access level.
#include "vqdlm/m_duz/hydrobal/HBAModuleCtl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cstdio>
#include <initializer_list>

namespace HydroBal {

namespace {

constexpr int kRowHeight = 21;
// Bit n stands for row n + 1: 0xB7A has bits 1, 3, 4, 5, 6, 8, 9 and 11 set, which gives the rows
// listed. SelectView hands it to the grid for views 0 and 1 when the level is above 1.
constexpr uint32_t kSetEditMask = 0xB7A;  // rows 2, 4, 5, 6, 7, 9, 10 and 12
constexpr DWORD kWordBreak = 16;          // DT_WORDBREAK

// Indexed by view, then by column. nullptr ends a row of the table early, while "" keeps the
// column but leaves its heading blank, as for the narrow spin column.
const char* const kHeaders[8][4] = {
    {"CURRENT_SETTINGS", "VALUE", "", "UNIT"},
    {"STORED_SETTINGS", "VALUE", "", "UNIT"},
    {"PARAMETER_MIN_MAX_RANGES", "MINIMUM", "MAXIMUM", "UNIT"},
    {"PARAMETER_DEFAULTS", "VALUE", "UNIT", nullptr},
    {"DUZ_PARAMETERS", "VALUE", "", nullptr},
    {"MODULE_PARAMETERS", "VALUE", "", nullptr},
    {"IDENTIFICATION_DATA", "VALUE", nullptr, nullptr},
    {"DIAGNOSE_DATA", "VALUE", nullptr, nullptr},
};

// In row order, so it has to stay in step with ModuleParameterOfRow. The order of the bytes in the
// module parameter record is a different one.
const char* const kModuleParameterKeys[4] = {"SERIAL_BAUDRATE", "ASSIGNED_SLAVE_MODULE", "TEMPERATURE_THRESHOLD",
                                             "TESTFLAGS"};
// Must keep the same order as the text pointers in FillIdentificationView, because label and value
// are matched by row number alone.
const char* const kIdentificationKeys[8] = {"MODULE_TYPE",    "PRODUCTION_YEAR",  "PRODUCTION_WEEK",
                                            "ARTICLE_NUMBER", "MODULE_NUMBER",    "SOFTWARE_VERSION",
                                            "BUILD_NUMBER",   "OPERATIONAL_HOURS"};

}  // namespace

// Writes outside the grid are dropped silently. The fill and label loops rely on this: they run
// over every parameter even when the access level has left the grid with fewer rows. Only the
// upper bounds are tested, so callers must pass indices of zero or more.
void CHBAModuleCtl::SetCell(CCockpitGrid& grid, int row, int col, const CString& text)
{
    if (row < grid.GetRowCount() && col < grid.GetColumnCount()) {
        grid.SetItemText(row, col, text.GetString());
        grid.SetItemFormat(row, col, kWordBreak);
    }
}

// --- Views -------------------------------------------------------------------------------------------------

void CHBAModuleCtl::SelectView(int view)
{
    // A view outside 0 to 7 is ignored and the present one stays. Otherwise the order is: grid
    // dimensions, colours, editing, values, texts, and the fitting of the grid last.
    if (view < 0 || view > 7)
        return;
    // Has to be set before the fill calls, since FillSetView chooses its columns by m_view and not
    // by an argument.
    m_view = view;
    CCockpitGrid& g = *m_grid;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Row 0 holds the headings and keeps its colour. In views 0 and 1 the call (3, 1) paints
    // columns 3 and 1 and leaves column 2, the spin column, as it is.
    auto colours = [&g, face, this](int faceColumn, int windowColumns) {
        for (int row = 1; row < g.GetRowCount(); ++row) {
            g.SetItemBkColour(row, faceColumn, face);
            for (int col = 1; col <= windowColumns; ++col)
                g.SetItemBkColour(row, col, m_windowColor);
        }
    };
    auto editorOff = [&g] {
        g.SetRowEditMask(0);
        g.StartEdit(-1, -1, TRUE);
    };
    // Level 5 sees the additional rows of views 4 and 5. Layout and EnableSoftKeys repeat the same
    // row numbers, so a change here has to be made there as well.
    const bool service = Level() == 5;
    switch (view) {
    case 0:
    case 1:
        // One heading row plus 18 parameters. Parameter n sits in row n - 1 here, as the set
        // number has its own field above the grid; views 2 and 3 list all 19, so there parameter n
        // is in row n.
        g.SetRowCount(19);
        g.SetColumnCount(4);
        m_cursor->SetIcon(0, CArrowCursor::kShow, 0);
        colours(3, 1);
        // The save-as number starts from the number of the stored set. It is read before the fill,
        // which writes m_setNumber into the save-as field.
        if (view == 1)
            m_setNumber = m_data->GetSet(1).m_setNumber.GetValue();
        if (Level() > 1)
            g.SetRowEditMask(kSetEditMask);
        else
            editorOff();
        FillSetView(m_data->GetSet(view));
        break;
    case 2:
    case 3:
        g.SetRowCount(20);
        g.SetColumnCount(view == 2 ? 4 : 3);
        m_cursor->SetIcon(0, 0, 0);
        if (view == 2)
            colours(3, 2);
        else
            colours(2, 1);
        editorOff();
        FillSetView(m_data->GetSet(0));
        // These views get their help code here. Layout posts the code for views 0, 1, 4 and 5,
        // after it has placed the cursor that HelpCode looks at.
        PostHelpContext();
        break;
    case 4:
    case 5:
        g.SetRowCount(view == 4 ? (service ? 17 : 5) : (service ? 5 : 3));
        g.SetColumnCount(3);
        m_cursor->SetIcon(0, CArrowCursor::kShow, 0);
        colours(2, 1);
        // The row left over from another view, 18 for example, may not exist here, and both
        // HelpCode and SoftKeyMask decide by m_currentRow.
        m_currentRow = 1;
        editorOff();
        if (view == 4)
            FillConfigurationView();
        else
            FillModuleParametersView();
        break;
    default:
        // One heading row plus 8 identification rows or 11 diagnosis rows.
        g.SetRowCount(view == 6 ? 9 : 12);
        g.SetColumnCount(2);
        m_cursor->SetIcon(0, 0, 0);
        editorOff();
        if (view == 6)
            FillIdentificationView();
        else
            FillDiagnosisView();
        PostHelpContext();
        break;
    }
    // Needs the row and column counts set above, as SetCell discards text for cells that do not
    // exist yet.
    SetViewTexts(view);
    FitGrid();
}

void CHBAModuleCtl::FitGrid()
{
    CCockpitGrid& g = *m_grid;
    // Without a window there is nothing to measure, so the call does nothing.
    if (g.GetSafeHwnd() == nullptr)
        return;
    g.AutoSize();
    // Overrides the row heights left by AutoSize, so each data row is 21 high whatever its text.
    // Layout later uses the height of row 1 as the width of the spin column.
    for (int row = 1; row < g.GetRowCount(); ++row)
        g.SetRowHeight(row, kRowHeight);
    // Multiplies before dividing to keep the half: a height of 21 becomes 31, whereas 3 / 2 taken
    // first would leave it at 21.
    if (g.GetRowCount() > 0)
        g.SetRowHeight(0, g.GetRowHeight(0) * 3 / 2);
    g.ResetScrollBars();
}

// Writes the headings and the labels of column 0 and leaves the values alone; those come from the
// Fill methods.
void CHBAModuleCtl::SetViewTexts(int view)
{
    if (view < 0 || view > 7)
        return;
    CCockpitGrid& g = *m_grid;
    SetCell(*m_setField, 0, 0, GetText("SET_NUMBER"));
    SetCell(*m_saveAsField, 0, 0, GetText("SAVE_AS"));
    // Stops at the first nullptr of the view. An empty key skips the lexicon lookup and clears the
    // cell.
    for (int col = 0; col < 4 && kHeaders[view][col] != nullptr; ++col) {
        const char* key = kHeaders[view][col];
        SetCell(g, 0, col, *key != '\0' ? GetText(key) : CString());
    }
    // Looks the key up on each call, so running SetViewTexts again picks up whatever GetText
    // returns at that moment.
    auto label = [this, &g](int row, const char* key) { SetCell(g, row, 0, GetText(key)); };
    switch (view) {
    case 0:
    case 1:
        // Keys are numbered by parameter, hence row + 1: row 1 shows the name of parameter 2.
        for (int row = 1; row <= 18; ++row)
            label(row, CHBASet::Key(row + 1));
        break;
    case 2:
    case 3:
        for (int row = 1; row <= 19; ++row)
            label(row, CHBASet::Key(row));
        break;
    case 4:
        // Runs over all parameters at every level. Below level 5 the grid has 4 data rows, and
        // SetCell discards the rest.
        for (int row = 1; row <= CHBAConfiguration::kParams; ++row)
            label(row, CHBAConfiguration::Key(row));
        break;
    case 5:
        for (int row = 1; row <= 4; ++row)
            label(row, kModuleParameterKeys[row - 1]);
        break;
    case 6:
        for (int row = 1; row <= 8; ++row)
            label(row, kIdentificationKeys[row - 1]);
        break;
    default: {
        label(1, "CURRENT_TEMP");
        label(2, "MAXIMUM_TEMP");
        // Appends a number to one shared lexicon text. The buffer takes 61 characters of text plus
        // the two-character suffix and the terminator; a longer text is cut and loses its suffix.
        auto numbered = [this, &g](int row, const char* key, const char* suffix) {
            char text[64];
            const CString looked = GetText(key);
            std::snprintf(text, sizeof text, "%s%s", looked.GetString(), suffix);  // bounded by the buffer
            SetCell(g, row, 0, CString(text));
        };
        numbered(3, "DIAG_BYTE", " 3");
        numbered(4, "DIAG_BYTE", " 4");
        const char* const words[6] = {" 1", " 2", " 3", " 4", " 5", " 6"};
        // Words 1 to 6 go to rows 5 to 10, which FillDiagnosisView fills from values 4 to 9.
        for (int n = 0; n < 6; ++n)
            numbered(5 + n, "DIAG_WORD", words[n]);
        label(11, "OPTIONAL_TEXT");
        break;
    }
    }
}

// Visit takes a generic lambda because the parameters of a set do not share one type. The set
// passed in must suit m_view, which alone decides whether values, limits or defaults are shown.
void CHBAModuleCtl::FillSetView(CHBASet& set)
{
    CCockpitGrid& g = *m_grid;
    CString text;
    if (m_view == 0 || m_view == 1) {
        for (int row = 1; row <= 18; ++row) {
            set.Visit(row + 1, [&](auto& p) {
                SetCell(g, row, 1, p.FormatValue());
                SetCell(g, row, 3, p.GetUnit());
            });
        }
        if (m_view == 0) {
            // The number of the set is shown in the separate field above the grid. View 1 also
            // fills the save-as field, with the number chosen in m_setNumber and not the one held
            // by the set.
            SetCell(*m_setField, 0, 1, set.m_setNumber.FormatValue());
        } else {
            text.Format("%d", static_cast<int>(set.m_setNumber.GetValue()));
            SetCell(*m_setField, 0, 1, text);
            text.Format("%d", m_setNumber);
            SetCell(*m_saveAsField, 0, 1, text);
        }
    } else if (m_view == 2 || m_view == 3) {
        for (int row = 1; row <= 19; ++row) {
            set.Visit(row, [&](auto& p) {
                if (m_view == 2) {
                    SetCell(g, row, 1, p.FormatMin());
                    SetCell(g, row, 2, p.FormatMax());
                    SetCell(g, row, 3, p.GetUnit());
                } else {
                    SetCell(g, row, 1, p.FormatDefault());
                    SetCell(g, row, 2, p.GetUnit());
                }
            });
        }
    }
    g.Invalidate();
    m_setField->Invalidate();
}

// Writes column 1 only; column 2 is kept for the spins. At lower levels the parameters beyond row
// 4 are dropped by SetCell.
void CHBAModuleCtl::FillConfigurationView()
{
    for (int row = 1; row <= CHBAConfiguration::kParams; ++row)
        SetCell(*m_grid, row, 1, m_data->GetConfiguration().Param(row).FormatValue());
    m_grid->Invalidate();
}

void CHBAModuleCtl::FillModuleParametersView()
{
    // ModuleParameterOfRow returns nullptr for rows other than 1 to 4, so this loop must not run
    // further without a test.
    for (int row = 1; row <= 4; ++row)
        SetCell(*m_grid, row, 1, m_data->ModuleParameterOfRow(row)->FormatValue());
    m_grid->Invalidate();
}

void CHBAModuleCtl::FillIdentificationView()
{
    const CHBAIdentification& id = *m_data->GetIdentification();
    // Pointers into the identification object, in the order of kIdentificationKeys. They are used
    // within this call only.
    const CString* texts[8] = {&id.m_moduleType,   &id.m_productionYear,  &id.m_productionWeek, &id.m_articleNumber,
                               &id.m_moduleNumber, &id.m_softwareVersion, &id.m_buildNumber,    &id.m_operationalHours};
    for (int row = 1; row <= 8; ++row)
        SetCell(*m_grid, row, 1, *texts[row - 1]);
    m_grid->Invalidate();
}

void CHBAModuleCtl::FillDiagnosisView()
{
    CHBADiagnose& d = *m_data->GetDiagnosis();
    // Value i belongs to row i + 1. Values 2 and 3, the diagnosis bytes, and those from 7 up,
    // starting with word 4, are shown in hex; the others go through FormatValue.
    for (int i = 0; i < CHBADiagnose::kValues; ++i) {
        const CString text = (i == 2 || i == 3) ? d.m_values[i].FormatHex(2)
                             : i >= 7           ? d.m_values[i].FormatHex(4)
                                                : d.m_values[i].FormatValue();
        SetCell(*m_grid, i + 1, 1, text);
    }
    SetCell(*m_grid, 11, 1, d.m_text);
    m_grid->Invalidate();
}

// --- Layout ---------------------------------------------------------------------------------------------------

void CHBAModuleCtl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive while the window is being created, before the tab control has its
    // own window.
    if (m_tabs->GetSafeHwnd() != nullptr)
        Layout();
}

// Places the tab control, then the grid, then the column widths, and only then the cursor. The
// later steps read sizes back from the earlier ones, so the order matters.
void CHBAModuleCtl::Layout()
{
    CRect client;
    GetClientRect(&client);
    m_tabs->MoveWindow(4, 4, client.Width() - 8, client.Height() - 8);
    CRect t;
    m_tabs->GetClientRect(&t);
    const int wt = t.Width();
    const int ht = t.Height();
    CCockpitGrid& g = *m_grid;
    struct Place {
        int x, y, w, h;
    };
    // Views 0 and 1 leave space for two fields: the grid covers 48 to ht - 61, with the set field
    // at 15 above it and the save-as field at ht - 50 below.
    const Place place = m_view <= 1   ? Place{33, 48, wt - 38, ht - 109}
                        : m_view <= 3 ? Place{33, 15, wt - 38, ht - 52}
                        : m_view <= 5 ? Place{33, 35, wt - 38, ht - 72}
                                      : Place{33, 15, wt - 39, ht - 52};
    g.MoveWindow(place.x, place.y, place.w, place.h);
    CRect gc;
    g.GetClientRect(&gc);
    const int wg = gc.Width();
    // The spin column is made as wide as a row is high, which gives square buttons. -1 means there
    // is no data row to measure.
    const int h1 = g.GetRowCount() >= 2 ? g.GetRowHeight(1) : -1;
    auto widths = [](CCockpitGrid& grid, std::initializer_list<int> list) {
        int col = 0;
        for (int width : list) {
            // Widths for missing columns and negative widths are skipped, but col still advances,
            // so the remaining widths reach their own columns.
            if (col < grid.GetColumnCount() && width >= 0)
                grid.SetColumnWidth(col, width);
            ++col;
        }
    };
    switch (m_view) {
    case 0:
    case 1:
        // The spin column takes half its width from each neighbour. With wg 400 and h1 21 the
        // widths are 260, 70, 21 and 50.
        widths(g, {wg * 13 / 20, wg * 4 / 20 - h1 / 2, h1, wg * 3 / 20 - h1 / 2});
        break;
    case 2:
        widths(g, {wg * 11 / 20 + 1, wg * 3 / 20, wg * 3 / 20, wg * 3 / 20});
        break;
    case 3:
        widths(g, {wg * 13 / 20, wg * 4 / 20, wg * 3 / 20});
        break;
    case 4:
    case 5:
        // Here the spin width comes out of the value column alone: with wg 400 and h1 21 the
        // widths are 260, 119 and 21.
        widths(g, {wg * 13 / 20, wg * 7 / 20 - h1, h1});
        break;
    default:
        widths(g, {wg * 2 / 3, wg / 3 - 2});
        break;
    }
    // Converts through screen coordinates, since the cursor positions count from this control's
    // client area and not from the grid or field that owns the row.
    auto pageMidY = [this](CCockpitGrid& grid, int row) {
        CPoint p(0, grid.GetRowMidY(row));
        grid.ClientToScreen(&p);
        ScreenToClient(&p);
        return p.y;
    };
    // The row loop for views 0 and 1 can write up to 19 entries, so kRows must not be smaller than
    // that.
    int ys[CArrowCursor::kRows] = {};
    const bool service = Level() == 5;
    if (m_view <= 1) {
        // Takes off the width of the unit column so the fields stop short of it. With wt 500 and a
        // unit column of 50, right is 421 and each field is 386 wide.
        const int right = wt - (g.GetColumnCount() > 3 ? g.GetColumnWidth(3) : 0) - 29;
        for (CCockpitGrid* field : {m_setField.get(), m_saveAsField.get()}) {
            field->MoveWindow(35, field == m_setField.get() ? 15 : ht - 50, right - 35, 21);
            CRect fc;
            field->GetClientRect(&fc);
            const int wf = fc.Width();
            const int spin = field->GetRowHeight(0);
            widths(*field, {wf * 11 / 20, wf * 9 / 20 - spin, spin});
            field->ShowWindow(SW_SHOW);
        }
        // Row positions are read from the grid in a known state, scrolled to the top.
        g.SetScrollPos32(SB_VERT, 0);
        // Cursor column 0 is the set field, 1 the grid rows and 2 the save-as field. HelpCode and
        // SoftKeyMask depend on this numbering.
        ys[0] = pageMidY(*m_setField, 0);
        m_cursor->SetPositions(0, ys, 1);
        int count = 0;
        for (int row = 1; row <= 19 && row < g.GetRowCount(); ++row)
            ys[count++] = pageMidY(g, row);
        m_cursor->SetPositions(1, ys, count);
        ys[0] = pageMidY(*m_saveAsField, 0);
        m_cursor->SetPositions(2, ys, 1);
        // Each layout of views 0 and 1 sends the cursor back to the set field. The help code is
        // posted afterwards because it depends on the cursor column.
        m_cursor->MoveTo(0, 0, 0);
        PostHelpContext();
    } else {
        m_setField->ShowWindow(SW_HIDE);
        m_saveAsField->ShowWindow(SW_HIDE);
        if (m_view == 4 || m_view == 5) {
            const int rows = m_view == 4 ? (service ? 16 : 4) : (service ? 4 : 2);
            int count = 0;
            for (int row = 1; row <= rows && row < g.GetRowCount(); ++row)
                ys[count++] = pageMidY(g, row);
            m_cursor->SetPositions(1, ys, count);
            m_cursor->MoveTo(1, 0, 0);
            PostHelpContext();
        }
    }
    if (m_view <= 1)
        g.ShowSpins(SW_SHOW, 18);
    else if (m_view == 4)
        g.ShowSpins(SW_SHOW, service ? 16 : 4);
    else if (m_view == 5)
        g.ShowSpins(SW_SHOW, service ? 4 : 2);
    else
        g.ShowSpins(SW_HIDE, 0);
    g.ResetScrollBars();
    Invalidate(TRUE);
}

// --- Range caption, help, soft keys ---------------------------------------------------------------------------

void CHBAModuleCtl::ShowRangeCaption()
{
    // Puts the range of the current row behind its name in column 0. The label replaced by the
    // previous call is restored first, so calling twice for the same row saves the plain label and
    // not one that already carries a range.
    CCockpitGrid& g = *m_grid;
    if (m_captionRow >= 0 && m_captionCol >= 0)
        SetCell(g, m_captionRow, m_captionCol, m_captionText);
    // Cleared before the early return, so that a label is put back only once.
    m_captionRow = m_captionCol = -1;
    if (m_currentRow < 1 || m_currentRow > 18 || !g.IsRowEditable(m_currentRow) || m_currentRow >= g.GetRowCount())
        return;
    m_captionText = g.GetItemText(m_currentRow, 0);
    m_captionRow = m_currentRow;
    m_captionCol = 0;
    CString caption = GetText(CHBASet::Key(m_currentRow + 1));
    ViewSet().Visit(m_currentRow + 1, [&caption](auto& p) { caption += p.FormatRange(); });
    SetCell(g, m_currentRow, 0, caption);
    g.Invalidate();
}

// Negative means that nothing is posted. The 64-bit type keeps kNone, 0xFFFFFFFF, positive, so
// PostHelpContext does send that one.
int64_t CHBAModuleCtl::HelpCode() const
{
    constexpr int64_t kNone = 0xFFFFFFFF;
    const int column = m_cursor->GetColumn();
    const int r = m_currentRow;
    switch (m_view) {
    case 0:
        if (column == 0)
            return 0x14000005;
        if (column == 2)
            return 0x14000017;
        // Rows 1 to 17 give 0x14000006 to 0x14000016. The next code, 0x14000017, belongs to the
        // save-as field, so row 18 has to jump to 0x14000018. View 1 follows the same pattern from
        // 0x14000031.
        return r >= 1 && r <= 17 ? 0x14000005 + r : r == 18 ? 0x14000018 : 0;
    case 1:
        if (column == 0)
            return 0x14000031;
        if (column == 2)
            return 0x14000043;
        return r >= 1 && r <= 17 ? 0x14000031 + r : r == 18 ? 0x14000044 : kNone;
    case 2:
        return 0x14000060;
    case 3:
        return 0x14000090;
    case 4:
        if (r >= 1 && r <= 3)
            return 0x140000C0 + r;
        if (r == 4)
            return 0x140000D0;
        // Rows 5 to 16 give 0x140000C4 to 0x140000CF, directly after the codes of rows 1 to 3; row
        // 4 lies outside that run.
        return r >= 5 && r <= 16 ? 0x140000C4 + (r - 5) : kNone;
    case 5: {
        // Indexed by row - 1. The codes do not rise with the rows: row 2 has the highest one.
        static const int64_t kCodes[4] = {0x140000E1, 0x140000E4, 0x140000E2, 0x140000E3};
        return r >= 1 && r <= 4 ? kCodes[r - 1] : kNone;
    }
    case 6:
        return 0x14000100;
    default:
        return -1;
    }
}

void CHBAModuleCtl::PostHelpContext()
{
    const int64_t code = HelpCode();
    CWnd* parent = GetParent();
    if (code >= 0 && parent != nullptr)
        parent->PostMessage(WM_SETHELPCONTEXT, static_cast<WPARAM>(code), 0);
}

// Depends on view, level, cursor column, cursor mode and row, so it has to be asked again after a
// change to one of them. -1 tells EnableSoftKeys to leave the keys as they are.
int CHBAModuleCtl::SoftKeyMask() const
{
    const int level = Level();
    const bool plain = m_cursor->GetMode() == 1;
    const int column = m_cursor->GetColumn();
    switch (m_view) {
    case 0:
    case 1:
        if (level == 0)
            return 0xF0;
        if (level == 1)
            return column == 0 && plain ? 0xFF : 0xF0;
        if (level == 2 || level == 3 || level == 5) {
            if (column == 0 || column == 2)
                return 0xFF;
            if (!plain)
                return 0xF0;
            // Rows 6 and 7 are the two rpm limits in StepSetRow. Their keys are released only
            // while UnbalLimitTextOff() holds, the same condition that EnableSoftKeys passes to
            // the grid spins.
            if (m_currentRow == 6 || m_currentRow == 7)
                return UnbalLimitTextOff() ? 0xFF : 0xF0;
            return 0xFF;
        }
        return -1;
    case 4:
        if (level <= 1)
            return 0xF0;
        // Level 2 may change the configuration except for row 2; EnableSoftKeys switches off spin
        // 1 to match.
        if (level == 2)
            return m_currentRow == 2 ? 0xF0 : 0xFF;
        if (level == 3 || level == 5)
            return plain ? 0xFF : 0xF3;
        return -1;
    case 5:
        if (level <= 2)
            return 0xF0;
        if (level == 3 || level == 5)
            return plain ? 0xFF : 0xF3;
        return -1;
    case 6:
        return 0xF0;
    default:
        return 0xF3;
    }
}

void CHBAModuleCtl::EnableSoftKeys(bool tabCaptions)
{
    const int level = Level();
    // Levels 0, 1 to 2, and 3 upwards give the first argument 0, 1 and 2; the second is 1 from
    // level 5.
    if (tabCaptions)
        m_tabs->BuildTabs(level > 2 ? 2 : level > 0 ? 1 : 0, level > 4 ? 1 : 0);
    CCockpitGrid& g = *m_grid;
    const bool acts = level <= 3 || level == 5;  // level 4 (and none above 5) changes nothing
    switch (m_view) {
    case 0:
    case 1:
        // Leaves before the message to the parent as well, so spins and keys both keep their
        // state.
        if (!acts)
            return;
        m_saveAsField->ShowSpins(SW_SHOW, 1);
        m_saveAsField->EnableSpin(level > 1, 0);
        m_setField->ShowSpins(SW_SHOW, 1);
        m_setField->EnableSpin(level > 0, 0);
        g.ShowSpins(SW_SHOW, 18);
        if (level <= 1)
            g.EnableSpins(FALSE);
        else
            g.EnableSpins(TRUE, UnbalLimitTextOff());
        break;
    case 4:
        g.ShowSpins(SW_SHOW, level == 5 ? 16 : 4);
        if (level <= 1) {
            g.EnableSpins(FALSE);
        } else if (level == 2) {
            g.EnableSpins(TRUE);
            g.EnableSpin(FALSE, 1);
        } else if (level == 3 || level == 5) {
            g.EnableSpins(TRUE);
        }
        break;
    case 5:
        g.ShowSpins(SW_SHOW, level == 5 ? 4 : 2);
        if (level <= 2)
            g.EnableSpins(FALSE);
        else if (level == 3 || level == 5)
            g.EnableSpins(TRUE);
        break;
    default:
        g.ShowSpins(SW_HIDE, 0);
        m_setField->ShowSpins(SW_HIDE, 0);
        m_saveAsField->ShowSpins(SW_HIDE, 0);
        break;
    }
    const int mask = SoftKeyMask();
    CWnd* parent = GetParent();
    // Sent and not posted, so the parent has handled the new mask by the time this method returns.
    if (mask >= 0 && parent != nullptr)
        parent->SendMessage(WM_ENABLEBUTTONS, static_cast<WPARAM>(mask), 0);
}

void CHBAModuleCtl::SetAccessLevel(int level)
{
    // Nothing is rebuilt for an unchanged level. A value outside 0 to 5 is not stored, but the
    // page still goes back to view 0.
    if (level == Level())
        return;
    if (level >= 0 && level <= 5)
        m_levels->SetLevel(static_cast<uint8_t>(level));
    m_view = 0;
    m_tabs->SetCurSel(0);  // the tab of view 0, so that the tab change keeps the view
    OnTabChange();
    // Comes after SetLevel because tabs, spins and the key mask are all worked out from Level().
    EnableSoftKeys(true);
}

}  // namespace HydroBal
