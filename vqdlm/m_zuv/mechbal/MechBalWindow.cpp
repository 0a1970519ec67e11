// CMechBalWindow: the grid, the current set, the state telegram's busy flag, the row cursor and the
// changes held until OK.
#include "vqdlm/m_zuv/mechbal/MechBalWindow.h"

#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SpinRepeat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace MechBal {

namespace {

using Cycle = PageFrame::CRequestCycle;

// The access level from which the operator changes values (expert).
constexpr int kChangeLevel = 2;
// The page's children and timers.
enum : UINT { kPanelId = 100, kGridId = 101, kSpinId = 1157 };
enum : UINT_PTR { kRepeatTimer = 2, kRequestTimer = 3 };
constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet;
constexpr BYTE kValuesInUse = 0;   // set byte of the current set: the values in use
constexpr BYTE kUnchanged = 0xFF;  // a set telegram byte that leaves its setting
constexpr BYTE kBusyFlag = 0x80;   // state telegram, flags byte: the module refuses changes
constexpr int kStateFlagsByte = 8;
constexpr int kInset = 4;  // the selection frame around the grid
constexpr int kRowHeight = 21;
constexpr int kSpinColumnWidth = 18;
constexpr int kSetNumberRow = 1;  // shown, never changed here (a change would switch the set)

enum Column { kName, kValue, kSpin, kUnit, kRange, kColumns };
const char* const kHeaderKeys[kColumns] = {"CURRENT_SETTINGS", "VALUE", "", "UNIT", "PARAMETER_MIN_MAX_RANGES"};

// The load: the current set, asked again each second until it came. A held key or spin repeats
// its step, in tens and hundreds on the rows that show numbers.
PageFrame::CSettingsPage::Setup PageSetup()
{
    return {0,
            1,
            {{0, ModuleTelegram::kSets, kValuesInUse, Cycle::kNone, 0, 1}},
            {{0, ModuleTelegram::kSets, kValuesInUse, 0}},
            PageFrame::CSpinRepeat::TensThenHundreds(),
            kNotifyMask,
            kRequestTimer,
            kRepeatTimer};
}

int ParameterOfRow(int row)
{
    return row >= 1 && row <= CMechBalWindow::kRows ? CMechBalWindow::kShownParameters[row - 1] : 0;
}

// A parameter shown by its choice texts takes steps, not typed numbers.
template <class P>
bool HasChoices(const P& p)
{
    CString text;
    return p.GetChoiceText(0, text);
}

// The operator changed the parameter: its value is not the one the module last sent.
template <class P>
bool Changed(const P& p)
{
    return p.GetValue() != p.GetStored();
}

constexpr bool IsRow(int row)
{
    return row >= 1 && row <= CMechBalWindow::kRows;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMechBalWindow, PageFrame::CRecordsPage)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_MODULESTATE, OnModuleStateTelegram)
END_MESSAGE_MAP()

CMechBalWindow::CMechBalWindow() : CRecordsPage(PageSetup())
{
    // The page knows the ranges before the set comes; a value shows once the module sent it.
    m_set.ForEach([](auto& p, int) {
        p.ResetLimits();
        p.Revert();
    });
    BalancerSet::FillChoiceTexts(m_set, false, GetText("NO"), GetText("YES"));
    BalancerSet::TakeUnits(m_set);
    for (int row = 1; row <= kRows; ++row) {
        m_set.Visit(ParameterOfRow(row), [&](auto& p) {
            if (!HasChoices(p))
                m_numberRows |= 1u << (row - 1);
        });
    }
}

CMechBalWindow::~CMechBalWindow()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

int CMechBalWindow::RowOf(int n)
{
    for (int row = 1; row <= kRows; ++row) {
        if (kShownParameters[row - 1] == n)
            return row;
    }
    return -1;
}

// --- Creation and layout ------------------------------------------------------------------

int CMechBalWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors();
    const CRect inside(kInset, kInset, std::max(kInset + 1, create->cx - kInset),
                       std::max(kInset + 1, create->cy - kInset));
    m_panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, inside, this, kPanelId);
    m_grid.Create(CRect(0, 0, inside.Width(), inside.Height()), &m_panel, kGridId, kGridStyle, kSpinId, kRows);
    SetUpValueGrid(m_grid, GetSysColor(COLOR_BTNSHADOW));
    m_grid.SetColumnCount(kColumns);
    m_grid.SetRowCount(kRows + 1);
    m_grid.SetFont(&m_pageFont);
    m_grid.EnableVerticalScroll();
    m_grid.ShowSpins(SW_SHOW, kRows);
    for (int row = 1; row <= kRows; ++row) {
        m_grid.SetRowHeight(row, kRowHeight);
        for (int col = kValue; col < kColumns; ++col)
            m_grid.SetItemBkColour(row, col, GetSysColor(COLOR_WINDOW));
    }
    m_grid.SetRowHeight(0, kRowHeight * 3 / 2);
    FillTexts();
    ApplyChanging();
    return 0;
}

void CMechBalWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_panel.GetSafeHwnd() == nullptr)
        return;
    const int width = std::max(1, cx - 2 * kInset);
    const int height = std::max(1, cy - 2 * kInset);
    m_panel.MoveWindow(kInset, kInset, width, height);
    m_grid.MoveWindow(0, 0, width, height);
    FitColumns();
    m_grid.Invalidate(TRUE);
}

void CMechBalWindow::FitColumns()
{
    if (m_grid.GetSafeHwnd() == nullptr || m_panel.GetSafeHwnd() == nullptr)
        return;
    CRect panel;
    m_panel.GetClientRect(&panel);
    // Every column as wide as its texts, the spin's its own; the range takes what is left.
    const int room = std::max(1, panel.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 2);
    m_grid.FitColumnsToTexts(room, {0, 0, kSpinColumnWidth, 0, 0}, kRange);
    m_grid.ResetScrollBars();
}

void CMechBalWindow::FillTexts()
{
    if (m_grid.GetSafeHwnd() == nullptr)
        return;
    for (int col = 0; col < kColumns; ++col)
        m_grid.SetItemText(0, col, *kHeaderKeys[col] != '\0' ? GetText(kHeaderKeys[col]).GetString() : "");
    for (int row = 1; row <= kRows; ++row) {
        const int n = ParameterOfRow(row);
        m_grid.SetItemText(row, kName, GetText(BalancerSet::CBalancerSet::Key(n)).GetString());
        m_set.Visit(n, [&](auto& p) { m_grid.SetItemText(row, kUnit, p.GetUnit().GetString()); });
    }
    FillValues();
}

void CMechBalWindow::FillValues()
{
    if (m_grid.GetSafeHwnd() == nullptr)
        return;
    for (int row = 1; row <= kRows; ++row) {
        m_set.Visit(ParameterOfRow(row), [&](auto& p) {
            m_grid.SetItemText(row, kValue, p.FormatValue().GetString());
            CString range = p.FormatRange();
            range.Trim();
            m_grid.SetItemText(row, kRange, range.GetString());
        });
    }
    if (m_grid.GetEditCell().row >= 1)
        m_grid.RefreshEditText(TRUE);
    FitColumns();
    m_grid.Invalidate(FALSE);
}

// --- Host messages ----------------------------------------------------------------------------------

void CMechBalWindow::OnAttach(int level)
{
    m_level = level;
    ApplyChanging();
    StartRequestTimer();
}

void CMechBalWindow::ApplyAccessLevel(int level)
{
    m_level = level;
    ApplyChanging();
}

void CMechBalWindow::ReloadTexts()
{
    BalancerSet::FillChoiceTexts(m_set, true, GetText("NO"), GetText("YES"));
    BalancerSet::TakeUnits(m_set);
    FillTexts();
}

int CMechBalWindow::RoundingValue(int row) const
{
    if (!IsRow(row) || (m_numberRows & (1u << (row - 1))) == 0 || m_grid.GetSafeHwnd() == nullptr)
        return -1;
    return std::abs(std::atoi(m_grid.GetItemText(row, kValue).GetString()));
}

// --- Telegrams ------------------------------------------------------------------------------------

void CMechBalWindow::AdvanceLoad(int command, int subCode, const BYTE*, size_t length)
{
    if (command != ModuleTelegram::kSets || subCode != kValuesInUse || length == 0)
        return;
    if (m_loaded) {
        m_requestCycle.Advance(command, subCode);  // the answer to the set sent: no new load
        return;
    }
    CountLoadStep(command, subCode);
    m_loaded = m_requestCycle.IsComplete();
}

void CMechBalWindow::DecodeRecord(int command, int subCode, const BYTE* payload, size_t length)
{
    if (command != ModuleTelegram::kSets || subCode != kValuesInUse || length == 0)
        return;
    // A change the operator holds stays shown over the module's value until OK or cancel.
    uint32_t held = 0;
    if (m_modified == 1) {
        m_set.ForEach([&](auto& p, int n) {
            if (Changed(p))
                held |= 1u << n;
        });
    }
    const size_t taken = std::min(kRecordBytes, length);
    std::memcpy(m_record.data(), payload, taken);
    m_recordLength = taken;
    BalancerSet::Decode(m_set, BalancerSet::Limit::kValue, m_record.data(), m_recordLength);
    m_set.ForEach([held](auto& p, int n) {
        if ((held & (1u << n)) == 0)
            p.Revert();
    });
    FillValues();
    ApplyChanging();
}

LRESULT CMechBalWindow::OnModuleStateTelegram(WPARAM wParam, LPARAM lParam)
{
    const Devlink::CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.FrameType() == ModuleTelegram::kModuleState && telegram.Length() > kStateFlagsByte) {
        const bool busy = (telegram.Byte(kStateFlagsByte) & kBusyFlag) != 0;
        if (busy != m_busy) {
            m_busy = busy;
            ApplyChanging();
        }
    }
    return 1;
}

// --- Changes --------------------------------------------------------------------------------------

bool CMechBalWindow::MayChange() const
{
    return m_level >= kChangeLevel && !m_busy && m_recordLength > 0;
}

bool CMechBalWindow::RowChangeable(int row) const
{
    return MayChange() && IsRow(row) && row != kSetNumberRow &&
           BalancerSet::RecordHolds(ParameterOfRow(row), m_recordLength);
}

void CMechBalWindow::ApplyChanging()
{
    if (m_grid.GetSafeHwnd() == nullptr)
        return;
    uint32_t typed = 0;
    for (int row = 1; row <= kRows; ++row) {
        const bool changeable = RowChangeable(row);
        if (changeable && (m_numberRows & (1u << (row - 1))) != 0)
            typed |= 1u << (row - 1);
        m_grid.EnableSpin(changeable ? TRUE : FALSE, row - 1);
    }
    m_grid.SetRowEditMask(typed);
    if (!m_grid.IsRowEditable(m_currentRow))
        m_grid.StartEdit(-1, -1, TRUE);
    else if (m_grid.GetEditCell().row != m_currentRow)
        m_grid.StartEdit(m_currentRow, kValue, TRUE);
    m_grid.Invalidate(FALSE);
}

bool CMechBalWindow::MayAct(Action action) const
{
    return action != Action::kAccept || m_level >= kChangeLevel;
}

void CMechBalWindow::Step(int row, uint32_t step, bool up)
{
    if (!RowChangeable(row))
        return;
    bool changed = false;
    m_set.Visit(ParameterOfRow(row), [&](auto& p) {
        using T = decltype(p.GetValue());
        const auto value = static_cast<unsigned>(p.GetValue());
        if (value == static_cast<unsigned>(p.kUnknown))
            return;
        const auto minimum = static_cast<unsigned>(p.GetMin());
        const auto maximum = static_cast<unsigned>(p.GetMax());
        // Within the range: a step beyond an end stops at that end.
        const unsigned next =
            up ? (maximum - value > step ? value + step : maximum) : (value - minimum > step ? value - step : minimum);
        if (next == value)
            return;
        p.SetValue(static_cast<T>(next));
        changed = true;
    });
    if (!changed)
        return;
    m_modified = 1;
    FillValues();
}

void CMechBalWindow::StepFromKeys(bool up)
{
    if (!RowChangeable(m_currentRow) || m_spinRepeat.IsRunning())
        return;
    SendMessage(up ? WM_STEPUP : WM_STEPDOWN, static_cast<WPARAM>(m_currentRow), 1);
    m_spinRepeat.Start(up);
}

void CMechBalWindow::SpinPressed(int row, CWnd*, bool up)
{
    if (!IsRow(row))
        return;
    if (m_modified == 1 && row != m_currentRow)
        TakeTypedValue(false);
    CursorToRow(row);
    StepFromKeys(up);
}

void CMechBalWindow::TakeTypedValue(bool)
{
    const int row = m_grid.GetEditCell().row;
    if (!m_grid.IsRowEditable(row))
        return;
    const CString text = m_grid.GetEditText();
    char* end = nullptr;
    const long value = std::strtol(text.GetString(), &end, 10);
    // A negative, unreadable or out-of-range text is not taken; the row shows its value again.
    if (!text.IsEmpty() && end != text.GetString() && value >= 0) {
        m_set.Visit(ParameterOfRow(row), [&](auto& p) {
            using T = decltype(p.GetValue());
            if (static_cast<unsigned long>(value) >= static_cast<unsigned long>(p.GetMin()) &&
                static_cast<unsigned long>(value) <= static_cast<unsigned long>(p.GetMax()))
                p.SetValue(static_cast<T>(value));
        });
    }
    FillValues();
}

void CMechBalWindow::StoreView()
{
    if (!MayChange()) {
        RevertView();  // the module takes no change now
        return;
    }
    // Byte 0 the values in use, bytes 1 onwards S0 to S21: the changed parameters' bytes, 255
    // elsewhere.
    std::array<BYTE, kRecordBytes> record = m_record;
    BYTE telegram[1 + kRecordBytes];
    std::memset(telegram, kUnchanged, sizeof telegram);
    telegram[0] = kValuesInUse;
    bool send = false;
    for (int row = 1; row <= kRows; ++row) {
        if (!RowChangeable(row))
            continue;
        const int n = ParameterOfRow(row);
        bool put = false;
        m_set.Visit(n, [&](auto& p) {
            put = Changed(p) &&
                  BalancerSet::PutField(n, static_cast<unsigned>(p.GetValue()), record.data(), m_recordLength);
        });
        if (!put)
            continue;
        // A parameter in a nibble goes out with its byte's other nibble: the module's value or the change held.
        const size_t offset = BalancerSet::FieldOffset(n);
        for (size_t k = 0; k < BalancerSet::FieldWidth(n); ++k)
            telegram[1 + offset + k] = record[offset + k];
        send = true;
    }
    if (!send)
        return;
    SendToModule(ModuleTelegram::kSets, telegram, sizeof telegram);
    // The module answers with its current set; until it does, it is asked for it every second.
    m_requestCycle.SetStep(0);
    StartRequestTimer();
}

void CMechBalWindow::RevertView()
{
    m_set.ForEach([](auto& p, int) { p.Revert(); });
    FillValues();
}

bool CMechBalWindow::ViewUnchanged()
{
    bool unchanged = true;
    for (int row = 1; row <= kRows; ++row)
        m_set.Visit(ParameterOfRow(row), [&](auto& p) { unchanged = unchanged && !Changed(p); });
    return unchanged;
}

// --- Row cursor -------------------------------------------------------------------------------------

void CMechBalWindow::OnTabChange()
{
    CursorToRow(1);
}

void CMechBalWindow::MoveCursor(int direction, int row)
{
    // Down after the last row comes the first, up before the first the last.
    if (direction == 1)
        row = m_currentRow >= kRows ? 1 : m_currentRow + 1;
    else if (direction == 2)
        row = m_currentRow <= 1 ? kRows : m_currentRow - 1;
    CursorToRow(row);
}

void CMechBalWindow::CursorToRow(int row)
{
    if (!IsRow(row) || m_grid.GetSafeHwnd() == nullptr)
        return;
    m_currentRow = row;
    for (int r = 1; r <= kRows; ++r) {
        for (const int col : {kValue, kUnit, kRange}) {
            const UINT state = m_grid.GetItemState(r, col) & ~GVIS_SELECTED;
            m_grid.SetItemState(r, col, r == row ? state | GVIS_SELECTED : state);
        }
    }
    m_grid.EnsureVisible(row, kValue);
    const bool typed = m_grid.IsRowEditable(row);
    m_grid.StartEdit(typed ? row : -1, typed ? kValue : -1, TRUE);
    m_grid.Invalidate(FALSE);
}

}  // namespace MechBal
