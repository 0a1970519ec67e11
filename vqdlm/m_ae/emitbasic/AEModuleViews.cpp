// CAEModuleCtl: the nine grid views: building a view, its captions and fills, the edit mask,
// the row caption of the current row, the soft-key flags, the help codes and the access level.
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>

namespace EmitBasic {

namespace {

// PostHelpContext adds an offset to this base, so the offsets in the table below are not complete
// help codes.
constexpr WPARAM kHelpBase = 0x12000000;
constexpr int kRowHeight = 21;

// The set views' display entries k = 0..30: the member shown (envelope / area supervision for
// k = 23..27) and the help offsets of views 0 and 1.
struct Entry {
    // member applies in mode 1 and idsMember in mode 2. They differ only for k = 23 to 27.
    int member;
    int idsMember;
    int help0, help1;
    // Used in mode 2 for k = 23 to 27; the other entries leave it 0.
    int idsHelp;
};
// The position in the table is the display order, not the member number: k = 14 shows member 20
// and k = 17 member 15. In views 0 and 1 k equals the grid row, while views 2 to 4 show it one row
// lower.
const Entry kEntries[31] = {
    {1, 1, 0x04, 0x31, 0},      {2, 2, 0x05, 0x32, 0},      {3, 3, 0x06, 0x33, 0},      {4, 4, 0x18, 0x46, 0},
    {5, 5, 0x07, 0x34, 0},      {6, 6, 0x08, 0x35, 0},      {7, 7, 0x09, 0x36, 0},      {8, 8, 0x0A, 0x37, 0},
    {9, 9, 0x0B, 0x38, 0},      {10, 10, 0x0C, 0x39, 0},    {11, 11, 0x0D, 0x3A, 0},    {12, 12, 0x0E, 0x3B, 0},
    {13, 13, 0x0F, 0x3C, 0},    {14, 14, 0x10, 0x3D, 0},    {20, 20, 0x11, 0x3E, 0},    {22, 22, 0x12, 0x3F, 0},
    {21, 21, 0x13, 0x40, 0},    {15, 15, 0x14, 0x42, 0},    {17, 17, 0x1A, 0x48, 0},    {19, 19, 0x19, 0x47, 0},
    {18, 18, 0x15, 0x43, 0},    {16, 16, 0x16, 0x44, 0},    {23, 23, 0x1B, 0x49, 0},    {25, 33, 0x28, 0x28, 0x1D},
    {26, 34, 0x1C, 0x1C, 0x1F}, {27, 35, 0x1E, 0x1E, 0x21}, {28, 36, 0x20, 0x20, 0x23}, {29, 37, 0x22, 0x22, 0x25},
    {30, 30, 0x24, 0x24, 0},    {31, 31, 0x26, 0x26, 0},    {32, 32, 0x27, 0x27, 0},
};

// The member of display entry k for a supervision mode; 0 when the mode does not use the row.
int MemberOf(int k, int mode)
{
    // k must be 0 to 30, as the table is indexed unchecked; MemberOfRow does that check for
    // callers outside. Example: k = 25 gives member 27 in mode 1, 35 in mode 2 and 0 in mode 0.
    if (k <= 22)
        return kEntries[k].member;
    if (k <= 27)
        return mode == 1 ? kEntries[k].member : mode == 2 ? kEntries[k].idsMember : 0;
    return mode == 1 ? kEntries[k].member : 0;
}

// The heading texts by view and column. An empty string gives a blank heading, while nullptr ends
// the columns of a view.
const char* const kViewTitles[9][5] = {
    {"CURRENT_SETTINGS", "VALUE", "", "UNIT", "QM_SELECT"},
    {"STORED_SETTINGS", "VALUE", "", "UNIT", nullptr},
    {"AE_QUICKMENU_SELECTION", "VALUE", nullptr, nullptr, nullptr},
    {"PARAMETER_MIN_MAX_RANGES", "MINIMUM", "MAXIMUM", "UNIT", nullptr},
    {"PARAMETER_DEFAULTS", "VALUE", "UNIT", nullptr, nullptr},
    {"AE_PARAMETER", "VALUE", "", nullptr, nullptr},
    {"PARAMETER", "VALUE", "", nullptr, nullptr},
    {"IDENTIFICATION_DATA", "VALUE", nullptr, nullptr, nullptr},
    {"DIAGNOSE_DATA", "VALUE", nullptr, nullptr, nullptr},
};

int RowsForMode(int mode)
{
    // Heading and set number take rows 0 and 1, so the last entry k needs k + 2 rows: k = 30 gives
    // 32, k = 27 gives 29 and k = 22 gives 24.
    return mode == 1 ? 32 : mode == 2 ? 29 : 24;
}

}  // namespace

int CAEModuleCtl::MemberOfRow(int k, int mode)
{
    return k >= 0 && k <= 30 ? MemberOf(k, mode) : 0;
}

void CAEModuleCtl::ShowEnvStorage(bool show)
{
    m_caption->ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_gauge->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CAEModuleCtl::ShowView(int view)
{
    // Builds a view from scratch. m_view is set first because the fills, the edit mask and the
    // help code read it. Within a case the grid gets its size before the texts, since SetCell
    // drops cells that do not exist yet.
    m_view = view;
    CCockpitGrid& g = *m_mainGrid;
    CWnd* parent = GetParent();
    auto flags = [parent](WPARAM f) {
        if (parent != nullptr)
            parent->SendMessage(WM_ENABLEBUTTONS, f, 0);
    };
    // Read-only views need all three steps: no editing, no editable rows and no editor left open
    // from the view before.
    auto editingOff = [&g] {
        g.SetEditable(FALSE);
        g.SetRowEditMask(0);
        g.StartEdit(-1, -1, TRUE);
    };
    auto colours = [&g, this](int lastRow, std::initializer_list<int> faceColumns, int windowColumns) {
        // Stops at the grid's own row count, so a case may name the largest row its view can have.
        for (int row = 1; row <= lastRow && row < g.GetRowCount(); ++row) {
            for (int col : faceColumns)
                g.SetItemBkColour(row, col, GetSysColor(COLOR_BTNFACE));
            for (int col = 1; col <= windowColumns; ++col)
                g.SetItemBkColour(row, col, m_windowColor);
        }
    };
    const bool expert = m_levels->GetCell(1).IsExpert();
    const bool service = m_levels->GetCell(1).IsService();
    switch (view) {
    case 0:
    case 1:
        // 0xF3 differs from 0xFF in bits 2 and 3. UpdateControls later refines these flags by
        // access level and arrow position.
        flags(expert ? 0xFF : 0xF3);
        // The set views have 31 rows in each mode. Rows without a use are not removed but hidden
        // by the cover.
        g.SetRowCount(31);
        g.SetEditable(TRUE);
        UpdateEditMask();
        g.ShowCheckBoxes(SW_HIDE);
        g.SetColumnCount(view == 0 ? 5 : 4);
        m_arrow->Show(SW_HIDE, SW_SHOW, SW_HIDE);
        if (view == 0) {
            colours(30, {3, 4}, 1);
        } else {
            colours(30, {3}, 1);
            // A stored set is by default saved under the number it was requested from.
            m_saveAsNumber = m_requestedSet;
        }
        FillSetView(*m_data->GetSet(view));
        PostHelpContext();
        break;
    case 2:
        editingOff();
        flags(0xF3);
        g.SetRowCount(23);
        g.SetColumnCount(2);
        m_arrow->Show(SW_HIDE, SW_HIDE, SW_HIDE);
        colours(22, {}, 1);
        ClearValueColumn();
        g.ShowCheckBoxes(SW_SHOW);
        PostHelpContext();
        break;
    case 3:
    case 4:
        flags(0xF3);
        editingOff();
        // Unlike the set views, the limit and default views shrink with the mode of the current
        // set and need no cover.
        g.SetRowCount(RowsForMode(m_data->GetSet(0)->Mode()));
        g.SetColumnCount(view == 3 ? 4 : 3);
        m_arrow->Show(SW_HIDE, SW_HIDE, SW_HIDE);
        if (view == 3)
            colours(31, {3}, 2);
        else
            colours(31, {2}, 1);
        g.ShowCheckBoxes(SW_HIDE);
        FillSetView(*m_data->GetSet(0));
        PostHelpContext();
        break;
    case 5:
    case 6:
        editingOff();
        if (view == 6)
            ShowEnvStorage(false);
        if (view == 5) {
            flags(expert ? 0xFF : 0xF0);
            // Row counts include the heading, so this leaves rows 1 to 19 at service level and 1
            // to 7 otherwise. MoveCursor relies on the same numbers.
            g.SetRowCount(service ? 20 : 8);
        } else {
            flags(service ? 0xFF : expert ? 0xFC : 0xF0);
            g.SetRowCount(service ? 3 : 2);
        }
        g.SetColumnCount(3);
        m_arrow->Show(SW_HIDE, SW_SHOW, SW_HIDE);
        colours(g.GetRowCount() - 1, {2}, 1);
        g.ShowCheckBoxes(SW_HIDE);
        // Must come before PostHelpContext, whose code in these two views is computed from the
        // row.
        m_currentRow = 1;
        if (view == 5)
            FillConfigurationView();
        else
            FillParametersView();
        PostHelpContext();
        break;
    case 7:
    case 8:
        editingOff();
        ShowEnvStorage(false);
        flags(view == 7 ? 0xF0 : 0xF3);
        g.SetRowCount(view == 7 ? 9 : 12);
        g.SetColumnCount(2);
        m_arrow->Show(SW_HIDE, SW_HIDE, SW_HIDE);
        g.ShowCheckBoxes(SW_HIDE);
        if (view == 7) {
            FillIdentificationView();
            PostHelpContext();
        } else {
            FillDiagnosisView();
        }
        break;
    default:
        return;
    }
    // Captions follow the fills, and FitGrid comes last because it measures the texts.
    SetViewTexts(view);
    FitGrid();
}

void CAEModuleCtl::FitGrid()
{
    CCockpitGrid& g = *m_mainGrid;
    // Without a window there is nothing to measure yet.
    if (g.GetSafeHwnd() == nullptr)
        return;
    g.AutoSize();
    // The heading's height is read right after AutoSize, before it is enlarged below. A heading of
    // 20 ends up at 30, whereas the other rows all get the fixed height.
    const int title = g.GetRowCount() > 0 ? g.GetRowHeight(0) : 0;
    for (int row = 1; row < g.GetRowCount(); ++row)
        g.SetRowHeight(row, kRowHeight);
    if (g.GetRowCount() > 0)
        g.SetRowHeight(0, title * 3 / 2);
    // The optional text of the diagnosis view gets three rows' height, 63, so that wrapped text
    // has room.
    if (m_view == 8 && g.GetRowCount() > 11)
        g.SetRowHeight(11, 3 * g.GetRowHeight(1));
    g.ResetScrollBars();
    g.Invalidate();
}

void CAEModuleCtl::SetViewTexts(int view)
{
    // view indexes kViewTitles, so anything outside 0 to 8 must stop here.
    if (view < 0 || view > 8)
        return;
    CCockpitGrid& g = *m_mainGrid;
    SetCell(*m_setGrid, 0, 0, GetText("SET_NUMBER"));
    SetCell(*m_setGrid, 0, 3, CString());
    if (m_setGrid->GetColumnCount() > 3)
        m_setGrid->SetItemBkColour(0, 3, GetSysColor(COLOR_BTNFACE));
    SetCell(*m_saveAsGrid, 0, 0, GetText("SAVE_AS"));
    // The column bound is needed as well as the nullptr test, because view 0 fills all five places
    // and has no end mark.
    for (int col = 0; col < 5 && kViewTitles[view][col] != nullptr; ++col) {
        const char* key = kViewTitles[view][col];
        SetCell(g, 0, col, *key != '\0' ? GetText(key) : CString());
    }
    auto caption = [this, &g](int row, const char* key) {
        // Empty keys and "--" are shown as they stand; other keys are looked up in the lexicon.
        SetCell(g, row, 0, *key != '\0' && std::string(key) != "--" ? GetText(key) : CString(key));
    };
    auto numbered = [this, &g](int row, const char* key, int n) {
        CString text = GetText(key);
        CString suffix;
        suffix.Format(" %d", n);
        SetCell(g, row, 0, text + suffix);  // composed without a length limit
    };
    // shift is the distance between entry and row: 0 in the set views, where the set number has
    // its own grid, and 1 where the number takes row 1.
    auto setRows = [&](int shift, int lastK, int mode) {
        for (int k = 1; k <= lastK; ++k) {
            const int member = MemberOf(k, mode);
            caption(k + shift, member != 0 ? CAESet::CaptionKey(member) : "--");
        }
    };
    switch (view) {
    case 0:
    case 1:
        setRows(0, 30, (view == 1 ? m_data->GetSet(1) : m_data->GetSet(0))->Mode());
        break;
    case 2:
        caption(1, "SET_NUMBER");
        // The quick menu stops at k = 21, below the entries that depend on the mode, so passing
        // mode 0 loses nothing. With the set number this makes 22 rows.
        setRows(1, 21, 0);
        break;
    case 3:
    case 4:
        caption(1, "SET_NUMBER");
        setRows(1, 30, m_data->GetSet(0)->Mode());
        break;
    case 5:
        for (int n = 1; n <= 4; ++n)
            numbered(n, "ACTIVE_SENSOR", n);
        caption(5, "POS_HOLD_ENABLE");
        caption(6, "NEG_HOLD_ENABLE");
        caption(7, "HOLD_TIME");
        // Rows 8 to 19 exist only at service level, so their captions are skipped for the short
        // grid.
        if (g.GetRowCount() >= 9) {
            for (int n = 8; n <= 19; ++n)
                caption(n, CAEConfiguration::CaptionKey(n));
        }
        break;
    case 6:
        caption(1, "SERIAL_BAUDRATE");
        caption(2, "TESTFLAGS");
        break;
    case 7: {
        const char* keys[8] = {"MODULE_TYPE",   "PRODUCTION_YEAR",  "PRODUCTION_WEEK", "ARTICLE_NUMBER",
                               "MODULE_NUMBER", "SOFTWARE_VERSION", "BUILD_NUMBER",    "OPERATIONAL_HOURS"};
        for (int row = 1; row <= 8; ++row)
            caption(row, keys[row - 1]);
        break;
    }
    default:
        caption(1, "CURRENT_TEMP");
        caption(2, "MAXIMUM_TEMP");
        numbered(3, "DIAG_BYTE", 3);
        numbered(4, "DIAG_BYTE", 4);
        for (int n = 1; n <= 6; ++n)
            numbered(4 + n, "DIAG_WORD", n);
        caption(11, "OPTIONAL_TEXT");
        break;
    }
    m_caption->SetWindowText(GetText("ENV_MEMORY").GetString());
}

void CAEModuleCtl::FillSetView(CAESet& set)
{
    // Fills the value columns for four views: 0 and 1 show values, 3 the limits and 4 the
    // defaults. Calls in other views do nothing.
    if (m_view != 0 && m_view != 1 && m_view != 3 && m_view != 4)
        return;
    CCockpitGrid& g = *m_mainGrid;
    const bool setView = m_view <= 1;
    if (m_view == 0) {
        SetCell(*m_setGrid, 0, 1, set.m_setNumber.FormatValue());
    } else if (m_view == 1) {
        CString text;
        // The stored view shows the number that was requested, not the one inside the set, so it
        // is right even before the module has answered.
        text.Format("%d", m_requestedSet);
        SetCell(*m_setGrid, 0, 1, text);
        if (m_saveAsNumber == 0)
            text = GetText("CURRENT_SETTINGS");
        else
            text.Format("%d", m_saveAsNumber);
        SetCell(*m_saveAsGrid, 0, 1, text);
    }
    const int mode = set.Mode();
    const CString dash("--");
    // In the set views the loop starts at 1, because the set number stands in its own grid. In the
    // others it starts at 0 and each entry moves down one row.
    for (int k = setView ? 1 : 0; k <= 30; ++k) {
        const int row = setView ? k : k + 1;
        int member = MemberOf(k, mode);
        if (!setView && member == 0 && k >= 28)
            member = kEntries[k].member;  // the limits of 28..30 show in every mode
        if (member == 0) {
            SetCell(g, row, 1, dash);
            // The unit column differs by view: 3 in the set and limit views, 2 for the defaults.
            SetCell(g, row, setView ? 3 : (m_view == 3 ? 3 : 2), dash);
            if (m_view == 3)
                SetCell(g, row, 2, dash);
            continue;
        }
        const AESetParam p = set.Param(member);
        const bool numeric = setView ? (k >= 24 || (k == 23 && mode == 2)) : (k >= 24 && k <= 29);
        // k = 22 is the supervision mode and has no unit. Outside mode 1 the limits of entries 28
        // to 30 may be shown, but their unit is a dash.
        const CString unit = k == 22 ? CString() : (!setView && k >= 28 && mode != 1) ? dash : AEParam::Unit(p);
        if (setView) {
            SetCell(g, row, 1, AEParam::FormatValue(p, numeric));
            SetCell(g, row, 3, unit);
            if (k == 2)
                SetCell(g, row, 2, unit);
        } else if (m_view == 3) {
            SetCell(g, row, 1, AEParam::FormatMin(p, numeric));
            SetCell(g, row, 2, AEParam::FormatMax(p, numeric));
            SetCell(g, row, 3, unit);
        } else {
            SetCell(g, row, 1, AEParam::FormatDefault(p, numeric));
            SetCell(g, row, 2, unit);
        }
    }
    if (setView) {
        // The envelope gauge belongs to mode 1 alone. Its range is set before its position, since
        // a progress control confines the position to its range.
        const bool envelope = ShownSet().Mode() == 1;
        ShowEnvStorage(envelope);
        if (envelope) {
            m_gauge->SetRange32(set.m_envelopeStorage.GetMin(), set.m_envelopeStorage.GetMax());
            m_gauge->SetPos(set.m_envelopeStorage.GetValue());
        }
    }
    g.Invalidate();
    m_setGrid->Invalidate();
}

void CAEModuleCtl::UpdateEditMask()
{
    // Below expert level no row is editable, and an editor that is still open must be closed too.
    if (!m_levels->GetCell(1).IsExpert()) {
        m_mainGrid->SetRowEditMask(0);
        m_mainGrid->StartEdit(-1, -1, TRUE);
        return;
    }
    uint32_t mask = 0;
    // Bit row - 1 stands for a row, so row 4 is bit 3. The rows listed here must each have a case
    // in ApplyEditText.
    for (int row : {4, 8, 9, 10, 11, 12, 13, 15, 16, 20, 21})
        mask |= 1u << (row - 1);
    const int mode = ShownSet().Mode();
    // Mode 1 adds rows 24 to 29. In mode 0 first is 0, which keeps the loop from running and from
    // shifting by a negative count.
    const int first = mode == 1 ? 24 : mode == 2 ? 23 : 0;
    for (int row = first; first != 0 && row <= first + 5; ++row)
        mask |= 1u << (row - 1);
    m_mainGrid->SetRowEditMask(mask);
}

void CAEModuleCtl::SetEditorInputFlags()
{
    if (m_arrow->GetArea() != 1)
        return;
    const int mode = ShownSet().Mode();
    const int r = m_currentRow;
    // A decimal point is allowed only in these rows; the other editable ones take whole numbers.
    const bool decimal = (mode == 1 && r >= 24 && r <= 27) || (mode == 2 && r >= 25 && r <= 27);
    m_mainGrid->SetEditDecimal(decimal ? TRUE : FALSE);
}

CString CAEModuleCtl::FormatRowCaption(int row)
{
    if (row < 1 || row > 30)
        return CString();
    CAESet& set = ShownSet();
    // Mode 0 is treated like mode 2, so rows 23 to 27 still find a member. Rows 28 to 30 have none
    // outside mode 1 and fall back to the table.
    int member = MemberOf(row, set.Mode() == 1 ? 1 : 2);
    if (member == 0)
        member = kEntries[row].member;
    const AESetParam p = set.Param(member);
    return GetText(CAESet::CaptionKey(member)) + AEParam::FormatRange(p);
}

void CAEModuleCtl::HighlightRowCaption(bool on)
{
    CCockpitGrid& g = *m_mainGrid;
    // The previous caption is put back first, so at most one row shows its range. It also keeps a
    // second call for the same row from saving the extended text as the original.
    if (m_savedRow >= 0 && m_savedCol >= 0)
        SetCell(g, m_savedRow, m_savedCol, m_savedCaption);
    m_savedRow = m_savedCol = -1;
    m_savedCaption.Empty();
    if (!on || !g.IsRowEditable(m_currentRow) || m_currentRow < 1 || m_currentRow >= g.GetRowCount())
        return;
    // Callers set m_currentRow beforehand. The plain caption is kept with its position until the
    // next call restores it.
    m_savedCaption = g.GetItemText(m_currentRow, 0);
    m_savedRow = m_currentRow;
    m_savedCol = 0;
    SetCell(g, m_currentRow, 0, FormatRowCaption(m_currentRow));
}

void CAEModuleCtl::PostHelpContext()
{
    // Chooses the help code from view, arrow area and row, and leaves without posting in view 8.
    // Callers must move the arrow and set the row first.
    WPARAM code = 0;
    switch (m_view) {
    case 0:
    case 1: {
        const int area = m_arrow->GetArea();
        if (area == 0) {
            code = kHelpBase + static_cast<WPARAM>(m_view == 0 ? kEntries[0].help0 : kEntries[0].help1);
        } else if (area == 2) {
            code = kHelpBase + (m_view == 0 ? 0x17 : 0x45);
        } else if (m_currentRow >= 1 && m_currentRow <= 30) {
            const int mode = ShownSet().Mode();
            const Entry& e = kEntries[m_currentRow];
            // Rows 23 to 27 have help by mode: row 24 gives the base plus 0x1C in mode 1, plus
            // 0x1F in mode 2, and code 0 in mode 0.
            if (m_currentRow >= 23 && m_currentRow <= 27)
                code = mode == 1   ? kHelpBase + static_cast<WPARAM>(e.help0)
                       : mode == 2 ? kHelpBase + static_cast<WPARAM>(e.idsHelp)
                                   : 0;
            else
                code = kHelpBase + static_cast<WPARAM>(m_view == 0 ? e.help0 : e.help1);
        } else {
            code = kHelpBase;
        }
        break;
    }
    case 2:
        code = kHelpBase + 0xB0;
        break;
    case 3:
        code = kHelpBase + 0x60;
        break;
    case 4:
        code = kHelpBase + 0x90;
        break;
    case 5:
        // The row is added to the view's offset, so row 7 gives the base plus 0xC7. Outside the
        // valid rows the code is 0.
        code = m_currentRow >= 1 && m_currentRow <= 19 ? kHelpBase + 0xC0 + static_cast<WPARAM>(m_currentRow) : 0;
        break;
    case 6:
        code = m_currentRow >= 1 && m_currentRow <= 3 ? kHelpBase + 0xE0 + static_cast<WPARAM>(m_currentRow) : 0;
        break;
    case 7:
        code = kHelpBase + 0x100;
        break;
    default:
        return;
    }
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_SETHELPCONTEXT, code, 0);
}

void CAEModuleCtl::UpdateControls(bool rebuildTabs)
{
    const CAccessLevel& cell1 = m_levels->GetCell(1);
    if (rebuildTabs)
        m_tabs->SetTabs(cell1.IsAdministrator() ? 2 : cell1.IsOperator() ? 1 : 0, cell1.IsService() ? 1 : 0);
    const int level = m_levels->m_level;
    const bool arrowShown = m_arrow->GetShownKind() != 0;
    CCockpitGrid& g = *m_mainGrid;
    // -1 means that no branch decided. Level 4, for instance, matches none of the tests in views
    // 0, 1, 5 and 6, and the soft keys then stay as they are.
    int flags = -1;
    switch (m_view) {
    case 0:
    case 1: {
        const bool saveAs = AccessCell(4, 2);
        m_saveAsGrid->ShowSpins(saveAs ? SW_SHOW : SW_HIDE, 1);
        m_saveAsGrid->EnableSpin(saveAs, 0);
        const bool setNumber = AccessCell(5, 1);
        m_setGrid->ShowSpins(setNumber ? SW_SHOW : SW_HIDE, 1);
        m_setGrid->EnableSpin(setNumber, 0);
        ShowVisibleSpins();
        const bool keys = arrowShown && AccessCell(4, 1);
        if (level < 2) {
            g.EnableSpins(FALSE);
            flags = keys && m_arrow->GetArea() == 0 ? 0xFF : 0xF3;
        } else if (level == 2 || level == 3 || level == 5) {
            g.EnableSpins(TRUE);
            // Row 30 can be reached with the arrow but gets the reduced flags.
            flags = keys && !(m_arrow->GetArea() == 1 && m_currentRow == 30) ? 0xFF : 0xF3;
        }
        // View 1 never offers the key of bit 0x20, so 0xFF becomes 0xDF. View 0 drops it from row
        // 23 on and in the save-as area.
        if (flags >= 0 && m_view == 1)
            flags &= ~0x20;
        if (flags >= 0 && m_view == 0 && ((m_arrow->GetArea() == 1 && m_currentRow >= 23) || m_arrow->GetArea() == 2))
            flags &= ~0x20;
        break;
    }
    case 2:
        g.ShowSpins(SW_HIDE, 0);
        flags = arrowShown ? 0xFF : 0xF3;
        break;
    case 5:
    case 6: {
        const bool service = m_levels->GetCell(6).IsService();
        g.ShowSpins(SW_SHOW, 0, m_view == 5 ? (service ? 19 : 7) : (service ? 2 : 1));
        if (m_view == 5) {
            if (level < 2) {
                g.EnableSpins(FALSE);
                flags = 0xF0;
            } else if (level == 2 || level == 3 || level == 5) {
                g.EnableSpins(TRUE);
                flags = arrowShown ? 0xFF : 0xF3;
            }
        } else if (level < 3) {
            g.EnableSpins(FALSE);
            flags = 0xF0;
        } else if (level == 3 || level == 5) {
            g.EnableSpins(TRUE);
            flags = level == 3 ? 0xFC : 0xFF;
        }
        break;
    }
    case 7:
        g.ShowSpins(SW_HIDE, 0);
        m_setGrid->ShowSpins(SW_HIDE, 0);
        m_saveAsGrid->ShowSpins(SW_HIDE, 0);
        flags = 0xF0;
        break;
    default:
        g.ShowSpins(SW_HIDE, 0);
        m_setGrid->ShowSpins(SW_HIDE, 0);
        m_saveAsGrid->ShowSpins(SW_HIDE, 0);
        flags = 0xF3;
        break;
    }
    if (flags >= 0) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_ENABLEBUTTONS, static_cast<WPARAM>(flags), 0);
    }
}

int CAEModuleCtl::SetAccessLevel(int level)
{
    // An unchanged level returns early, which avoids a save query and a rebuild for nothing.
    if (level == m_levels->m_level)
        return level;
    // A level outside 0 to 5 is not taken over, yet the view is still rebuilt. The return value
    // tells the caller which level is in force.
    if (level >= 0 && level <= 5)
        m_levels->SetLevel(static_cast<uint8_t>(level));
    m_view = 0;
    // The new level must be set before this, because ShowView chooses row counts and soft keys by
    // it. The tabs are rebuilt afterwards by UpdateControls(true).
    OnTabChange();
    UpdateControls(true);
    return m_levels->m_level;
}

}  // namespace EmitBasic
