// The date and time picker: the value set by the program and read back in local time (TZ),
// no time with DTS_SHOWNONE, dates the calendar cannot show, the user's change reported to
// the parent with the new value, and the focus notifications.
#include "UiTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/DateTimeCtrl.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace DateTimeCtrlTests {

using namespace uitest;

namespace {

// Local time is UTC for the length of a test.
class UtcZone {
public:
    // The member sets the variable before this body runs, and the C library reads TZ only when
    // tzset() is called, so the call has to come second.
    UtcZone() : m_tz("TZ", "UTC") { tzset(); }
    ~UtcZone() { tzset(); }
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

private:
    kvtest::ScopedEnv m_tz;
};

// One WM_NOTIFY as the parent received it. Time and flags are filled only for DTN_DATETIMECHANGE
// and stay zero otherwise; since GDT_VALID is also zero, check the code before reading the flags.
struct Change {
    UINT code;
    SYSTEMTIME time;
    DWORD flags;
};

class DateTimePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("Dates", CRect(0, 0, 300, 200)));
        // The handler holds the fixture's this pointer and returns false on every path without
        // touching the result, so it only records.
        parent.onMessage = [this](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message != WM_NOTIFY)
                return false;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            Change change{header->code, {}, 0};
            if (header->code == DTN_DATETIMECHANGE) {
                // The wider structure may be read only once the code is known; its first member is
                // the NMHDR. The values are copied because the pointer is good only during the
                // message.
                change.time = reinterpret_cast<const NMDATETIMECHANGE*>(lParam)->st;
                change.flags = reinterpret_cast<const NMDATETIMECHANGE*>(lParam)->dwFlags;
            }
            changes.push_back(change);
            return false;
        };
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        Pump();
    }
    size_t CountOf(UINT code) const
    {
        size_t n = 0;
        for (const Change& c : changes)
            n += c.code == code ? 1 : 0;
        return n;
    }

    // Declared first, so the zone is set before the window and the list are built and is destroyed
    // after them.
    UtcZone zone;
    RecordingWnd parent;
    std::vector<Change> changes;
};

TEST_F(DateTimePicker, TheProgramsTimeReadsBackInLocalTimeWithoutANotification)
{
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_RIGHTALIGN, CRect(10, 10, 150, 32), &parent, 7));
    struct Case {
        CTime time;
        int year, month, day, hour;
    };
    // The cases are the epoch, a leap day with a time of day, and 86400 * 365 = 31536000 seconds;
    // 1970 has 365 days, so the last one is midnight on 1 January 1971.
    const Case cases[] = {
        {CTime(0), 1970, 1, 1, 0},
        {CTime(2024, 2, 29, 13, 5, 7), 2024, 2, 29, 13},
        {CTime(86400 * 365), 1971, 1, 1, 0},
    };
    // Each value goes in as a CTime and comes back twice: split into SYSTEMTIME fields, then as a
    // CTime that must match to the second.
    for (const Case& c : cases) {
        ASSERT_TRUE(picker.SetTime(&c.time));
        SYSTEMTIME shown{};
        ASSERT_EQ(picker.GetTime(&shown), static_cast<DWORD>(GDT_VALID));
        EXPECT_EQ(shown.wYear, c.year);
        EXPECT_EQ(shown.wMonth, c.month);
        EXPECT_EQ(shown.wDay, c.day);
        EXPECT_EQ(shown.wHour, c.hour) << "the time of day is kept beside the date";
        CTime back;
        ASSERT_EQ(picker.GetTime(back), static_cast<DWORD>(GDT_VALID));
        EXPECT_EQ(back.GetTime(), c.time.GetTime());
    }
    // Runs the queue before counting, so that a notification delivered late would be seen too.
    Pump();
    EXPECT_EQ(CountOf(DTN_DATETIMECHANGE), 0u);

    // The calendar has no day before 1601; an impossible date is refused and changes nothing.
    SYSTEMTIME early{1600, 12, 0, 31, 0, 0, 0, 0};
    // The third field is the day of the week and the fourth the day, so this is 30 February 2023.
    SYSTEMTIME impossible{2023, 2, 0, 30, 0, 0, 0, 0};
    EXPECT_FALSE(picker.SetTime(&early));
    EXPECT_FALSE(picker.SetTime(&impossible));
    CTime kept;
    picker.GetTime(kept);
    // The last accepted value was the third case, so a refusal has to leave 1971 in place.
    EXPECT_EQ(kept.GetTime(), cases[2].time.GetTime());
}

TEST_F(DateTimePicker, NoTimeOnlyWithShowNone)
{
    CDateTimeCtrl strict;
    CDateTimeCtrl optional;
    ASSERT_TRUE(strict.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 32), &parent, 8));
    ASSERT_TRUE(optional.Create(WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, CRect(10, 40, 150, 62), &parent, 9));
    // The cast picks the CTime overload, as a bare nullptr would fit more than one pointer type.
    // Without DTS_SHOWNONE the call is refused and the picker still reports a valid time.
    EXPECT_FALSE(strict.SetTime(static_cast<const CTime*>(nullptr)));
    SYSTEMTIME time{};
    EXPECT_EQ(strict.GetTime(&time), static_cast<DWORD>(GDT_VALID));
    EXPECT_TRUE(optional.SetTime(static_cast<const CTime*>(nullptr)));
    EXPECT_EQ(optional.GetTime(&time), static_cast<DWORD>(GDT_NONE));
    // Setting a real time ends the state without a time, so GDT_NONE gives way to GDT_VALID.
    EXPECT_TRUE(optional.SetTime(CTime(0)));
    EXPECT_EQ(optional.GetTime(&time), static_cast<DWORD>(GDT_VALID));
}

TEST_F(DateTimePicker, TheUsersChangeAndTheFocusAreReportedToTheParent)
{
    CDateTimeCtrl picker;
    CDateTimeCtrl other;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 150, 32), &parent, 11));
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 40, 150, 62), &parent, 12));
    ASSERT_TRUE(picker.SetTime(CTime(2020, 5, 10, 0, 0, 0)));
    Pump();
    // The picker must hold the focus before the key is sent, and the later NM_KILLFOCUS depends on
    // it having had the focus.
    picker.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return CountOf(NM_SETFOCUS) >= 1; }));

    KeyClick(picker.m_hWnd, Qt::Key_Up);  // steps the section under the cursor, the day
    ASSERT_TRUE(PumpUntil([&] { return CountOf(DTN_DATETIMECHANGE) >= 1; }));
    SYSTEMTIME now{};
    ASSERT_EQ(picker.GetTime(&now), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(now.wYear, 2020);
    EXPECT_EQ(now.wMonth, 5);
    EXPECT_EQ(now.wDay, 11);
    Change reported{};
    // Keeps the last change recorded. The key steps 10 May to 11 May, and the notification must
    // carry the same new day that GetTime returns.
    for (const Change& c : changes)
        if (c.code == DTN_DATETIMECHANGE)
            reported = c;
    EXPECT_EQ(reported.flags, static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(reported.time.wDay, 11);

    // Moving the focus to the sibling takes it from the picker. A Change does not store its
    // sender, so only the code is checked.
    other.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return CountOf(NM_KILLFOCUS) >= 1; }));
}

}  // namespace

}  // namespace DateTimeCtrlTests
