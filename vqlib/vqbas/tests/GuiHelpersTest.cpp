// The GUI helpers of the base library and the foreground rule of the auto-repeat timers. The
// control-center window of these tests is a window record without a widget (the UI layer's
// window backend is taken out while it exists), so no GUI application is needed.
#include "vqlib/vqbas/BaseGuiHelpers.h"

#include "platform/core/Window.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/AutoIncDecTimer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace GuiHelpersTest {

namespace {

using namespace std::chrono_literals;

// A top-level window record with a title, without a widget, for the life of the object.
class HeadlessTopLevelWindow {
public:
    explicit HeadlessTopLevelWindow(const char* title, HWND parent = nullptr)
    {
        static const ATOM atom = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = &::DefWindowProc;
            wc.lpszClassName = "KvTestHeadlessTop";
            return ::RegisterClass(&wc);
        }();
        (void)atom;
        platform::IWindowBackend* backend = platform::SetWindowBackend(nullptr);
        m_hwnd = ::CreateWindowEx(0, "KvTestHeadlessTop", title, WS_OVERLAPPED, 0, 0, 100, 100, parent, nullptr,
                                  nullptr, nullptr);
        platform::SetWindowBackend(backend);
        EXPECT_NE(m_hwnd, nullptr);
    }
    ~HeadlessTopLevelWindow()
    {
        if (m_hwnd)
            ::DestroyWindow(m_hwnd);
    }
    HeadlessTopLevelWindow(const HeadlessTopLevelWindow&) = delete;
    HeadlessTopLevelWindow& operator=(const HeadlessTopLevelWindow&) = delete;

    HWND Handle() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

TEST(GuiHelpers, TheCockpitWindowIsFoundByItsTitleOnly)
{
    EXPECT_EQ(Base::GetCockpitWindow(), nullptr);
    {
        HeadlessTopLevelWindow other("Korvel Cockpit Viewer");
        HeadlessTopLevelWindow hidden("Korvel Cockpit", HWND_MESSAGE);  // message-only: not a top-level window
        EXPECT_EQ(Base::GetCockpitWindow(), nullptr);
        HeadlessTopLevelWindow cockpit("Korvel Cockpit");
        CWnd* found = Base::GetCockpitWindow();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetSafeHwnd(), cockpit.Handle());
    }
    EXPECT_EQ(Base::GetCockpitWindow(), nullptr);
}

TEST(GuiHelpers, BoldGuiFontIsMadeOnlyIntoAnEmptyFontObject)
{
    EXPECT_FALSE(Base::CreateBoldGuiFont(nullptr));

    CFont font;
    ASSERT_TRUE(Base::CreateBoldGuiFont(&font));
    LOGFONT logFont{};
    ASSERT_GT(font.GetLogFont(&logFont), 0);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_EQ(logFont.lfHeight, 16);
    LOGFONT guiFont{};
    ASSERT_GT(::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(guiFont), &guiFont), 0);
    EXPECT_STREQ(logFont.lfFaceName, guiFont.lfFaceName);

    // A font object that already holds a font is refused and keeps its font.
    const HGDIOBJ before = font.GetSafeHandle();
    EXPECT_FALSE(Base::CreateBoldGuiFont(&font));
    EXPECT_EQ(font.GetSafeHandle(), before);
}

TEST(GuiHelpers, GuiFontTakesFaceHeightAndWeightIntoAnEmptyFontObject)
{
    CFont font;
    ASSERT_TRUE(Base::CreateGuiFont(&font, "Courier", 22, FW_BOLD));
    LOGFONT logFont{};
    ASSERT_GT(font.GetLogFont(&logFont), 0);
    EXPECT_STREQ(logFont.lfFaceName, "Courier");
    EXPECT_EQ(logFont.lfHeight, 22);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);

    const HGDIOBJ before = font.GetSafeHandle();
    EXPECT_FALSE(Base::CreateGuiFont(&font, "Arial", 10, FW_NORMAL));
    EXPECT_EQ(font.GetSafeHandle(), before);
    EXPECT_FALSE(Base::CreateGuiFont(nullptr, "Arial", 10, FW_NORMAL));
}

class CCountingValue : public Base::CAutoIncDecTimer {
public:
    void Increment() override { ++m_Value; }
    void Decrement() override { --m_Value; }
    bool Repeating() { return m_IncrementTimer.IsActive(); }
    int m_Value = 0;
};

// While the control-center program is in the background the repetition ends at its first
// tick; in the foreground it goes on.
TEST(GuiHelpers, AutoRepeatStopsWhenTheCockpitIsInTheBackground)
{
    HeadlessTopLevelWindow cockpit("Korvel Cockpit");
    HeadlessTopLevelWindow otherProgram("Another Program");
    ASSERT_TRUE(::SetForegroundWindow(otherProgram.Handle()));
    ASSERT_TRUE(Base::CAutoIncDecTimer::IsCockpitInBackground());

    CCountingValue background;
    ASSERT_TRUE(background.StartAutoIncrement());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return background.m_Value == 2; }, 5s));
    EXPECT_FALSE(background.Repeating());
    kvtest::PumpFor(450ms);
    EXPECT_EQ(background.m_Value, 2);

    ASSERT_TRUE(::SetForegroundWindow(cockpit.Handle()));
    EXPECT_FALSE(Base::CAutoIncDecTimer::IsCockpitInBackground());
    CCountingValue foreground;
    ASSERT_TRUE(foreground.StartAutoIncrement());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return foreground.m_Value == 3; }, 5s));
    EXPECT_TRUE(foreground.Repeating());
    foreground.StopAutoIncrement();
}

}  // namespace

}  // namespace GuiHelpersTest
