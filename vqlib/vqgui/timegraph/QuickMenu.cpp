/*
 * Holds 22 entries, fills their limits and current values from the module's 18-byte answers, and
 * turns a step on the selected entry into a 19-byte record that is sent back. An entry's index
 * ties everything together: its table row, its bit in the selection mask and its place in the
 * record. Answers go through StoreAnswer, steps through Step. Apart from the flag entries, a step
 * does not change the value shown; that waits for the next call of SetCurrentValues, which also
 * redraws the band.
 */
#include "vqlib/vqgui/timegraph/QuickMenu.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqgui/timegraph/GraphMessages.h"

#include <cstdio>

namespace {

constexpr COLORREF kGrey = 0x868686;

struct EntryRow {
    const char* key;
    int kind;  // 0 choice, 1 number
    const char* unit;
    std::vector<const char*> choices;
    // true: the choices are text keys, looked up again when texts are reloaded; false: they are
    // shown as written.
    bool choicesAreKeys;
    int help;
};

// The row order is fixed by the code below: rows 1 to 5 share one record byte, and rows 2 and 3
// select the limits of rows 11 and 17. There must be no more rows than kEntryCount, as the
// constructor writes m_entries by row number.
const std::vector<EntryRow>& EntryTable()
{
    static const std::vector<EntryRow> rows = {
        {"SET", 1, "", {}, false, 4},
        {"CONTINUOUS_MSRMNT", 0, "", {"FALSE", "TRUE"}, true, 5},
        {"AE_OFFSET_RANGE", 0, "", {"0..25 %", "0..66 %", "0..150 %", "0..200 %"}, false, 6},
        {"VOLTAGE_OFFSETRANGE", 0, "", {"0..25 %", "0..66 %", "0..150 %", "0..200 %"}, false, 21},
        {"AE_AUTOOFFSET", 0, "", {"FALSE", "TRUE"}, true, 24},
        {"VOLTAGE_AUTOOFFSET", 0, "", {"FALSE", "TRUE"}, true, 25},
        {"MEASUREMENT_TIME", 1, "s", {}, false, 7},
        {"AE_INPUT", 0, "", {"S1", "S2", "S3", "S4"}, false, 8},
        {"AE_SIGNAL_SMOOTHING", 0, "", {"3 Hz", "10 Hz", "30 Hz", "100 Hz", "300 Hz"}, false, 9},
        {"AE_FRQ_RANGE", 0, "", {"LOW_FRQ", "MIDDLE_LOW_FRQ", "MIDDLE_HIGH_FRQ", "HIGH"}, true, 10},
        {"AE_AMPLIFICATION", 1, "dB", {}, false, 11},
        {"AE_OFFSET", 1, "%", {}, false, 12},
        {"AE_LIMIT1", 1, "%", {}, false, 13},
        {"AE_LIMIT2", 1, "%", {}, false, 14},
        {"AE_LIMIT3", 1, "%", {}, false, 15},
        {"AE_LIMIT4", 1, "%", {}, false, 16},
        {"VOLTAGE_AMPLIFICATION",
         0,
         "",
         {"0..1 V", "0..2 V", "0..5 V", "0..10 V", "-1..1 V", "-2..2 V", "-5..5 V", "-10..10 V"},
         false,
         20},
        {"VOLTAGE_OFFSET", 1, "%", {}, false, 21},
        {"VOLTAGE_LIMIT", 1, "%", {}, false, 22},
        {"CRASH_AMPLIFICATION",
         0,
         "",
         {"0 dB", "5 dB", "10 dB", "15 dB", "20 dB", "25 dB", "30 dB", "35 dB"},
         false,
         17},
        {"CRASH_OFFSET", 1, "%", {}, false, 18},
        {"CRASH_LIMIT", 1, "%", {}, false, 19},
    };
    return rows;
}

// Bits of record byte 2 that hold the flag entries 1..5: (shift, mask).
struct FlagField {
    int shift;
    int mask;
};
// Slot 0 is a filler so that the entry number can be the index. Bit 7 belongs to none of the
// entries.
constexpr FlagField kFlagFields[6] = {{0, 0}, {0, 1}, {1, 3}, {3, 3}, {5, 1}, {6, 1}};

}  // namespace

BEGIN_MESSAGE_MAP(CQuickMenu, CWnd)
ON_WM_PAINT()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CQuickMenu::CQuickMenu()
{
    Base::CreateBoldGuiFont(&m_font);
    const auto& rows = EntryTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        Entry& entry = m_entries[i];
        entry.textKey = rows[i].key;
        entry.kind = rows[i].kind;
        entry.unit = rows[i].unit;
        entry.helpCode = 0x12000000 + rows[i].help;
        for (const char* choice : rows[i].choices) {
            if (rows[i].choicesAreKeys)
                entry.choiceKeys.push_back(choice);
            entry.choices.emplace_back(choice);
        }
        // Until SetMaxValues is called a choice entry may step through its whole list; a number
        // entry has the limits 0 and 0.
        if (entry.kind == 0)
            entry.maximum = static_cast<int>(entry.choices.size()) - 1;
    }
    for (Entry& entry : m_entries) {
        entry.title = GetText(entry.textKey);
        for (size_t c = 0; c < entry.choiceKeys.size(); ++c)
            entry.choices[c] = GetText(entry.choiceKeys[c]);
    }
}

CQuickMenu::~CQuickMenu() = default;

void CQuickMenu::StoreAnswer(const BYTE* answer, Field field)
{
    if (answer == nullptr)
        return;
    // The three kinds of answer share one layout; `field` picks which member of the entry receives
    // the byte.
    auto put = [&](int index, int value) {
        Entry& entry = m_entries[static_cast<size_t>(index)];
        switch (field) {
        case kMinimum:
            entry.minimum = value;
            break;
        case kMaximum:
            entry.maximum = value;
            break;
        case kCurrent:
            (entry.kind == 1 ? entry.value : entry.choice) = value;
            break;
        }
    };
    // Byte 0 is entry 0, byte 1 is split among entries 1 to 5, and byte k from 2 on is entry k +
    // 4, so byte 17 ends at entry 21. A byte 1 of 0x2D gives the flag entries 1, 2, 1, 1 and 0.
    put(0, answer[0]);
    for (int flag = 1; flag <= 5; ++flag)
        put(flag, (answer[1] >> kFlagFields[flag].shift) & kFlagFields[flag].mask);
    for (int k = 2; k < kAnswerSize; ++k)
        put(k + 4, answer[k]);
}

void CQuickMenu::SetMinValues(const BYTE* answer)
{
    StoreAnswer(answer, kMinimum);
}

void CQuickMenu::SetMaxValues(const BYTE* answer)
{
    StoreAnswer(answer, kMaximum);
}

void CQuickMenu::SetCurrentValues(const BYTE* answer)
{
    if (answer == nullptr)
        return;
    StoreAnswer(answer, kCurrent);
    // The record is the answer moved up by one byte; byte 0 stays zero. From here on Step and
    // StoreSet may send.
    for (int i = 0; i < kAnswerSize; ++i)
        m_record[static_cast<size_t>(i) + 1] = answer[i];
    m_recordKnown = true;
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

// The upper ends of the offset range choices in the table, in percent; a choice outside the list
// gets the smallest range.
int CQuickMenu::OffsetRangeLimit(int rangeEntry) const
{
    switch (m_entries[static_cast<size_t>(rangeEntry)].choice) {
    case 1:
        return 66;
    case 2:
        return 150;
    case 3:
        return 200;
    default:
        return 25;
    }
}

void CQuickMenu::Send(int address, const BYTE* data) const
{
    SendData(ModuleTelegram::kSets, address & 0xFF, data, kRecordSize);
}

void CQuickMenu::Step(int address, bool up)
{
    if (!m_recordKnown)
        return;  // nothing known yet of the set: no byte of it is sent
    const int s = m_selected;
    Entry& entry = m_entries[static_cast<size_t>(s)];
    // Steps wrap around: with limits 0 to 3, up from 3 gives 0 and down from 0 gives 3. The top is
    // a parameter because the offsets do not use entry.maximum.
    auto next = [&](int current, int top) {
        if (up)
            return current < top ? current + 1 : entry.minimum;
        return current > entry.minimum ? current - 1 : top;
    };
    if (s == 0) {
        // Changing the set sends its new number in byte 1 and 0xFF in the bytes after it, not the
        // parameters held in m_record. Neither the record nor entry.value changes, so a second
        // step before the next current answer sends the same number again.
        BYTE telegram[kRecordSize];
        telegram[0] = 0;
        telegram[1] = static_cast<BYTE>(next(entry.value, entry.maximum));
        for (int i = 2; i < kRecordSize; ++i)
            telegram[i] = 0xFF;
        Send(address, telegram);
        return;
    }
    if (s >= 1 && s <= 5) {
        // The new choice is stored at once because the shared byte is rebuilt from the choices of
        // the five flag entries. Bit 7 is carried over from the record. Choices 1, 2, 1, 1 and 0
        // give 1 + 4 + 8 + 32 = 0x2D.
        entry.choice = next(entry.choice, entry.maximum);
        int flags = m_record[2] & 0x80;
        for (int flag = 1; flag <= 5; ++flag)
            flags |= (m_entries[static_cast<size_t>(flag)].choice & kFlagFields[flag].mask) << kFlagFields[flag].shift;
        m_record[2] = static_cast<BYTE>(flags);
    } else if (s == 11 || s == 17) {
        if (entry.kind == 1) {
            // The top of an offset follows the range chosen in entry 2 or 3: with choice 1 there,
            // stepping up from 66 returns to the minimum.
            const int limit = OffsetRangeLimit(s == 11 ? 2 : 3);
            m_record[static_cast<size_t>(s) - 3] = static_cast<BYTE>(next(entry.value, limit));
        }
    } else {
        const int current = entry.kind == 1 ? entry.value : entry.choice;
        // Entry s sits in record byte s - 3, as answer byte k is entry k + 4 and record byte k +
        // 1: entry 6 is byte 3, entry 21 is byte 18.
        m_record[static_cast<size_t>(s) - 3] = static_cast<BYTE>(next(current, entry.maximum));
    }
    Send(address, m_record.data());
}

void CQuickMenu::Increment(int address)
{
    Step(address, true);
}

void CQuickMenu::Decrement(int address)
{
    Step(address, false);
}

void CQuickMenu::StoreSet(int address)
{
    if (!m_recordKnown)
        return;
    BYTE telegram[kRecordSize];
    // The set number goes in byte 0 with byte 1 zero, the reverse of a step: for set 3 a step's
    // record begins 0, 3 and this one 3, 0.
    telegram[0] = m_record[1];
    telegram[1] = 0;
    for (int i = 2; i < kRecordSize; ++i)
        telegram[i] = m_record[static_cast<size_t>(i)];
    Send(address, telegram);
}

void CQuickMenu::SelectionChanged()
{
    if (GetSafeHwnd() == nullptr)
        return;
    Invalidate(FALSE);
    // A hidden band posts no help code; OnShowWindow does so when it appears.
    if (IsWindowVisible())
        PostHelpContext();
}

void CQuickMenu::PostHelpContext() const
{
    // Three levels up: graph, page, host view. If one of them is missing, nothing is posted.
    CWnd* graph = GetParent();
    CWnd* page = graph != nullptr ? graph->GetParent() : nullptr;
    CWnd* view = page != nullptr ? page->GetParent() : nullptr;
    if (view != nullptr)
        view->PostMessage(WM_SETHELPCONTEXT, static_cast<WPARAM>(m_entries[static_cast<size_t>(m_selected)].helpCode),
                          0);
}

void CQuickMenu::SelectNext()
{
    // Only the low 22 bits stand for entries. Without one of them set, the loop below would not
    // end.
    if ((m_mask & 0x3FFFFFu) == 0)
        return;
    do {
        m_selected = m_selected >= kEntryCount - 1 ? 0 : m_selected + 1;
    } while ((m_mask & (1u << m_selected)) == 0);
    SelectionChanged();
}

void CQuickMenu::SelectPrevious()
{
    if ((m_mask & 0x3FFFFFu) == 0)
        return;
    do {
        m_selected = m_selected <= 0 ? kEntryCount - 1 : m_selected - 1;
    } while ((m_mask & (1u << m_selected)) == 0);
    SelectionChanged();
}

// Takes the lowest entry allowed by the mask. Unlike the other two selection methods it posts no
// help code.
void CQuickMenu::SelectFirst()
{
    m_selected = 0;
    while ((m_mask & (1u << m_selected)) == 0 && (m_mask & 0x3FFFFFu) != 0)
        m_selected = m_selected >= kEntryCount - 1 ? 0 : m_selected + 1;
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CQuickMenu::SetMask(DWORD mask)
{
    // A mask that allows no entry is ignored and the old one stays. The selection is not moved
    // here.
    if ((mask & 0x3FFFFFu) != 0)
        m_mask = mask;
}

void CQuickMenu::ReloadTexts()
{
    for (Entry& entry : m_entries) {
        entry.title = GetText(entry.textKey);
        // Fixed texts have no keys, so their choices are left alone; values and selection stay
        // too.
        for (size_t c = 0; c < entry.choiceKeys.size(); ++c)
            entry.choices[c] = GetText(entry.choiceKeys[c]);
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

CString CQuickMenu::ValueText(const Entry& entry) const
{
    CString text;
    if (entry.kind == 1) {
        text.Format("%d", entry.value);
    } else if (entry.choice >= 0 && static_cast<size_t>(entry.choice) < entry.choices.size()) {
        text = entry.choices[static_cast<size_t>(entry.choice)];
    } else {
        // Answers are stored unchecked, so a choice may lie beyond the list: 9 among four choices
        // shows as "<9>".
        text.Format("<%d>", entry.choice);
    }
    if (!entry.unit.IsEmpty())
        text += " " + entry.unit;
    return text;
}

void CQuickMenu::GetEntryText(int index, CString& text) const
{
    text.Empty();
    if (index < 0 || index >= kEntryCount)
        return;
    const Entry& entry = m_entries[static_cast<size_t>(index)];
    text = entry.title + "=" + ValueText(entry);
}

void CQuickMenu::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kGrey);
    CFont* oldFont = dc.SelectObject(&m_font);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    const Entry& entry = m_entries[static_cast<size_t>(m_selected)];
    const CString title = entry.title + ":";
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(5, 0, title);
    dc.SetTextColor(kGrey);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetBkMode(OPAQUE);
    // The value's position is estimated from the average character width: a title of 12
    // characters, 8 pixels wide on average, puts it at x = 106.
    dc.TextOut(title.GetLength() * metrics.tmAveCharWidth + 10, 0, ValueText(entry));
    dc.SelectObject(oldFont);
}

void CQuickMenu::OnShowWindow(BOOL show, UINT status)
{
    CWnd::OnShowWindow(show, status);
    if (show && GetSafeHwnd() != nullptr)
        PostHelpContext();
}
