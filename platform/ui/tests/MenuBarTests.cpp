// The menu bar of a top-level frame: the frame's menu lies above its client area; its popups
// take the states the update handlers give each time they open; an entry chosen with the mouse
// (plain or owner-drawn), with its underlined letter or from a submenu reaches its command, a
// greyed one does not (a popup of eight entries, whose count reads as MF_SEPARATOR in its state,
// shows too); Alt with a top-level letter opens that popup; the highlighted entry's
// prompt is in the message bar until the popup closes; SetMenu (NULL) takes the bar away.
#include "FrameTestParts.h"
#include "UiTestSupport.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <map>

namespace MenuBarTests {

using namespace uitest;

namespace {

constexpr UINT kFrameResource = 39301;  // menu and title
constexpr UINT kCmdOpen = 39311;        // handled, with a prompt
constexpr UINT kCmdGreyed = 39312;      // an update handler greys it
constexpr UINT kCmdOrphan = 39313;      // nobody handles it: greyed
constexpr UINT kCmdDrawn = 39314;       // made owner-drawn by the frame when its popup opens
constexpr UINT kCmdDeep = 39315;        // in a submenu
constexpr UINT kCmdAbout = 39316;       // in the second popup

class TestFrame : public CStatusBarTestFrame {
public:
    TestFrame() : CStatusBarTestFrame({ID_SEPARATOR}) {}
    std::map<UINT, int> calls;  // command -> times handled
    bool greyOpen = false;      // the update handler of kCmdOpen greys it too

protected:
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu) override
    {
        CFrameWnd::OnInitMenuPopup(popup, index, systemMenu);
        // As a menu hook does: the entry is drawn by the frame from now on; its text stays.
        MENUITEMINFO change{};
        change.cbSize = sizeof change;
        change.fMask = MIIM_FTYPE;
        change.fType = MFT_OWNERDRAW;
        ::SetMenuItemInfo(popup->m_hMenu, kCmdDrawn, FALSE, &change);
    }
    afx_msg LRESULT OnMeasureItem(WPARAM /*wParam*/, LPARAM lParam)
    {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure->itemWidth = 80;
        measure->itemHeight = 18;
        return TRUE;
    }
    afx_msg LRESULT OnDrawItem(WPARAM /*wParam*/, LPARAM lParam)
    {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        ::FillRect(draw->hDC, &draw->rcItem, ::GetSysColorBrush(COLOR_3DSHADOW));
        return TRUE;
    }
    afx_msg void OnOpen() { ++calls[kCmdOpen]; }
    afx_msg void OnGreyed() { ++calls[kCmdGreyed]; }
    afx_msg void OnDrawn() { ++calls[kCmdDrawn]; }
    afx_msg void OnDeep() { ++calls[kCmdDeep]; }
    afx_msg void OnAbout() { ++calls[kCmdAbout]; }
    afx_msg void OnUpdateOpen(CCmdUI* state) { state->Enable(!greyOpen); }
    afx_msg void OnUpdateGreyed(CCmdUI* state)
    {
        state->Enable(FALSE);
        state->SetCheck(1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CStatusBarTestFrame)
ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
ON_COMMAND(kCmdOpen, OnOpen)
ON_COMMAND(kCmdGreyed, OnGreyed)
ON_COMMAND(kCmdDrawn, OnDrawn)
ON_COMMAND(kCmdDeep, OnDeep)
ON_COMMAND(kCmdAbout, OnAbout)
ON_UPDATE_COMMAND_UI(kCmdOpen, OnUpdateOpen)
ON_UPDATE_COMMAND_UI(kCmdGreyed, OnUpdateGreyed)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("MenuBarTestApp") {}
};

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RegisterStringResources(
            {{kFrameResource, "Menu Bar Test"}, {AFX_IDS_IDLEMESSAGE, "Ready"}, {kCmdOpen, "Opens a file\nOpen"}});
        using Item = platform::MenuTemplateItem;
        auto item = [](UINT id, const char* text) { return Item{MF_STRING, id, text, {}}; };
        platform::RegisterMenuResource(
            kFrameResource, {Item{MF_POPUP,
                                  0,
                                  "&File",
                                  {item(kCmdOpen, "&Open"), item(kCmdGreyed, "&Greyed"), item(kCmdOrphan, "O&rphan"),
                                   Item{MF_SEPARATOR, 0, "", {}}, item(kCmdDrawn, "&Drawn"),
                                   Item{MF_POPUP, 0, "&More", {item(kCmdDeep, "D&eep")}}, Item{MF_SEPARATOR, 0, "", {}},
                                   item(kCmdAbout, "A&bout")}},
                             Item{MF_POPUP, 0, "&Help", {item(kCmdAbout, "&About")}}});
        app.AddDocTemplate(new CSingleDocTemplate(kFrameResource, &AfxNew<CEmptyTestDoc, CDocument>,
                                                  &AfxNew<TestFrame, CFrameWnd>, &AfxNew<CWhiteTestView, CView>));
        app.OnFileNew();
        frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        frame->SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        frame->ShowWindow(SW_SHOW);
        Pump();
        menuBar = WidgetOf(frame->m_hWnd)->findChild<QMenuBar*>();
    }
    void TearDown() override
    {
        for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
             popup = QApplication::activePopupWidget())
            popup->close();
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        Pump();
        platform::ClearStringResources();
    }

    // Opens the top-level popup at `position` as a click on the bar does; null when it did not open.
    QMenu* OpenPopup(int position)
    {
        if (menuBar == nullptr || position >= menuBar->actions().size())
            return nullptr;
        QAction* top = menuBar->actions()[position];
        const QRect place = menuBar->actionGeometry(top);
        QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, place.center());
        QMenu* popup = top->menu();
        return PumpUntil([&] { return popup != nullptr && popup->isVisible(); }) ? popup : nullptr;
    }
    static QAction* ActionOf(QMenu* popup, UINT id)
    {
        for (QAction* action : popup->actions())
            if (action->menu() == nullptr && !action->isSeparator() && action->data().toUInt() == id)
                return action;
        return nullptr;
    }
    int Calls(UINT id) { return frame->calls[id]; }
    CString Prompt() { return frame->bar.GetPaneText(0); }

    TestApp app;
    TestFrame* frame = nullptr;
    QMenuBar* menuBar = nullptr;
};

TEST_F(MenuBarTest, TheMenuLiesAboveTheClientArea)
{
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), frame->GetDefaultMenu());
    ASSERT_EQ(menuBar->actions().size(), 2);
    EXPECT_EQ(menuBar->actions()[0]->text().toStdString(), "&File");
    EXPECT_EQ(menuBar->actions()[1]->text().toStdString(), "&Help");
    QWidget* widget = WidgetOf(frame->m_hWnd);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(menuBar->geometry(), QRect(0, 0, widget->width(), menuBar->height()));
    EXPECT_GE(menuBar->height(), ::GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(client.Height(), widget->height() - menuBar->height());
    EXPECT_EQ(client.Width(), widget->width());
    CPoint origin(0, 0);
    frame->ClientToScreen(&origin);
    EXPECT_EQ(origin.y, widget->mapToGlobal(QPoint(0, menuBar->height())).y());

    // Without its menu the frame's client area is the whole widget again.
    const HMENU menu = frame->GetDefaultMenu();
    EXPECT_TRUE(::SetMenu(frame->m_hWnd, nullptr));
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    EXPECT_EQ(WidgetOf(frame->m_hWnd)->findChild<QMenuBar*>(), nullptr);
    frame->GetClientRect(&client);
    EXPECT_EQ(client.Height(), widget->height());
    EXPECT_TRUE(::IsMenu(menu));  // left to its owner
}

TEST_F(MenuBarTest, PopupsTakeTheStatesOfTheUpdateHandlers)
{
    struct Row {
        UINT id;
        bool enabled;
        bool checked;
    };
    const Row rows[] = {
        {kCmdOpen, true, false},
        {kCmdGreyed, false, true},
        {kCmdOrphan, false, false},
        {kCmdDrawn, true, false},
    };
    QMenu* popup = OpenPopup(0);
    ASSERT_NE(popup, nullptr);
    for (const Row& row : rows) {
        QAction* action = ActionOf(popup, row.id);
        ASSERT_NE(action, nullptr) << row.id;
        EXPECT_EQ(action->isEnabled(), row.enabled) << row.id;
        EXPECT_EQ(action->isChecked(), row.checked) << row.id;
    }
    EXPECT_NE(qobject_cast<QWidgetAction*>(ActionOf(popup, kCmdDrawn)), nullptr) << "owner-drawn";
    popup->close();
    Pump();

    // Asked again at the next opening.
    frame->greyOpen = true;
    popup = OpenPopup(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(ActionOf(popup, kCmdOpen)->isEnabled());
}

TEST_F(MenuBarTest, ChosenEntriesReachTheirCommands)
{
    // A click on a plain entry.
    QMenu* popup = OpenPopup(0);
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(ActionOf(popup, kCmdOpen)).center());
    EXPECT_TRUE(PumpUntil([&] { return Calls(kCmdOpen) == 1; }));
    EXPECT_FALSE(popup->isVisible());

    // A click on the owner-drawn entry.
    popup = OpenPopup(0);
    ASSERT_NE(popup, nullptr);
    auto* drawn = qobject_cast<QWidgetAction*>(ActionOf(popup, kCmdDrawn));
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn->defaultWidget(), nullptr);
    QTest::mouseClick(drawn->defaultWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(PumpUntil([&] { return Calls(kCmdDrawn) == 1; }));

    // Underlined letters: of a plain entry, of the owner-drawn one, through a submenu.
    struct Keys {
        std::vector<Qt::Key> letters;
        UINT id;
    };
    const Keys keys[] = {{{Qt::Key_O}, kCmdOpen}, {{Qt::Key_D}, kCmdDrawn}, {{Qt::Key_M, Qt::Key_E}, kCmdDeep}};
    for (const Keys& row : keys) {
        const int before = Calls(row.id);
        popup = OpenPopup(0);
        ASSERT_NE(popup, nullptr);
        for (Qt::Key letter : row.letters) {
            QWidget* target = QApplication::activePopupWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, letter);
            Pump();
        }
        EXPECT_TRUE(PumpUntil([&] { return Calls(row.id) == before + 1; })) << row.id;
    }

    // A greyed entry does nothing, by click or letter.
    popup = OpenPopup(0);
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier,
                      popup->actionGeometry(ActionOf(popup, kCmdGreyed)).center());
    QTest::keyClick(popup, Qt::Key_G);
    popup->close();
    // A command posted by mistake would come with the next turn of the loop.
    Pump();
    EXPECT_EQ(Calls(kCmdGreyed), 0);
}

TEST_F(MenuBarTest, AltAndTheUnderlinedLetterOpenThePopup)
{
    ASSERT_NE(menuBar, nullptr);
    QMenu* help = menuBar->actions()[1]->menu();
    ASSERT_NE(help, nullptr);
    KeyClick(frame->m_hWnd, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(PumpUntil([&] { return help->isVisible(); }));
    QTest::keyClick(help, Qt::Key_A);
    EXPECT_TRUE(PumpUntil([&] { return Calls(kCmdAbout) == 1; }));
}

TEST_F(MenuBarTest, TheHighlightedEntryPromptsInTheMessageBar)
{
    QMenu* popup = OpenPopup(0);
    ASSERT_NE(popup, nullptr);
    QTest::mouseMove(popup, popup->actionGeometry(ActionOf(popup, kCmdOpen)).center());
    EXPECT_TRUE(PumpUntil([&] { return Prompt() == "Opens a file"; })) << Prompt().GetString();
    // An entry without a prompt (the owner-drawn one) shows none.
    QTest::mouseMove(popup, popup->actionGeometry(ActionOf(popup, kCmdDrawn)).center());
    EXPECT_TRUE(PumpUntil([&] { return Prompt().IsEmpty(); })) << Prompt().GetString();
    popup->close();
    EXPECT_TRUE(PumpUntil([&] { return Prompt() == "Ready"; })) << Prompt().GetString();
}

}  // namespace

}  // namespace MenuBarTests
