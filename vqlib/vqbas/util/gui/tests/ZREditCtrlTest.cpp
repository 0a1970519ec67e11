// The number edit on an answering parent: reading and writing per input mode, calculator mode
// through an installed evaluator, the red invalid entry, the change and key notifications with
// synthesised typing, Ctrl+Space, the dialog code and the context menu.
#include "CtrlAnswerHost.h"
#include "UtilGuiTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Menu.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqlib/vqbas/util/gui/ZREditCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace ZREditCtrlTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

// Each test gets a fresh CZREditCtrl, created as a child of a CAnswerHost, which collects the
// notifications the edit sends. Tests set the input mode first, then put text in through calls or
// synthesised input, and compare the window text, the return values, the painted pixels or the
// host's list. Calculator tests go through one evaluator hook that outlives a single edit, so the
// fixture swaps in its own evaluator and puts the earlier one back afterwards. Pump lets queued
// messages arrive before results are checked.
constexpr UINT kEditId = 501;

// A calculator fixture: "a*b+c" of integers and plain numbers; anything else fails.
bool EditTestEvaluator(LPCTSTR text, double& value, int numberBase, int angleFlag)
{
    // The edit has to pass 1 as the angle flag; with another value every calculation by this
    // evaluator would fail.
    if (angleFlag != 1)
        return false;
    int a = 0, b = 0, c = 0;
    char rest = 0;
    // The trailing %c detects leftovers: "2*3+1" converts exactly three items and gives 7, while
    // "2*3+1x" converts four and falls through to the plain number reading, which stops at the
    // asterisk and fails.
    if (numberBase == 10 && std::sscanf(text, "%d*%d+%d%c", &a, &b, &c, &rest) == 3) {
        value = a * b + c;
        return true;
    }
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    // The whole text must be one number. An empty text leaves end at the start, and "2*x" leaves
    // end at "*x"; both fail without touching value.
    if (end == text || *end != 0 || numberBase != 10)
        return false;
    value = read;
    return true;
}

class NumberEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setter hands back the evaluator it replaces. It is kept for TearDown and for the
        // calculator test that runs the program's own one.
        previous = SetEditExpressionEvaluator(&EditTestEvaluator);
        edit = std::make_unique<CZREditCtrl>();
        ASSERT_TRUE(
            edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 210, 34), &host, kEditId));
        MakeSharpFont(font, true);
        edit->SetFont(&font);
        Pump();
    }
    void TearDown() override
    {
        // The window goes first, while the font it draws with and its parent host still exist;
        // both are members that die only after TearDown.
        edit->DestroyWindow();
        SetEditExpressionEvaluator(previous);
        Pump();
    }
    std::string Text() const
    {
        CString text;
        edit->GetWindowText(text);
        return text.GetString();
    }

    CAnswerHost host;
    CFont font;
    std::unique_ptr<CZREditCtrl> edit;
    ZREditExpressionEvaluator previous = nullptr;
};

TEST_F(NumberEdit, WritesEachModeAsItsTableSays)
{
    // The integer flag picks SetIntValue or SetValue. Hexadecimal shows the 32-bit pattern, so -1
    // gives FFFFFFFF, 254.6 rounds to 255 and gives FF, and 2^32 + 17 keeps its low 32 bits, 17,
    // giving 11. A float format works with or without its percent sign. The tie 2.25 becomes 2.2
    // under ".1f", whereas decimal mode takes 2.5 to 3 and -2.5 to -3.
    struct Row {
        int mode;
        const char* format;
        bool integer;
        double value;
        const char* shown;
    } const rows[] = {
        {CZREditCtrl::kHexadecimal, nullptr, true, -1, "FFFFFFFF"},
        {CZREditCtrl::kDecimal, nullptr, true, -1, "-1"},
        {CZREditCtrl::kFree, nullptr, true, -1, "-1"},
        {CZREditCtrl::kFloat, "", true, -1, "-1"},
        {CZREditCtrl::kFloat, "0.3", false, 1.23456, "1.235"},
        {CZREditCtrl::kFloat, "", false, 1.23456, "1.23456"},
        {CZREditCtrl::kFloat, "%.2f", false, 1.23456, "1.23"},
        {CZREditCtrl::kFree, ".1f", false, 2.25, "2.2"},
        {CZREditCtrl::kDecimal, nullptr, false, -2.5, "-3"},
        {CZREditCtrl::kDecimal, nullptr, false, 2.5, "3"},
        {CZREditCtrl::kHexadecimal, nullptr, false, 254.6, "FF"},
        {CZREditCtrl::kHexadecimal, nullptr, false, 4294967296.0 + 17, "11"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        // SetInputMode returns the number base that goes with the mode.
        EXPECT_EQ(edit->SetInputMode(row.mode, 0, row.format), row.mode == CZREditCtrl::kHexadecimal ? 16 : 10);
        if (row.integer)
            edit->SetIntValue(static_cast<int>(row.value));
        else
            edit->SetValue(row.value);
        EXPECT_EQ(Text(), row.shown);
    }
}

TEST_F(NumberEdit, ReadsAndRoundsHalvesAwayFromZero)
{
    // With the calculator off, leading blanks and trailing words are tolerated: " 7 apples" reads
    // as 7.
    struct Row {
        const char* text;
        bool read;
        int value;
    } const rows[] = {{"-3", true, -3},       {"2.5", true, 3},     {"-2.5", true, -3},
                      {" 7 apples", true, 7}, {"apples", false, 0}, {"", false, 0}};
    edit->SetInputMode(CZREditCtrl::kDecimal, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        edit->SetWindowText(row.text);
        // Starting from 99 shows that a failed read still stores 0 instead of leaving the variable
        // alone.
        int value = 99;
        EXPECT_EQ(edit->GetIntValue(value), row.read);
        EXPECT_EQ(value, row.value);
    }
}

TEST_F(NumberEdit, CalculatorWritesTheResultBackAndMarksFailures)
{
    // The second argument, 1, switches the calculator on; the reading test above passes 0.
    edit->SetInputMode(CZREditCtrl::kDecimal, 1);
    edit->SetWindowText("2*3+1");
    EXPECT_TRUE(edit->Calculate());
    EXPECT_EQ(Text(), "7");
    EXPECT_FALSE(edit->IsInvalid());

    edit->SetWindowText("2*x");
    double value = 5;
    EXPECT_FALSE(edit->GetValue(value));
    EXPECT_FALSE(edit->IsInvalid()) << "reading alone never marks the entry";
    EXPECT_FALSE(edit->Calculate());
    EXPECT_TRUE(edit->IsInvalid());
    EXPECT_EQ(Text(), "2*x");

    // Without an evaluator the calculator reads nothing.
    SetEditExpressionEvaluator(nullptr);
    // Even a plain number fails here, so calculator mode has no fallback to ordinary number
    // reading.
    edit->SetWindowText("12");
    EXPECT_FALSE(edit->GetValue(value));

    // The program's own evaluator, there from the start, is the utility library's (powers group
    // from the right).
    SetEditExpressionEvaluator(previous);
    // The fixture's evaluator cannot read powers, so success proves the restored one ran. The
    // result 64 is (2^3)^2 = 8^2; 2^(3^2) would give 512.
    edit->SetWindowText("2^3^2");
    EXPECT_TRUE(edit->Calculate());
    EXPECT_EQ(Text(), "64");
}

TEST_F(NumberEdit, AnInvalidEntryIsRedExceptInFreeMode)
{
    for (int mode : {CZREditCtrl::kDecimal, CZREditCtrl::kFree}) {
        SCOPED_TRACE(mode);
        edit->SetInputMode(mode, 1);
        edit->SetWindowText("88*x");
        EXPECT_FALSE(edit->Calculate());
        Pump();
        const platform::ImageData picture =
            PngPicture(edit->m_hWnd, mode == 0 ? "edit-invalid-decimal" : "edit-invalid-free");
        ASSERT_FALSE(picture.IsEmpty());
        // Only pixels of exactly this colour count, so blended edge pixels of the glyphs are left
        // out.
        const int red = CountColor(picture, CRect(0, 0, picture.width, picture.height), RGB(255, 0, 0));
        const int black = CountColor(picture, CRect(0, 0, picture.width, picture.height), RGB(0, 0, 0));
        if (mode == CZREditCtrl::kDecimal) {
            EXPECT_GT(red, 20);
        } else {
            EXPECT_EQ(red, 0);
            // Black pixels prove that the text was painted, so the zero red count does not come
            // from an empty picture.
            EXPECT_GT(black, 20);
        }
        // A change of the text takes the mark away.
        edit->SetWindowText("1");
        EXPECT_FALSE(edit->IsInvalid());
    }
}

TEST_F(NumberEdit, OnlyTheUsersEditsAreReported)
{
    edit->SetValue(3.5);
    edit->Format("%d items", 4);
    EXPECT_EQ(Text(), "4 items");
    EXPECT_TRUE(host.notified.empty());

    // Clearing by call is silent too, so the list checked below holds only what the typing caused.
    edit->SetWindowText("");
    edit->SetFocus();
    kvtest::ui::TypeText(edit->m_hWnd, "12");
    Pump();
    EXPECT_EQ(Text(), "12");
    ASSERT_FALSE(host.notified.empty());
    // The number of notifications is left open; each one must be a change report with value 0 from
    // this edit.
    for (const NotifyCopy& copy : host.notified) {
        EXPECT_EQ(copy.code, kZREditNotifyChanged);
        EXPECT_EQ(copy.value, 0);
        EXPECT_EQ(copy.ctrlId, kEditId);
        EXPECT_EQ(copy.ctrl, edit.get());
    }
}

TEST_F(NumberEdit, ARefusedFormatShowsTheFormatText)
{
    const std::string refused = "%n broken";  // a format from outside the compiler's sight
    // %n would write through its argument, and 0 is no valid address, so the format must be turned
    // down before it is expanded.
    edit->Format(refused.c_str(), 0);
    EXPECT_EQ(Text(), "%n broken");
}

TEST_F(NumberEdit, CtrlSpaceCalculatesAndInsertsNoSpace)
{
    edit->SetInputMode(CZREditCtrl::kDecimal, 1);
    edit->SetWindowText("4*4+2");
    edit->SetFocus();
    // The edit must consume the key as well as calculate: 4*4+2 gives 18, and an inserted blank
    // would show up in the text.
    kvtest::ui::KeyClick(edit->m_hWnd, Qt::Key_Space, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(Text(), "18");
}

TEST_F(NumberEdit, KeptKeysAreReportedAndAskedFor)
{
    // The last row separates asking from reporting: wanting Escape makes the edit ask for all
    // keys, yet a Return that arrives this way is not reported.
    struct Row {
        int wantReturn, wantEscape, wantTab;
        Qt::Key key;
        int reportedKey;  // 0: none
        UINT extraCode;
    } const rows[] = {
        {1, 0, 0, Qt::Key_Return, VK_RETURN, DLGC_WANTALLKEYS}, {0, 1, 0, Qt::Key_Escape, VK_ESCAPE, DLGC_WANTALLKEYS},
        {0, 0, 1, Qt::Key_Tab, VK_TAB, DLGC_WANTTAB},           {0, 0, 0, Qt::Key_Return, 0, 0},
        {0, 1, 0, Qt::Key_Return, 0, DLGC_WANTALLKEYS},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        edit->m_bWantReturn = row.wantReturn;
        edit->m_bWantEscape = row.wantEscape;
        edit->m_bWantTab = row.wantTab;
        const auto code = static_cast<UINT>(edit->SendMessage(WM_GETDLGCODE));
        // The mask drops the other dialog code bits, which are not under test.
        EXPECT_EQ(code & (DLGC_WANTALLKEYS | DLGC_WANTTAB), row.extraCode);
        // The edit and host serve all rows, so reports from the row before have to go first.
        host.notified.clear();
        edit->SetFocus();
        kvtest::ui::KeyClick(edit->m_hWnd, row.key);
        Pump();
        if (row.reportedKey == 0) {
            EXPECT_TRUE(host.notified.empty());
        } else {
            ASSERT_EQ(host.notified.size(), 1u);
            EXPECT_EQ(host.notified[0].code, kZREditNotifyKey);
            EXPECT_EQ(host.notified[0].key, row.reportedKey);
            EXPECT_EQ(host.notified[0].value, 0);
        }
    }
}

TEST_F(NumberEdit, ContextMenuGreysWhatCannotRunAndDeleteEmptiesTheText)
{
    struct Seen {
        std::vector<UINT> ids;
        std::vector<bool> grey;
        std::vector<std::string> texts;
    };
    // Builds the answer to a menu request: it records every item's id, grey state and text, then
    // returns pick as the chosen command, 0 meaning none. The Seen object is held by reference and
    // must outlive the installed answer, hence its declaration before it in both blocks.
    const auto answerWith = [](Seen& seen, UINT pick) {
        return [&seen, pick](const platform::TrackMenuRequest& request) {
            const int count = ::GetMenuItemCount(request.menu);
            for (int i = 0; i < count; ++i) {
                seen.ids.push_back(::GetMenuItemID(request.menu, i));
                seen.grey.push_back((::GetMenuState(request.menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) !=
                                    0);
                char text[64] = {};
                ::GetMenuString(request.menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
                seen.texts.emplace_back(text);
            }
            return pick;
        };
    };

    // An empty edit without calculator: only Paste may be enabled (when the clipboard has text).
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    {
        Seen seen;
        platform::ScopedTrackMenuAnswer answer(answerWith(seen, 0));
        kvtest::ui::Click(edit->m_hWnd, POINT{20, 10}, Qt::RightButton);
        Pump();
        const std::vector<UINT> ids{kZREditCmdUndo,   0, kZREditCmdCut,      kZREditCmdCopy, kZREditCmdPaste,
                                    kZREditCmdDelete, 0, kZREditCmdSelectAll};
        EXPECT_EQ(seen.ids, ids);
        // Positions 1 and 6 are the separators, with id 0 and never grey. All real commands are
        // grey, since there is no text, no selection and an empty clipboard.
        EXPECT_EQ(seen.grey, (std::vector<bool>{true, false, true, true, true, true, false, true}));
        ASSERT_EQ(seen.texts.size(), 8u);
        EXPECT_EQ(seen.texts[3], "Copy\tCtrl+C");
    }

    // With text and calculator: Calculate is offered; Delete empties the whole text.
    edit->SetInputMode(CZREditCtrl::kDecimal, 1);
    edit->SetWindowText("123");
    // Only the "1" is selected, which enables Cut and Copy. It also tells the two possible
    // outcomes apart: deleting just the selection would leave "23", but the test expects an empty
    // text.
    edit->SetSel(0, 1);
    {
        Seen seen;
        platform::ScopedTrackMenuAnswer answer(answerWith(seen, kZREditCmdDelete));
        kvtest::ui::Click(edit->m_hWnd, POINT{20, 10}, Qt::RightButton);
        Pump();
        // The eight entries from before, plus a separator and Calculate.
        ASSERT_EQ(seen.ids.size(), 10u);
        EXPECT_EQ(seen.ids[9], kZREditCmdCalculate);
        // Undo stays grey after text set by call, and Paste because the clipboard is still empty.
        EXPECT_EQ(seen.grey, (std::vector<bool>{true, false, false, false, true, false, false, false, false, false}));
        EXPECT_EQ(seen.texts[9], "Calculate\tCtrl+Space");
    }
    // Waits for the text to empty, so the check does not depend on the command being carried out
    // before the menu call returns.
    kvtest::ui::PumpUntil([&] { return Text().empty(); });
    EXPECT_EQ(Text(), "");
}

}  // namespace

}  // namespace ZREditCtrlTest
