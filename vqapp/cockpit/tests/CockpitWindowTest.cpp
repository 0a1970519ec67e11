// The main dialog offscreen with the real control, created by its class id from a private
// registry: its size on the panel's screen, the control window above the function-key bar, the
// control's soft keys fired through the dialog's event sink and merged with the program's keys,
// and the program menus worked with the function keys. The bar alone: key and pointer
// notifications, its layout, and its keys as drawn (wrapped captions, key labels, pictures).
#include "CockpitProcess.h"
#include "platform/com/Creation.h"
#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/KeyboardShortcuts.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using kvtest::ui::PumpUntil;

// The control's dispatch id of UpdateCurrentMenu: publishes its soft keys again.
constexpr DISPID kUpdateCurrentMenu = 34;

class CockpitWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        HMODULE library = LoadLibraryA(kvtest::BuildPath(KV_TARVOS_LIBRARY).c_str());
        ASSERT_NE(library, nullptr) << platform::LastLibraryErrorText();
        using RegisterFn = HRESULT (*)();
        auto registerServer = reinterpret_cast<RegisterFn>(GetProcAddress(library, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(), "[Version]\nINIFILE=1.0\n"));
        CCockpitDlg::RegisterTemplates();
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        platform::SetRegistryFile("");
    }

    void Open(const char* commandLine = "")
    {
        m_options.parse(commandLine);
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        kvtest::ui::Pump();
    }
    // A function key pressed and released on the keyboard, as the dialog offers it to the bar.
    void PressKey(int position) { kvtest::cockpit::PressFunctionKey(*m_dialog, position); }
    CString BarText(int id)
    {
        CString text;
        m_dialog->MenuBar().ButtonById(id)->GetWindowText(text);
        return text;
    }

    kvtest::TempDir m_dir;
    platform::ScopedMessageBoxAnswer m_boxes;
    CommandLineOptions m_options;
    std::unique_ptr<CCockpitDlg> m_dialog;
};

TEST_F(CockpitWindowTest, HostsTheControlAboveTheBarAndMergesItsKeys)
{
    Open();
    CCockpitDlg& dialog = *m_dialog;
    ASSERT_NE(dialog.Control().GetSafeHwnd(), nullptr);
    CString title;
    dialog.GetWindowText(title);
    EXPECT_EQ(title, "Korvel Cockpit");

    // The bar sits at client height - bar height - 2 with the client width; the control above it.
    CRect client;
    dialog.GetClientRect(&client);
    CRect bar;
    dialog.MenuBar().GetWindowRect(&bar);
    dialog.ScreenToClient(&bar);
    CRect control;
    dialog.Control().GetWindowRect(&control);
    dialog.ScreenToClient(&control);
    ASSERT_LT(client.Height(), 1024);
    EXPECT_EQ(bar.top, client.Height() - 45 - 2);
    EXPECT_EQ(bar.Width(), client.Width());
    EXPECT_EQ(control.top, 0);
    EXPECT_EQ(control.bottom, bar.top - 1);

    // The control publishes its keys; the program's keys fill positions 6 and 7 where it leaves
    // them free.
    m_dialog->Control().InvokeHelper(kUpdateCurrentMenu, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                     reinterpret_cast<const BYTE*>(VTS_NONE));
    ASSERT_TRUE(PumpUntil([&] { return !dialog.ShownCaption(6).IsEmpty(); }));
    EXPECT_EQ(dialog.ShownCaption(6), "Programm Einstellungen");
    EXPECT_EQ(dialog.ShownCaption(7), "Beenden");
    EXPECT_EQ(BarText(1008), "Programm Einstellungen");
    EXPECT_EQ(BarText(1009), "Beenden");
    EXPECT_TRUE(dialog.MenuBar().ButtonById(1009)->IsWindowVisible());
}

// The control goes on the bus once the window has had its first paint, not while the window is
// made: painted and shown, or hidden before any paint.
TEST_F(CockpitWindowTest, TheControlGoesOnTheBusAfterTheWindowIsMade)
{
    for (const bool hiddenAtOnce : {false, true}) {
        SCOPED_TRACE(hiddenAtOnce ? "hidden before its first paint" : "shown");
        m_options.parse("");
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        ASSERT_NE(m_dialog->Control().GetSafeHwnd(), nullptr);
        EXPECT_EQ(m_dialog->Control().IsEnabled(), 0);
        if (hiddenAtOnce)
            m_dialog->ShowWindow(SW_HIDE);
        EXPECT_TRUE(PumpUntil([&] { return m_dialog->Control().IsEnabled() == 1; }));
        m_dialog->DestroyWindow();
        m_dialog.reset();
    }
}

TEST_F(CockpitWindowTest, SoftkeyEventsFillTheBar)
{
    Open();
    CCockpitDlg& dialog = *m_dialog;
    // Keys the control of today does not publish yet, handed to the sink's handlers.
    dialog.OnResetSoftkeyList();
    dialog.OnAddSoftkey("0", "", "IDI_UPX.ico", 1, 1, 0, 0);
    dialog.OnAddSoftkey("2", "Kammer 3", nullptr, 3, 1, 1, 2);
    dialog.OnAddSoftkey("8", "ignored", nullptr, 9, 1, 1, 8);
    dialog.OnUpdateSoftkeyList();
    EXPECT_EQ(dialog.ShownCaption(0), "IDI_UP");
    EXPECT_EQ(dialog.ShownEnabled(0), 0);
    EXPECT_EQ(dialog.ShownCaption(2), "Kammer 3");
    // The icon caption shows the dedicated button of its position instead of the standard one.
    EXPECT_TRUE(dialog.MenuBar().ButtonById(1010)->IsWindowVisible());
    EXPECT_FALSE(dialog.MenuBar().ButtonById(1002)->IsWindowVisible());
    EXPECT_EQ(BarText(1004), "Kammer 3");

    // A caption at position 7 suppresses every program key.
    dialog.OnAddSoftkey("7", "Ende", nullptr, 8, 1, 1, 7);
    dialog.OnUpdateSoftkeyList();
    EXPECT_EQ(dialog.ShownCaption(7), "Ende");
    EXPECT_TRUE(dialog.ShownCaption(6).IsEmpty());
}

TEST_F(CockpitWindowTest, OperatorSeesTheSettingsKeysDisabled)
{
    Open();
    CCockpitDlg& dialog = *m_dialog;
    dialog.OnNewAccessLevel(0x01000000);
    PressKey(6);  // "PROGRAM_SETTINGS"
    ASSERT_EQ(dialog.CurrentMenu(), 1);
    EXPECT_EQ(dialog.ShownEnabled(0), 0);  // general settings
    EXPECT_EQ(dialog.ShownEnabled(1), 0);  // page selection
    EXPECT_EQ(dialog.ShownEnabled(3), 0);  // create series start-up
    EXPECT_EQ(dialog.ShownEnabled(4), 0);  // import series start-up
    EXPECT_EQ(dialog.ShownEnabled(7), 1);  // back
    EXPECT_FALSE(dialog.MenuBar().ButtonById(1003)->IsWindowEnabled());
    // A disabled key runs nothing, also when its notification arrives.
    dialog.OnButtonEvent(1, 1, 1);
    EXPECT_EQ(dialog.CurrentMenu(), 1);

    dialog.OnNewAccessLevel(0x02000000);  // expert: page selection only
    dialog.UpdateMenuBar();
    EXPECT_EQ(dialog.ShownEnabled(0), 0);
    EXPECT_EQ(dialog.ShownEnabled(1), 1);
    PressKey(7);  // back
    EXPECT_EQ(dialog.CurrentMenu(), 0);
}

TEST_F(CockpitWindowTest, PageGroupThreeSelectsPagesSixteenToTwenty)
{
    Open();
    CCockpitDlg& dialog = *m_dialog;
    PressKey(6);  // program settings
    PressKey(1);  // page selection
    ASSERT_EQ(dialog.CurrentMenu(), 4);
    EXPECT_EQ(dialog.ShownEnabled(0), 0);  // no group left of group 0
    for (int i = 0; i < 3; ++i)
        PressKey(6);  // right arrow
    EXPECT_EQ(dialog.ShownCaption(1), "16");
    EXPECT_EQ(dialog.ShownCaption(5), "20");
    EXPECT_EQ(dialog.ShownEnabled(6), 0);  // no group right of group 3
    EXPECT_EQ(dialog.ShownEnabled(0), 1);
    PressKey(5);
    EXPECT_EQ(dialog.CurrentPage(), 20);
    EXPECT_EQ(dialog.Control().GetSelectedPage(), 20) << "the page reached the control";
    EXPECT_EQ(dialog.CurrentMenu(), 1);
}

TEST_F(CockpitWindowTest, OffscreenTheWindowTakesItsSizeOnThePanel)
{
    Open();
    CRect window;
    m_dialog->GetWindowRect(&window);
    EXPECT_EQ(window, CRect(96, 76, 1184, 946));  // 85 % of the panel's 1280 x 1024, centred
    CRect client;
    m_dialog->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(1080, 843));
}

TEST_F(CockpitWindowTest, SystemCommandStoresThePositionForTheNextRun)
{
    Open();
    EXPECT_EQ(m_dialog->WindowPosition(2).right, 400);  // nothing stored yet
    m_dialog->MoveWindow(10, 20, 300, 200);
    m_dialog->SendMessage(WM_SYSCOMMAND, 18, 0);  // "Position 2"
    RECT stored;
    m_dialog->GetWindowRect(&stored);
    m_dialog->DestroyWindow();

    CCockpitDlg next(m_options);
    EXPECT_EQ(next.WindowPosition(2).left, stored.left);
    EXPECT_EQ(next.WindowPosition(2).bottom, stored.bottom);
    EXPECT_EQ(next.WindowPosition(1).right, 400);
}

TEST_F(CockpitWindowTest, CtrlDigitSelectsAPageWhenStarted)
{
    Open();
    CCockpitDlg& dialog = *m_dialog;
    CKeyboardShortcuts shortcuts(dialog, m_options);
    dialog.SetKeyFilter([&shortcuts](MSG* msg) { return shortcuts.PreTranslateMessage(msg); });
    QWidget* widget = kvtest::ui::WidgetOf(dialog.MenuBar().GetSafeHwnd());
    ASSERT_NE(widget, nullptr);
    const auto ctrlDigit = [&] {
        QTest::keyPress(widget, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_5, Qt::ControlModifier);
        QTest::keyRelease(widget, Qt::Key_Control);
        kvtest::ui::Pump();
    };
    // The control's first connection report may have come while it was enabled; the default
    // configuration starts the dialog without a password, as administrator.
    if (!dialog.IsStarted())
        dialog.OnActiveXState(1);
    ASSERT_EQ(dialog.IsStarted(), 1);
    EXPECT_EQ(dialog.AccessLevel(), 0x03000000u);
    ctrlDigit();
    EXPECT_EQ(dialog.CurrentPage(), 5);
    EXPECT_EQ(dialog.Control().GetSelectedPage(), 5);
}

TEST_F(CockpitWindowTest, TheLanguageShortcutChangesTheControlsCaptions)
{
    Open();
    CCockpitDlg& dialog = *m_dialog;
    CKeyboardShortcuts shortcuts(dialog, m_options);
    dialog.SetKeyFilter([&shortcuts](MSG* msg) { return shortcuts.PreTranslateMessage(msg); });
    if (!dialog.IsStarted())
        dialog.OnActiveXState(1);
    ASSERT_EQ(dialog.IsStarted(), 1);
    ASSERT_EQ(dialog.Control().GetSelectedPage(), 1);
    ASSERT_EQ(dialog.Control().SelectLanguage("Deutsch"), 1);
    PressKey(5);  // the control's "MANAGEMENT": its back key on position 7
    ASSERT_TRUE(PumpUntil([&] { return dialog.ShownCaption(7) == "Zurück"; }));

    // Ctrl+U shows the English texts while it is held, the control's keys among them.
    QWidget* widget = kvtest::ui::WidgetOf(dialog.MenuBar().GetSafeHwnd());
    ASSERT_NE(widget, nullptr);
    QTest::keyPress(widget, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(widget, Qt::Key_U, Qt::ControlModifier);
    kvtest::ui::Pump();
    EXPECT_TRUE(PumpUntil([&] { return dialog.ShownCaption(7) == "Back"; }));
    EXPECT_EQ(BarText(1009), "Back");
    QTest::keyRelease(widget, Qt::Key_U, Qt::ControlModifier);
    QTest::keyRelease(widget, Qt::Key_Control);
    kvtest::ui::Pump();
    EXPECT_TRUE(PumpUntil([&] { return dialog.ShownCaption(7) == "Zurück"; }));
}

TEST_F(CockpitWindowTest, HookedCtrlEndQuitsOnlyWithoutTheBar)
{
    for (const char* commandLine : {"", "/nomenu"}) {
        Open(commandLine);
        CCockpitDlg& dialog = *m_dialog;
        QWidget* widget = kvtest::ui::WidgetOf(dialog.GetSafeHwnd());
        ASSERT_NE(widget, nullptr);
        QTest::keyPress(widget, Qt::Key_Control, Qt::ControlModifier);
        dialog.PostMessage(WM_HOOKEVENT, VK_END, 0);
        kvtest::ui::Pump();
        QTest::keyRelease(widget, Qt::Key_Control);
        const bool quit = std::string(commandLine) == "/nomenu";
        EXPECT_EQ(dialog.IsWindowVisible() == FALSE, quit) << commandLine;
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
    }
}

// --- The bar alone ------------------------------------------------------------------------

class RecordingParent : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> events;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_BUTTONEVENT)
            events.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMenuBar::RegisterTemplate();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "bar parent", WS_POPUP | WS_VISIBLE, 0, 0, 1400, 80,
                                      nullptr, nullptr));
    }
    void TearDown() override
    {
        if (m_bar.GetSafeHwnd())
            m_bar.DestroyWindow();
        m_parent.DestroyWindow();
    }
    void Make(int width, const CString (&captions)[8])
    {
        ASSERT_TRUE(m_bar.Create(IDD_MENUBAR, &m_parent));
        m_bar.MoveWindow(0, 0, width, 45);
        m_bar.ShowWindow(SW_SHOW);
        const int enabled[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        m_bar.EnableButtons(enabled);
        m_bar.SetCaptions(captions);
        kvtest::ui::Pump();
    }
    bool Key(UINT message, int key, LPARAM lParam = 0)
    {
        MSG msg{m_bar.GetSafeHwnd(), message, static_cast<WPARAM>(key), lParam, 0, {}};
        return m_bar.PreTranslateMessage(&msg) != FALSE;
    }
    CRect ButtonRect(int id)
    {
        CRect rect;
        m_bar.ButtonById(id)->GetWindowRect(&rect);
        m_bar.ScreenToClient(&rect);
        return rect;
    }

    RecordingParent m_parent;
    CMenuBar m_bar;
};

const CString kCaptions[8] = {"A", "B", "C", "D", "E", "F", "G", "H"};

// Text and picture pixels on the bar's light face: dark in every channel.
bool IsInk(COLORREF pixel)
{
    return GetRValue(pixel) < 100 && GetGValue(pixel) < 100 && GetBValue(pixel) < 100;
}

// The lines of ink in a rectangle of a picture (an empty row inside a line parts a descender
// from its letter), each with its leftmost and rightmost ink column.
struct InkLine {
    int top;
    int bottom;
    int left;
    int right;
};

std::vector<InkLine> InkLines(const platform::ImageData& picture, const CRect& area)
{
    std::vector<InkLine> lines;
    for (int y = area.top; y < area.bottom; ++y) {
        int left = -1;
        int right = -1;
        for (int x = area.left; x < area.right; ++x) {
            if (IsInk(picture.Pixel(x, y))) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        if (left < 0)
            continue;
        if (lines.empty() || y > lines.back().bottom + 2)
            lines.push_back({y, y, left, right});
        lines.back().bottom = y;
        lines.back().left = std::min(lines.back().left, left);
        lines.back().right = std::max(lines.back().right, right);
    }
    return lines;
}

TEST_F(MenuBarTest, FunctionKeyPressAndReleaseArePostedOnceEach)
{
    Make(1349, kCaptions);
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_F1 + 2));
    EXPECT_FALSE(Key(WM_KEYDOWN, VK_F1 + 2, 1L << 30));  // auto-repeat while held: nothing
    EXPECT_TRUE(Key(WM_KEYUP, VK_F1 + 2));
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_RETURN));  // swallowed
    ASSERT_TRUE(PumpUntil([&] { return m_parent.events.size() >= 2; }));
    kvtest::ui::Pump();
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{0x101, 2}, {0x001, 2}};
    EXPECT_EQ(m_parent.events, expected);
    EXPECT_EQ(m_bar.GetCaptionFontIndex(), 14);
}

TEST_F(MenuBarTest, DisabledButtonsPostNothing)
{
    Make(800, kCaptions);
    int enabled[8] = {1, 1, 1, 1, 0, 1, 1, 1};
    m_bar.EnableButtons(enabled);
    EXPECT_FALSE(Key(WM_KEYDOWN, VK_F1 + 4));
    EXPECT_TRUE(Key(WM_KEYUP, VK_F1 + 4));  // consumed, not posted
    kvtest::ui::Click(m_bar.ButtonById(1006)->GetSafeHwnd(), POINT{5, 5});
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_F1 + 1));
    ASSERT_TRUE(PumpUntil([&] { return !m_parent.events.empty(); }));
    kvtest::ui::Pump();
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{0x101, 1}};
    EXPECT_EQ(m_parent.events, expected);
}

TEST_F(MenuBarTest, PointerReleaseOutsidePostsOnlyForHoldKeys)
{
    const CString captions[8] = {"A", "B", "IDI_INC", "D", "E", "F", "G", "H"};
    Make(800, captions);
    const HWND standard = m_bar.ButtonById(1002)->GetSafeHwnd();
    const HWND increase = m_bar.ButtonById(1018)->GetSafeHwnd();
    ASSERT_TRUE(m_bar.ButtonById(1018)->IsWindowVisible());
    kvtest::ui::Press(standard, POINT{5, 5});
    kvtest::ui::Release(standard, POINT{-50, 5});
    kvtest::ui::Press(increase, POINT{5, 5});
    kvtest::ui::Release(increase, POINT{-50, 5});
    ASSERT_TRUE(PumpUntil([&] { return m_parent.events.size() >= 3; }));
    kvtest::ui::Pump();
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{0x100, 0}, {0x100, 2}, {0x000, 2}};
    EXPECT_EQ(m_parent.events, expected);
}

TEST_F(MenuBarTest, CaptionsWrapInsideTheirKeys)
{
    const CString captions[8] = {
        "A", "B", "C", "Create series start-up", "Einstellungsverwaltungsmenü", "F", "Programm Einstellungen", "H"};
    Make(1080, captions);
    const struct {
        int id;
        size_t lines;
        int margin;  // pixels at least between each line and the key's sides
    } keys[] = {
        {1005, 2, 4},
        {1008, 2, 4},
        {1006, 1, 1},  // one word wider than the key at the bar's font: smaller, whole on one line
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.id);
        const platform::ImageData picture = kvtest::ui::Picture(m_bar.ButtonById(key.id)->GetSafeHwnd());
        ASSERT_EQ(picture.width, 135);
        const std::vector<InkLine> lines = InkLines(picture, CRect(2, 2, picture.width - 2, picture.height - 2));
        ASSERT_EQ(lines.size(), key.lines);
        for (const InkLine& line : lines) {
            // Centred and whole: a line cut off would run to the key's edge on both sides.
            const int leftGap = line.left - 2;
            const int rightGap = picture.width - 3 - line.right;
            EXPECT_GE(std::min(leftGap, rightGap), key.margin);
            EXPECT_LE(std::abs(leftGap - rightGap), 3);
        }
        const int above = lines.front().top;
        const int below = picture.height - 1 - lines.back().bottom;
        EXPECT_LE(std::abs(above - below), 5);  // the lines centred in the key's height
    }
}

TEST_F(MenuBarTest, CaptionsBreakOnlyBetweenWordsOnANarrowBar)
{
    // The bar of a 640 x 480 desktop's window (536 pixels: keys of 67) and of the 640 x 480 panel.
    const CString captions[8] = {
        "Auto-Wuchten", "Neutralstellung", "Sonderfunktionen", "Programm Einstellungen", "E", "F", "G", "H"};
    for (int width : {536, 640}) {
        SCOPED_TRACE(width);
        if (m_bar.GetSafeHwnd())
            m_bar.DestroyWindow();
        Make(width, captions);
        const struct {
            int id;
            size_t lines;
        } keys[] = {{1002, width < 600 ? 2u : 1u}, {1003, 1}, {1004, 1}};
        for (const auto& key : keys) {
            SCOPED_TRACE(key.id);
            const platform::ImageData picture = kvtest::ui::Picture(m_bar.ButtonById(key.id)->GetSafeHwnd());
            const std::vector<InkLine> lines = InkLines(picture, CRect(2, 2, picture.width - 2, picture.height - 2));
            ASSERT_EQ(lines.size(), key.lines);
            for (const InkLine& line : lines) {
                EXPECT_GE(line.left, 3);
                EXPECT_LE(line.right, picture.width - 4);
                EXPECT_LE(std::abs((line.left - 2) - (picture.width - 3 - line.right)), 3);  // centred
            }
        }
        if (width > 600)
            continue;  // "Auto-Wuchten" fits one line
        // "Auto-" over "Wuchten", not "Auto-Wuchte" over "n".
        const platform::ImageData picture = kvtest::ui::Picture(m_bar.ButtonById(1002)->GetSafeHwnd());
        const std::vector<InkLine> lines = InkLines(picture, CRect(2, 2, picture.width - 2, picture.height - 2));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_LT(lines[0].right - lines[0].left, lines[1].right - lines[1].left);
    }
}

TEST_F(MenuBarTest, TheFunctionKeyLabelIsDrawnWhenAsked)
{
    // Without the flag the labels stay as they are: empty in a new bar.
    for (int show : {0, 1}) {
        SCOPED_TRACE(show);
        m_bar.SetKeyRange(VK_F1, show);
        Make(1080, kCaptions);
        const platform::ImageData picture = kvtest::ui::Picture(m_bar.ButtonById(1009)->GetSafeHwnd());
        // "F8" in the top right corner, above the caption "H" in the middle.
        const std::vector<InkLine> corner = InkLines(picture, CRect(picture.width - 30, 1, picture.width - 2, 16));
        if (show) {
            ASSERT_EQ(corner.size(), 1u);
            EXPECT_GE(corner[0].right, picture.width - 6);  // right-aligned, 2 pixels in
        } else {
            EXPECT_TRUE(corner.empty());
        }
        m_bar.DestroyWindow();
    }
}

TEST_F(MenuBarTest, PageKeysShowTheirArrowsAndNoText)
{
    const CString captions[8] = {"IDI_LEFTARROW", "1", "2", "3", "4", "5", "IDI_RIGHTARROW", "Zurück"};
    Make(1080, captions);
    for (const auto& [id, icon] : {std::pair{1002, 181u}, std::pair{1008, 182u}}) {
        SCOPED_TRACE(id);
        platform::ImageData arrow;
        ASSERT_TRUE(platform::ReadBitmapPixels(platform::IconBitmap(LoadIcon(nullptr, MAKEINTRESOURCE(icon))), arrow));
        ASSERT_EQ(arrow.width, 32);
        const platform::ImageData picture = kvtest::ui::Picture(m_bar.ButtonById(id)->GetSafeHwnd());
        const CPoint origin(picture.width / 2 - 16, picture.height / 2 - 16);
        int inked = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const COLORREF expected = arrow.Pixel(x, y);
                const COLORREF shown = picture.Pixel(origin.x + x, origin.y + y);
                if (expected == RGB(255, 0, 255)) {
                    EXPECT_FALSE(IsInk(shown)) << x << "," << y;  // see-through: the key's face
                } else {
                    EXPECT_EQ(shown, expected) << x << "," << y;
                    ++inked;
                }
            }
        }
        EXPECT_GT(inked, 200);  // an arrow, not a few dots
        // Nothing else on the key: no caption text beside or around the picture.
        const CRect key(2, 2, picture.width - 2, picture.height - 2);
        const CRect icon32(origin, CSize(32, 32));
        for (int y = key.top; y < key.bottom; ++y) {
            for (int x = key.left; x < key.right; ++x) {
                if (!icon32.PtInRect(CPoint(x, y))) {
                    ASSERT_FALSE(IsInk(picture.Pixel(x, y))) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(MenuBarTest, TenSlotsWithKeyOffsetTwoLeaveTheFirstTwoEmpty)
{
    m_bar.SetKeyOffset(2);
    m_bar.SetNumberOfButtons(10);
    Make(1000, kCaptions);
    EXPECT_EQ(ButtonRect(1002).left, 201);  // slots of 100 pixels; the keys start in slot 2
    EXPECT_EQ(ButtonRect(1002).Width(), 100);
    EXPECT_EQ(ButtonRect(1009).left, 901);
    EXPECT_EQ(m_bar.GetCaptionFontIndex(), 11);
}

// The keys start at F1 or, with the first key skipped, at F2: there F1 asks for the online help
// and is no key of the bar, and F2 is position 0.
TEST_F(MenuBarTest, TheSkippedF1AsksForHelpAndF2BecomesTheFirstKey)
{
    struct Case {
        int firstKey;
        int pressed;
        int helpAsked;
        bool consumed;
        std::vector<std::pair<WPARAM, LPARAM>> events;
    };
    const Case cases[] = {
        {VK_F1, VK_F1, 0, true, {{0x101, 0}, {0x001, 0}}},
        {VK_F1 + 1, VK_F1, 1, false, {}},
        {VK_F1 + 1, VK_F1 + 1, 0, true, {{0x101, 0}, {0x001, 0}}},
        {VK_F1 + 1, VK_F1 + 8, 0, true, {{0x101, 7}, {0x001, 7}}},
        {VK_F1, VK_F1 + 8, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first key F" << c.firstKey - VK_F1 + 1 << ", pressed F"
                                        << c.pressed - VK_F1 + 1);
        int helpAsked = 0;
        m_bar.SetKeyRange(c.firstKey, 0);
        m_bar.SetOnlineHelpHandler([&] { ++helpAsked; });
        Make(800, kCaptions);
        m_parent.events.clear();
        EXPECT_EQ(Key(WM_KEYDOWN, c.pressed), c.consumed);
        EXPECT_EQ(Key(WM_KEYUP, c.pressed), c.consumed);
        kvtest::ui::PumpUntil([&] { return m_parent.events.size() >= c.events.size(); });
        kvtest::ui::Pump();
        EXPECT_EQ(helpAsked, c.helpAsked);
        EXPECT_EQ(m_parent.events, c.events);
        m_bar.DestroyWindow();
    }
}

// With Shift or Ctrl down a function key's press is not the bar's while special keys are
// disabled (its release still is); with them enabled the bar takes both.
TEST_F(MenuBarTest, ShiftF3IsNotTakenWhileSpecialKeysAreDisabled)
{
    struct Case {
        int disableSpecialKeys;
        Qt::Key modifierKey;
        Qt::KeyboardModifier modifier;
        bool pressConsumed;
        std::vector<std::pair<WPARAM, LPARAM>> events;
    };
    const Case cases[] = {
        {1, Qt::Key_Shift, Qt::ShiftModifier, false, {{0x001, 2}}},
        {1, Qt::Key_Control, Qt::ControlModifier, false, {{0x001, 2}}},
        {0, Qt::Key_Shift, Qt::ShiftModifier, true, {{0x101, 2}, {0x001, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disable special keys " << c.disableSpecialKeys << ", modifier "
                                        << c.modifier);
        m_bar.SetDisableSpecialKeys(c.disableSpecialKeys);
        Make(800, kCaptions);
        m_parent.events.clear();
        QWidget* widget = platform::WindowWidget(m_bar.GetSafeHwnd());
        ASSERT_NE(widget, nullptr);
        QTest::keyPress(widget, c.modifierKey, c.modifier);
        ASSERT_NE(GetKeyState(c.modifier == Qt::ShiftModifier ? VK_SHIFT : VK_CONTROL) & 0x8000, 0);
        EXPECT_EQ(Key(WM_KEYDOWN, VK_F1 + 2), c.pressConsumed);
        EXPECT_TRUE(Key(WM_KEYUP, VK_F1 + 2));
        QTest::keyRelease(widget, c.modifierKey, Qt::NoModifier);
        kvtest::ui::PumpUntil([&] { return m_parent.events.size() >= c.events.size(); });
        kvtest::ui::Pump();
        EXPECT_EQ(m_parent.events, c.events);
        m_bar.DestroyWindow();
    }
}

// The captions' font height follows the bar's width: index width / 1350 * 15 (truncated, at most
// 14) into the table 10, 10, 10, 10, 10, 10, 10, 12, 14, 14, 16, 16, 16, 16, 16.
TEST_F(MenuBarTest, TheCaptionFontHeightFollowsTheBarWidth)
{
    struct Case {
        int width;
        int index;
        int height;
    };
    const Case cases[] = {{80, 0, 10},  {539, 5, 10},  {540, 6, 10},   {630, 7, 12},   {720, 8, 14},
                          {899, 9, 14}, {900, 10, 16}, {1349, 14, 16}, {1350, 14, 16}, {2000, 14, 16}};
    Make(800, kCaptions);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        m_bar.MoveWindow(0, 0, c.width, 45);
        kvtest::ui::Pump();
        EXPECT_EQ(m_bar.GetCaptionFontIndex(), c.index);
        for (int id = 1002; id <= 1009; ++id) {
            LOGFONT font{};
            ASSERT_NE(m_bar.ButtonById(id)->GetFont(), nullptr);
            m_bar.ButtonById(id)->GetFont()->GetLogFont(&font);
            EXPECT_EQ(font.lfHeight, c.height) << id;
            EXPECT_EQ(font.lfWeight, 700) << id;
        }
    }
}

}  // namespace
