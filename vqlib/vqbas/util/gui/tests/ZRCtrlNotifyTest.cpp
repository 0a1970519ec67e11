// The notification record, the window positions with their map and its archive form, and
// TrackMouse.
#include "UtilGuiTestSupport.h"

#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

#include <gtest/gtest.h>

#include <string>

namespace ZRCtrlNotifyTest {

using namespace guitest;

namespace {

// Each row pairs one zero with one non-zero argument, id 0 with value 0x1234 and id 311 with value
// 0, so an id and a value stored in each other's field would show up in both rows.
TEST(ZRCtrlNotify, CarriesTheControlItsIdValueAndCursor)
{
    CTestHost host;
    struct IdCase {
        UINT id;
        LPARAM value;
    };
    for (const IdCase& c : {IdCase{0, 0x1234}, IdCase{311, 0}}) {
        SCOPED_TRACE(c.id);
        CStatic control;
        ASSERT_TRUE(control.Create("x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 10), &host, c.id));
        // The record takes the pointer position itself, as no argument passes it in. It is read
        // here directly before the construction, and the comparison below holds only while the
        // pointer rests between the two.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        const CZRCtrlNotify record(&control, kZRCtrlNotifyLinkClicked, c.value);
        // The bare number pins the value behind kZRCtrlNotifyLinkClicked, so renumbering the
        // constant fails here even though the code still compiles.
        EXPECT_EQ(record.m_nCode, 4);
        EXPECT_EQ(record.m_lValue, c.value);
        EXPECT_EQ(record.m_lValueCopy, c.value);
        EXPECT_EQ(record.m_lValue2, 0);
        EXPECT_EQ(record.m_lValue3, 0);
        EXPECT_EQ(record.m_nCtrlID, c.id);
        EXPECT_EQ(record.m_pCtrl, &control);
        EXPECT_EQ(record.m_ptCursor, CPoint(cursor));
        EXPECT_EQ(record.m_nNumber1, 0);
        EXPECT_EQ(record.m_nNumber2, 0);
        EXPECT_TRUE(record.m_strText.IsEmpty());
        EXPECT_EQ(record.m_lReserved, 0);
    }
    // Without a control the id falls back to 0 and the pointer stays null, but the code is still
    // stored. A receiver therefore has to check m_pCtrl before using it, since id 0 also occurs
    // with a real control, as in the first row above.
    const CZRCtrlNotify none(nullptr, kZRCtrlNotifyFilesDropped, 7);
    EXPECT_EQ(none.m_nCtrlID, 0u);
    EXPECT_EQ(none.m_pCtrl, nullptr);
    EXPECT_EQ(none.m_nCode, 18);
}

// Builds one record through each of the longer constructors and checks the same fields on all of
// them, so a field that a form does not take must read as zero or empty.
TEST(ZRCtrlNotify, TheOtherFormsFillTextSecondValueOrKey)
{
    CTestHost host;
    CStatic control;
    ASSERT_TRUE(control.Create("x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 10), &host, 42));
    struct FormCase {
        const char* what;
        CZRCtrlNotify record;
        LPARAM second;
        int keyCode, keyFlags;
        const char* text;
    };
    // The argument types choose the constructor: an LPARAM in fourth place is the second value, a
    // CString the text, and two UINTs the key code and its flags. The braces keep the numbers from
    // being passed as plain int.
    const FormCase cases[] = {
        {"second value", CZRCtrlNotify(&control, 1, 3, LPARAM{7}), 7, 0, 0, ""},
        {"text", CZRCtrlNotify(&control, 8, 5, CString("new label")), 0, 0, 0, "new label"},
        {"key", CZRCtrlNotify(&control, 2, 9, UINT{0x0D}, UINT{0x1C0001}), 0, 0x0D, 0x1C0001, ""},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.record.m_lValue2, c.second);
        EXPECT_EQ(c.record.m_lValue3, c.second);              // the third value repeats the second
        EXPECT_EQ(c.record.m_lValueCopy, c.record.m_lValue);  // the fourth repeats the first
        EXPECT_EQ(c.record.m_nNumber1, c.keyCode);
        EXPECT_EQ(c.record.m_nNumber2, c.keyFlags);
        EXPECT_EQ(c.record.m_strText, c.text);
        EXPECT_EQ(c.record.m_nCtrlID, 42u);
        EXPECT_EQ(c.record.m_pCtrl, &control);
        EXPECT_EQ(c.record.m_lReserved, 0);
    }
}

// The value -100 in all four fields stands for "unset". A negative number alone does not mean
// that: the copy must carry -20 through as an ordinary coordinate.
TEST(ZRWndPosition, StartsUnsetAndCopiesAllFour)
{
    const CZRWndPosition fresh;
    EXPECT_EQ(fresh.m_nX, -100);
    EXPECT_EQ(fresh.m_nY, -100);
    EXPECT_EQ(fresh.m_nWidth, -100);
    EXPECT_EQ(fresh.m_nHeight, -100);

    CZRWndPosition set;
    set.m_nX = 10;
    set.m_nY = -20;
    set.m_nWidth = 300;
    set.m_nHeight = 400;
    const CZRWndPosition copy(set);
    CZRWndPosition assigned;
    assigned = set;
    // The cast gives both list elements the type pointer to const; &copy and &assigned differ in
    // constness, and the list's type could not be deduced from them.
    for (const CZRWndPosition* p : {&copy, static_cast<const CZRWndPosition*>(&assigned)}) {
        EXPECT_EQ(p->m_nX, 10);
        EXPECT_EQ(p->m_nY, -20);
        EXPECT_EQ(p->m_nWidth, 300);
        EXPECT_EQ(p->m_nHeight, 400);
    }

    // A map entry is a copy; setting a key again replaces it; a new key reads as unset.
    CZRWndPositionMap map;
    map.SetAt(5, set);
    set.m_nX = 11;
    CZRWndPosition read;
    ASSERT_TRUE(map.Lookup(5, read));
    EXPECT_EQ(read.m_nX, 10);
    map.SetAt(5, set);
    ASSERT_TRUE(map.Lookup(5, read));
    EXPECT_EQ(read.m_nX, 11);
    // Indexing with a key the map lacks inserts a default-constructed entry, hence the -100.
    // Lookup is the way to ask without adding anything.
    EXPECT_EQ(map[6].m_nHeight, -100);
}

// Stores one entry and compares the bytes, then loads those same bytes into a map that already
// holds entries. Loading from the written-out bytes rather than the stored file keeps the two
// directions from hiding a shared layout error.
TEST(ZRWndPositionMap, ArchiveFormIsCountThenRawKeyAndCoordinates)
{
    CZRWndPositionMap map;
    CZRWndPosition position;
    position.m_nX = 1;
    position.m_nY = 2;
    position.m_nWidth = 3;
    position.m_nHeight = -1;
    map.SetAt(7, position);

    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        map.Serialize(archive);
        // Close flushes the archive's buffer into the memory file, whose contents are read below.
        archive.Close();
    }
    // Numbers are stored with the low byte first, so the height -1 becomes four FF bytes. The
    // sizes add up to 2 for the count, 4 for the id and 4 * 4 for the coordinates, 22 in all. The
    // length must be given because the text holds zero bytes and would otherwise end after the
    // first 01.
    const std::string expected("\x01\x00"          // the element count
                               "\x07\x00\x00\x00"  // the id
                               "\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\xFF\xFF\xFF\xFF",
                               22);
    EXPECT_EQ(std::string(file.GetData()), expected);

    // Reading replaces the entries it reads and keeps the others.
    CZRWndPositionMap loaded;
    CZRWndPosition other;
    other.m_nX = 99;
    loaded.SetAt(7, other);
    loaded.SetAt(9, other);
    CMemFile source(expected.data(), static_cast<UINT>(expected.size()));
    {
        CArchive archive(&source, CArchive::load);
        loaded.Serialize(archive);
    }
    CZRWndPosition read;
    ASSERT_TRUE(loaded.Lookup(7, read));
    EXPECT_EQ(read.m_nX, 1);
    EXPECT_EQ(read.m_nHeight, -1);
    ASSERT_TRUE(loaded.Lookup(9, read));
    EXPECT_EQ(read.m_nX, 99);
    // Key 7 was overwritten in place and key 9 was not in the archive, so the count stays at 2 and
    // does not grow to 3.
    EXPECT_EQ(loaded.GetCount(), 2);
}

TEST(TrackMouse, AsksForTheMessagesOfAWindowOnly)
{
    CTestHost host;
    CStatic control;
    ASSERT_TRUE(control.Create("x", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 40, 20), &host, 3));
    // Lets the control finish its first painting. An update region left over from its creation
    // would make the check for no pending repaint fail further down.
    kvtest::ui::Pump();
    // With TME_QUERY the call starts no tracking but fills the structure with what is active now;
    // flags of 0 mean that nothing is tracked.
    const auto tracked = [&] {
        TRACKMOUSEEVENT query{};
        query.cbSize = sizeof(query);
        query.dwFlags = TME_QUERY;
        query.hwndTrack = control.m_hWnd;
        ::TrackMouseEvent(&query);
        return query.dwFlags;
    };
    TrackMouse(nullptr, TME_LEAVE, 0, TRUE);  // asks nothing, and does not fail
    // A CWnd that was never created has a null m_hWnd, which has to be treated like the null
    // pointer above.
    CWnd without;
    TrackMouse(&without, TME_LEAVE, 0, TRUE);
    EXPECT_EQ(tracked(), 0u);

    // The last argument decides about repainting: with FALSE the control has no update region
    // after the call, with TRUE it has one, while leave tracking is requested by the same flag in
    // both calls.
    TrackMouse(&control, TME_LEAVE, 0, FALSE);
    EXPECT_EQ(tracked() & TME_LEAVE, static_cast<DWORD>(TME_LEAVE));
    EXPECT_FALSE(::GetUpdateRect(control.m_hWnd, nullptr, FALSE));
    TrackMouse(&control, TME_LEAVE, 0, TRUE);
    EXPECT_TRUE(::GetUpdateRect(control.m_hWnd, nullptr, FALSE));
}

}  // namespace

}  // namespace ZRCtrlNotifyTest
