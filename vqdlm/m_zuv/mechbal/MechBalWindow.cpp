// CMechBalWindow: the grid, the current set, the state telegram's busy flag and the changes.
#include "vqdlm/m_zuv/mechbal/MechBalWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace MechBal {

namespace {

using Cycle = PageFrame::CRequestCycle;

constexpr UINT kPanelId = 100;
constexpr UINT kGridId = 101;
constexpr UINT kSpinId = 1157;
constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet;
constexpr BYTE kValuesInUse = 0;   // set byte of the current set: the values in use
constexpr BYTE kUnchanged = 0xFF;  // a set telegram byte that leaves its setting
constexpr BYTE kBusyFlag = 0x80;   // state telegram, flags byte: the module refuses changes
constexpr int kStateFlagsByte = 8;
constexpr int kSetRecordByte = 7;  // set telegram: the set byte in 6, the record from 7 on
constexpr int kInset = 4;          // the selection frame around the grid
constexpr int kRowHeight = 21;
constexpr int kSpinColumnWidth = 18;
constexpr int kSetNumberRow = 1;  // shown, never changed here (a change would switch the set)

enum Column { kName, kValue, kSpin, kUnit, kRange, kColumns };
const char* const kHeaderKeys[kColumns] = {"CURRENT_SETTINGS", "VALUE", "", "UNIT", "PARAMETER_MIN_MAX_RANGES"};

// The load: the current set, asked again each second until it came.
PageFrame::CSettingsPage::Setup PageSetup()
{
    return {0,
            1,
            {{0, ModuleTelegram::kSets, kValuesInUse, Cycle::kNone, 0, 1}},
            {{0, ModuleTelegram::kSets, kValuesInUse, 0}},
            {},
            kNotifyMask,
            CMechBalWindow::kRequestTimer,
            CMechBalWindow::kRepeatTimer};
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

}  // namespace

BEGIN_MESSAGE_MAP(CMechBalWindow, PageFrame::CSettingsPage)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_MODULESTATE, OnModuleStateTelegram)
ON_MESSAGE(WM_MODULEDATA, OnModuleState)
ON_MESSAGE(WM_MODULEOTHER, OnModuleState)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_SPINUP, OnSpinUp)
ON_MESSAGE(WM_SPINDOWN, OnSpinDown)
ON_MESSAGE(WM_SPINRELEASE, OnSpinRelease)
ON_MESSAGE(WM_SPINOUTSIDE, OnSpinOutside)
ON_MESSAGE(WM_SPININSIDE, OnSpinInside)
END_MESSAGE_MAP()

CMechBalWindow::CMechBalWindow() : CSettingsPage(PageSetup())
{
    // The page knows the ranges before the set comes; a value shows once the module sent it.
    m_set.ForEach([](auto& p, int) {
        p.ResetLimits();
        p.Revert();
    });
    BalancerSet::FillChoiceTexts(m_set, false, GetText("NO"), GetText("YES"));
    BalancerSet::TakeUnits(m_set);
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

// --- Creation, layout and painting ------------------------------------------------------------------

int CMechBalWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors(m_background, m_selectedColor);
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
    // The names take the most room, the range the rest beside value, spin and unit.
    const int room =
        std::max(static_cast<int>(kColumns), width - kSpinColumnWidth - ::GetSystemMetrics(SM_CXVSCROLL) - 2);
    const int widths[kColumns] = {room * 36 / 100, room * 16 / 100, kSpinColumnWidth, room * 16 / 100,
                                  room - room * 36 / 100 - 2 * (room * 16 / 100)};
    for (int col = 0; col < kColumns; ++col)
        m_grid.SetColumnWidth(col, widths[col]);
    m_grid.ResetScrollBars();
    m_grid.Invalidate(TRUE);
}

void CMechBalWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PageFrame::DrawSelectionFrame(&dc, client, IsSelected() ? m_selectedColor : m_background);
}

BOOL CMechBalWindow::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_background);
    return TRUE;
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

// --- Telegrams ------------------------------------------------------------------------------------

LRESULT CMechBalWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const Devlink::CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.FrameType() != ModuleTelegram::kSets || telegram.SubCode() != kValuesInUse ||
        telegram.Length() <= kSetRecordByte)
        return 1;
    const size_t length = std::min(kRecordBytes, static_cast<size_t>(telegram.Length() - kSetRecordByte));
    std::memcpy(m_record.data(), telegram.Bytes(kSetRecordByte, static_cast<int>(length)), length);
    m_recordLength = length;
    BalancerSet::Decode(m_set, BalancerSet::Limit::kValue, m_record.data(), m_recordLength);
    m_set.ForEach([](auto& p, int) { p.Revert(); });
    if (m_requestCycle.Advance(ModuleTelegram::kSets, kValuesInUse))
        KillTimer(kRequestTimer);
    FillValues();
    ApplyChanging();
    return 1;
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

void CMechBalWindow::ApplyChanging()
{
    if (m_grid.GetSafeHwnd() == nullptr)
        return;
    const bool may = MayChange();
    uint32_t typed = 0;
    for (int row = 1; row <= kRows; ++row) {
        const int n = ParameterOfRow(row);
        const bool changeable = may && row != kSetNumberRow && BalancerSet::RecordHolds(n, m_recordLength);
        m_set.Visit(n, [&](auto& p) {
            if (changeable && !HasChoices(p))
                typed |= 1u << (row - 1);
        });
        m_grid.EnableSpin(changeable ? TRUE : FALSE, row - 1);
    }
    m_grid.SetRowEditMask(typed);
    if (typed == 0 || !m_grid.IsRowEditable(m_currentRow))
        m_grid.StartEdit(-1, -1, TRUE);
    m_grid.Invalidate(FALSE);
}

void CMechBalWindow::Change(int n, unsigned value)
{
    if (!MayChange() || ParameterOfRow(kSetNumberRow) == n || RowOf(n) < 0)
        return;
    std::array<BYTE, kRecordBytes> record = m_record;
    bool send = false;
    m_set.Visit(n, [&](auto& p) {
        using T = decltype(p.GetValue());
        if (value < static_cast<unsigned>(p.GetMin()) || value > static_cast<unsigned>(p.GetMax()) ||
            value == static_cast<unsigned>(p.GetValue()))
            return;
        send = BalancerSet::PutField(n, value, record.data(), m_recordLength);
        if (send)
            p.SetValue(static_cast<T>(value));
    });
    if (!send)
        return;
    // Byte 0 the values in use, bytes 1 onwards S0 to S21: the parameter's bytes, 255 elsewhere.
    BYTE telegram[1 + kRecordBytes];
    std::memset(telegram, kUnchanged, sizeof telegram);
    telegram[0] = kValuesInUse;
    const size_t offset = BalancerSet::FieldOffset(n);
    for (size_t k = 0; k < BalancerSet::FieldWidth(n); ++k)
        telegram[1 + offset + k] = record[offset + k];
    SendToModule(ModuleTelegram::kSets, telegram, sizeof telegram);
    // The module answers with its current set; until it does, it is asked for it every second.
    m_requestCycle.SetStep(0);
    StartRequestTimer();
    FillValues();
}

void CMechBalWindow::StepRow(int row, bool up)
{
    m_set.Visit(ParameterOfRow(row), [&](auto& p) {
        const auto value = static_cast<unsigned>(p.GetValue());
        if (value == static_cast<unsigned>(p.kUnknown))
            return;
        const auto minimum = static_cast<unsigned>(p.GetMin());
        const auto maximum = static_cast<unsigned>(p.GetMax());
        const unsigned next = up ? std::min(value + 1, maximum) : (value > minimum ? value - 1 : value);
        Change(ParameterOfRow(row), next);
    });
}

void CMechBalWindow::TakeTypedValue()
{
    const int row = m_grid.GetEditCell().row;
    if (!m_grid.IsRowEditable(row))
        return;
    const CString text = m_grid.GetEditText();
    char* end = nullptr;
    const long value = std::strtol(text.GetString(), &end, 10);
    // A negative or unreadable text is not taken; the row shows its value again.
    if (text.IsEmpty() || end == text.GetString() || value < 0)
        FillValues();
    else
        Change(ParameterOfRow(row), static_cast<unsigned>(value));
}

LRESULT CMechBalWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case GRIDACT_SELECTROW: {
        const int row = static_cast<int>(lParam);
        if (row < 1 || row > kRows)
            break;
        m_currentRow = row;
        m_grid.StartEdit(m_grid.IsRowEditable(row) ? row : -1, m_grid.IsRowEditable(row) ? kValue : -1, TRUE);
        break;
    }
    case GRIDACT_EDITDONE:
        TakeTypedValue();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CMechBalWindow::OnSpinUp(WPARAM wParam, LPARAM)
{
    StepRow(static_cast<int>(wParam), true);
    return 0;
}

LRESULT CMechBalWindow::OnSpinDown(WPARAM wParam, LPARAM)
{
    StepRow(static_cast<int>(wParam), false);
    return 0;
}

}  // namespace MechBal
