// The extended combo box on an answering parent: SetCurSel's limits and reports, the notify
// switch, the user's selection, typing and Return against texts set by the program, the list
// opening, plain strings appended as items, the item helpers, and the image list the box owns
// going with it.
#include "CtrlAnswerHost.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqbas/util/gui/ZRComboBoxCtrl.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

// gcc names AddressSanitizer with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KV_HEAP_OF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_HEAP_OF_ASAN 1
#endif
#endif

#if defined(KV_HEAP_OF_ASAN)
#include <sanitizer/allocator_interface.h>
#endif

namespace ZRComboBoxCtrlTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

constexpr UINT kComboId = 602;

// Bytes the heap holds for the program now (glibc's count, or the address sanitizer's).
long long HeapBytesInUse()
{
#if defined(KV_HEAP_OF_ASAN)
    // The sanitizer replaces malloc with its own allocator, so glibc's counters would not follow
    // the program's blocks here.
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // glibc counts blocks taken from its arenas in uordblks and blocks mapped directly in hblkhd.
    // A block of several megabytes may land in either, so only the sum is sure to show it.
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

class ComboCtrl : public ::testing::Test {
protected:
    // Builds a fresh box on the shared host and appends the items in order, index -1 meaning the
    // end. A failed ASSERT leaves only this helper, so the calling test would still run on.
    void Make(DWORD kind, std::vector<const char*> items)
    {
        combo = std::make_unique<CZRComboBoxCtrl>();
        ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | kind, CRect(10, 10, 210, 150), &host, kComboId));
        for (const char* item : items)
            InsertComboItem(combo.get(), -1, item, 0);
        Pump();
    }
    void TearDown() override
    {
        // Tests that loop over Make have already destroyed the last window themselves, yet still
        // hold the object, so this can be a second call.
        if (combo)
            combo->DestroyWindow();
        Pump();
    }

    // Declared before the box because members are destroyed in reverse order: the box, which was
    // given this host as its parent, must go first.
    CAnswerHost host;
    std::unique_ptr<CZRComboBoxCtrl> combo;
};

TEST_F(ComboCtrl, SetCurSelKeepsToTheItemsAndAlwaysReports)
{
    // With three items, 99 is cut to the last index 2 and -1 is raised to 0. An empty list has no
    // valid index, so any request ends at -1.
    struct Row {
        int items;
        int asked;
        int result;
    } const rows[] = {{3, 99, 2}, {3, -1, 0}, {3, 1, 1}, {3, 1, 1}, {0, 0, -1}, {0, 5, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        std::vector<const char*> items{"a", "b", "c"};
        items.resize(static_cast<size_t>(row.items));
        Make(CBS_DROPDOWNLIST, items);
        // Must be read before SetCurSel, which overwrites it; the report's value2 is compared with
        // this earlier selection.
        const int before = combo->GetLastSel();
        host.notified.clear();
        EXPECT_EQ(combo->SetCurSel(row.asked), row.result);
        EXPECT_EQ(combo->GetCurSel(), row.result);
        // One report is due even for the empty list, where it carries -1.
        ASSERT_EQ(host.notified.size(), 1u);
        EXPECT_EQ(host.notified[0].code, kZRComboNotifySelected);
        EXPECT_EQ(host.notified[0].value, row.result);
        EXPECT_EQ(host.notified[0].value2, before);
        EXPECT_EQ(host.notified[0].ctrlId, kComboId);
        EXPECT_EQ(combo->GetLastSel(), row.result);
        combo->DestroyWindow();
    }
}

TEST_F(ComboCtrl, WithoutNotifyNothingReachesTheParentButTheSelectionIsKept)
{
    Make(CBS_DROPDOWNLIST, {"a", "b", "c"});
    combo->EnableNotify(0);
    EXPECT_EQ(combo->SetCurSel(2), 2);
    combo->SetFocus();
    kvtest::ui::KeyClick(combo->m_hWnd, Qt::Key_Up);
    Pump();
    // The record is not cleared in this test, so creating and filling the box must have been
    // silent as well.
    EXPECT_TRUE(host.notified.empty());
    // The Up key moved the selection from 2 to 1, and the box followed it although nobody was
    // told.
    EXPECT_EQ(combo->GetLastSel(), 1);
}

TEST_F(ComboCtrl, TheUsersSelectionReportsTheItemAndThePreviousOne)
{
    Make(CBS_DROPDOWNLIST, {"north", "south", "east"});
    combo->SetCurSel(0);
    host.notified.clear();
    combo->SetFocus();
    kvtest::ui::KeyClick(combo->m_hWnd, Qt::Key_Down);
    Pump();
    ASSERT_EQ(host.notified.size(), 1u);
    EXPECT_EQ(host.notified[0].code, kZRComboNotifySelected);
    EXPECT_EQ(host.notified[0].value, 1);
    EXPECT_EQ(host.notified[0].value2, 0);
    EXPECT_EQ(host.notified[0].text, "south");
    EXPECT_EQ(combo->GetLastSel(), 1);
    EXPECT_EQ(std::string(GetComboText(combo.get()).GetString()), "south");
}

TEST_F(ComboCtrl, TypingIsReportedFillingFromTheProgramIsNot)
{
    Make(CBS_DROPDOWN, {"one"});
    combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    // Replaces the edit text without a key press, so the box has to tell this change from typing.
    combo->SetWindowText("set by the program");
    DeleteAllComboItems(combo.get());
    InsertComboItem(combo.get(), -1, "three", 0);
    Pump();
    EXPECT_TRUE(host.notified.empty());

    // Empties the edit so that the typed "x" is the whole text. This call must stay silent too, as
    // exactly one report is expected below.
    combo->SetWindowText("");
    combo->SetFocus();
    kvtest::ui::TypeText(combo->m_hWnd, "x");
    Pump();
    ASSERT_EQ(host.notified.size(), 1u);
    EXPECT_EQ(host.notified[0].code, kZRComboNotifyTyped);
    EXPECT_EQ(host.notified[0].value, -1);
    EXPECT_EQ(host.notified[0].text, "x");
}

TEST_F(ComboCtrl, ReturnReportsTheTextTwiceWhenAskedFor)
{
    for (int wantReturn : {1, 0}) {
        SCOPED_TRACE(wantReturn);
        Make(CBS_DROPDOWN, {"one"});
        combo->m_bReturn = wantReturn;
        combo->SetFocus();
        kvtest::ui::TypeText(combo->m_hWnd, "42");
        Pump();
        // Drops the reports of the typing, leaving those that Return causes.
        host.notified.clear();
        // The key goes to the line edit inside the box's widget, where the text is edited.
        kvtest::ui::KeyClick(combo->m_hWnd, Qt::Key_Return, Qt::NoModifier,
                             kvtest::ui::WidgetOf(combo->m_hWnd)->findChild<QLineEdit*>());
        Pump();
        // The end of the edit (code 1) follows in either case.
        std::vector<int> codes;
        for (const NotifyCopy& copy : host.notified) {
            codes.push_back(copy.code);
            EXPECT_EQ(copy.text, "42");
            EXPECT_EQ(copy.value, -1);
        }
        if (wantReturn) {
            // The text comes first as code 1, then the key as code 2, then the end of the edit as
            // code 1 again. ASSERT stops here on a mismatch, before element 1 is read.
            ASSERT_EQ(codes, (std::vector<int>{1, 2, 1}));
            EXPECT_EQ(host.notified[1].key, VK_RETURN);
            EXPECT_EQ(host.notified[1].keyFlags, 0);
        } else {
            EXPECT_EQ(codes, (std::vector<int>{1}));
        }
        combo->DestroyWindow();
    }
}

TEST_F(ComboCtrl, OpeningTheListReportsTheSelection)
{
    Make(CBS_DROPDOWNLIST, {"a", "b"});
    combo->SetCurSel(1);
    host.notified.clear();
    combo->ShowDropDown(TRUE);
    Pump();
    combo->ShowDropDown(FALSE);
    Pump();
    // Counted after the list has closed again, so closing must add no report of its own.
    ASSERT_EQ(host.notified.size(), 1u);
    EXPECT_EQ(host.notified[0].code, kZRComboNotifyDropDown);
    EXPECT_EQ(host.notified[0].value, 1);
    EXPECT_EQ(host.notified[0].text, "b");
}

TEST_F(ComboCtrl, PlainStringsAndHelpersWorkOnItems)
{
    Make(CBS_DROPDOWNLIST, {});
    EXPECT_EQ(combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first")), 0);
    EXPECT_EQ(combo->SendMessage(CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("appended, not at 0")), 1);
    // A null string still makes an item, at index 2, whose text reads back empty.
    EXPECT_EQ(combo->SendMessage(CB_ADDSTRING, 0, 0), 2);
    EXPECT_EQ(InsertComboItem(combo.get(), 3, "with data", 0x5150), 3);
    EXPECT_EQ(GetComboItemData(combo.get(), 3), 0x5150u);
    EXPECT_EQ(GetComboItemData(combo.get(), 0), 0u);
    // Index 9 is past the end and gives 0, the same answer as an item without data, so 0 alone
    // does not prove that the item exists.
    EXPECT_EQ(GetComboItemData(combo.get(), 9), 0u);
    CString text;
    combo->GetLBText(1, text);
    EXPECT_EQ(std::string(text.GetString()), "appended, not at 0");
    combo->GetLBText(2, text);
    EXPECT_EQ(std::string(text.GetString()), "");
    COMBOBOXEXITEM item;
    // The mask names the fields that GetItem is to fill; both picture numbers come back equal to
    // the index 3 given on insertion.
    item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = 3;
    ASSERT_TRUE(combo->GetItem(&item));
    EXPECT_EQ(item.iImage, 3);
    EXPECT_EQ(item.iSelectedImage, 3);
    DeleteAllComboItems(combo.get());
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_FALSE(combo->SetImageList(nullptr));
}

TEST_F(ComboCtrl, OwnedImageListIsDestroyedWithTheBox)
{
    // Pictures of 1024 x 1024 pixels: the list's 4 MB strip shows in the heap's count.
    constexpr long long kSide = 1024;
    constexpr long long kStripBytes = kSide * kSide * 4;
    Make(CBS_DROPDOWNLIST, {"a"});
    EXPECT_EQ(combo->m_hImageList, nullptr);
    combo->DestroyWindow();
    combo.reset();  // without a list of its own, nothing else goes

    Make(CBS_DROPDOWNLIST, {"a"});
    // Taken once the box exists, so that the growth measured next comes from the image list.
    const long long empty = HeapBytesInUse();
    combo->m_hImageList = ImageList_Create(static_cast<int>(kSide), static_cast<int>(kSide), ILC_COLOR32, 1, 1);
    ASSERT_NE(combo->m_hImageList, nullptr);
    // A lower bound, since the list needs some memory besides its pixels.
    ASSERT_GE(HeapBytesInUse() - empty, kStripBytes);
    combo->DestroyWindow();
    // Measured after the window has gone, so its memory is not mistaken for the list's. The strip
    // must still be held at this point, because deleting the object is what has to release it.
    const long long withList = HeapBytesInUse();
    combo.reset();
    EXPECT_GE(withList - HeapBytesInUse(), kStripBytes);
}

}  // namespace

}  // namespace ZRComboBoxCtrlTest
