// The Palomir identification dialog on its own: the rows of the property tree with their labels
// and value formats, the module type only when asked for, the window's place and size over the
// control and the tree's label column, closing by the close box, Enter or Escape, each of which
// only tells the module, and the function keys handed to the program's main window while the
// dialog has the focus (its module's "MENU_BACK" key closes it).
#include "TarvosTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/modules/PalomirIdentificationDlg.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using tarvostest::Pump;
using tarvostest::PumpUntil;

// The identification as the module decodes it from its 16 bytes.
Palomir::CPalomirIdentification IdentificationRecord(BYTE type, BYTE year, BYTE week, BYTE software, BYTE tNumber,
                                                     int moduleNumber, int hours)
{
    // Both numbers are laid out low byte first: 4711 is 0x1267 and becomes 0x67, 0x12, 0, 0, while
    // -1 becomes four 0xFF bytes, so a negative number survives the round trip. The three bytes
    // 0x12, 0x34, 0xAB are the same in each record and return as the article number "1234AB".
    const BYTE data[16] = {type,
                           year,
                           week,
                           software,
                           tNumber,
                           0x12,
                           0x34,
                           0xAB,
                           static_cast<BYTE>(moduleNumber),
                           static_cast<BYTE>(moduleNumber >> 8),
                           static_cast<BYTE>(moduleNumber >> 16),
                           static_cast<BYTE>(moduleNumber >> 24),
                           static_cast<BYTE>(hours),
                           static_cast<BYTE>(hours >> 8),
                           static_cast<BYTE>(hours >> 16),
                           static_cast<BYTE>(hours >> 24)};
    Palomir::CPalomirIdentification identification("test");
    UINT consumed = 0;
    // This is an EXPECT because an ASSERT contains a plain return and would not compile in a
    // function that returns a value. After a failed decoding the test goes on with the record as
    // it is.
    EXPECT_EQ(identification.Decode(data, sizeof data, &consumed), 1);
    return identification;
}

// A window that stands for the module: it counts the close reports.
class ModuleWindow : public CWnd {
public:
    int closed = 0;

    explicit ModuleWindow(CWnd* control)
    {
        // The window is a hidden child of the control, so the control must already have its own
        // window when this runs. A constructor also rules out the ASSERT forms, hence the EXPECT.
        EXPECT_TRUE(Create(AfxRegisterWndClass(0), "module", WS_CHILD, CRect(0, 0, 40, 20), control, 1));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counting in WindowProc catches the report whether it is sent directly or posted to the
        // queue.
        if (message == WM_IDENTIFICATIONCLOSED)
            ++closed;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PalomirIdentification : public ::testing::Test {
protected:
    // The order of these two members matters: the module window is created as a child of the
    // control, and C++ destroys members in reverse, so the child goes before its parent.
    tarvostest::CTestControl control;
    ModuleWindow module{&control};
};

using IdentificationRows = std::vector<std::pair<std::string, std::string>>;

IdentificationRows RowsOf(const CPalomirIdentificationDlg& dialog)
{
    // The texts are copied into std::string, so a result can be compared as a whole and still be
    // used after the dialog has changed or gone.
    IdentificationRows rows;
    for (int row = 0; row < dialog.GetRowCount(); ++row)
        rows.emplace_back(dialog.GetRowName(row).GetString(), dialog.GetRowValue(row).GetString());
    return rows;
}

std::string RowLabel(const char* textId)
{
    // Labels come from the lexicon by their text id, so the expected rows follow its current texts
    // instead of repeating them here.
    return GetText(textId).GetString();
}

TEST_F(PalomirIdentification, TheRowsShowTheValuesInTheirFormats)
{
    struct Case {
        Palomir::CPalomirIdentification identification;
        bool showModuleType;
        IdentificationRows rows;
    };
    // The software version is split before its last digit, so 15 reads "1.5" and 255 reads "25.5".
    // The T number keeps two padded decimals, so 5 reads "T0.05" and 123 reads "T1.23". The year
    // is added to 2000, even at the byte's limit: 255 gives "2255".
    const Case cases[] = {
        {IdentificationRecord(7, 23, 14, 15, 123, 4711, 815),
         true,
         {{RowLabel("MODULE_TYPE"), "7"},
          {RowLabel("PRODUCTION_YEAR"), "2023"},
          {RowLabel("PRODUCTION_WEEK"), "14"},
          {RowLabel("SOFTWARE_VERSION"), "1.5"},
          {RowLabel("TNUMBER"), "T1.23"},
          {RowLabel("ARTICLE_NUMBER"), "1234AB"},
          {RowLabel("MODULE_NUMBER"), "4711"},
          {RowLabel("OPERATIONAL_HOURS"), "815"}}},
        // Below a service level the module type is left out.
        {IdentificationRecord(7, 0, 1, 0, 5, -1, 0),
         false,
         {{RowLabel("PRODUCTION_YEAR"), "2000"},
          {RowLabel("PRODUCTION_WEEK"), "1"},
          {RowLabel("SOFTWARE_VERSION"), "0.0"},
          {RowLabel("TNUMBER"), "T0.05"},
          {RowLabel("ARTICLE_NUMBER"), "1234AB"},
          {RowLabel("MODULE_NUMBER"), "-1"},
          {RowLabel("OPERATIONAL_HOURS"), "0"}}},
        {IdentificationRecord(255, 255, 53, 255, 255, 100000, 70000),
         false,
         {{RowLabel("PRODUCTION_YEAR"), "2255"},
          {RowLabel("PRODUCTION_WEEK"), "53"},
          {RowLabel("SOFTWARE_VERSION"), "25.5"},
          {RowLabel("TNUMBER"), "T2.55"},
          {RowLabel("ARTICLE_NUMBER"), "1234AB"},
          {RowLabel("MODULE_NUMBER"), "100000"},
          {RowLabel("OPERATIONAL_HOURS"), "70000"}}},
    };
    for (const Case& c : cases) {
        // The first row's value differs in each case ("7", "2000", "2255"), which is enough to
        // tell from a failure which case it was.
        SCOPED_TRACE(c.rows.front().second);
        CPalomirIdentificationDlg dialog(&module, c.identification, c.showModuleType);
        ASSERT_TRUE(dialog.Create(CPalomirIdentificationDlg::kTemplateId, nullptr));
        EXPECT_EQ(RowsOf(dialog), c.rows);
        PropTree::CPropTreeItem* root = dialog.GetRootItem();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetLabelText(), GetText("IDENTIFICATION_DATA"));
        EXPECT_TRUE(root->IsExpanded());
        // The tree has a root item of its own above the heading. The dialog's GetRootItem returns
        // the heading, which is the first child of that root, and having no sibling makes it the
        // only one.
        EXPECT_EQ(dialog.GetTree().GetRootItem()->GetChild(), root) << "the heading is the tree's only top item";
        EXPECT_EQ(root->GetSibling(), nullptr);
        dialog.DestroyWindow();
    }
}

TEST_F(PalomirIdentification, TheWindowSitsOverTheControlWithTheTreeFillingIt)
{
    CPalomirIdentificationDlg dialog(&module, IdentificationRecord(1, 23, 2, 3, 4, 5, 6), false);
    ASSERT_TRUE(dialog.Create(CPalomirIdentificationDlg::kTemplateId, nullptr));
    EXPECT_TRUE(dialog.IsWindowVisible());
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 300);
    EXPECT_EQ(window.Height(), 220);
    CRect over;
    control.GetWindowRect(&over);
    // The window is centred on the control with integer division: over a control 801 wide, (801 -
    // 300) / 2 places it 250 to the right of the control's left edge.
    EXPECT_EQ(window.left, over.left + (over.Width() - 300) / 2);
    EXPECT_EQ(window.top, over.top + (over.Height() - 220) / 2);

    CRect client;
    dialog.GetClientRect(&client);
    CRect tree;
    dialog.GetTree().GetWindowRect(&tree);
    // GetWindowRect gives screen coordinates and GetClientRect starts at 0, 0, so the tree's
    // rectangle must be converted before the two can be compared.
    dialog.ScreenToClient(&tree);
    EXPECT_EQ(tree, client);
    // The next check needs this room: 150 can only be read as the column's upper limit while the
    // client area less 16 is wider than that.
    ASSERT_GT(client.Width() - 16, 150);
    EXPECT_EQ(dialog.GetTree().GetColumn(), 150) << "the label column at its widest";
    dialog.DestroyWindow();
}

TEST_F(PalomirIdentification, ClosingOnlyTellsTheModule)
{
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
    };
    // Enter and Escape are represented by the commands a dialog receives for them, so the
    // translation of the keys themselves is not part of this test.
    const Case cases[] = {
        {"close box", WM_CLOSE, 0},
        {"Enter", WM_COMMAND, IDOK},
        {"Escape", WM_COMMAND, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's module window serves all three cases. With the count left at 1, the wait
        // below would be met before the new dialog had reported anything.
        module.closed = 0;
        CPalomirIdentificationDlg dialog(&module, IdentificationRecord(1, 23, 2, 3, 4, 5, 6), true);
        ASSERT_TRUE(dialog.Create(CPalomirIdentificationDlg::kTemplateId, nullptr));
        dialog.SendMessage(c.message, c.wParam, 0);
        EXPECT_TRUE(PumpUntil([&] { return module.closed == 1; }));
        // The module destroys it; until then it stays as it is.
        EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
        EXPECT_TRUE(dialog.IsWindowVisible());
        dialog.DestroyWindow();
    }
}

TEST_F(PalomirIdentification, AnInitialisationAgainReusesItsItems)
{
    CPalomirIdentificationDlg dialog(&module, IdentificationRecord(1, 23, 2, 3, 4, 5, 6), true);
    ASSERT_TRUE(dialog.Create(CPalomirIdentificationDlg::kTemplateId, nullptr));
    const IdentificationRows first = RowsOf(dialog);
    PropTree::CPropTreeItem* root = dialog.GetRootItem();
    // The message is sent a second time to a dialog that is already filled. The same heading
    // pointer shows that the item was kept, and equal rows show that none was added twice.
    dialog.SendMessage(WM_INITDIALOG, 0, 0);
    EXPECT_EQ(dialog.GetRootItem(), root);
    EXPECT_EQ(RowsOf(dialog), first);
    Pump();
    dialog.DestroyWindow();
}

// The program's main window as the dialog meets it: it takes every function key it is offered.
class MainWindowStandIn : public CWnd {
public:
    std::vector<std::pair<UINT, WPARAM>> keys;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        // TRUE marks the message as handled, so a key taken here is not dispatched to the focused
        // window. Other messages get FALSE and continue on their way.
        if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam >= VK_F1 && msg->wParam <= VK_F12) {
            keys.emplace_back(msg->message, msg->wParam);
            return TRUE;
        }
        return FALSE;
    }
};

TEST_F(PalomirIdentification, ItsFunctionKeysGoToTheMainWindowWhileItHasTheFocus)
{
    MainWindowStandIn main;
    ASSERT_TRUE(
        main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    platform::SetMainWnd(&main);
    CPalomirIdentificationDlg dialog(&module, IdentificationRecord(1, 23, 2, 3, 4, 5, 6), false);
    ASSERT_TRUE(dialog.Create(CPalomirIdentificationDlg::kTemplateId, nullptr));
    dialog.GetTree().SetFocus();
    Pump();
    const HWND focus = ::GetFocus();
    ASSERT_NE(focus, nullptr);
    // The focus may lie in a child window of the tree, so the test compares the top-level window
    // above it, not the tree itself.
    ASSERT_EQ(::GetAncestor(focus, GA_ROOT), dialog.GetSafeHwnd()) << "the dialog has the focus";
    // The picture is written only when the environment variable names a folder; without it the
    // test runs the same checks and leaves no file.
    if (const char* folder = std::getenv("KV_PICTURE_DIR")) {
        EXPECT_TRUE(platform::RenderWindowToPng(&dialog, std::string(folder) + "/palomir_identification_232.png"));
    }
    // F6 is the module's "MENU_BACK" while the identification shows; F9 is no key of the bar.
    kvtest::ui::KeyClick(focus, Qt::Key_F6);
    kvtest::ui::KeyClick(focus, Qt::Key_F9);
    Pump();
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, VK_F6}, {WM_KEYUP, VK_F6}};
    EXPECT_EQ(main.keys, expected);
    EXPECT_EQ(module.closed, 0) << "the key closes it through the module's menu, not by itself";
    // The main window is a local object, so the program's pointer to it is cleared before its
    // window is destroyed.
    platform::SetMainWnd(nullptr);
    dialog.DestroyWindow();
    main.DestroyWindow();
}

}  // namespace
