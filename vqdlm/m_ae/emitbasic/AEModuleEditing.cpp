// CAEModuleCtl: the module's soft-key actions, row navigation, stepping values, typed input,
// the quick-menu selection, and the OK, cancel and save-query paths with the telegrams they send.
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/AESysDB.h"
#include "vqdlm/m_ae/emitbasic/internal/ModuleIds.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace EmitBasic {

namespace {

// Byte 0 of a set telegram is the target number and the other 41 bytes carry the encoded set.
// SendSet allocates one byte more for the delete mark.
constexpr size_t kSetTelegram = 42;
constexpr BYTE kDeleteEnvelope = 0xC0;

// The leading decimal integer of a text; false when there is none that fits in 32 bits.
bool ParseInteger(const char* text, long long& value)
{
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // The 32-bit limits need their own test because long long is wider: 3000000000 parses without
    // ERANGE and is refused only here. Parsing stops at the first character that is no digit, so
    // "12.5" gives 12.
    if (errno == ERANGE || v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return false;
    value = end == text ? 0 : v;  // a text without digits is 0
    return true;
}

bool UnitScale(float scale)
{
    // The scale is a float, so values very close to 1 count as 1 too. ApplyEditText then uses the
    // parsed integer directly and no division can disturb it.
    return scale >= 0.9999999f && scale <= 1.000001f;
}

}  // namespace

// --- Telegrams ------------------------------------------------------------------------------------

void CAEModuleCtl::SendSet(int target, int setIndex, bool deleteEnvelope)
{
    // The target and the source are independent: target is the set number written to byte 0,
    // setIndex picks the local set to encode, 0 for the current and 1 for the stored one. Saving
    // the current set under number 7 is therefore SendSet(7, 0, false).
    BYTE telegram[kSetTelegram + 1] = {};
    telegram[0] = static_cast<BYTE>(target);
    m_data->EncodeSet(setIndex, telegram + 1);
    size_t length = kSetTelegram;
    if (deleteEnvelope) {
        // Bytes 28 to 31 of the record sit at 29 to 32 of the telegram, because the target byte
        // comes first. Only the outgoing copy is cleared, so a caller that wants the local
        // duration gone must set it itself, as StoreView does.
        for (int i = 28; i <= 31; ++i)
            telegram[1 + i] = 0;  // the duration travels as 0; the parameter keeps its value
        // The mark goes behind the set at index 42, which makes the telegram 43 bytes long.
        // Without the mark the last byte of the buffer is not sent.
        telegram[kSetTelegram] = kDeleteEnvelope;
        length = kSetTelegram + 1;
    }
    SendToModule(ModuleTelegram::kSets, telegram, static_cast<int>(length));
}

void CAEModuleCtl::SendConfiguration()
{
    // Byte 0 stays 0 here while SendParameters writes 4 to it. Both use the kConfiguration
    // command, so the two telegrams must keep different first bytes.
    BYTE telegram[1 + CAEConfiguration::kRecordSize] = {};
    m_data->EncodeConfiguration(telegram + 1);
    SendToModule(ModuleTelegram::kConfiguration, telegram, sizeof telegram);
}

void CAEModuleCtl::SendParameters()
{
    BYTE telegram[1 + CAEPageData::kParametersRecordSize] = {};  // zeroed: byte 1 of the record is 0
    telegram[0] = 4;
    m_data->EncodeParameters(telegram + 1);
    SendToModule(ModuleTelegram::kConfiguration, telegram, sizeof telegram);
}

// --- Module actions -----------------------------------------------------------------------------------

void CAEModuleCtl::StepFromKeys(bool up)
{
    // The keys take the same route as the spin buttons where a grid message exists for it: area 0
    // sends the spin message for the set grid, and the quick menu sends it for the main grid with
    // the current row. Everything else goes to StartStep, which does its own access check and
    // starts the auto-repeat.
    const WPARAM spin = up ? WM_SPINUP : WM_SPINDOWN;
    if (m_arrow->GetArea() == 0)
        SendMessage(spin, 0, reinterpret_cast<LPARAM>(m_setGrid.get()));
    else if (m_arrow->GetArea() == 1 && m_view == 2)
        SendMessage(spin, static_cast<WPARAM>(m_currentRow), reinterpret_cast<LPARAM>(m_mainGrid.get()));
    else
        StartStep(up);
}

bool CAEModuleCtl::MayAct(Action action) const
{
    // Each action maps to one cell of the access table and the right it needs there. An action
    // that is not listed is refused.
    switch (action) {
    case Action::kAccept:
        return AccessCell(2, 2);
    case Action::kDiscard:
        return AccessCell(3, 2);
    case Action::kSelectRow:
        return AccessCell(1, 1);
    }
    return false;
}

void CAEModuleCtl::OnPageAction(WPARAM action, LPARAM)
{
    // From the current set's view this toggles the quick-menu box of the row under the arrow.
    // Boxes count from 0 and rows from 1, so row 5 toggles box 4; row 22 and those below have no
    // box here.
    if (action == 80 && m_view == 0 && m_arrow->GetArea() == 1 && m_currentRow >= 1 && m_currentRow < 22)
        m_mainGrid->ToggleCheckBox(m_currentRow - 1);
}

// --- Stepping ----------------------------------------------------------------------------------------

void CAEModuleCtl::Step(int row, uint32_t step, bool up)
{
    // Changes one value by one step and brings the module or the display up to date. Views 0, 5
    // and 6 send the result at once, so cancelling has to send the old values again (see
    // RevertView). View 1 only changes the local copy, which is not sent before StoreView.
    CWnd* parent = GetParent();
    auto keys = [parent](WPARAM flags) {
        if (parent != nullptr)
            parent->SendMessage(WM_ENABLEBUTTONS, flags, 0);
    };
    auto stepParam = [up](const AESetParam& p, uint32_t by) {
        if (up)
            AEParam::Increment(p, by);
        else
            AEParam::Decrement(p, by);
    };
    if (m_view == 0 || m_view == 1) {
        keys(0xFF);
        CAESet& set = *m_data->GetSet(m_view);
        CAESet& current = *m_data->GetSet(0);
        if (row == 0) {
            if (m_view == 0) {
                // In the current view the set number itself steps and the module is told
                // immediately. The save-as number follows, so a later OK writes back to the set
                // just selected.
                stepParam(&current.m_setNumber, 1);
                m_saveAsNumber = current.m_setNumber.GetValue();
                SendSetNumberSelect(m_saveAsNumber, kSetTelegram);
            } else {
                // In the stored view the current set only lends the limits of its number. What
                // steps is m_requestedSet, and the set is asked from the module; the current set
                // stays as it is.
                const int lo = current.m_setNumber.GetMin();
                const int hi = current.m_setNumber.GetMax();
                const int n = WrapSetNumber(m_requestedSet + (up ? 1 : -1), lo, hi);
                m_requestedSet = n;
                m_saveAsNumber = n;
                SendRequest(ModuleTelegram::kSets, n);
            }
            return;
        }
        if (row < 1 || row > 30)
            return;
        const int mode = set.Mode();
        if (row == 22) {
            const int old = mode;
            // The supervision mode runs in a ring: up goes 0, 1, 2, 0 and down goes 0, 2, 1, 0.
            const int next = up ? (old == 0 ? 1 : old == 1 ? 2 : 0) : (old == 0 ? 2 : old == 2 ? 1 : 0);
            // Leaving mode 1 with a duration set asks about the envelope. The answer only sets
            // m_deleteEnvelope; the mode changes either way.
            if (old == 1 && next != 1 && set.m_duration.GetValue() != 0)
                QueryDeleteEnvelope();
            // The new mode must be stored before the calls below, because captions, row limit,
            // covered rows and edit mask are all derived from it.
            set.m_supervision.SetValue(static_cast<uint8_t>(next));
            SetViewTexts(m_view);
            SetArrowLimit();
            SetVacantRows(m_view);
            UpdateEditMask();
        } else if (row >= 23 && row <= 27) {
            // These rows show different members in modes 1 and 2: row 25 steps member 27 in mode 1
            // and member 35 in mode 2. In mode 0 the member is 0 and nothing steps.
            const int member = MemberOfRow(row, mode);
            if (member != 0) {
                const bool byteWide = member >= 25 && member <= 27;
                stepParam(set.Param(member), byteWide ? step & 0xFFu : step);
            }
        } else {
            // Mode 1 is passed on purpose of the lookup: it gives a member for each row that gets
            // here, also for rows 28 to 30, which return 0 in the other modes and would leave
            // Param without a member.
            const int member = MemberOfRow(row, 1);
            // Only word parameters take the full step; for the others it is cut to its low 8 bits.
            const bool word = std::holds_alternative<CWordParameter*>(set.Param(member));
            stepParam(set.Param(member), word ? step : step & 0xFFu);
            // Some values bound others, so the dependent offsets are limited again before the set
            // is sent or shown.
            if (row == 2 || row == 9)
                CAEPageData::LimitOffsets(set);
            else if (row == 18)
                CAEPageData::LimitVoltageOffset(set);
        }
        if (m_view == 0) {
            // The delete mark must travel once only, so the flag is cleared right after sending.
            // In view 1 it stays set until StoreView uses it.
            SendSet(0, 0, m_deleteEnvelope != 0);
            m_deleteEnvelope = 0;
        } else {
            FillSetView(set);
            // With apply false nothing typed is taken over; the call just reloads the editor with
            // the value that has been stepped.
            ApplyEditText(false, false);
        }
        return;
    }
    if (m_view == 2) {
        keys(0xFF);
        m_mainGrid->EnsureVisible(row, 1);
        m_mainGrid->ToggleCheckBox(row - 1);
    } else if (m_view == 5) {
        keys(0xFF);
        CAEConfiguration& c = *m_data->GetConfiguration();
        // The two groups differ for values other than 0 and 1: a 2 becomes 0 in rows 1 to 4 but 1
        // in rows 5 and 6.
        if (row >= 1 && row <= 4)
            c.Param(row).SetValue(c.Param(row).GetValue() == 0 ? 1 : 0);
        else if (row == 5 || row == 6)
            c.Param(row).SetValue(c.Param(row).GetValue() == 1 ? 0 : 1);
        else if (row >= 7 && row <= 19)
            stepParam(&c.Param(row), step & 0xFFu);
        else
            return;
        SendConfiguration();
    } else if (m_view == 6) {
        CModuleConfigParams& p = *m_data->GetParameters();
        if (row == 1) {
            stepParam(&p.m_baudRate, 1);
            if (p.m_baudRate.GetValue() == 18 && p.m_baudRate.GetMax() >= 19 && p.m_baudRate.GetMin() <= 19)
                p.m_baudRate.SetValue(19);
        } else if (row == 2) {
            stepParam(&p.m_testFlags, step & 0xFFu);
        } else {
            return;
        }
        SendParameters();
    }
}

void CAEModuleCtl::StartStep(bool up)
{
    // The arrow's area decides what steps: 0 is the set number, 1 a row of the main grid, 2 the
    // save-as number. Each has its own access cell. Only area 1 starts the auto-repeat.
    switch (m_arrow->GetArea()) {
    case 0:
        if (AccessCell(5, 2))
            Step(0, 1, up);
        break;
    case 1:
        if (!AccessCell(6, 2))
            break;
        // Without a current row the topmost selected one is used. If no cell is selected the
        // result is the row count, 31 in a set view, which Step ignores there.
        if (m_currentRow == 0) {
            int smallest = m_mainGrid->GetRowCount();
            for (int r = 0; r < m_mainGrid->GetRowCount(); ++r) {
                for (int c = 0; c < m_mainGrid->GetColumnCount(); ++c) {
                    if (m_mainGrid->IsCellSelected(r, c) && r < smallest)
                        smallest = r;
                }
            }
            m_currentRow = smallest;
        }
        // While the repeat is held it does the stepping itself, so another start must not add an
        // extra step.
        if (m_spinRepeat.IsHeld())
            break;
        m_modified = 1;
        // The first step is made here, before the repeat starts, so a short press still changes
        // the value.
        Step(m_currentRow, 1, up);
        m_spinRepeat.Start(up);
        break;
    case 2:
        if (AccessCell(4, 2)) {
            m_modified = 1;
            if (up)
                SaveAsNumberUp();
            else
                SaveAsNumberDown();
        }
        break;
    default:
        break;
    }
}

// --- Navigation ---------------------------------------------------------------------------------------

void CAEModuleCtl::GoToLastRow()
{
    // The last usable row depends on the supervision mode: the arrow's limit in mode 1, otherwise
    // 27 in mode 2 and 22 in mode 0. Stopping there keeps the cursor off the covered rows.
    const int mode = ShownSet().Mode();
    m_currentRow = mode == 1 ? m_arrow->GetRowLimit() : mode == 2 ? 27 : 22;
    if (m_currentRow >= 1 && m_currentRow < m_mainGrid->GetRowCount())
        m_mainGrid->EnsureVisible(m_currentRow, 1);
}

void CAEModuleCtl::MoveCursor(int direction, int row)
{
    // Direction 0 jumps to the given row, 1 moves down and any other value moves up. In the set
    // views the cursor runs in a ring through set number, rows and save-as number; views 2, 5 and
    // 6 wrap within their rows, and views 3, 4 and 8 only scroll.
    CCockpitGrid& g = *m_mainGrid;
    // Only row 26 in mode 2 accepts a minus sign in the editor.
    auto minus = [this, &g] { g.SetEditMinus(ShownSet().Mode() == 2 && m_currentRow == 26 ? TRUE : FALSE); };
    auto onRow = [this, &g, &minus] {
        if (m_currentRow >= 1 && m_currentRow < g.GetRowCount())
            g.EnsureVisible(m_currentRow, 1);
        m_arrow->Show(SW_HIDE, SW_SHOW, SW_HIDE);
        m_arrow->MoveTo(1, m_currentRow - 1, g.GetTopRowOffset());
        g.StartEdit(m_currentRow, 1, m_selectAll);
        minus();
        HighlightRowCaption(true);
    };
    auto keys = [this] {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_ENABLEBUTTONS, 0xFF, 0);
    };
    if (m_view == 0 || m_view == 1) {
        const int area = m_arrow->GetArea();
        if (direction == 0) {
            m_currentRow = row;
            onRow();
            SetEditorInputFlags();
        } else if (direction == 1) {
            if (area == 0) {
                m_currentRow = 1;
                g.SetScrollPos32(SB_VERT, 0);
                // Shared by each move that ends on a row of a set view. It reads m_currentRow, so
                // the row must be set before the call.
                onRow();
            } else if (area == 1 && m_currentRow < m_arrow->GetRowLimit()) {
                ++m_currentRow;
                onRow();
            } else if (area == 1) {
                // Going down from the last row leaves the grid: the caption gets its plain text
                // back and the editor is closed. m_currentRow stays on the last row.
                GoToLastRow();
                m_arrow->MoveTo(2, 0, 0);
                HighlightRowCaption(false);
                g.StartEdit(-1, -1, TRUE);
                keys();
            } else {
                m_arrow->MoveTo(0, 0, 0);
                keys();
            }
        } else {
            if (area == 0) {
                m_arrow->MoveTo(2, 0, 0);
                g.StartEdit(-1, -1, TRUE);
            } else if (area == 1 && m_currentRow <= 1) {
                m_currentRow = 1;
                m_arrow->MoveTo(0, 0, 0);
                g.StartEdit(-1, -1, TRUE);
            } else if (area == 1) {
                --m_currentRow;
                onRow();
            } else {
                GoToLastRow();
                onRow();
            }
        }
    } else if (m_view == 2) {
        // Here the row is a quick-menu bit counted from 0, unlike in the set views, so bit 4 leads
        // to row 5.
        if (direction == 0)
            m_currentRow = row + 1;
        else if (direction == 1)
            m_currentRow = m_currentRow >= 22 ? 1 : m_currentRow + 1;
        else
            m_currentRow = m_currentRow <= 1 ? 22 : m_currentRow - 1;
        g.EnsureVisible(m_currentRow, 1);
        m_arrow->Show(SW_HIDE, SW_SHOW, SW_HIDE);
        m_arrow->MoveTo(1, m_currentRow - 1, g.GetTopRowOffset());
        g.StartEdit(m_currentRow, 1, TRUE);
        g.SetEditMinus(FALSE);
    } else if ((m_view == 5 || m_view == 6) && direction != 0) {
        const bool service = m_levels->GetCell(1).IsService();
        // These last rows are the row counts of ShowView less the heading (20 and 8, 3 and 2) and
        // must change together with them.
        const int last = m_view == 5 ? (service ? 19 : 7) : (service ? 2 : 1);
        if (direction == 1)
            m_currentRow = m_currentRow >= last ? 1 : m_currentRow + 1;
        else
            m_currentRow = m_currentRow <= 1 ? last : m_currentRow - 1;
        g.EnsureVisible(m_currentRow, 1);
        m_arrow->MoveTo(1, m_currentRow - 1, g.GetTopRowOffset());
    } else if ((m_view == 3 || m_view == 4 || m_view == 8) && direction != 0) {
        const int pos = g.GetScrollPos32(SB_VERT);
        const int line = g.GetRowCount() > 1 ? g.GetRowHeight(1) : 21;
        // The diagnosis view jumps straight to its end or top; the limit and default views move by
        // one row height.
        if (m_view == 8)
            g.SetScrollPos32(SB_VERT, direction == 1 ? g.GetVScrollMax() : 0);
        else
            g.SetScrollPos32(SB_VERT, std::max(0, pos + (direction == 1 ? line : -line)));
        g.Invalidate();
    }
    PostHelpContext();
    SetEditorInputFlags();
    UpdateControls(false);
}

// --- Typed input -------------------------------------------------------------------------------------

void CAEModuleCtl::ApplyEditText(bool apply, bool send)
{
    // Takes the editor's text into the parameter of m_currentRow. The row must therefore still be
    // the one that was edited, which is why SpinPressed calls this before it changes the row.
    if (m_view != 0 && m_view != 1)
        return;
    CCockpitGrid& g = *m_mainGrid;
    CAESet& set = ShownSet();
    CString text = g.GetEditText();
    // An emptied editor is no input: the stored value is loaded back, so the parse below cannot
    // turn it into 0.
    if (text.IsEmpty()) {
        g.RefreshEditText(m_selectAll);
        text = g.GetEditText();
    }
    if (!apply) {
        g.RefreshEditText(m_selectAll);
        return;
    }
    long long integer = 0;
    const bool fits = ParseInteger(text.GetString(), integer);
    const double real = std::strtod(text.GetString(), nullptr);
    const int mode = set.Mode();
    const int row = m_currentRow;
    auto scaled = [&](const AESetParam& p, bool withOffset, long long& value) {
        const float scale = AEParam::Scale(p);
        if (UnitScale(scale)) {
            value = integer;
            return fits;
        }
        // Turns a shown value back into the raw one. With scale 0.5 and offset 100, a typed -3
        // becomes -6 and then 94. The range test comes before the cast, because converting a
        // double that does not fit is undefined.
        const double v = real / static_cast<double>(scale);
        if (!std::isfinite(v) || v > 4294967295.0 || v < -2147483648.0)
            return false;
        value = static_cast<long long>(v) + (withOffset ? static_cast<long long>(AEParam::Offset(p)) : 0);
        return true;
    };
    auto take = [](const AESetParam& p, long long value, bool checkMin) {
        // A value out of range is dropped silently and the parameter keeps its old one. The lower
        // limit is tested only on request, which row 23 makes.
        if (value < 0 || static_cast<unsigned long long>(value) > AEParam::Max(p))
            return;
        if (checkMin && static_cast<unsigned long long>(value) < AEParam::Min(p))
            return;
        AEParam::SetValue(p, static_cast<uint32_t>(value));
    };
    long long value = 0;
    switch (row) {
    // The rows handled in this switch must agree with the mask built in UpdateEditMask; a row that
    // can be edited but has no case here would lose its input.
    case 4:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
    case 20:
    case 21:
        if (fits)
            take(set.Param(MemberOfRow(row, mode)), integer, false);
        break;
    case 23:
        if (mode == 2 && scaled(set.Param(CAESet::kMinimumArea), false, value))
            take(set.Param(CAESet::kMinimumArea), value, true);
        break;
    case 24:
    case 25:
    case 26:
    case 27: {
        const int member = MemberOfRow(row, mode);
        if (member != 0 && scaled(set.Param(member), member == CAESet::kMaximumChange, value))
            take(set.Param(member), value, false);
        break;
    }
    case 28:
    case 29:
        if (mode == 1 && scaled(set.Param(MemberOfRow(row, mode)), false, value))
            take(set.Param(MemberOfRow(row, mode)), value, false);
        break;
    default:
        break;
    }
    // For the current set the module gets the new value, and the display is not refilled here. In
    // the other cases only the local set has changed, so grid and editor are refreshed from it.
    if (send && m_view == 0) {
        SendSet(0, 0, false);
    } else {
        FillSetView(set);
        g.RefreshEditText(TRUE);
    }
}

// --- OK, cancel, save, revert ---------------------------------------------------------------------------

void CAEModuleCtl::StoreView()
{
    // Makes the changes of the shown view final: what still has to be sent goes out, and the
    // commit sets the state that RevertView and ViewUnchanged refer to afterwards.
    m_setGrid->EnableSpin(TRUE, 0);
    CAESet& current = *m_data->GetSet(0);
    CAESet& stored = *m_data->GetSet(1);
    switch (m_view) {
    case 0:
        SendSet(0, 0, false);
        // A save-as number of 0 stands for the current settings only. A number from 1 up to the
        // maximum sends the same set a second time under that number, and the stored view will
        // then open on it.
        if (m_saveAsNumber != 0 && m_saveAsNumber <= current.m_setNumber.GetMax()) {
            SendSet(m_saveAsNumber, 0, false);
            m_requestedSet = m_saveAsNumber;
        }
        m_data->CommitSet(current);
        break;
    case 1:
        if (m_deleteEnvelope) {
            // The duration is cleared locally only if 0 lies within its range; the telegram
            // carries 0 in either case.
            if (stored.m_duration.GetMin() == 0)
                stored.m_duration.SetValue(0);
            SendSet(m_saveAsNumber, 1, true);
            m_deleteEnvelope = 0;
        } else {
            SendSet(m_saveAsNumber, 1, false);
        }
        m_data->CommitSet(stored);
        break;
    case 2: {
        unsigned long long mask = m_mask;
        // The mask serves as the state to return to, so a failed read must leave the old one in
        // place.
        if (m_database->GetMaskValue(GetModuleAddress(), mask, 0) == 0)
            m_mask = mask;
        break;
    }
    case 5:
        // The values already went out with each step. What remains is to commit them and to ask
        // the module for its configuration again.
        m_data->ClearConfigurationStored();
        m_data->CommitConfiguration();
        SendRequest(ModuleTelegram::kConfiguration, 0);
        break;
    case 6:
        m_data->CommitParameters();
        break;
    default:
        break;
    }
}

void CAEModuleCtl::RevertView()
{
    // Undoes the changes of the shown view. Views 0, 5 and 6 have sent each step already, so the
    // old values are sent once more; view 1 asks the module for the set instead.
    m_setGrid->EnableSpin(TRUE, 0);
    m_database->SetMaskValue(GetModuleAddress(), m_mask);
    switch (m_view) {
    case 0:
        m_data->UndoSet(*m_data->GetSet(0));
        SendSet(0, 0, false);
        break;
    case 1:
        m_data->UndoSet(*m_data->GetSet(1));
        FillSetView(*m_data->GetSet(1));
        SendRequest(ModuleTelegram::kSets, m_requestedSet);
        break;
    case 2:
        m_mainGrid->SetCheckBoxes(static_cast<uint32_t>(m_mask));
        m_database->SetMaskValue(GetModuleAddress(), m_mask);
        break;
    case 5:
        m_data->UndoConfiguration();
        m_data->ClearConfigurationStored();
        SendConfiguration();
        break;
    case 6:
        m_data->UndoParameters();
        FillParametersView();
        SendParameters();
        break;
    default:
        break;
    }
}

bool CAEModuleCtl::ViewUnchanged()
{
    CAESet& current = *m_data->GetSet(0);
    CAESet& stored = *m_data->GetSet(1);
    switch (m_view) {
    case 0:
    case 2: {
        unsigned long long mask = 0;
        const bool read = m_database->GetMaskValue(GetModuleAddress(), mask, 0) == 0;
        // Every condition must hold. A failed read of the mask counts as a change, and so does a
        // save-as number that differs from the set's own, as OK would then write to another set.
        return m_data->IsSetUnchanged(current) && m_saveAsNumber == current.m_setNumber.GetValue() &&
               m_mask != kDefaultMask && read && m_mask == mask;
    }
    case 1:
        return m_data->IsSetUnchanged(stored) && m_saveAsNumber == stored.m_setNumber.GetValue();
    case 5:
        return m_data->IsConfigurationUnchanged();
    case 6:
        return m_data->IsParametersUnchanged();
    default:
        return false;
    }
}

void CAEModuleCtl::QueryDeleteEnvelope()
{
    // The auto-repeat must stop first: a message box runs its own message loop, in which a timer
    // would go on stepping behind the question.
    StopAutoRepeat();
    // "No" is the default button, so a hasty Enter keeps the envelope.
    const int answer =
        AskOperator(GetText("WANT_TO_DELETE_ENVELOPE_QUERY"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    m_deleteEnvelope = answer == IDYES ? 1 : 0;
}

// --- Tabs and the quick menu --------------------------------------------------------------------------

void CAEModuleCtl::OnTabChange()
{
    // The query must run while m_view still names the view being left, because the checks for
    // changes and the saving go by m_view.
    QuerySave();
    const int selected = m_tabs->GetCurSel();
    // The tab index is not used as the view number: SetView takes the index and GetView returns
    // the view. Without a selection index 0 is used.
    m_tabs->SetView(selected < 0 ? 0 : selected);
    m_view = m_tabs->GetView();
    if (m_view == 0) {
        CAESet& current = *m_data->GetSet(0);
        SetCell(*m_saveAsGrid, 0, 1, current.m_setNumber.FormatValue());
        m_saveAsNumber = current.m_setNumber.GetValue();
        m_arrow->MoveTo(0, 0, 0);
        m_currentRow = 0;
    } else if (m_view == 1) {
        m_arrow->MoveTo(0, 0, 0);
        m_currentRow = 0;
    } else if (m_view == 2) {
        m_arrow->MoveTo(1, 0, 0);
        m_currentRow = 1;
    }
    // Checkboxes and editor are settled before ShowView fills the grid, and the row under the
    // arrow was reset above, since help code and controls depend on it.
    m_mainGrid->ShowCheckBoxes(m_view == 2 ? SW_SHOW : SW_HIDE);
    m_mainGrid->StartEdit(-1, -1, TRUE);
    ShowView(m_view);
    if (AccessCell(1, 2))
        m_setGrid->EnableSpin(TRUE, 0);
    m_mainGrid->SetScrollPos32(SB_VERT, 0);
    UpdateControls(false);
    // The lParam of 0 carries no width or height, so the size handling run by this message cannot
    // take them from there.
    SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

LRESULT CAEModuleCtl::OnQuickMenuBit(WPARAM wParam, LPARAM lParam)
{
    // The box is written to the database at once. Cancelling still works because m_mask keeps the
    // earlier mask, which RevertView writes back.
    m_database->SetSingleMaskBit(GetModuleAddress(), static_cast<int>(wParam), lParam > 0);
    m_modified = 1;
    MoveCursor(0, static_cast<int>(wParam));
    return 0;
}

}  // namespace EmitBasic
