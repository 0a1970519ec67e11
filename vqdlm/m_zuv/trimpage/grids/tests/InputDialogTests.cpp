// The screw-table dialog and the input boxes inside a recording control and page window: the
// value editor's filter and its reports, adding, confirming, deleting and moving between
// entries, a new table whose name was not given, and the save-as box's OK button.
#include "vqdlm/m_zuv/trimpage/grids/InputDialogs.h"

#include "platform/testing/ui/UiTestKit.h"

#include "GridsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace inputdialogtests {

using namespace Trimpage;

namespace {

// A window that records the messages in the WM_USER range it gets.
class CRecorder : public CWnd {
public:
    // Without a parent the recorder is a top-level popup; with one it is a visible child. This
    // builds the chain control, page, dialog that the tests listen on.
    CRecorder(CWnd* parent, const char* title)
    {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        if (parent)
            Create(cls, title, WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 580), parent, 5);
        else
            CreateEx(0, cls, title, WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    }
    // Destroying the window here, while the received list still exists, lets WindowProc run for
    // the last messages. The handle is tested because a child window is already gone if its parent
    // was destroyed first.
    ~CRecorder() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The range is 0x400 to 0x4FF, so 0x429 and 0x434 are both kept. The message is still
        // passed on, so recording does not change how the window behaves.
        if (message >= WM_USER && message < WM_USER + 0x100)
            received.push_back({message, wParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Got {
        UINT message;
        WPARAM wParam;
        // EXPECT_EQ compares message and wParam together through this operator; lParam is not
        // recorded.
        bool operator==(const Got&) const = default;
    };
    std::vector<Got> received;
};

struct AdminPage {
    AdminPage()
    {
        RegisterInputDialogTemplates();
        admin.SetPageWindow(&page);
        // A fatal assertion cannot be used in a constructor, so a failed Create is reported but
        // the test body still runs.
        EXPECT_TRUE(admin.Create(&page));
        admin.MoveWindow(0, 0, 760, 560);
        kvtest::ui::Pump();
    }
    // The declaration order matters: page takes control as its parent, and destruction runs
    // backwards, so the dialog goes first, then page, then control.
    CRecorder control{nullptr, "control"};
    CRecorder page{&control, "page"};
    CScrewTableAdmin admin;
};

// The flags go into the high word of lParam and the repeat count 1 into the low word: 59 gives
// 0x3B0001. The cast through unsigned char keeps a negative char from being sign-extended in
// wParam.
void Type(CWnd& edit, char c, UINT flags = 0)
{
    edit.SendMessage(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), static_cast<LPARAM>(flags) << 16 | 1);
}

CStringList List(std::initializer_list<const char*> texts)
{
    CStringList list;
    for (const char* t : texts)
        list.AddTail(t);
    return list;
}

TEST(ScrewTableAdmin, TheEditorTakesNumbersAndReportsItsState)
{
    AdminPage s;
    s.admin.AddEntry();
    EXPECT_TRUE(s.admin.IsEditing());
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(s.control.received.empty());
    EXPECT_EQ(s.control.received.back(), (CRecorder::Got{0x429, 176}));
    // Five characters are sent and four arrive: the filter drops the letter and keeps digits and
    // the point.
    for (const char c : {'1', '2', 'a', '.', '5'})
        Type(s.admin.Editor(), c);
    CString text;
    s.admin.Editor().GetWindowText(text);
    EXPECT_STREQ(text, "12.5");
    EXPECT_EQ(s.control.received.back(), (CRecorder::Got{0x429, 240}));
    // With 59 in the flags the character is reported to the page and not entered; the weight
    // confirmed below is still 12.5.
    Type(s.admin.Editor(), 't', 59);
    EXPECT_EQ(s.page.received.back(), (CRecorder::Got{0x434, 23}));
    s.admin.Editor().SendMessage(WM_KEYDOWN, VK_F7, 0);
    s.admin.Editor().SetFocus();
    s.admin.Editor().SendMessage(WM_KEYDOWN, VK_F7, 0);
    EXPECT_EQ(s.page.received.back(), (CRecorder::Got{0x434, 15}));
    EXPECT_TRUE(s.admin.ConfirmEntry());
    EXPECT_FALSE(s.admin.IsEditing());
    EXPECT_EQ(s.control.received.back(), (CRecorder::Got{0x429, 255}));
    CStringList weights;
    s.admin.GetScrewWeights(weights);
    ASSERT_EQ(weights.GetCount(), 1);
    EXPECT_STREQ(weights.GetHead(), "12.5");
}

TEST(ScrewTableAdmin, IndexColumnBeforeAndAfterATableIsSet)
{
    AdminPage s;
    // Row 0 is the header. Before a table is set the index column counts from 0, so row 3 shows 2;
    // afterwards it shows the row number itself.
    EXPECT_STREQ(s.admin.Entries().GetItemText(1, 0), "0");
    EXPECT_STREQ(s.admin.Entries().GetItemText(3, 0), "2");
    s.admin.SetScrewWeights(List({"1.00", "2.00", "3.00"}));
    EXPECT_STREQ(s.admin.Entries().GetItemText(1, 0), "1");
    EXPECT_STREQ(s.admin.Entries().GetItemText(3, 0), "3");
    EXPECT_EQ(s.admin.GetCurrentRow(), 1);
}

TEST(ScrewTableAdmin, CursorWrapsAndDeletingReportsWhatRemains)
{
    AdminPage s;
    s.admin.SetScrewWeights(List({"1.00", "2.00"}));
    s.admin.MoveCursor(1);  // up from row 1: the last row
    EXPECT_EQ(s.admin.GetCurrentRow(), 2);
    s.admin.MoveCursor(0);  // down from the last row: row 1
    EXPECT_EQ(s.admin.GetCurrentRow(), 1);
    // The cursor is on row 1, so 1.00 goes and 2.00 moves up. The control is sent 255 while an
    // entry remains and 247 once only the header row is left.
    s.admin.DeleteEntry();
    EXPECT_EQ(s.control.received.back(), (CRecorder::Got{0x429, 255}));
    EXPECT_STREQ(s.admin.Entries().GetItemText(1, 1), "2.00");
    EXPECT_STREQ(s.admin.Entries().GetItemText(1, 0), "1");  // not renumbered
    s.admin.DeleteEntry();
    EXPECT_EQ(s.control.received.back(), (CRecorder::Got{0x429, 247}));
    EXPECT_EQ(s.admin.Entries().GetRowCount(), 1);
}

TEST(ScrewTableAdmin, ANewTableWithoutANameReportsEvent20)
{
    AdminPage s;
    s.admin.SetTableName("");  // the input box is left unanswered: cancelled, empty
    EXPECT_EQ(s.page.received.back(), (CRecorder::Got{0x434, 20}));
    EXPECT_STREQ(s.admin.GetTableName(), "");
    // A name that is not empty is taken as it stands, with its blank and quotes.
    s.admin.SetTableName("M4 'short'");
    EXPECT_STREQ(s.admin.GetTableName(), "M4 'short'");
}

TEST(SaveAsEdit, OkNeedsACharacterOtherThanABlank)
{
    RegisterInputDialogTemplates();
    CRecorder control(nullptr, "control");
    CSaveAsEdit box(&control);
    ASSERT_TRUE(box.Create(CSaveAsEdit::IDD, &control));
    struct Case {
        const char* text;
        BOOL enabled;
    };
    // The order of the cases matters: the empty text follows an enabled state, so the last case
    // shows that the button is disabled again and not merely left disabled.
    for (const Case c : {Case{"   ", FALSE}, Case{" a", TRUE}, Case{"", FALSE}}) {
        box.SetDlgItemText(CSaveAsEdit::kName, c.text);
        kvtest::ui::Pump();
        EXPECT_EQ(box.GetDlgItem(IDOK)->IsWindowEnabled(), c.enabled) << "'" << c.text << "'";
    }
    box.DestroyWindow();
}

}  // namespace

}  // namespace inputdialogtests
