// Menus: entries changed through the Win32 calls and CMenu, menus loaded from registered
// resources, tracked menus answered by the test hook (the command returned or posted as
// WM_COMMAND; disabled entries never chosen), a real QMenu picked with the keyboard, and the
// system menu opened with Alt+Space posting WM_SYSCOMMAND for an added entry.
#include "UiTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/Menu.h"
#include "platform/testing/ui/DialogAnswers.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace MenuTests {

using namespace uitest;

namespace {

// Most tests start from a fresh FileMenu and change, read or track it, so no menu state passes
// from one to the next. Tracking is driven in three ways: a scripted answer picks an entry at
// once, a non-interactive session dismisses the menu, and an interactive one opens a real QMenu
// that a timer feeds with keys. A RecordingWnd serves as owner where posted messages matter, and
// the message loop must be pumped before its records are read. The identifiers are nonzero because
// 0 is what a tracked menu returns when nothing was chosen.
enum : UINT { kOpen = 101, kSave = 102, kQuit = 103, kZoomIn = 201, kZoomOut = 202 };

// File menu: Open, Save (grayed), separator, a "View" submenu (Zoom in, Zoom out), Quit.
struct FileMenu {
    CMenu menu;
    // Once appended, the submenu belongs to the menu and is destroyed with it or with its entry.
    // This is only a copy of the handle for the checks, so it must not be destroyed separately.
    HMENU view = nullptr;
    FileMenu()
    {
        menu.CreatePopupMenu();
        view = CreatePopupMenu();
        AppendMenu(view, MF_STRING, kZoomIn, "Zoom &in");
        AppendMenu(view, MF_STRING | MF_CHECKED, kZoomOut, "Zoom &out");
        // The tests address these entries by fixed positions 0 to 4, with the separator at 2, so
        // inserting an entry here shifts the numbers they use.
        menu.AppendMenu(MF_STRING, kOpen, "&Open");
        menu.AppendMenu(MF_STRING | MF_GRAYED, kSave, "&Save");
        menu.AppendMenu(MF_SEPARATOR);
        // With MF_POPUP the identifier argument carries the submenu's handle, which leaves the
        // entry without a command identifier of its own.
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
        menu.AppendMenu(MF_STRING, kQuit, "&Quit");
    }
};

// Reads by position, since separators and submenu entries have no command identifier to look them
// up by.
CString TextAt(const CMenu& menu, UINT position)
{
    CString text;
    menu.GetMenuString(position, text, MF_BYPOSITION);
    return text;
}

TEST(MenuTest, EntriesAnswerTheirIdentifiersTextsAndStates)
{
    FileMenu file;
    ASSERT_EQ(file.menu.GetMenuItemCount(), 5u);
    // The state of a submenu entry holds its flags in the low byte and the submenu's entry count
    // in the next one. View has two entries, so its state is MF_POPUP (0x10) plus 0x200, or 0x210.
    const struct {
        UINT position;
        UINT id;
        const char* text;
        UINT state;
    } rows[] = {
        {0, kOpen, "&Open", MF_STRING}, {1, kSave, "&Save", MF_GRAYED},
        {2, 0, "", MF_SEPARATOR},       {3, 0xFFFFFFFFu, "&View", MF_POPUP | (2u << 8)},
        {4, kQuit, "&Quit", MF_STRING},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        EXPECT_EQ(file.menu.GetMenuItemID(static_cast<int>(row.position)), row.id);
        EXPECT_STREQ(TextAt(file.menu, row.position), row.text);
        EXPECT_EQ(file.menu.GetMenuState(row.position, MF_BYPOSITION), row.state);
    }
    // By command, the submenu's entries are found too.
    EXPECT_EQ(file.menu.GetMenuState(kZoomOut, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(file.menu.GetSubMenu(3)->GetSafeHmenu(), file.view);
    EXPECT_EQ(file.menu.GetSubMenu(0), nullptr);
    // A position past the end gives the same 0xFFFFFFFF as a submenu entry, so this value alone
    // does not tell the two apart.
    EXPECT_EQ(file.menu.GetMenuItemID(9), 0xFFFFFFFFu);
    EXPECT_EQ(file.menu.GetMenuState(999, MF_BYCOMMAND), 0xFFFFFFFFu);
    // A short buffer gets a cut, terminated text.
    char shortText[4] = {'x', 'x', 'x', 'x'};
    // The size of 4 includes the terminator, so 3 characters of "&Quit" fit, the ampersand among
    // them. The result is the number copied, not the full length of 5, and the x filling would
    // show a missing terminator.
    EXPECT_EQ(GetMenuString(file.menu, kQuit, shortText, 4, MF_BYCOMMAND), 3);
    EXPECT_STREQ(shortText, "&Qu");
}

TEST(MenuTest, AMenuIsDrawnIntoAPicture)
{
    FileMenu file;
    kvtest::TempDir dir;
    const std::string path = dir / "menu.png";
    ASSERT_TRUE(platform::RenderMenuToPng(file.menu.GetSafeHmenu(), path));
    const QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull());
    // Five entries, one of them a separator, one above the other: taller than wide per entry.
    EXPECT_GT(picture.height(), 4 * 12);
    // Glyph shapes depend on the font, so the check only counts pixels with a grey value below 96
    // and asks for more than a blank background would give.
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 96 ? 1 : 0;
    EXPECT_GT(dark, 50) << "the entries' texts";
    EXPECT_FALSE(platform::RenderMenuToPng(nullptr, path));
}

TEST(MenuTest, ChangesReturnThePreviousStateAndKeepTheOrder)
{
    FileMenu file;
    // The result is the state before the call. MF_ENABLED is 0, so an entry that was enabled
    // answers 0, and only 0xFFFFFFFF means that no such entry exists.
    EXPECT_EQ(file.menu.EnableMenuItem(kSave, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(file.menu.EnableMenuItem(kOpen, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(file.menu.EnableMenuItem(999, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);
    // Zoom out lies in the submenu; a change by command searches there too, while a change by
    // position stays in the menu it is called on.
    EXPECT_EQ(file.menu.CheckMenuItem(kZoomOut, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(file.menu.CheckMenuItem(4, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(file.menu.GetMenuState(kQuit, MF_BYCOMMAND), MF_CHECKED);

    // The identifier is replaced along with the text, so from here on the entry answers to 104 and
    // no longer to kQuit.
    ASSERT_TRUE(file.menu.ModifyMenu(kQuit, MF_BYCOMMAND | MF_STRING, 104, "E&xit"));
    EXPECT_EQ(file.menu.GetMenuItemID(4), 104u);
    EXPECT_STREQ(TextAt(file.menu, 4), "E&xit");
    // The new entry goes in front of the one named, so 105 lands between Open and Save.
    ASSERT_TRUE(file.menu.InsertMenu(kSave, MF_BYCOMMAND | MF_STRING, 105, "Save &as"));
    ASSERT_TRUE(file.menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 106, "&New"));
    // Position 0xFFFFFFFF means the end of the menu.
    ASSERT_TRUE(file.menu.InsertMenu(0xFFFFFFFFu, MF_BYPOSITION | MF_SEPARATOR));
    std::vector<UINT> ids;
    for (UINT i = 0; i < file.menu.GetMenuItemCount(); ++i)
        ids.push_back(file.menu.GetMenuItemID(static_cast<int>(i)));
    // Traced from 101, 102, separator, View, 104: inserting 105 before 102, 106 at the front and a
    // separator at the end gives this list. Separators read as 0 and the submenu entry as
    // 0xFFFFFFFF.
    EXPECT_EQ(ids, (std::vector<UINT>{106, kOpen, 105, kSave, 0, 0xFFFFFFFFu, 104, 0}));

    // Deleting the submenu's entry destroys the submenu; removing an entry keeps nothing else.
    ASSERT_TRUE(file.menu.DeleteMenu(5, MF_BYPOSITION));
    // View had moved from position 3 to 5 through the two entries inserted above it. The handle
    // kept in the fixture is stale from here on.
    EXPECT_FALSE(IsMenu(file.view));
    EXPECT_TRUE(file.menu.RemoveMenu(105, MF_BYCOMMAND));
    EXPECT_FALSE(file.menu.RemoveMenu(105, MF_BYCOMMAND));
    // Eight entries less the deleted submenu entry and the removed 105; the failed second removal
    // changes nothing.
    EXPECT_EQ(file.menu.GetMenuItemCount(), 6u);
}

TEST(MenuTest, DestroyingAMenuDestroysItsSubmenus)
{
    // The lambda copies the handle out before its FileMenu is destroyed, which leaves the test
    // holding a handle whose menu is gone.
    const HMENU view = [] {
        FileMenu file;
        EXPECT_TRUE(IsMenu(file.view));
        return file.view;
    }();  // CMenu's destructor destroyed the menu and its submenu
    EXPECT_FALSE(IsMenu(view));
    // Calls on a dead handle report failure through their results: FALSE from the first two and -1
    // from the count.
    EXPECT_FALSE(DestroyMenu(view));
    EXPECT_FALSE(AppendMenu(view, MF_STRING, 1, "x"));
    EXPECT_EQ(GetMenuItemCount(view), -1);
    // MF_POPUP with something that is no menu is refused.
    CMenu menu;
    menu.CreatePopupMenu();
    EXPECT_FALSE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(view), "Gone"));
}

TEST(MenuTest, LoadMenuBuildsTheRegisteredResource)
{
    using platform::MenuTemplateItem;
    platform::RegisterMenuResource(7001, {MenuTemplateItem{MF_POPUP,
                                                           0,
                                                           "&File",
                                                           {{MF_STRING, kOpen, "&Open", {}},
                                                            {MF_SEPARATOR, 0, "", {}},
                                                            {MF_STRING | MF_GRAYED, kQuit, "&Quit", {}}}},
                                          MenuTemplateItem{MF_STRING | MF_CHECKED, kZoomIn, "&Zoom", {}}});
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(7001));
    ASSERT_EQ(bar.GetMenuItemCount(), 2u);
    CMenu* file = bar.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemCount(), 3u);
    EXPECT_EQ(file->GetMenuItemID(0), kOpen);
    // Position 2 is Quit, because the separator takes position 1.
    EXPECT_EQ(file->GetMenuState(2, MF_BYPOSITION), MF_GRAYED);
    EXPECT_EQ(bar.GetMenuState(kZoomIn, MF_BYCOMMAND), MF_CHECKED);
    // Each load is a menu of its own.
    CMenu again;
    ASSERT_TRUE(again.LoadMenu(7001));
    EXPECT_NE(again.GetSafeHmenu(), bar.GetSafeHmenu());
    CMenu missing;
    // The test registers nothing under 7002, so the load fails and reports it by its result.
    EXPECT_FALSE(missing.LoadMenu(7002));
}

TEST(MenuTest, TrackedMenuReturnsOrPostsTheChosenCommand)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel("Menu owner", CRect(0, 0, 200, 100)));
    FileMenu file;
    // TPM_RETURNCMD makes the result the chosen identifier and posts nothing. Without it the
    // result is only TRUE or FALSE and the identifier travels in a WM_COMMAND, unless TPM_NONOTIFY
    // holds that back. Greyed, unknown and dismissed choices give 0 either way.
    const struct {
        const char* name;
        UINT answer;
        UINT flags;
        BOOL result;
        UINT posted;  // 0: no WM_COMMAND
    } rows[] = {
        {"returned", kOpen, TPM_RETURNCMD, static_cast<BOOL>(kOpen), 0},
        {"submenu entry returned", kZoomIn, TPM_RETURNCMD, static_cast<BOOL>(kZoomIn), 0},
        {"posted", kQuit, TPM_LEFTALIGN, TRUE, kQuit},
        {"not notified", kQuit, TPM_NONOTIFY, TRUE, 0},
        {"grayed entry", kSave, TPM_RETURNCMD, 0, 0},
        {"grayed entry, posting", kSave, TPM_LEFTALIGN, FALSE, 0},
        {"unknown identifier", 999, TPM_LEFTALIGN, FALSE, 0},
        {"dismissed", 0, TPM_RETURNCMD, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The records of the previous row are dropped, so the counts below belong to this row
        // alone.
        owner.Clear();
        platform::ScopedTrackMenuAnswer answer({row.answer});
        EXPECT_EQ(file.menu.TrackPopupMenu(row.flags, 30, 40, &owner), row.result);
        // The request is recorded even when the answer is refused or dismisses the menu, so each
        // row must show exactly one.
        ASSERT_EQ(answer.Requests().size(), 1u);
        EXPECT_EQ(answer.Requests()[0].menu, file.menu.GetSafeHmenu());
        EXPECT_EQ(answer.Requests()[0].x, 30);
        EXPECT_EQ(answer.Requests()[0].y, 40);
        EXPECT_FALSE(answer.Requests()[0].systemMenu);
        // A marker posted after the menu shows that nothing else was posted before it.
        owner.PostMessage(WM_APP, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return owner.Count(WM_APP) == 1; }));
        const auto commands = owner.Of(WM_COMMAND);
        if (row.posted) {
            ASSERT_EQ(commands.size(), 1u);
            // A menu command has 0 in the high word of wParam and in lParam, so the whole wParam
            // can be compared with the identifier.
            EXPECT_EQ(commands[0].wParam, row.posted);
            EXPECT_EQ(commands[0].lParam, 0);
        } else {
            EXPECT_TRUE(commands.empty());
        }
    }
}

TEST(MenuTest, WithoutAnyoneToChooseTheMenuIsDismissed)
{
    FileMenu file;
    // With neither a scripted answer nor a user, tracking has to return 0 at once instead of
    // waiting for a choice that cannot come; no owner is needed for that.
    platform::ScopedUiInteractive nobody(false);
    EXPECT_EQ(file.menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 0);
}

TEST(MenuTest, QtMenuIsPickedWithTheKeyboard)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel("Menu owner", CRect(0, 0, 200, 100)));
    FileMenu file;
    platform::ScopedUiInteractive interactive(true);
    LoopWatchdog watchdog;
    // Down goes to "Open", then past the grayed "Save" and the separator to "View", then to "Quit".
    int keysSent = 0;
    // TrackPopupMenu does not return until an entry is chosen, so the keys must come from a timer
    // that fires while the menu is open. The timer is declared after keysSent, which its callback
    // uses, and so is destroyed before it.
    QTimer picker;
    picker.setInterval(20);
    QObject::connect(&picker, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || keysSent)
            return;
        // Set before the keys go out, so a tick that arrives while they are being handled cannot
        // send them a second time.
        keysSent = 1;
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    picker.start();
    EXPECT_EQ(file.menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), static_cast<BOOL>(kQuit));
}

TEST(MenuTest, SystemMenuEntryPostsSysCommandOnAltSpace)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("System menu", CRect(0, 0, 300, 200)));
    CMenu* system = CMenu::FromHandle(GetSystemMenu(wnd, FALSE));
    ASSERT_NE(system, nullptr);
    // The number of standard entries is read instead of assumed; the later checks are relative to
    // it.
    const UINT standard = system->GetMenuItemCount();
    EXPECT_NE(system->GetMenuState(SC_CLOSE, MF_BYCOMMAND), 0xFFFFFFFFu);
    system->AppendMenu(MF_SEPARATOR);
    system->AppendMenu(MF_STRING, 17, "Position 1");
    EXPECT_EQ(CMenu::FromHandle(GetSystemMenu(wnd, FALSE))->GetMenuItemCount(), standard + 2);

    // The answer must be in place before the key is sent, because Alt+Space opens the menu while
    // the key is being handled.
    platform::ScopedTrackMenuAnswer answer({17});
    KeyClick(wnd, Qt::Key_Space, Qt::AltModifier);
    // Other system commands may be recorded as well, so the loop looks for 17 among them and does
    // not expect it to be the only one.
    ASSERT_TRUE(PumpUntil([&] {
        for (const Seen& seen : wnd.Of(WM_SYSCOMMAND)) {
            if (seen.wParam == 17)
                return true;
        }
        return false;
    }));
    ASSERT_EQ(answer.Requests().size(), 1u);
    EXPECT_TRUE(answer.Requests()[0].systemMenu);
    EXPECT_EQ(answer.Requests()[0].owner, wnd.GetSafeHwnd());
    EXPECT_EQ(answer.Requests()[0].menu, system->GetSafeHmenu());

    // Reverting gives the standard menu back; a window without WS_SYSMENU has none.
    EXPECT_EQ(CMenu::FromHandle(GetSystemMenu(wnd, TRUE)), nullptr);
    // The menu is fetched again after the revert, and the two added entries must be gone from the
    // count.
    EXPECT_EQ(CMenu::FromHandle(GetSystemMenu(wnd, FALSE))->GetMenuItemCount(), standard);
    RecordingWnd plain;
    ASSERT_TRUE(plain.CreateTopLevel("Plain", CRect(0, 0, 100, 100), WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
}

TEST(MenuTest, SystemMenuGoesWithItsWindow)
{
    // Declared outside the block so that the handle's value outlives the window; holding it does
    // not keep the menu alive.
    HMENU system = nullptr;
    {
        RecordingWnd wnd;
        ASSERT_TRUE(wnd.CreateTopLevel("Short-lived", CRect(0, 0, 100, 100)));
        system = GetSystemMenu(wnd, FALSE);
        ASSERT_TRUE(IsMenu(system));
        wnd.DestroyWindow();
        Pump();
    }
    EXPECT_FALSE(IsMenu(system));
}

}  // namespace

}  // namespace MenuTests
