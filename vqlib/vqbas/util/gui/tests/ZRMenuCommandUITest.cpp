// The command state of a whole menu tree asked of a command target: every entry with its
// position and the menu's count, greying of unanswered entries only on the top level, and
// submenu entries left open.
#include "UtilGuiTestSupport.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageMap.h"
#include "vqlib/vqbas/util/gui/ZRDialogRoutines.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZRMenuCommandUITest {

using namespace guitest;

namespace {

enum : UINT {
    kCmdAnsweredOff = 100,  // its update handler greys it
    kCmdHandledOnly = 101,  // a command handler, no update handler
    kCmdNobody = 102,
    kCmdSubChecked = 200,  // in the submenu: its update handler checks it
    kCmdSubNobody = 201,
};

struct AskedEntry {
    UINT id;
    UINT index;
    UINT indexMax;
};

class MenuTarget : public CWnd {
public:
    std::vector<AskedEntry> asked;

protected:
    void Record(CCmdUI* ui) { asked.push_back({ui->m_nID, ui->m_nIndex, ui->m_nIndexMax}); }
    afx_msg void OnUpdateOff(CCmdUI* ui)
    {
        Record(ui);
        ui->Enable(FALSE);
    }
    afx_msg void OnUpdateChecked(CCmdUI* ui)
    {
        Record(ui);
        ui->SetCheck(1);
    }
    afx_msg void OnHandled() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuTarget, CWnd)
ON_UPDATE_COMMAND_UI(kCmdAnsweredOff, OnUpdateOff)
ON_UPDATE_COMMAND_UI(kCmdSubChecked, OnUpdateChecked)
ON_COMMAND(kCmdHandledOnly, OnHandled)
END_MESSAGE_MAP()

// Entries 100, 101, separator, 102, a submenu (200, 201), all enabled at first.
HMENU MakeMenuTree()
{
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenu(sub, MF_STRING, kCmdSubChecked, "Checked");
    ::AppendMenu(sub, MF_STRING, kCmdSubNobody, "Nobody below");
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, kCmdAnsweredOff, "Off");
    ::AppendMenu(menu, MF_STRING, kCmdHandledOnly, "Handled");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, kCmdNobody, "Nobody");
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
    return menu;
}

TEST(ZRMenuCommandUI, UpdatesEveryEntryOfTheTree)
{
    struct Row {
        BOOL disableIfNoHandler;
        bool nobodyGreyed;
    };
    const Row rows[] = {{TRUE, true}, {FALSE, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.disableIfNoHandler);
        MenuTarget target;
        ASSERT_TRUE(
            target.CreateEx(0, AfxRegisterWndClass(0), "target", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
        CMenu menu;
        menu.Attach(MakeMenuTree());
        UpdateMenuCommandUI(&menu, &target, row.disableIfNoHandler);

        const auto greyed = [](HMENU m, UINT id) { return (::GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
        HMENU sub = ::GetSubMenu(menu, 4);
        EXPECT_TRUE(greyed(menu, kCmdAnsweredOff));
        EXPECT_FALSE(greyed(menu, kCmdHandledOnly));
        EXPECT_EQ(greyed(menu, kCmdNobody), row.nobodyGreyed);
        // The submenu's entry stays open, and its entries are asked without greying.
        EXPECT_FALSE(::GetMenuState(menu, 4, MF_BYPOSITION) & MF_GRAYED);
        EXPECT_FALSE(greyed(sub, kCmdSubNobody));
        EXPECT_TRUE(::GetMenuState(sub, kCmdSubChecked, MF_BYCOMMAND) & MF_CHECKED);

        ASSERT_EQ(target.asked.size(), 2u);
        EXPECT_EQ(target.asked[0].id, UINT(kCmdAnsweredOff));
        EXPECT_EQ(target.asked[0].index, 0u);
        EXPECT_EQ(target.asked[0].indexMax, 5u);
        EXPECT_EQ(target.asked[1].id, UINT(kCmdSubChecked));
        EXPECT_EQ(target.asked[1].index, 0u);
        EXPECT_EQ(target.asked[1].indexMax, 2u);
        target.DestroyWindow();
    }
}

TEST(ZRMenuCommandUI, MissingMenuOrTargetDoesNothing)
{
    CMenu menu;
    menu.Attach(MakeMenuTree());
    UpdateMenuCommandUI(&menu, nullptr, TRUE);
    EXPECT_FALSE(::GetMenuState(menu, kCmdNobody, MF_BYCOMMAND) & MF_GRAYED);
    MenuTarget target;
    UpdateMenuCommandUI(nullptr, &target, TRUE);
    CMenu empty;
    UpdateMenuCommandUI(&empty, &target, TRUE);
    EXPECT_TRUE(target.asked.empty());
}

}  // namespace

}  // namespace ZRMenuCommandUITest
